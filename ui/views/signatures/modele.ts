// Signature requests as the page shows them: their derived states, their labels and the key figures
// of the list.
import { formaterEuros, type Ton } from "../../kit";
import { instantSignature, signatureEnAttente, signatureExpiree } from "../../ventes/signatures";
import type { DemandeSignature } from "../../donnees/lignes";

export {
  dateHeureSignature,
  lienSignature,
  libelleType,
  PAGE_SIGNATURE,
  signatureEnAttente,
  signatureExpiree,
  TYPES_DOCUMENT,
} from "../../ventes/signatures";

/** The amount of the quote a request is for, when its snapshot holds a number. */
export function montantDemande(s: DemandeSignature): number | null {
  const total = s.document?.total_ttc;
  return typeof total === "number" && Number.isFinite(total) ? total : null;
}

export function badgeSignature(s: DemandeSignature, maintenant = Date.now()): { texte: string; ton?: Ton } {
  if (signatureExpiree(s, maintenant)) return { texte: "Expiré" };
  switch (s.statut) {
    case "signe":
      return { texte: "Signé", ton: "vert" };
    case "refuse":
      return { texte: "Refusé", ton: "rouge" };
    case "annule":
      return { texte: "Annulé" };
    case "vu":
      return { texte: "Ouvert", ton: "accent" };
    default:
      return { texte: "Envoyé", ton: "orange" };
  }
}

/** A delay in hours as the key figure shows it: "< 1 h", "30 h", "3 j". */
export function texteDelai(heures: number): string {
  if (heures < 1) return "< 1 h";
  if (heures < 48) return `${Math.round(heures)} h`;
  return `${Math.round(heures / 24)} j`;
}

export interface ChiffresSignatures {
  enAttente: number;
  montantEnAttente: number;
  signesCeMois: number;
  /** The median delay from sending to signature, in hours; null without a signed request. */
  delaiMedian: number | null;
  signes: number;
  reponses: number;
}

export function chiffresSignatures(demandes: DemandeSignature[], maintenant = new Date()): ChiffresSignatures {
  const attente = demandes.filter((s) => signatureEnAttente(s, maintenant.getTime()));
  const debutMois = new Date(maintenant.getFullYear(), maintenant.getMonth(), 1).getTime();
  const signees = demandes.filter((s) => s.statut === "signe");
  const delais = signees
    .filter((s) => s.signe_le && s.envoye_le)
    .map((s) => (instantSignature(s.signe_le) - instantSignature(s.envoye_le)) / 3_600_000)
    .filter((h) => Number.isFinite(h))
    .sort((a, b) => a - b);
  const refusees = demandes.filter((s) => s.statut === "refuse").length;
  return {
    enAttente: attente.length,
    montantEnAttente: attente.reduce((t, s) => t + (montantDemande(s) ?? 0), 0),
    signesCeMois: signees.filter((s) => instantSignature(s.signe_le) >= debutMois).length,
    delaiMedian: delais.length ? delais[Math.floor(delais.length / 2)] : null,
    signes: signees.length,
    reponses: signees.length + refusees,
  };
}

export const detailEnAttente = (montant: number): string | undefined => (montant !== 0 ? `${formaterEuros(montant)} de devis` : undefined);

export const partSignee = (c: ChiffresSignatures): string => `${Math.round((100 * c.signes) / c.reponses)} %`;
