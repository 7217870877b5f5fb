// The list view: the days of the period that hold items, each under its heading.
import { Badge, Bouton, jourIso, useNomMembre } from "../../kit";
import { ajouterJours, estGoogle, heureDe, nomType } from "./periodes";
import { nomRepetition, type Occurrence } from "./repetitions";
import styles from "./planning.module.css";

export function VueListe({
  debut,
  occurrences,
  ouvrir,
  nouvel,
}: {
  debut: Date;
  occurrences: Occurrence[];
  ouvrir: (o: Occurrence) => void;
  nouvel: () => void;
}) {
  const nomMembre = useNomMembre();
  const maintenant = new Date();
  const jours = Array.from({ length: 31 }, (_, i) => ajouterJours(debut, i))
    .map((j) => ({ j, items: occurrences.filter((o) => jourIso(new Date(o.debut)) === jourIso(j)) }))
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
  const demain = jourIso(ajouterJours(maintenant, 1));
  return (
    <div className={styles.liste}>
      {jours.map(({ j, items }) => {
        const prefixe = jourIso(j) === jourIso(maintenant) ? "Aujourd'hui · " : jourIso(j) === demain ? "Demain · " : "";
        const date = j.toLocaleDateString("fr-FR", {
          weekday: "long",
          day: "numeric",
          month: "long",
          ...(j.getFullYear() !== maintenant.getFullYear() ? { year: "numeric" } : {}),
        });
        return (
          <section key={jourIso(j)}>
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
