// What the pipeline loads: the deals, their history, the settings, the customers and the quotes;
// and a deal's change shown at once, then written (the table reloaded when the write fails).
import { useCallback, useEffect, useMemo } from "react";
import { useLignes } from "../../donnees";
import { agirAvecToast } from "../../kit/useAction";
import { etapesDe, sourcesDe, type ClientAffaire, type Etape, type ReglagesAffaires } from "./affaires";
import { ecrireAffaire } from "./ecritures";
import type { Affaire, DevisAffaire, LigneHistorique } from "../../donnees/lignes";

export interface DonneesAffaires {
  affaires: Affaire[];
  historique: LigneHistorique[];
  reglages: ReglagesAffaires | null;
  etapes: Etape[];
  sources: string[];
  clients: ClientAffaire[];
  devis: DevisAffaire[];
  charge: boolean;
  maj: (a: Affaire, patch: Partial<Affaire>) => Promise<boolean>;
}

const COLONNES_DEVIS = "id, numero, statut, total_ht, total_ttc, contact_id, client_nom, objet, date_emission, created_at";

export function useAffaires(entrepriseId: string | null | undefined): DonneesAffaires {
  const affaires = useLignes<Affaire>("affaires", entrepriseId, { ordre: "ordre" });
  const historique = useLignes<LigneHistorique>("affaires_historique", entrepriseId, { ordre: "created_at", desc: true });
  const reglages = useLignes<ReglagesAffaires>("affaires_reglages", entrepriseId, {});
  const clients = useLignes<ClientAffaire>("contacts", entrepriseId, {
    colonnes: "id, nom, societe, email, telephone, adresse, type",
    ordre: "nom",
    cle: "contacts-affaires",
  });
  const devis = useLignes<DevisAffaire>("factures", entrepriseId, {
    colonnes: COLONNES_DEVIS,
    filtre: (q) => q.eq("type", "devis"),
    ordre: "created_at",
    desc: true,
    cle: "devis-affaires",
  });
  const { setLignes, recharger } = affaires;
  // The service links a saved quote to its deal and wins the deal when the quote is accepted: the
  // deals are read again whenever the quotes change.
  useEffect(() => {
    if (devis.charge) void recharger();
  }, [devis.lignes, devis.charge, recharger]);
  const maj = useCallback(
    async (a: Affaire, patch: Partial<Affaire>) => {
      setLignes((lignes) => lignes.map((l) => (l.id === a.id ? { ...l, ...patch } : l)));
      const ecrite = await agirAvecToast(() => ecrireAffaire(a.id, patch));
      if (!ecrite) void recharger();
      return ecrite;
    },
    [setLignes, recharger],
  );
  const ligneReglages = reglages.lignes[0] ?? null;
  const etapes = useMemo(() => etapesDe(ligneReglages), [ligneReglages]);
  const sources = useMemo(() => sourcesDe(ligneReglages), [ligneReglages]);
  return {
    affaires: affaires.lignes,
    historique: historique.lignes,
    reglages: ligneReglages,
    etapes,
    sources,
    clients: clients.lignes,
    devis: devis.lignes,
    charge: affaires.charge && reglages.charge,
    maj,
  };
}
