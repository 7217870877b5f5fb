// What a new firm is made of, and its creation by the hosted service.
import { appelRpc, type ErreurService } from "../donnees";
import type { Mode, Theme } from "../kit";

export const COULEURS_MARQUE = ["#38B6FF", "#E2263B", "#22C55E", "#F59E0B", "#8B5CF6", "#EC4899", "#14B8A6", "#F97316"];

export function themeCreation(mode: Mode, accent: string): Theme {
  const fonds =
    mode === "clair"
      ? { fond: "#FAFAF9", surface: "#FFFFFF", texte: "#18181B" }
      : { fond: "#09090B", surface: "#131316", texte: "#F4F4F5" };
  return { mode, ...fonds, accent, accent_texte: "#FFFFFF", police: "inter" };
}

export interface NouvelleEntreprise {
  nom: string;
  description: string;
  theme: Theme;
}

export function chargeCreation(nom: string, description: string, mode: Mode, accent: string): NouvelleEntreprise {
  return { nom: nom.trim().slice(0, 60), description: description.trim().slice(0, 120), theme: themeCreation(mode, accent) };
}

function erreurDe(valeur: unknown): string | null {
  if (valeur && typeof valeur === "object" && typeof (valeur as { erreur?: unknown }).erreur === "string")
    return (valeur as { erreur: string }).erreur;
  return null;
}

/** Creates the firm; resolves to null on success or to the error text to show. */
export async function creerEntreprise(charge: NouvelleEntreprise): Promise<string | null> {
  let data: unknown;
  try {
    data = await appelRpc("creer_entreprise", { ...charge });
  } catch (e) {
    const error = e instanceof Error ? (e.cause as ErreurService | undefined) : undefined;
    if (!error) throw e;
    let corps: unknown = null;
    try {
      corps = JSON.parse(error.details ?? "null");
    } catch {
      corps = null;
    }
    return erreurDe(corps) ?? (error.message || "L'entreprise n'a pas pu être créée.");
  }
  return erreurDe(data);
}
