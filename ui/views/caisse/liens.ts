// The register's payment links through the hosted `caisse` function.
import { appelFonction } from "../../donnees";
import { formaterEuros } from "../../kit";

export interface LienPaiement {
  id: string;
  url: string;
}

export interface EtatLien {
  paye: boolean;
  verifiable: boolean;
  reference: string;
}

export const CODE_STRIPE_NON_BRANCHE = "STRIPE_NON_BRANCHE";

const appelCaisse = <T>(corps: Record<string, unknown>) => appelFonction<T>("caisse", corps);

export const creerLien = (e: string, montant: number, libelle: string) =>
  appelCaisse<LienPaiement>({ action: "lien", entreprise: e, montant, libelle });
export const etatLien = (e: string, id: string) => appelCaisse<EtatLien>({ action: "etat", entreprise: e, id });
export const annulerLien = (e: string, id: string) => appelCaisse<unknown>({ action: "annuler", entreprise: e, id });

/** What the customer's bank shows: the firm's legal name (or its name) and the amount. */
export function libelleLien(firme: { nom: string; raison_sociale?: unknown }, montant: number): string {
  const raison = typeof firme.raison_sociale === "string" ? firme.raison_sociale.trim() : "";
  return `${raison || firme.nom} · ${formaterEuros(montant)}`;
}

export const texteErreurLien = (message: string) =>
  message === CODE_STRIPE_NON_BRANCHE ? "Stripe n'est pas branché pour cette entreprise." : message;
