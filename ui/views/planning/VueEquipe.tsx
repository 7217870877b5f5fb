// The team view: one line per member (and one for unassigned items) over the seven days of the week;
// a cell lists its first items and the others under "+ n autres"; an item dragged to another cell
// moves by whole days and goes to that line's member. The cells are filled once per change of the items.
import { useMemo, useState } from "react";
import {
  classeComposee,
  Avatar,
  decalerJourIso,
  ecartJoursIso,
  jourParmi,
  MenuActions,
  texteJourIso,
  toast,
  useContexte,
  useNomMembre,
} from "../../kit";
import { deplacerEvenement } from "./ecritures";
import { estDeplacable, finAffichee, heureDe, jourDe } from "./periodes";
import type { Occurrence } from "./repetitions";
import styles from "./planning.module.css";

/** The items a cell lists before its "+ n autres". */
export const ITEMS_PAR_CELLULE = 6;

/** Each member's items (the unassigned under ""), by day of the week: all-day first, then by start. */
function repartir(occurrences: Occurrence[], jours: string[]): Map<string, Occurrence[][]> {
  const indexDuJour = jourParmi(jours);
  const lignes = new Map<string, Occurrence[][]>();
  for (const o of occurrences) {
    const jour = indexDuJour(Date.parse(o.debut));
    if (jour < 0) continue;
    const cle = o.assigne ?? "";
    const ligne = lignes.get(cle) ?? jours.map((): Occurrence[] => []);
    ligne[jour].push(o);
    lignes.set(cle, ligne);
  }
  for (const ligne of lignes.values())
    for (const items of ligne) items.sort((a, b) => Number(!!b.journee) - Number(!!a.journee) || a.debut.localeCompare(b.debut));
  return lignes;
}

export function VueEquipe({
  debut,
  occurrences,
  membre,
  ouvrir,
  nouvel,
}: {
  debut: string;
  occurrences: Occurrence[];
  membre: string;
  ouvrir: (o: Occurrence) => void;
  nouvel: (jour: string, debut?: number, fin?: number, membre?: string | null) => void;
}) {
  const { membres } = useContexte();
  const nomMembre = useNomMembre();
  const [glisse, setGlisse] = useState<Occurrence | null>(null);
  const jours = Array.from({ length: 7 }, (_, i) => decalerJourIso(debut, i));
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const parLigne = useMemo(() => repartir(occurrences, jours), [occurrences, debut]);
  const lignes: { id: string | null; nom: string; couleur?: string }[] = membres
    .filter((m) => !membre || m.user_id === membre)
    .map((m) => ({ id: m.user_id, nom: m.profils?.nom || "Ancien membre", couleur: m.profils?.couleur }));
  if (!membre && occurrences.some((o) => !o.assigne)) lignes.push({ id: null, nom: "Sans personne attitrée" });

  const deposer = async (jour: string, ligne: string | null) => {
    const o = glisse;
    setGlisse(null);
    if (!o || !estDeplacable(o)) return;
    const jours = ecartJoursIso(jourDe(o), jour);
    const autre = (o.assigne ?? null) !== ligne;
    if (jours === 0 && !autre) return;
    if (!(await deplacerEvenement(o, jours, 0, autre ? { assigne: ligne } : {}))) return;
    const morceaux = [
      jours !== 0 && `Déplacé au ${texteJourIso(jour, { weekday: "long", day: "numeric" })}`,
      autre && (ligne ? `confié à ${nomMembre(ligne) || "Ancien membre"}` : "plus attribué"),
    ]
      .filter(Boolean)
      .join(" · ");
    toast(morceaux.charAt(0).toUpperCase() + morceaux.slice(1) + (jours !== 0 && o.serie.repetition?.freq ? " (toute la série)" : ""));
  };
  return (
    <div className={styles.equipe} style={{ gridTemplateColumns: `180px repeat(7, minmax(0, 1fr))` }}>
      <div />
      {jours.map((j) => (
        <div key={j} className={styles.jourTete}>
          {texteJourIso(j, { weekday: "short", day: "numeric" })}
        </div>
      ))}
      {lignes.map((l) => {
        const cellules = parLigne.get(l.id ?? "") ?? jours.map((): Occurrence[] => []);
        const siens = cellules.flat();
        const heures = siens
          .filter((o) => !o.journee)
          .reduce((s, o) => s + (finAffichee(o).getTime() - new Date(o.debut).getTime()) / 3_600_000, 0);
        const resume = siens.length ? `${siens.length} événement${siens.length > 1 ? "s" : ""}` : "Libre cette semaine";
        return [
          <div key={`${l.id}-nom`} className={styles.membre} title={`${Math.round(heures * 10) / 10} h prévues cette semaine`}>
            <Avatar nom={l.nom} couleur={l.couleur} taille={26} />
            <span>
              <strong>{l.nom}</strong>
              <span className="doux">
                {resume}
                {heures >= 0.5 ? ` · ${Math.round(heures)} h` : ""}
              </span>
            </span>
          </div>,
          ...jours.map((j, i) => {
            const items = cellules[i];
            const montres = items.slice(0, ITEMS_PAR_CELLULE);
            const reste = items.length - montres.length;
            return (
              <div
                key={`${l.id}-${j}`}
                className={styles.cellule}
                onDoubleClick={() => nouvel(j, undefined, undefined, l.id)}
                onDragOver={(e) => e.preventDefault()}
                onDrop={(e) => {
                  e.preventDefault();
                  void deposer(j, l.id);
                }}
              >
                {montres.map((o) => (
                  <button
                    key={o.cle}
                    type="button"
                    draggable={estDeplacable(o)}
                    onDragStart={() => setGlisse(o)}
                    className={`${styles.item} ${styles[classeComposee("type", o.couleur ?? o.type)] ?? ""}`}
                    onClick={() => ouvrir(o)}
                  >
                    {!o.journee && <span className="doux">{heureDe(o.debut)} </span>}
                    {o.titre}
                  </button>
                ))}
                {reste > 0 && (
                  <MenuActions
                    libelle={`+ ${reste} autre${reste > 1 ? "s" : ""}`}
                    titre={`${l.nom} · ${texteJourIso(j, { weekday: "long", day: "numeric" })}`}
                    classeBouton={styles.plus}
                    items={items
                      .slice(ITEMS_PAR_CELLULE)
                      .map((o) => ({ nom: `${o.journee ? "" : `${heureDe(o.debut)} `}${o.titre}`, action: () => ouvrir(o) }))}
                  />
                )}
                <button
                  type="button"
                  className={styles.ajout}
                  title={l.id ? `Ajouter pour ${l.nom}` : "Ajouter pour personne en particulier"}
                  onClick={() => nouvel(j, undefined, undefined, l.id)}
                >
                  +
                </button>
              </div>
            );
          }),
        ];
      })}
    </div>
  );
}
