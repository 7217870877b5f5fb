// The pieces every dashboard block is made of: its card, rows, "Tout voir" links, its period, and the
// task and invoice reads that several blocks share.
import { useMemo, type ReactNode } from "react";
import { useLignes } from "../../donnees";
import { Carte, Icone, useContexte } from "../../kit";
import { periodeDepuis, periodeEnregistree, type IdPeriode, type Periode, type PeriodeStockee } from "../graphique/periodes";
import { definitionBloc, type Bloc as BlocDisposition } from "./disposition";
import { mesTaches, tachesTriees, type Facture, type Tache } from "./donnees";
import styles from "./tableauDeBord.module.css";

export const MAX = 6;
export const PERIODES_ACCUEIL: IdPeriode[] = [
  "mois",
  "moisDernier",
  "trimestre",
  "7j",
  "30j",
  "90j",
  "12m",
  "annee",
  "anneeDerniere",
  "perso",
];

export interface ProprietesBloc {
  bloc: BlocDisposition;
  majReglages: (r: Record<string, unknown>) => void;
}

/** A link of a block's header; "Tout voir" links carry a right chevron. */
export function LienBloc({ onClick, children, chevron = false }: { onClick: () => void; children: ReactNode; chevron?: boolean }) {
  return (
    <button type="button" className={styles.toutVoir} onClick={onClick}>
      {children}
      {chevron && <Icone nom="droite" taille={14} />}
    </button>
  );
}

export function ToutVoir({ page, param, texte = "Tout voir" }: { page: string; param?: string; texte?: string }) {
  const { aller } = useContexte();
  return (
    <LienBloc onClick={() => aller(page, param)} chevron>
      {texte}
    </LienBloc>
  );
}

export function CarteBloc({
  bloc,
  titre,
  compte,
  actions,
  children,
}: {
  bloc: BlocDisposition;
  titre?: ReactNode;
  compte?: ReactNode;
  actions?: ReactNode;
  children?: ReactNode;
}) {
  return (
    <Carte
      titre={
        <>
          {titre ?? definitionBloc(bloc.type).nom}
          {compte}
        </>
      }
      actions={actions}
      classe={styles.carte}
    >
      {children}
    </Carte>
  );
}

export function Rangs({ children }: { children: ReactNode }) {
  return <ul className={styles.rangs}>{children}</ul>;
}

export function Rang({
  avant,
  titre,
  sous,
  droite,
  onClick,
}: {
  avant?: ReactNode;
  titre: ReactNode;
  sous?: ReactNode;
  droite?: ReactNode;
  onClick?: () => void;
}) {
  const contenu = (
    <>
      {avant}
      <span className={styles.rangTextes}>
        <strong>{titre}</strong>
        {sous && <span className="doux">{sous}</span>}
      </span>
      {droite && <span className={styles.rangDroite}>{droite}</span>}
    </>
  );
  return (
    <li>
      {onClick ? (
        <button type="button" className={styles.rang} onClick={onClick}>
          {contenu}
        </button>
      ) : (
        <div className={styles.rang}>{contenu}</div>
      )}
    </li>
  );
}

export function usePeriodeBloc(bloc: BlocDisposition, majReglages: (r: Record<string, unknown>) => void): [Periode, (p: Periode) => void] {
  const brut = bloc.reglages as PeriodeStockee | undefined;
  const ancien = brut?.periode === "7" ? "7j" : brut?.periode === "30" ? "30j" : brut?.periode;
  const periode = periodeDepuis(ancien ? { ...brut, periode: ancien } : null, "mois");
  return [periode, (p) => majReglages({ ...periodeEnregistree(p) })];
}

export function useTaches() {
  const { entreprise, session } = useContexte();
  const { lignes, charge } = useLignes<Tache>("taches", entreprise?.id, { filtre: (q) => q.neq("statut", "fait"), cle: "ouvertes" });
  return { taches: useMemo(() => tachesTriees(mesTaches(lignes, session?.user.id)), [lignes, session?.user.id]), charge };
}

export function useFactures() {
  const { entreprise, voit } = useContexte();
  const { lignes, charge } = useLignes<Facture>("factures", voit("compta") ? entreprise?.id : null, {
    colonnes: "id, type, statut, numero, client_nom, total_ttc, date_emission, echeance",
    filtre: (q) => q.eq("statut", "envoyee"),
    cle: "envoyees",
  });
  return { factures: lignes, charge };
}
