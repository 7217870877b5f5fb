// The reminders the finance page sends: those waiting on sent invoices, sent on demand or, once per
// display of the page, on their own when the firm has switched them on and a mailbox is connected.
import { useCallback, useEffect, useRef, useState } from "react";
import { useBoiteMail } from "../../../donnees/boitesMail";
import { useContexte } from "../../../kit/contexte";
import { texteCompte } from "../../../kit/format";
import { toast } from "../../../kit/toast";
import type { EntreprisePdf } from "../../../pdf/facture";
import type { ReglagesFinances } from "../reglages";
import { envoyerRelances, preparerFinances } from "./envoi";
import { useRelancesDues } from "./lectures";
import type { Relance } from "../../../donnees";

export const relancesEnvoyees = (n: number) => `${texteCompte(n, "relance")} envoyée${n > 1 ? "s" : ""}`;

/** `pret`: the settings are loaded. The reminders due and their invoices are read here, without the firm's other invoices. */
export function useRelancesAuto(reglages: ReglagesFinances, pret: boolean) {
  const { entreprise, profil } = useContexte();
  const { compte, cle } = useBoiteMail(useContexte().entreprise?.slug);
  const [envoi, setEnvoi] = useState(false);
  const automatique = useRef(false);
  const id = entreprise?.id;

  useEffect(() => {
    if (!id) return;
    void preparerFinances(id).then((bilan) => {
      const n = bilan?.factures ?? 0;
      if (n > 0) toast(`${texteCompte(n, "facture récurrente")} prête${n > 1 ? "s" : ""} en brouillon`);
    });
  }, [id]);

  const dues = useRelancesDues(id);
  const { relances: aEnvoyer, documents } = dues.valeur;

  const envoyer = useCallback(
    async (liste: Relance[], silencieux = false): Promise<number> => {
      if (!compte || !cle || !entreprise) return 0;
      setEnvoi(true);
      try {
        return await envoyerRelances(
          liste,
          {
            cle,
            firme: entreprise as EntreprisePdf & { id: string },
            documents,
            etapes: reglages.relances_etapes,
            signataires: { entreprise: entreprise.nom, utilisateur: profil?.nom ?? "" },
          },
          silencieux ? null : toast,
        );
      } finally {
        setEnvoi(false);
      }
    },
    [compte, cle, entreprise, profil, documents, reglages.relances_etapes],
  );

  useEffect(() => {
    if (automatique.current || !pret || !dues.charge || !reglages.relances_actif || !compte || aEnvoyer.length === 0) return;
    automatique.current = true;
    void envoyer(aEnvoyer, true).then((n) => {
      if (n > 0) toast(`${relancesEnvoyees(n)} depuis ${compte.email}`);
    });
  }, [pret, dues.charge, reglages.relances_actif, compte, aEnvoyer, envoyer]);

  return { aEnvoyer, envoyer, envoi, boite: compte ?? null };
}
