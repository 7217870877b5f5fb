// The reminders the finance page sends: those waiting on sent invoices, sent on demand or, once per
// display of the page, on their own when the firm has switched them on and a mailbox is connected.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useBoiteMail } from "../../../donnees/boitesMail";
import { useContexte } from "../../../kit/contexte";
import { texteCompte } from "../../../kit/format";
import { toast } from "../../../kit/toast";
import type { EntreprisePdf } from "../../../pdf/facture";
import type { DocumentVente } from "../../../ventes/documents";
import type { ReglagesFinances } from "../reglages";
import { envoyerRelances, preparerFinances } from "./envoi";
import { enAttente, type Relance } from "./messages";

export const relancesEnvoyees = (n: number) => `${texteCompte(n, "relance")} envoyée${n > 1 ? "s" : ""}`;

export function useRelancesAuto(documents: DocumentVente[], relances: Relance[], reglages: ReglagesFinances, pret: boolean) {
  const { entreprise, profil } = useContexte();
  const { compte, cle } = useBoiteMail();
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

  const aEnvoyer = useMemo(() => relances.filter((r) => enAttente(r, documents)), [relances, documents]);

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
    if (automatique.current || !pret || !reglages.relances_actif || !compte || aEnvoyer.length === 0) return;
    automatique.current = true;
    void envoyer(aEnvoyer, true).then((n) => {
      if (n > 0) toast(`${relancesEnvoyees(n)} depuis ${compte.email}`);
    });
  }, [pret, reglages.relances_actif, compte, aEnvoyer, envoyer]);

  return { aEnvoyer, envoyer, envoi, boite: compte ?? null };
}
