// The month view of the tasks: a grid from the Monday on or before the 1st, each day with its tasks
// due that day; a task dropped on a day is given that due date.
import { useMemo, useState } from "react";
import type { Tache } from "../../donnees/lignes";
import { Bouton, jourIso } from "../../kit";
import { enregistrerTache } from "./ecritures";
import type { ProprietesVue } from "./ListeTaches";
import { parOrdre, rangPriorite } from "./regles";
import styles from "./taches.module.css";

const JOURS = ["Lun", "Mar", "Mer", "Jeu", "Ven", "Sam", "Dim"];
const MOIS = new Intl.DateTimeFormat("fr-FR", { month: "long", year: "numeric" });
const s = (n: number) => (n > 1 ? "s" : "");

/** The days of a month's grid: from the Monday on or before the 1st, whole weeks. */
export function joursDuMois(annee: number, mois: number): Date[] {
  const premier = new Date(annee, mois, 1, 12);
  const avant = (premier.getDay() + 6) % 7;
  const total = new Date(annee, mois + 1, 0).getDate();
  const cases = Math.ceil((avant + total) / 7) * 7;
  return Array.from({ length: cases }, (_, i) => new Date(annee, mois, 1 - avant + i, 12));
}

export function CalendrierTaches(p: ProprietesVue & { taches: Tache[]; nouvelle: (echeance: string) => void; sansDate: () => void }) {
  const [mois, setMois] = useState(() => {
    const d = new Date();
    return new Date(d.getFullYear(), d.getMonth(), 1, 12);
  });
  const [jourOuvert, setJourOuvert] = useState<string | null>(null);
  const aujourdhui = jourIso();
  const jours = joursDuMois(mois.getFullYear(), mois.getMonth());
  // The tasks of each due day, sorted once per change of the tasks rather than for each day drawn.
  const parJour = useMemo(() => {
    const jours = new Map<string, Tache[]>();
    for (const t of p.taches) {
      if (!t.echeance) continue;
      const liste = jours.get(t.echeance);
      if (liste) liste.push(t);
      else jours.set(t.echeance, [t]);
    }
    for (const liste of jours.values())
      liste.sort(
        (a, b) =>
          (a.statut === "fait" ? 1 : 0) - (b.statut === "fait" ? 1 : 0) ||
          rangPriorite(a.priorite) - rangPriorite(b.priorite) ||
          parOrdre(a, b),
      );
    return jours;
  }, [p.taches]);
  const duJour = (jour: string) => parJour.get(jour) ?? [];
  const sansDate = useMemo(() => p.taches.filter((t) => !t.echeance && t.statut !== "fait").length, [p.taches]);
  const decaler = (n: number) => setMois(new Date(mois.getFullYear(), mois.getMonth() + n, 1, 12));
  const deposer = (jour: string, id: string) => {
    const t = p.atelier.taches.find((x) => x.id === id);
    if (t && t.echeance !== jour) void enregistrerTache(p.atelier, t, { echeance: jour });
  };
  return (
    <div className={styles.calendrier}>
      <div className={styles.calendrierTete}>
        <Bouton taille="petit" icone="gauche" aria-label="Mois précédent" onClick={() => decaler(-1)} />
        <strong className={styles.moisTitre}>{MOIS.format(mois)}</strong>
        <Bouton taille="petit" icone="droite" aria-label="Mois suivant" onClick={() => decaler(1)} />
        <Bouton
          taille="petit"
          onClick={() => {
            const d = new Date();
            setMois(new Date(d.getFullYear(), d.getMonth(), 1, 12));
          }}
        >
          Aujourd'hui
        </Bouton>
        {sansDate > 0 && (
          <button type="button" className="puce" onClick={p.sansDate}>
            {sansDate} tâche{s(sansDate)} sans date
          </button>
        )}
      </div>
      <div className={styles.grilleMois}>
        {JOURS.map((j) => (
          <div key={j} className={styles.jourNom}>
            {j}
          </div>
        ))}
        {jours.map((d) => {
          const jour = jourIso(d);
          const liste = duJour(jour);
          const ouvert = jourOuvert === jour;
          return (
            <div
              key={jour}
              className={[styles.caseJour, d.getMonth() !== mois.getMonth() && styles.horsMois, jour === aujourdhui && styles.aujourdhui]
                .filter(Boolean)
                .join(" ")}
              data-jour={jour}
              onDoubleClick={() => p.nouvelle(jour)}
              onDragOver={(e) => e.preventDefault()}
              onDrop={(e) => {
                e.preventDefault();
                deposer(jour, e.dataTransfer.getData("text/x-tache"));
              }}
            >
              <div className={styles.caseJourTete}>
                <span>{d.getDate()}</span>
                <button type="button" className={styles.plusJour} aria-label={`Nouvelle tâche le ${jour}`} onClick={() => p.nouvelle(jour)}>
                  +
                </button>
              </div>
              {(ouvert ? liste : liste.slice(0, 3)).map((t) => (
                <button
                  key={t.id}
                  type="button"
                  draggable
                  onDragStart={(e) => e.dataTransfer.setData("text/x-tache", t.id)}
                  className={
                    t.statut === "fait"
                      ? `${styles.puceTache} ${styles.faite}`
                      : t.priorite === "haute"
                        ? `${styles.puceTache} ${styles.urgente}`
                        : styles.puceTache
                  }
                  onClick={() => p.ouvrir(t)}
                >
                  {t.titre}
                </button>
              ))}
              {!ouvert && liste.length > 3 && (
                <button type="button" className={styles.plusDe} onClick={() => setJourOuvert(jour)}>
                  {liste.length - 3} de plus
                </button>
              )}
            </div>
          );
        })}
      </div>
    </div>
  );
}
