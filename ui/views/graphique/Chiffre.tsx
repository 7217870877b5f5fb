// A key figure with its change against the previous period, and the row that holds several.
import { Children, type ReactNode } from "react";
import { formatChiffre, variation, type FormatChiffre } from "./chiffres";
import styles from "./graphique.module.css";

/** A figure's frame and its change's colour ("bon", "mauvais", "neutre"), for figures a page builds itself. */
export const classeChiffre = `stat ${styles.chiffre}`;
export const classeVariation = (sens: string) => `stat-detail ${styles.variation} ${styles[sens]}`;

interface ProprietesChiffre {
  label: ReactNode;
  valeur: number | null | undefined;
  precedent?: number | null;
  format?: FormatChiffre;
  inverse?: boolean;
  detail?: string;
  aide?: string;
  onClick?: () => void;
}

const RIEN_AVANT = "rien sur la période d'avant";

/** The comparison line of a figure: arrow, change, and the wording after it. */
export function comparaison({ valeur, precedent, format = "nombre", inverse, detail }: ProprietesChiffre) {
  const v = precedent === undefined ? null : variation(valeur, precedent, format);
  if (v) {
    const bon = inverse ? -v.signe : v.signe;
    return {
      fleche: v.signe > 0 ? "↑" : v.signe < 0 ? "↓" : "",
      texte: v.texte,
      classe: bon > 0 ? "bon" : bon < 0 ? "mauvais" : "neutre",
      suite: detail ?? "vs période précédente",
    };
  }
  const zeroAvant = precedent === 0 && format !== "pourcent";
  let suite: string | null;
  if (detail !== undefined) suite = detail.startsWith("vs ") && zeroAvant ? RIEN_AVANT : detail;
  else if (precedent === undefined) suite = null;
  else suite = zeroAvant ? RIEN_AVANT : "pas de comparaison";
  return { fleche: "", texte: "", classe: "neutre", suite };
}

export function Chiffre(p: ProprietesChiffre) {
  const c = comparaison(p);
  const infobulle = [p.aide, c.texte ? `${c.texte} ${c.suite}` : null].filter(Boolean).join(" · ") || undefined;
  const contenu = (
    <>
      <span className="stat-label">{p.label}</span>
      <strong className="stat-valeur">{formatChiffre(p.valeur, p.format ?? "nombre")}</strong>
      {(c.texte || c.suite) && (
        <span className={classeVariation(c.classe)}>
          {c.fleche && `${c.fleche} `}
          {c.texte && <b>{c.texte}</b>}
          {c.texte && c.suite ? " " : ""}
          {c.texte ? <span className="doux">{c.suite}</span> : c.suite}
        </span>
      )}
    </>
  );
  return p.onClick ? (
    <button type="button" className={classeChiffre} title={infobulle} onClick={p.onClick}>
      {contenu}
    </button>
  ) : (
    <div className={classeChiffre} title={infobulle}>
      {contenu}
    </div>
  );
}

export function Chiffres({ children }: { children?: ReactNode }) {
  const presents = Children.toArray(children).filter(Boolean);
  return (
    <div className={styles.chiffres} style={{ gridTemplateColumns: `repeat(${Math.max(presents.length, 1)}, minmax(0, 1fr))` }}>
      {presents}
    </div>
  );
}
