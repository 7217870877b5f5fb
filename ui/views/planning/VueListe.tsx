// The list view: the days of the period that hold items, each under its heading.
import { Badge, Bouton, decalerJourIso, jourParis, texteJourIso, useNomMembre } from "../../kit";
import { estGoogle, heureDe, jourDe, nomType } from "./periodes";
import { nomRepetition, type Occurrence } from "./repetitions";
import styles from "./planning.module.css";

export function VueListe({
  debut,
  occurrences,
  ouvrir,
  nouvel,
}: {
  debut: string;
  occurrences: Occurrence[];
  ouvrir: (o: Occurrence) => void;
  nouvel: () => void;
}) {
  const nomMembre = useNomMembre();
  const aujourdhui = jourParis();
  const jours = Array.from({ length: 31 }, (_, i) => decalerJourIso(debut, i))
    .map((j) => ({ j, items: occurrences.filter((o) => jourDe(o) === j) }))
    .filter((x) => x.items.length > 0);
  if (jours.length === 0) {
    return (
      <div className={styles.vide}>
        <strong>Rien de prévu sur cette période</strong>
        <Bouton variante="principal" icone="plus" onClick={nouvel}>
          Nouvel événement
        </Bouton>
      </div>
    );
  }
  const demain = decalerJourIso(aujourdhui, 1);
  return (
    <div className={styles.liste}>
      {jours.map(({ j, items }) => {
        const prefixe = j === aujourdhui ? "Aujourd'hui · " : j === demain ? "Demain · " : "";
        const date = texteJourIso(j, {
          weekday: "long",
          day: "numeric",
          month: "long",
          ...(j.slice(0, 4) !== aujourdhui.slice(0, 4) ? { year: "numeric" } : {}),
        });
        return (
          <section key={j}>
            <h3>
              {prefixe}
              {date}
            </h3>
            {items.map((o) => (
              <button key={o.cle} type="button" className={styles.ligneListe} onClick={() => ouvrir(o)}>
                <span className="doux">
                  {o.journee
                    ? "Toute la journée"
                    : `${heureDe(o.debut)} – ${heureDe(o.fin ?? new Date(new Date(o.debut).getTime() + 3_600_000).toISOString())}`}
                </span>
                <strong>
                  {o.titre}
                  {o.serie.repetition?.freq && <span title={nomRepetition(o.serie.repetition.freq)}> ↻</span>}
                </strong>
                <span>{o.lieu || "—"}</span>
                <span>{nomMembre(o.assigne) || "—"}</span>
                <span>
                  {estGoogle(o) && <Badge>Google</Badge>} <Badge>{nomType(o.type)}</Badge>
                </span>
              </button>
            ))}
          </section>
        );
      })}
    </div>
  );
}
