// Small display pieces the finance tabs share.
import { formaterEuros } from "../../kit/format";
import { lireJour } from "../graphique/jours";
import { libellePeriode, periodePrecedente, type Periode } from "../graphique/periodes";
import styles from "./compta.module.css";

export function ChiffreFixe({
  label,
  valeur,
  detail,
  ton,
  onClick,
  aide,
}: {
  label: string;
  valeur: string;
  detail?: string | null;
  ton?: "vert" | "rouge" | "orange";
  onClick?: () => void;
  aide?: string;
}) {
  const contenu = (
    <>
      <span className="stat-label">{label}</span>
      <strong className="stat-valeur">{valeur}</strong>
      {detail && <span className={ton ? `stat-detail ton-${ton}` : "stat-detail"}>{detail}</span>}
    </>
  );
  return onClick ? (
    <button type="button" className="stat" title={aide} onClick={onClick}>
      {contenu}
    </button>
  ) : (
    <div className="stat" title={aide}>
      {contenu}
    </div>
  );
}

export function vsPeriode(periode: Periode): string {
  return `vs ${libellePeriode(periodePrecedente(periode))}`;
}

export function Barres({ lignes, doux }: { lignes: { nom: string; v: number }[]; doux?: boolean }) {
  const total = lignes.reduce((t, l) => t + l.v, 0);
  const plus = Math.max(1, ...lignes.map((l) => l.v));
  return (
    <div className={styles.barres}>
      {lignes.map((l) => (
        <div className={styles.barreLigne} key={l.nom}>
          <div className={styles.barreTexte}>
            <span>{l.nom}</span>
            <span className="doux">{total === 0 ? 0 : Math.round((l.v / total) * 100)} %</span>
            <strong>{formaterEuros(l.v)}</strong>
          </div>
          <div className={styles.barreFond}>
            <div className={doux ? `${styles.barre} doux` : styles.barre} style={{ width: `${(l.v / plus) * 100}%` }} />
          </div>
        </div>
      ))}
    </div>
  );
}

const MOIS_COURT = new Intl.DateTimeFormat("fr-FR", { month: "short" });

export function DateTuile({ d, ton }: { d: string; ton?: "vert" | "rouge" | "orange" }) {
  const jour = lireJour(d);
  return (
    <span className={ton ? `${styles.dateTuile} ton-${ton}` : styles.dateTuile}>
      <strong>{jour.getDate()}</strong>
      <span>{MOIS_COURT.format(jour).replace(".", "")}</span>
    </span>
  );
}
