// The bank tab's state: the firm's movements (read while the tab is shown) with the invoices and
// expenses they weigh (lectures.ts), its bank connection, the suggestions and labels of each
// movement, the links and their undoing, the automatic reconciliation, the synchronisation and the
// CSV export, with the header's buttons.
import { useCallback, useMemo } from "react";
import { useLignes } from "../../../donnees/useLignes";
import { agirAvecToast, Bouton, MenuActions, toast, useAction, useContexte, texteCompte } from "../../../kit";
import { exporterCsv } from "../../../pdf/csv";
import type { ChargeFixe, MouvementBanque } from "../../../ventes/depenses";
import { dansPeriode } from "../../../ventes/finances";
import { useLignesEntieres } from "../../../ventes/lignesEntieres";
import { libellePeriode, type Periode } from "../../graphique/periodes";
import { nomPeriodeFichier } from "../export/fec";
import { useDepensesDeLaBanque, useDocumentsDeLaBanque } from "./lectures";
import { annulerRapprochement, ignorerMouvement, lierDepense, lierFacture, synchroniserBanque } from "./ecritures";
import { aRapprocher, etiquetteMouvement, lignesCsvBanque, pairesSures, suggestionsPour, type Suggestion } from "./rapprochement";

export interface ConnexionBanque {
  type: string;
  etat?: string;
  compte?: string | null;
}

export function useBanque(actif: boolean, charges: ChargeFixe[], periode: Periode) {
  const { entreprise } = useContexte();
  const id = actif ? entreprise?.id : null;
  const lus = useLignesEntieres<MouvementBanque>("banque_mouvements", id, { ordre: "date", desc: true });
  const connexions = useLignes<ConnexionBanque>("connexions", id, { colonnes: "type, etat, compte", filtre: (q) => q.eq("type", "qonto") });
  const qonto = connexions.lignes[0] ?? null;
  const mouvements = lus.lignes;
  const facturesLues = useDocumentsDeLaBanque(id);
  const depensesLues = useDepensesDeLaBanque(id, mouvements, lus.charge);
  const factures = facturesLues.lignes;
  const depenses = depensesLues.lignes;
  const { enCours: occupe, agir } = useAction();
  const synchro = useAction();

  const suggestions = useCallback(
    (m: MouvementBanque): Suggestion[] => suggestionsPour(m, factures, depenses, mouvements),
    [factures, depenses, mouvements],
  );
  const etiquette = useCallback((m: MouvementBanque) => etiquetteMouvement(m, factures, depenses), [factures, depenses]);

  const lier = (m: MouvementBanque, s: Pick<Suggestion, "id" | "facture" | "depense">, silencieux = false): Promise<boolean> => {
    if (!entreprise) return Promise.resolve(false);
    const facture = s.facture;
    if (facture) {
      return agirAvecToast(
        () => lierFacture(entreprise.id, m, facture),
        silencieux ? undefined : `Facture ${facture.numero} payée et rapprochée`,
      );
    }
    return agirAvecToast(() => lierDepense(m, s.id), silencieux ? undefined : "Dépense rapprochée");
  };

  const ignorer = (m: MouvementBanque, valeur: boolean) => agir(() => ignorerMouvement(m, valeur));

  const annuler = (m: MouvementBanque) =>
    agir(
      () => annulerRapprochement(m, factures),
      (numero) => (numero ? `Rapprochement annulé, ${numero} repasse en attente` : "Rapprochement annulé"),
    );

  const toutRapprocher = async () => {
    const paires = pairesSures(mouvements, suggestions);
    if (!paires.length) return toast("Aucune correspondance exacte et sûre à lier");
    await agir(
      async () => {
        let n = 0;
        for (const p of paires) if (await lier(p.mouvement, p.suggestion, true)) n += 1;
        return n;
      },
      (n) => `${texteCompte(n, "mouvement")} rapproché${n > 1 ? "s" : ""}`,
    );
  };

  const synchroniser = async () => {
    if (!entreprise) return;
    await synchro.agir(() => synchroniserBanque(entreprise.id), "Banque à jour");
    lus.recharger();
  };

  const duPeriode = useMemo(() => mouvements.filter((m) => dansPeriode(periode)(m.date.slice(0, 10))), [mouvements, periode]);

  const exporter = async () => {
    if (!entreprise) return;
    if (!duPeriode.length) return toast(`Aucun mouvement sur ${libellePeriode(periode)}`);
    await agirAvecToast(async () => {
      const chemin = await exporterCsv(`Banque ${entreprise.nom} ${nomPeriodeFichier(periode)}.csv`, lignesCsvBanque(duPeriode, etiquette));
      if (chemin) toast("Export enregistré");
    });
  };

  const restants = mouvements.filter(aRapprocher).length;
  const actions = (mouvements.length > 0 || qonto) && (
    <>
      {qonto && (
        <Bouton icone="rafraichir" disabled={synchro.enCours} onClick={() => void synchroniser()}>
          {synchro.enCours ? "Synchronisation…" : "Synchroniser"}
        </Bouton>
      )}
      {mouvements.length > 0 && (
        <MenuActions
          items={[
            { nom: "Tout rapprocher automatiquement", action: () => void toutRapprocher(), desactive: restants === 0 || occupe },
            { nom: `Exporter les mouvements (CSV) · ${libellePeriode(periode)}`, action: () => void exporter() },
          ]}
        />
      )}
    </>
  );

  return {
    mouvements,
    duPeriode,
    factures,
    depenses,
    charge: lus.charge && connexions.charge && facturesLues.charge && depensesLues.charge,
    qonto,
    actions,
    suggestions,
    lier,
    ignorer,
    annuler,
    aRapprocher,
    etiquette,
    charges,
    periode,
    occupe,
    agir,
  };
}

export type Banque = ReturnType<typeof useBanque>;
