// The calendar's side panel: a mini month to pick the day, what comes next, and my tasks of the day.
import { useState } from "react";
import { useLignes } from "../../donnees";
import type { Evenement, Tache } from "../../donnees/lignes";
import {
  Badge,
  dateCourteParis,
  decalerJourIso,
  decalerMoisIso,
  instantParis,
  jourParis,
  lundiIso,
  texteJourIso,
  useContexte,
  useNomMembre,
} from "../../kit";
import { elementTache, finAffichee, heureDe, jourDe } from "./periodes";
import { developperRepetitions, type Occurrence } from "./repetitions";
import styles from "./planning.module.css";

const INITIALES = ["L", "M", "M", "J", "V", "S", "D"];

/** When an item stops being "to come": all-day ones at the next Paris midnight, others at their end. */
const finiLe = (o: Occurrence) => (o.journee ? instantParis(decalerJourIso(jourDe(o), 1), 0) : finAffichee(o));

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
  reference: string;
  setReference: (jour: string) => void;
  debut: string;
  fin: string;
  caches: string[];
  membre: string;
  genre: (o: Occurrence) => string;
  ouvrir: (o: Occurrence) => void;
  googleLie: boolean;
}) {
  const { entreprise, session, aller } = useContexte();
  const moi = session?.user?.id;
  const nomMembre = useNomMembre();
  const [mois, setMois] = useState(() => `${reference.slice(0, 7)}-01`);
  const maintenant = new Date();
  const aujourdhui = jourParis(maintenant);
  const premier = lundiIso(mois);
  const de = instantParis(premier < aujourdhui ? premier : aujourdhui, 0);
  const finMini = decalerJourIso(premier, 42);
  const finAVenir = decalerJourIso(aujourdhui, 90);
  const a = instantParis(finMini > finAVenir ? finMini : finAVenir, 0);
  const evenements = useLignes<Evenement>("evenements", entreprise?.id, {
    ordre: "debut",
    cle: `panneau-${de.toISOString()}`,
    filtre: (q) => q.lt("debut", a.toISOString()).or(`debut.gte."${de.toISOString()}",repetition.not.is.null`),
  });
  const taches = useLignes<Tache>("taches", entreprise?.id, {
    cle: "panneau-taches",
    colonnes: "id, titre, note, statut, echeance, assigne, ordre",
    filtre: (q) => q.lte("echeance", aujourdhui).neq("statut", "fait"),
  });
  const items = developperRepetitions(evenements.lignes, de, a).filter(
    (o) => !caches.includes(genre(o)) && (!membre || o.assigne === membre),
  );
  const jours = new Set(items.map(jourDe));
  const aVenir = items.filter((o) => finiLe(o) > maintenant).slice(0, 10);
  const mesTaches = taches.lignes
    .filter((t) => t.echeance && t.statut !== "fait" && (!t.assigne || t.assigne === moi))
    .sort((x, y) => (x.echeance ?? "").localeCompare(y.echeance ?? ""))
    .slice(0, 6);
  const quand = (o: Occurrence) => {
    const j = jourDe(o);
    const texte = j === aujourdhui ? "Aujourd'hui" : j === decalerJourIso(aujourdhui, 1) ? "Demain" : dateCourteParis(new Date(o.debut));
    return o.journee ? texte : `${texte} · ${heureDe(o.debut)}`;
  };
  return (
    <aside className={styles.panneau}>
      <div className={styles.miniTete}>
        <button type="button" aria-label="Mois précédent" onClick={() => setMois(decalerMoisIso(mois, -1))}>
          ‹
        </button>
        <strong>
          {texteJourIso(mois, { month: "long", ...(mois.slice(0, 4) !== aujourdhui.slice(0, 4) ? { year: "numeric" } : {}) })}
        </strong>
        <button type="button" aria-label="Mois suivant" onClick={() => setMois(decalerMoisIso(mois, 1))}>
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
          const j = decalerJourIso(premier, i);
          const classes = [
            j.slice(0, 7) !== mois.slice(0, 7) && styles.horsMois,
            j === aujourdhui && styles.aujourdhui,
            j >= debut && j < fin && styles.dansPeriode,
          ]
            .filter(Boolean)
            .join(" ");
          return (
            <button key={i} type="button" className={classes} onClick={() => setReference(j)}>
              {Number(j.slice(8))}
              {jours.has(j) && <span className={styles.point} />}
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
          const retard = (t.echeance ?? "") < aujourdhui;
          return (
            <button key={t.id} type="button" className={styles.ligneAVenir} onClick={() => ouvrir(elementTache(t))}>
              <strong>{t.titre}</strong>
              <span className="doux">
                {retard ? `Prévue le ${texteJourIso(t.echeance ?? "", { day: "numeric", month: "short" })}` : "Aujourd'hui"}{" "}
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
