// The chart card: dated series grouped by bucket, drawn as bars, stacked bars, areas or lines, with
// the previous period as dashed lines, a legend that hides series and a tooltip per bucket.
import { memo, useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { Area, Bar, CartesianGrid, ComposedChart, Line, ResponsiveContainer, Tooltip, XAxis, YAxis } from "recharts";
import { formatChiffre, etiquetteAxe, variation, type FormatChiffre } from "./chiffres";
import { couleurSerie, ordrePaletteCourant } from "./couleurs";
import { axeValeurs, etiquetteInfobulle, etiquetteTemps, preparerGraphique, type Preparation, type Serie } from "./seaux";
import type { Periode, Regroupement } from "./periodes";
import styles from "./graphique.module.css";

export type TypeGraphique = "barres" | "barres-empilees" | "aire" | "courbe";

export interface ProprietesGraphique {
  type: TypeGraphique;
  series: Serie[];
  precedente?: Serie[];
  format?: FormatChiffre;
  regrouper?: Regroupement | "auto";
  hauteur?: number;
  onPoint?: (x: string) => void;
  periode?: Periode;
  charge?: boolean;
  vide?: ReactNode;
}

const DUREE_ANIMATION_MS = 500;
export const FIN_ANIMATION_MS = 700;

type Ligne = Record<string, number | string | null>;

const cle = (i: number) => `s${i}`;
const clePrecedente = (i: number) => `p${i}`;

function lignesGraphique(p: Preparation, empile: boolean, visibles: boolean[]): Ligne[] {
  return p.seaux.map((seau, n) => {
    const ligne: Ligne = { seau };
    p.valeurs.forEach((v, i) => {
      ligne[cle(i)] = v[n];
    });
    if (p.seauxPrecedents[n] !== undefined) {
      if (empile) {
        ligne.precedent = p.precedentes.reduce((t, v, i) => t + (visibles[i] ? (v[n] ?? 0) : 0), 0);
      } else {
        p.precedentes.forEach((v, i) => {
          ligne[clePrecedente(i)] = v[n];
        });
      }
    }
    return ligne;
  });
}

/** The values the value axis must hold: visible series (per-bucket sums when stacked) and the shown previous period. */
function valeursAxe(lignes: Ligne[], series: number, empile: boolean, visibles: boolean[]): number[] {
  const vues: number[] = [];
  for (const ligne of lignes) {
    const courantes = [...Array(series).keys()].filter((i) => visibles[i]).map((i) => ligne[cle(i)]);
    if (empile) vues.push(courantes.reduce<number>((t, v) => t + (typeof v === "number" ? v : 0), 0));
    else for (const v of courantes) if (typeof v === "number") vues.push(v);
    for (const [k, v] of Object.entries(ligne)) {
      if (typeof v !== "number") continue;
      if (k === "precedent" || (k.startsWith("p") && visibles[Number(k.slice(1))])) vues.push(v);
    }
  }
  return vues;
}

/** The same object while its content stays the same, so that a parent's new but equal arrays redraw nothing. */
function useContenuStable<T>(valeur: T): T {
  const cle = JSON.stringify(valeur);
  // the key is the content: a new object with the same content keeps the first one
  // eslint-disable-next-line react-hooks/exhaustive-deps
  return useMemo(() => valeur, [cle]);
}

export function Graphique({
  type,
  series,
  precedente,
  format = "nombre",
  regrouper = "auto",
  hauteur = 240,
  onPoint,
  periode,
  charge = true,
  vide = "Pas de données sur la période",
}: ProprietesGraphique) {
  const entree = useContenuStable({ series, precedente, periode, regrouper });
  const calcul = useMemo(() => preparerGraphique(entree), [entree]);
  const [dernier, setDernier] = useState<Preparation | null>(null);
  if (calcul?.aDonnees && charge && calcul !== dernier) setDernier(calcul);
  const montre = calcul?.aDonnees ? calcul : !charge ? dernier : null;

  // The marks animate the first time data appear; once that is over, later changes draw at once.
  // The end draws the chart once more, with the marks at their values however slowly frames come.
  const [anime, setAnime] = useState(true);
  const aDonnees = Boolean(montre);
  useEffect(() => {
    if (!aDonnees || !anime) return;
    const t = setTimeout(() => setAnime(false), FIN_ANIMATION_MS);
    return () => clearTimeout(t);
  }, [aDonnees, anime]);

  const [caches, setCaches] = useState<Set<number>>(new Set());
  const nombreSeries = series.length;
  const basculer = useCallback(
    (i: number) => {
      setCaches((avant) => {
        const suivant = new Set(avant);
        if (suivant.has(i)) suivant.delete(i);
        else if (nombreSeries - [...avant].filter((c) => c < nombreSeries).length > 1) suivant.add(i);
        return suivant;
      });
    },
    [nombreSeries],
  );

  const dernierOnPoint = useRef(onPoint);
  useEffect(() => {
    dernierOnPoint.current = onPoint;
  });
  const surPoint = useCallback((x: string) => dernierOnPoint.current?.(x), []);

  if (!montre) {
    return (
      <div
        className={charge ? styles.graphiqueVide : `${styles.graphiqueVide} ${styles.scintille}`}
        style={{ height: hauteur }}
        aria-busy={!charge}
      >
        {charge ? vide : null}
      </div>
    );
  }
  return (
    <Trace
      montre={montre}
      series={entree.series}
      precedente={entree.precedente}
      type={type}
      format={format}
      hauteur={hauteur}
      onPoint={onPoint ? surPoint : undefined}
      charge={charge}
      caches={caches}
      basculer={basculer}
      anime={anime}
    />
  );
}

interface ProprietesTrace {
  montre: Preparation;
  series: Serie[];
  precedente?: Serie[];
  type: TypeGraphique;
  format: FormatChiffre;
  hauteur: number;
  onPoint?: (x: string) => void;
  charge: boolean;
  caches: Set<number>;
  basculer: (i: number) => void;
  anime: boolean;
}

/** The chart itself, drawn again only when what it shows changes. */
const Trace = memo(function Trace({
  montre,
  series,
  precedente,
  type,
  format,
  hauteur,
  onPoint,
  charge,
  caches,
  basculer,
  anime,
}: ProprietesTrace) {
  const ordre = useMemo(() => ordrePaletteCourant(), []);

  const empile = type === "barres-empilees";
  const visibles = montre.valeurs.map((_, i) => !caches.has(i));
  const lignes = lignesGraphique(montre, empile, visibles);
  const axe = axeValeurs(valeursAxe(lignes, montre.valeurs.length, empile, visibles), type, format);
  const couleurs = series.map((s, i) => s.couleur ?? couleurSerie(i, ordre));
  const plusieurs = series.length > 1;
  const avecAvant = montre.seauxPrecedents.length > 0;
  const dernierVisible = visibles.lastIndexOf(true);

  const marques = series.map((s, i) => {
    if (!visibles[i]) return null;
    const commun = { dataKey: cle(i), name: s.nom, isAnimationActive: anime, animationDuration: DUREE_ANIMATION_MS };
    if (type === "barres" || empile) {
      const rayon: [number, number, number, number] = !empile || i === dernierVisible ? [4, 4, 0, 0] : [0, 0, 0, 0];
      return (
        <Bar
          key={cle(i)}
          {...commun}
          fill={couleurs[i]}
          maxBarSize={24}
          radius={rayon}
          stackId={empile ? "pile" : undefined}
          stroke={empile ? "var(--surface)" : undefined}
        />
      );
    }
    if (type === "aire") {
      return (
        <Area
          key={cle(i)}
          {...commun}
          type="monotone"
          stroke={couleurs[i]}
          fill={couleurs[i]}
          fillOpacity={0.1}
          strokeWidth={2}
          connectNulls
          dot={false}
          activeDot={{ r: 4 }}
        />
      );
    }
    return (
      <Line key={cle(i)} {...commun} type="monotone" stroke={couleurs[i]} strokeWidth={2} connectNulls dot={false} activeDot={{ r: 4 }} />
    );
  });

  const traitsAvant = !avecAvant
    ? []
    : empile
      ? [
          <Line
            key="precedent"
            dataKey="precedent"
            name="Période précédente"
            type="linear"
            stroke="var(--gr-precedent)"
            strokeDasharray="4 4"
            strokeWidth={1.5}
            dot={false}
            isAnimationActive={false}
          />,
        ]
      : (precedente ?? []).map((_, i) =>
          visibles[i] && i < series.length ? (
            <Line
              key={clePrecedente(i)}
              dataKey={clePrecedente(i)}
              name={`${series[i].nom} (avant)`}
              type={type === "barres" ? "linear" : "monotone"}
              connectNulls
              stroke={plusieurs ? couleurs[i] : "var(--gr-precedent)"}
              strokeOpacity={plusieurs ? 0.55 : 1}
              strokeDasharray="4 4"
              strokeWidth={1.5}
              dot={false}
              isAnimationActive={false}
            />
          ) : null,
        );

  const infobulle = ({ active, label }: { active?: boolean; label?: unknown }) => {
    if (!active || typeof label !== "string") return null;
    const n = montre.seaux.indexOf(label);
    if (n < 0) return null;
    const ligne = lignes[n];
    const seauAvant = montre.seauxPrecedents[n];
    const plageAvant =
      seauAvant && montre.seauxPrecedents.length
        ? { debut: montre.seauxPrecedents[0], fin: montre.seauxPrecedents[montre.seauxPrecedents.length - 1] }
        : null;
    const total = series.reduce((t, _, i) => t + (visibles[i] ? Number(ligne[cle(i)] ?? 0) : 0), 0);
    const valeursAvant = series
      .map((s, i) =>
        visibles[i] && typeof ligne[clePrecedente(i)] === "number"
          ? `${plusieurs ? `${s.nom} ` : ""}${formatChiffre(ligne[clePrecedente(i)] as number, format)}`
          : null,
      )
      .filter(Boolean);
    return (
      <div className={styles.graphiqueInfobulle}>
        <strong>{etiquetteInfobulle(label, montre.pas, montre.plage)}</strong>
        {series.map((s, i) => {
          if (!visibles[i]) return null;
          const v = ligne[cle(i)] as number | null;
          const avant = empile ? undefined : (ligne[clePrecedente(i)] as number | undefined);
          const change = avant === undefined ? null : variation(v, avant, format);
          return (
            <span className={styles.ligne} key={s.id}>
              <span className={styles.point} style={{ background: couleurs[i] }} />
              {plusieurs && <span>{s.nom}</span>}
              <b>{formatChiffre(v, format)}</b>
              {change && <span className={change.signe > 0 ? "ton-vert" : change.signe < 0 ? "ton-rouge" : "doux"}>{change.texte}</span>}
            </span>
          );
        })}
        {empile && plusieurs && (
          <span className={styles.ligne}>
            Total <b>{formatChiffre(total, format)}</b>
            {typeof ligne.precedent === "number" &&
              (() => {
                const change = variation(total, ligne.precedent as number, format);
                return (
                  change && <span className={change.signe > 0 ? "ton-vert" : change.signe < 0 ? "ton-rouge" : "doux"}>{change.texte}</span>
                );
              })()}
          </span>
        )}
        {seauAvant && plageAvant && (
          <span className={styles.avant}>
            {etiquetteInfobulle(seauAvant, montre.pas, plageAvant)} :{" "}
            {empile ? formatChiffre(ligne.precedent as number, format) : valeursAvant.join(" · ")}
          </span>
        )}
      </div>
    );
  };

  const legende = plusieurs || avecAvant;
  return (
    <div className={charge ? styles.graphique : `${styles.graphique} ${styles.estompe}`}>
      <div style={{ height: hauteur, cursor: onPoint ? "pointer" : undefined }}>
        <ResponsiveContainer width="100%" height="100%">
          <ComposedChart
            data={lignes}
            barCategoryGap="26%"
            onClick={
              onPoint
                ? (etat) => {
                    const i = Number(etat?.activeIndex);
                    if (Number.isInteger(i) && lignes[i]) onPoint(String(lignes[i].seau));
                  }
                : undefined
            }
          >
            <CartesianGrid vertical={false} stroke="var(--bord)" />
            <XAxis
              dataKey="seau"
              tickLine={false}
              axisLine={false}
              minTickGap={12}
              tickFormatter={(s: string) => etiquetteTemps(s, montre.pas, montre.seaux, montre.plage.debut)}
            />
            <YAxis
              domain={[axe.min, axe.max]}
              ticks={axe.graduations}
              width={axe.largeur}
              tickLine={false}
              axisLine={false}
              tickFormatter={(v: number) => etiquetteAxe(v, format)}
            />
            <Tooltip content={infobulle} cursor={{ fill: "var(--survol)" }} />
            {marques}
            {traitsAvant}
          </ComposedChart>
        </ResponsiveContainer>
      </div>
      {legende && (
        <div className={styles.graphiqueLegende}>
          {series.map((s, i) => (
            <button
              key={s.id}
              type="button"
              className={visibles[i] ? undefined : styles.cache}
              aria-pressed={visibles[i]}
              onClick={() => basculer(i)}
            >
              <span
                className={type === "barres" || empile ? styles.cle : `${styles.cle} ${styles.trait}`}
                style={{ background: couleurs[i] }}
              />
              {s.nom}
            </button>
          ))}
          {avecAvant && (
            <span className={styles.legendeAvant}>
              <span className={`${styles.cle} ${styles.tirets}`} /> Période précédente
            </span>
          )}
        </div>
      )}
    </div>
  );
});
