// The team view: one line per member (and one for unassigned items) over the seven days of the week;
// an item dragged to another cell moves by whole days and goes to that line's member.
import { useState } from "react";
import { classeComposee, Avatar, jourIso, toast, useContexte, useNomMembre } from "../../kit";
import { deplacerEvenement } from "./ecritures";
import { ajouterJours, estDeplacable, finAffichee, heureDe } from "./periodes";
import type { Occurrence } from "./repetitions";
import styles from "./planning.module.css";

const JOUR = new Intl.DateTimeFormat("fr-FR", { weekday: "short", day: "numeric" });
const JOUR_NOM = new Intl.DateTimeFormat("fr-FR", { weekday: "long", day: "numeric" });

export function VueEquipe({
  debut,
  occurrences,
  membre,
  ouvrir,
  nouvel,
}: {
  debut: Date;
  occurrences: Occurrence[];
  membre: string;
  ouvrir: (o: Occurrence) => void;
  nouvel: (jour: Date, debut?: number, fin?: number, membre?: string | null) => void;
}) {
  const { membres } = useContexte();
  const nomMembre = useNomMembre();
  const [glisse, setGlisse] = useState<Occurrence | null>(null);
  const jours = Array.from({ length: 7 }, (_, i) => ajouterJours(debut, i));
  const lignes: { id: string | null; nom: string; couleur?: string }[] = membres
    .filter((m) => !membre || m.user_id === membre)
    .map((m) => ({ id: m.user_id, nom: m.profils?.nom || "Ancien membre", couleur: m.profils?.couleur }));
  if (!membre && occurrences.some((o) => !o.assigne)) lignes.push({ id: null, nom: "Sans personne attitrée" });

  const deposer = async (jour: Date, ligne: string | null) => {
    const o = glisse;
    setGlisse(null);
    if (!o || !estDeplacable(o)) return;
    const d = new Date(o.debut);
    const jours = Math.round(
      (new Date(jour.getFullYear(), jour.getMonth(), jour.getDate(), 12).getTime() -
        new Date(d.getFullYear(), d.getMonth(), d.getDate(), 12).getTime()) /
        86_400_000,
    );
    const autre = (o.assigne ?? null) !== ligne;
    if (jours === 0 && !autre) return;
    if (!(await deplacerEvenement(o, jours, 0, autre ? { assigne: ligne } : {}))) return;
    const morceaux = [
      jours !== 0 && `Déplacé au ${JOUR_NOM.format(jour)}`,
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
        <div key={jourIso(j)} className={styles.jourTete}>
          {JOUR.format(j)}
        </div>
      ))}
      {lignes.map((l) => {
        const siens = occurrences.filter((o) => (o.assigne ?? null) === l.id);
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
          ...jours.map((j) => {
            const items = siens
              .filter((o) => jourIso(new Date(o.debut)) === jourIso(j))
              .sort((a, b) => Number(!!b.journee) - Number(!!a.journee) || a.debut.localeCompare(b.debut));
            return (
              <div
                key={`${l.id}-${jourIso(j)}`}
                className={styles.cellule}
                onDoubleClick={() => nouvel(j, undefined, undefined, l.id)}
                onDragOver={(e) => e.preventDefault()}
                onDrop={(e) => {
                  e.preventDefault();
                  void deposer(j, l.id);
                }}
              >
                {items.map((o) => (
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
