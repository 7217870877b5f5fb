// The payment link of the card dialog: made on demand, asked every 3 s while it waits, recorded as
// a sale once when the customer has paid, cancelled when the dialog ends unpaid. A paid link whose
// recording failed stays paid and can be recorded again with the same payment reference.
import { useCallback, useEffect, useRef, useState } from "react";
import { annulerLien, creerLien, etatLien, texteErreurLien, type LienPaiement } from "./liens";

export type EtatLienDialogue = null | "creation" | "attente" | "paye" | "non_verifiable";
export type Enregistrement = null | "en_cours" | "echec" | "fait";

export const INTERVALLE_ETAT = 3000;

const message = (e: unknown) => (e instanceof Error ? e.message : String(e));

/** `enregistrer` records the sale with the payment's reference and says whether it was recorded. */
export function useLienPaiement(e: string, montant: number, libelle: string, enregistrer: (reference: string) => Promise<boolean>) {
  const [lien, setLien] = useState<LienPaiement | null>(null);
  const [etat, setEtat] = useState<EtatLienDialogue>(null);
  const [erreur, setErreur] = useState("");
  const [enregistrement, setEnregistrement] = useState<Enregistrement>(null);
  // Read by answers that arrive late and by the end of the dialog, outside React's rendering.
  const etatCourant = useRef<EtatLienDialogue>(null);
  const memorise = useRef<{ id: string; paye: boolean } | null>(null);
  const reference = useRef("");
  const monte = useRef(true);
  const rappel = useRef(enregistrer);
  useEffect(() => {
    rappel.current = enregistrer;
  }, [enregistrer]);

  const passer = (suivant: EtatLienDialogue) => {
    etatCourant.current = suivant;
    setEtat(suivant);
  };

  const payer = useCallback(async () => {
    setEnregistrement("en_cours");
    const fait = await rappel.current(reference.current);
    if (monte.current) setEnregistrement(fait ? "fait" : "echec");
  }, []);

  const marquerPaye = useCallback(
    (ref: string) => {
      if (memorise.current) memorise.current.paye = true;
      reference.current = ref;
      passer("paye");
      void payer();
    },
    [payer],
  );

  useEffect(() => {
    monte.current = true;
    return () => {
      monte.current = false;
      etatCourant.current = null;
      const m = memorise.current;
      if (m && !m.paye) annulerLien(e, m.id).catch(() => {});
    };
  }, [e]);

  useEffect(() => {
    if (etat !== "attente" || !lien) return;
    const minuterie = setInterval(() => {
      etatLien(e, lien.id).then(
        (r) => {
          if (etatCourant.current !== "attente" || memorise.current?.id !== lien.id) return;
          if (!r.verifiable) passer("non_verifiable");
          else if (r.paye) marquerPaye(r.reference || lien.id);
        },
        () => {},
      );
    }, INTERVALLE_ETAT);
    return () => clearInterval(minuterie);
  }, [e, etat, lien, marquerPaye]);

  async function creer() {
    if (etatCourant.current !== null) return;
    passer("creation");
    setErreur("");
    try {
      const nouveau = await creerLien(e, montant, libelle);
      if (!monte.current) {
        annulerLien(e, nouveau.id).catch(() => {});
        return;
      }
      memorise.current = { id: nouveau.id, paye: false };
      setLien(nouveau);
      passer("attente");
    } catch (err) {
      if (!monte.current) return;
      passer(null);
      setErreur(texteErreurLien(message(err)));
    }
  }

  /** The customer paid, as the user saw in Stripe. */
  function clientAPaye() {
    if (lien && etatCourant.current === "non_verifiable") marquerPaye(lien.id);
  }

  /** Records again a paid link whose recording failed. */
  function reessayer() {
    if (etatCourant.current === "paye") void payer();
  }

  return { lien, etat, erreur, enregistrement, creer, clientAPaye, reessayer };
}
