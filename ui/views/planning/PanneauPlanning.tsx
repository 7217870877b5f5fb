// The calendar's side panel: a mini month to pick the day, what comes next, and my tasks of the day.
import { useState } from "react";
import { useLignes } from "../../donnees";
import type { Evenement, Tache } from "../../donnees/lignes";
import { Badge, jourIso, useContexte, useNomMembre } from "../../kit";
import { ajouterJours, elementTache, finAffichee, heureDe, lundiDe } from "./periodes";
import { developperRepetitions, type Occurrence } from "./repetitions";
import styles from "./planning.module.css";

const MOIS = new Intl.DateTimeFormat("fr-FR", { month: "long" });
const MOIS_ANNEE = new Intl.DateTimeFormat("fr-FR", { month: "long", year: "numeric" });
const COURT = new Intl.DateTimeFormat("fr-FR", { day: "numeric", month: "short" });
const INITIALES = ["L", "M", "M", "J", "V", "S", "D"];

/** When an item stops being "to come": all-day ones at the next midnight, others at their end. */
const finiLe = (o: Occurrence) => {
  if (o.journee) {
    const d = new Date(o.debut);
    return new Date(d.getFullYear(), d.getMonth(), d.getDate() + 1);
  }
  return finAffichee(o);
};

export function PanneauPlanning({
  reference,
  setReference,
  debut,
  fin,
  caches,
  membre,
  genre,
  ouvrir,
  googleLie,
}: {
  reference: Date;
  setReference: (d: Date) => void;
  debut: Date;
  fin: Date;
  caches: string[];
  membre: string;
  genre: (o: Occurrence) => string;
  ouvrir: (o: Occurrence) => void;
  googleLie: boolean;
}) {
  const { entreprise, session, aller } = useContexte();
  const moi = session?.user?.id;
  const nomMembre = useNomMembre();
  const [mois, setMois] = useState(() => new Date(reference.getFullYear(), reference.getMonth(), 1));
  const maintenant = new Date();
  const aujourdhui = new Date(maintenant.getFullYear(), maintenant.getMonth(), maintenant.getDate());
  const premier = lundiDe(mois);
  const de = premier < aujourdhui ? premier : aujourdhui;
  const a = new Date(Math.max(ajouterJours(premier, 42).getTime(), ajouterJours(aujourdhui, 90).getTime()));
  const evenements = useLignes<Evenement>("evenements", entreprise?.id, {
    ordre: "debut",
    cle: `panneau-${de.toISOString()}`,
    filtre: (q) => q.lt("debut", a.toISOString()).or(`debut.gte."${de.toISOString()}",repetition.not.is.null`),
  });
  const taches = useLignes<Tache>("taches", entreprise?.id, {
    cle: "panneau-taches",
    colonnes: "id, titre, note, statut, echeance, assigne, ordre",
    filtre: (q) => q.lte("echeance", jourIso(aujourdhui)).neq("statut", "fait"),
  });
  const items = developperRepetitions(evenements.lignes, de, a).filter(
    (o) => !caches.includes(genre(o)) && (!membre || o.assigne === membre),
  );
  const jours = new Set(items.map((o) => jourIso(new Date(o.debut))));
  const aVenir = items.filter((o) => finiLe(o) > maintenant).slice(0, 10);
  const mesTaches = taches.lignes
    .filter((t) => t.echeance && t.statut !== "fait" && (!t.assigne || t.assigne === moi))
    .sort((x, y) => (x.echeance ?? "").localeCompare(y.echeance ?? ""))
    .slice(0, 6);
  const quand = (o: Occurrence) => {
    const j = jourIso(new Date(o.debut));
    const texte =
      j === jourIso(aujourdhui) ? "Aujourd'hui" : j === jourIso(ajouterJours(aujourdhui, 1)) ? "Demain" : COURT.format(new Date(o.debut));
    return o.journee ? texte : `${texte} · ${heureDe(o.debut)}`;
  };
  return (
    <aside className={styles.panneau}>
      <div className={styles.miniTete}>
        <button type="button" aria-label="Mois précédent" onClick={() => setMois(new Date(mois.getFullYear(), mois.getMonth() - 1, 1))}>
          ‹
        </button>
        <strong>{mois.getFullYear() === maintenant.getFullYear() ? MOIS.format(mois) : MOIS_ANNEE.format(mois)}</strong>
        <button type="button" aria-label="Mois suivant" onClick={() => setMois(new Date(mois.getFullYear(), mois.getMonth() + 1, 1))}>
          ›
        </button>
      </div>
      <div className={styles.mini}>
        {INITIALES.map((l, i) => (
          <span key={i} className="doux">
            {l}
          </span>
        ))}
        {Array.from({ length: 42 }, (_, i) => {
          const j = ajouterJours(premier, i);
          const classes = [
            j.getMonth() !== mois.getMonth() && styles.horsMois,
            jourIso(j) === jourIso(aujourdhui) && styles.aujourdhui,
            j >= debut && j < fin && styles.dansPeriode,
          ]
            .filter(Boolean)
            .join(" ");
          return (
            <button key={i} type="button" className={classes} onClick={() => setReference(j)}>
              {j.getDate()}
              {jours.has(jourIso(j)) && <span className={styles.point} />}
            </button>
          );
        })}
      </div>
      <h3>À venir</h3>
      {aVenir.length === 0 ? (
        <p className="doux">Rien de prévu.</p>
      ) : (
        aVenir.map((o) => (
          <button key={o.cle} type="button" className={styles.ligneAVenir} onClick={() => ouvrir(o)}>
            <strong>{o.titre}</strong>
            <span className="doux">
              {quand(o)}
              {o.assigne ? ` · ${nomMembre(o.assigne)}` : ""}
            </span>
          </button>
        ))
      )}
      <h3>
        Mes tâches du jour{" "}
        <button type="button" className={styles.lien} onClick={() => aller("taches")}>
          Tout voir
        </button>
      </h3>
      {mesTaches.length === 0 ? (
        <p className="doux">Rien pour aujourd'hui.</p>
      ) : (
        mesTaches.map((t) => {
          const retard = (t.echeance ?? "") < jourIso(aujourdhui);
          return (
            <button key={t.id} type="button" className={styles.ligneAVenir} onClick={() => ouvrir(elementTache(t))}>
              <strong>{t.titre}</strong>
              <span className="doux">
                {retard ? `Prévue le ${COURT.format(new Date(`${t.echeance}T12:00:00`))}` : "Aujourd'hui"}{" "}
                {retard && <Badge ton="rouge">En retard</Badge>}
              </span>
            </button>
          );
        })
      )}
      {!googleLie && (
        <button type="button" className={styles.lien} onClick={() => aller("connexions")}>
          Afficher ton agenda Google
        </button>
      )}
    </aside>
  );
}
