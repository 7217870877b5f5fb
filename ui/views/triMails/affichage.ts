// How the sorting journal is shown: method labels, state labels with their badge tone, and the
// banner line of one entry.
import type { Ton } from "../../kit";
import type { EntreeTri } from "../../donnees/lignes";

export const METHODES_TRI: Record<string, string> = {
  ics: "Invitation",
  "json-ld": "Confirmation",
  texte: "Texte du mail",
  facturx: "Factur-X",
  ubl: "XML UBL",
  cii: "XML CII",
  pdf: "PDF",
};

export const methodeTri = (methode: string | null) => (methode ? (METHODES_TRI[methode] ?? methode) : "");

export function etatTri(e: Pick<EntreeTri, "statut" | "type">): { label: string; ton?: Ton } {
  switch (e.statut) {
    case "annule":
      return { label: "Défait" };
    case "erreur":
      return { label: "Erreur", ton: "rouge" };
    case "deja":
      return { label: "Déjà là" };
    case "en_cours":
      return { label: "En cours" };
    default:
      return {
        label: e.type === "facture" ? "Factures reçues" : e.type === "annulation" ? "Annulé à l'agenda" : "Ajouté à l'agenda",
        ton: "accent",
      };
  }
}

const SUFFIXE_DEJA = " · déjà dans Factures reçues";

/** The banner's text and state for one entry of an open message. */
export function ligneBandeau(e: Pick<EntreeTri, "statut" | "type" | "resume">): { texte: string; etat: string } {
  const defait = e.statut === "annule";
  const resume = e.resume ?? "";
  if (e.type === "facture") {
    return {
      texte: resume.endsWith(SUFFIXE_DEJA) ? resume.slice(0, -SUFFIXE_DEJA.length) : resume,
      etat: defait ? "Retirée de Factures reçues" : e.statut === "deja" ? "Déjà dans Factures reçues" : "Envoyée dans Factures reçues",
    };
  }
  if (e.type === "annulation") {
    return { texte: `Annulation trouvée : ${resume}`, etat: defait ? "Rendez-vous rétabli" : "Passé annulé dans l'agenda" };
  }
  return {
    texte: `Rendez-vous trouvé : ${resume}`,
    etat: defait ? "Retiré de l'agenda" : e.statut === "deja" ? "Déjà dans l'agenda" : "Ajouté à l'agenda",
  };
}
