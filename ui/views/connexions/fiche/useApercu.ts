// The preview of a shop while its link is typed: asked 600 ms after the last change, once the link
// looks like an address (4 characters or more, with a dot).
import { useEffect, useState } from "react";
import { appelConnexions } from "../donnees";

export const DELAI_APERCU_MS = 600;

/** The answer of `apercu_boutique`. */
export interface ApercuBoutique {
  nom: string;
  articles: number | null;
  lien: string;
}

export type EtatApercu =
  { etat: "aucun" } | { etat: "attente" } | { etat: "trouve"; apercu: ApercuBoutique } | { etat: "erreur"; texte: string };

export const demandeApercu = (lien: string) => lien.trim().length >= 4 && lien.includes(".");

export function useApercu(entreprise: string, lien: string, actif: boolean): EtatApercu {
  const [resultat, setResultat] = useState<{ lien: string; etat: EtatApercu } | null>(null);
  const demande = actif && demandeApercu(lien);
  useEffect(() => {
    if (!demande) return;
    let vivant = true;
    const minuterie = setTimeout(() => {
      appelConnexions<ApercuBoutique>({ action: "apercu_boutique", entreprise, lien: lien.trim() }).then(
        (apercu) => vivant && setResultat({ lien, etat: apercu?.nom ? { etat: "trouve", apercu } : { etat: "aucun" } }),
        (e: Error) => vivant && setResultat({ lien, etat: { etat: "erreur", texte: e.message } }),
      );
    }, DELAI_APERCU_MS);
    return () => {
      vivant = false;
      clearTimeout(minuterie);
    };
  }, [entreprise, lien, demande]);
  if (!actif || lien.trim().length < 4) return { etat: "aucun" };
  if (resultat?.lien === lien) return resultat.etat;
  return demande ? { etat: "attente" } : { etat: "aucun" };
}
