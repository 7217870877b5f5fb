// The actions of the `caisse` function: payment links for the register's card dialog. Every action
// checks that the caller belongs to the firm named in the body and has the register's right, then
// that the firm has connected Stripe; the provider only ever sees the firm's own links.
import { erreur, membreDuCorps, ok, texte, type Membre, type Reponse } from "../_commun/reponses.ts";
import type { Prestataire } from "./prestataire.ts";

export type { Membre, Reponse };

/** What the actions read, whatever carries it (the service client in production). */
export interface Donnees {
  membre(entreprise: string, utilisateur: string): Promise<Membre | null>;
  /** The firm's provider when Stripe is connected, else null. */
  prestataire(entreprise: string): Promise<Prestataire | null>;
}

export const STRIPE_NON_BRANCHE = "STRIPE_NON_BRANCHE";
const MONTANT_MAXIMAL = 999_999.99;
const LONGUEUR_LIBELLE = 250;

const INTROUVABLE = erreur(404, "Lien de paiement introuvable.");

const aLaCaisse = (m: Membre) => m.role === "admin" || m.droits === null || m.droits.includes("caisse");

async function creer(p: Prestataire, corps: Record<string, unknown>): Promise<Reponse> {
  const montant = corps.montant;
  if (typeof montant !== "number" || !Number.isFinite(montant) || montant <= 0 || montant > MONTANT_MAXIMAL) {
    return erreur(400, "Montant à payer invalide.");
  }
  const libelle = (texte(corps.libelle) ?? "Vente en caisse").slice(0, LONGUEUR_LIBELLE);
  const lien = await p.creerLien(Math.round(montant * 100), libelle);
  return ok({ id: lien.id, url: lien.url });
}

export async function traiter(d: Donnees, utilisateur: { id: string } | null, corps: unknown): Promise<Reponse> {
  const appel = await membreDuCorps((e, u) => d.membre(e, u), utilisateur, corps);
  if ("statut" in appel) return appel;
  const { c, entreprise, membre } = appel;
  if (!aLaCaisse(membre)) return erreur(403, "Tu n'as pas accès à la caisse.");
  if (c.action !== "lien" && c.action !== "etat" && c.action !== "annuler") return erreur(400, "Action inconnue");
  const p = await d.prestataire(entreprise);
  if (!p) return erreur(400, STRIPE_NON_BRANCHE);
  if (c.action === "lien") return creer(p, c);
  const id = texte(c.id);
  if (!id) return erreur(400, "Lien de paiement manquant.");
  if (c.action === "etat") {
    const etat = await p.lireLien(id);
    return etat ? ok({ ...etat }) : INTROUVABLE;
  }
  return (await p.annulerLien(id)) ? ok({ ok: true }) : INTROUVABLE;
}
