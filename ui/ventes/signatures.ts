// A signature request's document types, its derived states and its
// times, shared by the signatures page and the evidence PDF.
import { lireDate } from "../kit/format";
import type { DemandeSignature } from "../donnees/lignes";

/** The address of the public signing page: empty until that page is online. */
export const PAGE_SIGNATURE = "";

/** The link a signer follows for a request's token; empty while the signing page is not online. */
export function lienSignature(jeton: string | null | undefined): string {
  return PAGE_SIGNATURE && jeton ? `${PAGE_SIGNATURE}/${encodeURIComponent(jeton)}` : "";
}

export const TYPES_DOCUMENT: Record<string, string> = { devis: "Devis", contrat: "Contrat", autre: "Document" };

export const libelleType = (type: string | null | undefined): string => TYPES_DOCUMENT[type ?? ""] ?? "Document";

/** A time as milliseconds; NaN when empty. */
export const instantSignature = (d: string | null | undefined): number => (d ? lireDate(d).getTime() : NaN);

export function signatureExpiree(s: DemandeSignature, maintenant = Date.now()): boolean {
  return (s.statut === "envoye" || s.statut === "vu") && instantSignature(s.expire_le) < maintenant;
}

export function signatureEnAttente(s: DemandeSignature, maintenant = Date.now()): boolean {
  return (s.statut === "envoye" || s.statut === "vu") && !signatureExpiree(s, maintenant);
}

const DATE_HEURE = new Intl.DateTimeFormat("fr-FR", {
  day: "numeric",
  month: "short",
  year: "numeric",
  hour: "2-digit",
  minute: "2-digit",
});

/** A request's time as "16 déc. 2026, 10:05"; an empty time reads "—". */
export function dateHeureSignature(d: string | null | undefined): string {
  return d ? DATE_HEURE.format(lireDate(d)) : "—";
}
