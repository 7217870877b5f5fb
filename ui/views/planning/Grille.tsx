// The hour grid of the day and week views: a header of days, the "Journée" row of all-day items, and
// the hours where timed items are laid out side by side, a few at most, the others counted in a
// "+ n" mark of their hour whose menu opens each; dragging creates, moves or stretches. The columns
// are filled and laid out once per change of the items or the columns.
import { useEffect, useMemo, useRef, useState, type PointerEvent as EvenementPointeur } from "react";
import {
  classeComposee,
  ecartJoursIso,
  jourDeSemaineIso,
  jourParis,
  jourParmi,
  MenuActions,
  minutesParis,
  texteJourIso,
  toast,
  useNomMembre,
} from "../../kit";
import { deplacerEvenement, etirerEvenement } from "./ecritures";
import {
  debutDeplace,
  disposerSurVoies,
  estDeplacable,
  estGoogle,
  finAffichee,
  finEtiree,
  heureDe,
  jourDe,
  PAS_MINUTES,
  PIXELS_HEURE,
  texteHeure,
  type Debord,
  type Place,
} from "./periodes";
import type { Occurrence } from "./repetitions";
import styles from "./planning.module.css";

export interface ColonneGrille {
  /** The column's Paris day, "YYYY-MM-DD". */
  jour: string;
  membre?: string | null;
  titre?: string;
}

interface Geste {
  mode: "creer" | "deplacer" | "etirer";
  colonne: number;
  x: number;
  y: number;
  minute: number;
  o?: Occurrence;
  decalage: number;
  actif: boolean;
  cible?: { colonne: number; minute: number };
}

/** Timed items side by side at most in a column of the week, and of a day alone. */
export const VOIES_SEMAINE = 3;
const VOIES_JOUR = 8;

interface Remplissage {
  journee: Occurrence[];
  heures: Occurrence[];
  places: Map<string, Place>;
  debords: (Debord & { items: Occurrence[] })[];
}

/** The items of each column, all-day and timed, and the layout of the timed ones on `voies` lanes. */
function remplir(colonnes: ColonneGrille[], occurrences: Occurrence[], voies: number): Remplissage[] {
  const jours = [...new Set(colonnes.map((c) => c.jour))];
  const indexDuJour = jourParmi(jours);
  const remplies = colonnes.map((): { journee: Occurrence[]; heures: Occurrence[] } => ({ journee: [], heures: [] }));
  for (const o of occurrences) {
    const jour = jours[indexDuJour(Date.parse(o.debut))];
    colonnes.forEach((c, i) => {
      if (c.jour === jour && (c.membre === undefined || (o.assigne ?? null) === c.membre))
        remplies[i][o.journee ? "journee" : "heures"].push(o);
    });
  }
  return remplies.map(({ journee, heures }) => {
    const parCle = new Map(heures.map((o) => [o.cle, o]));
    const { places, debords } = disposerSurVoies(
      heures.map((o) => {
        const debut = new Date(o.debut).getTime();
        return { cle: o.cle, debut, fin: Math.max(finAffichee(o).getTime(), debut + 30 * 60_000) };
      }),
      voies,
    );
    return {
      journee,
      heures: heures.filter((o) => places.has(o.cle)),
      places,
      debords: debords.map((d) => ({ ...d, items: d.cles.map((c) => parCle.get(c)!) })),
    };
  });
}

export function Grille({
  colonnes,
  occurrences,
  maxJournee,
  ouvrir,
  nouvel,
  voirJour,
  maintenant,
}: {
  colonnes: ColonneGrille[];
  occurrences: Occurrence[];
  maxJournee: number;
  ouvrir: (o: Occurrence) => void;
  nouvel: (jour: string, debut?: number, fin?: number, membre?: string | null) => void;
  voirJour: (jour: string) => void;
  maintenant: Date;
}) {
  const nomMembre = useNomMembre();
  const zone = useRef<HTMLDivElement>(null);
  const [geste, setGeste] = useState<Geste | null>(null);
  const ignorerClic = useRef(false);
  useEffect(() => {
    if (zone.current) zone.current.scrollTop = 438;
  }, [colonnes.length]);

  const voies = colonnes.length === 1 ? VOIES_JOUR : VOIES_SEMAINE;
  const cleColonnes = colonnes.map((c) => `${c.jour}/${c.membre}`).join(",");
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const remplies = useMemo(() => remplir(colonnes, occurrences, voies), [cleColonnes, occurrences, voies]);
  const minuteDe = (e: { clientY: number }, el: Element) => {
    const r = el.getBoundingClientRect();
    return Math.max(0, Math.min(1440, ((e.clientY - r.top) / PIXELS_HEURE) * 60));
  };
  const colonneSous = (e: { clientX: number; clientY: number }): { colonne: number; minute: number } | undefined => {
    const el = document
      .elementsFromPoint(e.clientX, e.clientY)
      .find((x) => x instanceof HTMLElement && x.dataset.colonneGrille !== undefined) as HTMLElement | undefined;
    if (!el) return undefined;
    return { colonne: Number(el.dataset.colonneGrille), minute: minuteDe(e, el) };
  };

  const commencer = (e: EvenementPointeur, colonne: number, mode: Geste["mode"], o?: Occurrence) => {
    if (e.button !== 0) return;
    e.stopPropagation();
    const el = (e.currentTarget as HTMLElement).closest("[data-colonne-grille]") as HTMLElement;
    const minute = minuteDe(e, el);
    (e.currentTarget as HTMLElement).setPointerCapture?.(e.pointerId);
    setGeste({
      mode,
      colonne,
      x: e.clientX,
      y: e.clientY,
      minute,
      o,
      decalage: o ? minute - minutesParis(new Date(o.debut)) : 0,
      actif: false,
    });
  };
  const bouger = (e: EvenementPointeur) => {
    if (!geste) return;
    const actif = geste.actif || Math.hypot(e.clientX - geste.x, e.clientY - geste.y) > 4;
    setGeste({ ...geste, actif, cible: colonneSous(e) ?? geste.cible });
  };
  const finir = async () => {
    const g = geste;
    setGeste(null);
    if (!g?.actif || !g.cible) return;
    ignorerClic.current = true;
    setTimeout(() => {
      ignorerClic.current = false;
    }, 0);
    const c = colonnes[g.cible.colonne];
    if (g.mode === "creer") {
      const a = Math.floor(g.minute / PAS_MINUTES) * PAS_MINUTES;
      const b = Math.floor(g.cible.minute / PAS_MINUTES) * PAS_MINUTES;
      return nouvel(
        colonnes[g.colonne].jour,
        Math.min(a, b),
        Math.min(1440, Math.max(a, b) + PAS_MINUTES),
        colonnes[g.colonne].membre ?? null,
      );
    }
    const o = g.o!;
    const debut = new Date(o.debut);
    const duree = (finAffichee(o).getTime() - debut.getTime()) / 60_000;
    if (g.mode === "etirer") {
      const fin = finEtiree(g.cible.minute, minutesParis(debut));
      if (await etirerEvenement(o, (fin - minutesParis(debut)) * 60_000))
        toast(`Finit à ${texteHeure(fin % 1440 === 0 && fin > 0 ? 1440 : fin)}`);
      return;
    }
    const nouveau = debutDeplace(g.cible.minute, g.decalage, duree);
    const jours = ecartJoursIso(jourDe(o), c.jour);
    const minutes = nouveau - minutesParis(debut);
    const autreMembre = c.membre !== undefined && (c.membre ?? null) !== (o.assigne ?? null);
    if (jours === 0 && minutes === 0 && !autreMembre) return;
    if (await deplacerEvenement(o, jours, minutes, autreMembre ? { assigne: c.membre ?? null } : {})) {
      const lieu =
        jours === 0
          ? `Déplacé à ${texteHeure(nouveau)}`
          : `Déplacé au ${texteJourIso(c.jour, { weekday: "long", day: "numeric" })} à ${texteHeure(nouveau)}`;
      toast(
        lieu +
          (autreMembre && c.membre ? ` · confié à ${nomMembre(c.membre) || "Ancien membre"}` : "") +
          (o.serie.repetition?.freq ? " (toute la série)" : ""),
      );
    }
  };

  return (
    <div className={styles.grille} onPointerMove={bouger} onPointerUp={() => void finir()}>
      <div className={styles.entete} style={{ gridTemplateColumns: `56px repeat(${colonnes.length}, minmax(0, 1fr))` }}>
        <div />
        {colonnes.map((c, i) => (
          <button
            key={i}
            type="button"
            title="Voir cette journée"
            onClick={() => voirJour(c.jour)}
            className={[
              styles.jourTete,
              c.jour === jourParis(maintenant) && styles.aujourdhui,
              jourDeSemaineIso(c.jour) % 6 === 0 && styles.weekend,
            ]
              .filter(Boolean)
              .join(" ")}
          >
            {c.titre ?? texteJourIso(c.jour, { weekday: "short", day: "numeric" })}
          </button>
        ))}
        <div className={styles.heureLabel}>Journée</div>
        {colonnes.map((c, i) => {
          const items = remplies[i].journee;
          const montres = items.length > maxJournee ? items.slice(0, maxJournee) : items;
          return (
            <div
              key={i}
              className={styles.journee}
              title="Double-clique pour ajouter un événement sur la journée"
              onDoubleClick={() => nouvel(c.jour, undefined, undefined, c.membre ?? null)}
            >
              {montres.map((o) => (
                <button
                  key={o.cle}
                  type="button"
                  className={`${styles.item} ${styles[classeComposee("type", o.couleur ?? o.type)] ?? ""}`}
                  onClick={() => ouvrir(o)}
                >
                  {o.titre}
                </button>
              ))}
              {items.length > montres.length && (
                <button type="button" className={styles.plus} onClick={() => voirJour(c.jour)}>
                  + {items.length - montres.length} autre{items.length - montres.length > 1 ? "s" : ""}
                </button>
              )}
            </div>
          );
        })}
      </div>
      <div ref={zone} className={styles.heures} style={{ gridTemplateColumns: `56px repeat(${colonnes.length}, minmax(0, 1fr))` }}>
        <div className={styles.echelle} style={{ height: 24 * PIXELS_HEURE }}>
          {Array.from({ length: 23 }, (_, h) => (
            <span key={h} style={{ top: (h + 1) * PIXELS_HEURE }}>
              {texteHeure((h + 1) * 60)}
            </span>
          ))}
        </div>
        {colonnes.map((c, i) => {
          const { heures: items, places, debords } = remplies[i];
          const aujourdhui = c.jour === jourParis(maintenant);
          return (
            <div
              key={i}
              data-colonne-grille={i}
              className={styles.colonneHeures}
              style={{ height: 24 * PIXELS_HEURE }}
              onPointerDown={(e) => commencer(e, i, "creer")}
              onDoubleClick={(e) => {
                const m = Math.floor(minuteDe(e, e.currentTarget) / 60) * 60;
                nouvel(c.jour, m, m + 60, c.membre ?? null);
              }}
            >
              {aujourdhui && <div className={styles.maintenant} style={{ top: (minutesParis(maintenant) / 60) * PIXELS_HEURE }} />}
              {items.map((o) => {
                const p = places.get(o.cle)!;
                const debut = minutesParis(new Date(o.debut));
                const duree = (finAffichee(o).getTime() - new Date(o.debut).getTime()) / 60_000;
                const hauteur = Math.max(20, (Math.max(duree, 30) / 60) * PIXELS_HEURE - 2);
                const deplace = geste?.actif && geste.o?.cle === o.cle;
                const titre = [
                  o.titre,
                  `${heureDe(o.debut)} – ${heureDe(finAffichee(o).toISOString())}`,
                  [o.lieu, nomMembre(o.assigne)].filter(Boolean).join(" · "),
                  estGoogle(o) ? "Google Agenda (lecture seule)" : "",
                ]
                  .filter(Boolean)
                  .join("\n");
                return (
                  <div
                    key={o.cle}
                    role="button"
                    tabIndex={0}
                    title={titre}
                    data-cle={o.cle}
                    className={[styles.bloc, styles[classeComposee("type", o.couleur ?? o.type)], deplace && styles.fantome]
                      .filter(Boolean)
                      .join(" ")}
                    style={{
                      top: (debut / 60) * PIXELS_HEURE,
                      height: hauteur,
                      left: `${(p.colonne / p.colonnes) * 100}%`,
                      width: `${100 / p.colonnes}%`,
                    }}
                    onPointerDown={(e) => (estDeplacable(o) ? commencer(e, i, "deplacer", o) : e.stopPropagation())}
                    onDoubleClick={(e) => e.stopPropagation()}
                    onClick={() => {
                      if (!ignorerClic.current) ouvrir(o);
                    }}
                  >
                    {hauteur < 30 ? (
                      <span className={styles.ligneUnique}>
                        <strong>{o.titre}</strong> {heureDe(o.debut)}
                      </span>
                    ) : (
                      <>
                        <strong>{o.titre}</strong>
                        <span>
                          {heureDe(o.debut)} – {heureDe(finAffichee(o).toISOString())}
                        </span>
                        {hauteur > 60 && (o.lieu || o.assigne) && (
                          <span className="doux">{[o.lieu, nomMembre(o.assigne)].filter(Boolean).join(" · ")}</span>
                        )}
                      </>
                    )}
                    {o.serie.repetition?.freq && hauteur > 44 && (
                      <span className={styles.repete} aria-label="Se répète">
                        ↻
                      </span>
                    )}
                    {estGoogle(o) && <span className={styles.coin}>G</span>}
                    {estDeplacable(o) && <span className={styles.poignee} onPointerDown={(e) => commencer(e, i, "etirer", o)} />}
                  </div>
                );
              })}
              {debords.map((d) => (
                <div
                  key={d.debut}
                  className={`${styles.bloc} ${styles.debord}`}
                  onPointerDown={(e) => e.stopPropagation()}
                  onDoubleClick={(e) => e.stopPropagation()}
                  style={{
                    top: (minutesParis(new Date(d.debut)) / 60) * PIXELS_HEURE,
                    height: Math.max(20, ((d.fin - d.debut) / 3_600_000) * PIXELS_HEURE - 2),
                    left: `${(d.colonne / d.colonnes) * 100}%`,
                    width: `${100 / d.colonnes}%`,
                  }}
                >
                  <MenuActions
                    libelle={`+ ${d.items.length}`}
                    titre={`+ ${d.items.length} autre${d.items.length > 1 ? "s" : ""}`}
                    classeBouton={styles.debordBouton}
                    items={d.items.map((o) => ({ nom: `${heureDe(o.debut)} ${o.titre}`, action: () => ouvrir(o) }))}
                  />
                </div>
              ))}
              {geste?.actif &&
                geste.mode === "creer" &&
                geste.colonne === i &&
                geste.cible &&
                (() => {
                  const a = Math.floor(Math.min(geste.minute, geste.cible.minute) / PAS_MINUTES) * PAS_MINUTES;
                  const b = Math.floor(Math.max(geste.minute, geste.cible.minute) / PAS_MINUTES) * PAS_MINUTES + PAS_MINUTES;
                  return (
                    <div
                      className={`${styles.bloc} ${styles.apercu}`}
                      style={{ top: (a / 60) * PIXELS_HEURE, height: ((b - a) / 60) * PIXELS_HEURE - 2, left: 0, width: "100%" }}
                    >
                      <strong>Nouvel événement</strong>
                      <span>
                        {texteHeure(a)} – {texteHeure(Math.min(b, 1440))}
                      </span>
                    </div>
                  );
                })()}
            </div>
          );
        })}
      </div>
    </div>
  );
}
