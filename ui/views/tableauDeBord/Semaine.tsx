// The "Ma semaine" block: Monday to Sunday, each day with its first events (recurring ones included)
// and my tasks due that day.
import { useLignes } from "../../donnees";
import { Badge, Bouton, heureCourte, jourIso, texteCompte, useContexte } from "../../kit";
import { CarteBloc, ToutVoir, useTaches, type ProprietesBloc } from "./communs";
import { repeterEvenements, seRepete, type Evenement } from "./evenements";
import styles from "./tableauDeBord.module.css";

interface EvenementSemaine extends Evenement {
  titre: string;
  type: string;
  journee: boolean;
  couleur: string | null;
}

const PAR_JOUR = 4;
const COLONNES = "id, titre, type, debut, fin, journee, couleur, repetition";

/** An event's colour: its own, else the text colour for posts and appointments and the muted one for the rest. */
export const couleurEvenement = (ev: Pick<EvenementSemaine, "couleur" | "type">) =>
  ev.couleur || (ev.type === "post" || ev.type === "rdv" ? "var(--texte)" : "var(--doux)");

/** The week's events: those that do not repeat, plus the occurrences inside the week of those that do. */
export function evenementsDeLaSemaine<E extends Evenement>(semaine: E[], repetes: E[], lundi: Date, fin: Date): E[] {
  return [...semaine.filter((ev) => !seRepete(ev)), ...repeterEvenements(repetes.filter(seRepete), lundi, fin)].sort(
    (a, b) => new Date(a.debut).getTime() - new Date(b.debut).getTime(),
  );
}

export function Semaine({ bloc }: ProprietesBloc) {
  const { entreprise, voit, creer, aller } = useContexte();
  const lundi = new Date();
  lundi.setHours(0, 0, 0, 0);
  lundi.setDate(lundi.getDate() - ((lundi.getDay() + 6) % 7));
  const fin = new Date(lundi.getTime());
  fin.setDate(fin.getDate() + 7);
  const e = voit("planning") ? entreprise?.id : null;
  const semaine = useLignes<EvenementSemaine>("evenements", e, {
    colonnes: COLONNES,
    filtre: (q) => q.gte("debut", lundi.toISOString()).lt("debut", fin.toISOString()),
    ordre: "debut",
    cle: jourIso(lundi),
  });
  const repetes = useLignes<EvenementSemaine>("evenements", e, {
    colonnes: COLONNES,
    filtre: (q) => q.not("repetition", "is", null).lt("debut", fin.toISOString()),
    ordre: "debut",
    cle: `repetes|${jourIso(lundi)}`,
  });
  const { taches } = useTaches();
  const evenements = evenementsDeLaSemaine(semaine.lignes, repetes.lignes, lundi, fin);
  const aujourdhui = jourIso();
  const jours = Array.from({ length: 7 }, (_, i) => new Date(lundi.getFullYear(), lundi.getMonth(), lundi.getDate() + i));
  return (
    <CarteBloc
      bloc={bloc}
      titre="Ma semaine"
      compte={<Badge>{texteCompte(evenements.length, "événement")}</Badge>}
      actions={
        <>
          <Bouton variante="discret" icone="plus" onClick={() => creer("evenement")}>
            Ajouter
          </Bouton>
          <ToutVoir page="planning" />
        </>
      }
    >
      <div className={styles.semaine}>
        {jours.map((j) => {
          const iso = jourIso(j);
          const duJour = evenements.filter((ev) => jourIso(new Date(ev.debut)) === iso);
          const n = taches.filter((t) => t.echeance === iso).length;
          const nom = j.toLocaleDateString("fr-FR", { weekday: "short" });
          const autres = duJour.length - PAR_JOUR;
          return (
            <button
              key={iso}
              type="button"
              className={`${styles.jour} ${iso === aujourdhui ? styles.aujourdhui : ""} ${iso < aujourdhui ? styles.passe : ""}`}
              onClick={() => aller("planning")}
            >
              <span className={styles.jourNom}>{`${nom.charAt(0).toUpperCase()}${nom.slice(1)} ${j.getDate()}`}</span>
              {duJour.slice(0, PAR_JOUR).map((ev) => (
                <span key={ev.id} className={styles.evenement} style={{ borderColor: couleurEvenement(ev) }}>
                  {`${ev.journee ? "Journée" : heureCourte(ev.debut)} ${ev.titre}`}
                </span>
              ))}
              {autres > 0 && <span className="doux">{`+ ${autres} ${autres > 1 ? "autres" : "autre"}`}</span>}
              {n > 0 && <span className="doux">{texteCompte(n, "tâche")}</span>}
              {duJour.length === 0 && n === 0 && <span className="doux">Libre</span>}
            </button>
          );
        })}
      </div>
    </CarteBloc>
  );
}
