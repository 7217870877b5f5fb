// The applications block: every application of the member but the dashboard, with its counter.
import { TuileAppli, useContexte } from "../../kit";
import { CarteBloc, type ProprietesBloc } from "./communs";
import styles from "./tableauDeBord.module.css";

export function Applis({ bloc }: ProprietesBloc) {
  const { applis, ouvrirAppli, badges } = useContexte();
  const liste = (applis as { id: string; nom: string; badge?: string }[]).filter((a) => a.id !== "accueil");
  return (
    <CarteBloc bloc={bloc}>
      <div className={styles.applis}>
        {liste.map((a) => {
          const n = a.badge ? (badges[a.badge] ?? 0) : 0;
          return (
            <button key={a.id} type="button" className={styles.appli} onClick={() => ouvrirAppli(a.id)}>
              <TuileAppli appli={a} taille={34} />
              {n > 0 && <span className={styles.pastille}>{n}</span>}
              <span>{a.nom}</span>
            </button>
          );
        })}
      </div>
    </CarteBloc>
  );
}
