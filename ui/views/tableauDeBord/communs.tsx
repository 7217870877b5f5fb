// The pieces every dashboard block is made of: its card, rows, "Tout voir" links, its period, and the
// task read that several blocks share.
import { useMemo, type ReactNode } from "react";
import { useLignes } from "../../donnees";
import { agirAvecToast, Carte, Icone, dateCourte, heureCourte, jourIso, useContexte } from "../../kit";
import { periodeDepuis, periodeEnregistree, type IdPeriode, type Periode, type PeriodeStockee } from "../graphique/periodes";
import { definitionBloc, type Bloc as BlocDisposition } from "./disposition";
import { mesTaches, tachesTriees, type Tache } from "./donnees";
import { marquerTacheFaite } from "./ecritures";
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

/**
 * A row of a block. `coche` (a "done" box) and `apres` (a link of its own) stand beside the row's
 * button, never inside it.
 */
export function Rang({
  avant,
  titre,
  sous,
  droite,
  onClick,
  coche,
  apres,
}: {
  avant?: ReactNode;
  titre: ReactNode;
  sous?: ReactNode;
  droite?: ReactNode;
  onClick?: () => void;
  coche?: ReactNode;
  apres?: ReactNode;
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
    <li className={styles.ligne}>
      {coche}
      {onClick ? (
        <button type="button" className={styles.rang} onClick={onClick}>
          {contenu}
        </button>
      ) : (
        <div className={styles.rang}>{contenu}</div>
      )}
      {apres}
    </li>
  );
}

/** The round box that marks one of my tasks done. */
export function CaseFait({ tache }: { tache: Pick<Tache, "id"> }) {
  return (
    <button
      type="button"
      className={styles.case}
      aria-label="Marquer comme fait"
      title="Marquer comme fait"
      onClick={() => void agirAvecToast(() => marquerTacheFaite(tache.id))}
    />
  );
}

/** The time of a moment of today, else its short date. */
export const heureOuDate = (d: string) => (jourIso(new Date(d)) === jourIso() ? heureCourte(d) : dateCourte(d));

export function usePeriodeBloc(bloc: BlocDisposition, majReglages: (r: Record<string, unknown>) => void): [Periode, (p: Periode) => void] {
  const brut = bloc.reglages as PeriodeStockee | undefined;
  const ancien = brut?.periode === "7" ? "7j" : brut?.periode === "30" ? "30j" : brut?.periode;
  const periode = periodeDepuis(ancien ? { ...brut, periode: ancien } : null, "mois");
  return [periode, (p) => majReglages({ ...periodeEnregistree(p) })];
}

const COLONNES_TACHE = "id, titre, statut, priorite, echeance, assigne";

/** My open tasks (mine or nobody's), read with the columns the blocks show. */
export function useTaches() {
  const { entreprise, session } = useContexte();
  const moi = session?.user.id;
  const { lignes, charge } = useLignes<Tache>("taches", entreprise?.id, {
    colonnes: COLONNES_TACHE,
    filtre: (q) => (moi ? q.neq("statut", "fait").or(`assigne.is.null,assigne.eq.${moi}`) : q.neq("statut", "fait").is("assigne", null)),
    cle: `ouvertes:${moi ?? ""}`,
  });
  return { taches: useMemo(() => tachesTriees(mesTaches(lignes, moi)), [lignes, moi]), charge };
}
