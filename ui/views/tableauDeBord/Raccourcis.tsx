// The shortcuts block: one button per visible kind of thing to create.
import { Bouton, useContexte } from "../../kit";
import { CarteBloc, type ProprietesBloc } from "./communs";
import { RACCOURCIS_ACCUEIL } from "./disposition";
import styles from "./tableauDeBord.module.css";

export function Raccourcis({ bloc }: ProprietesBloc) {
  const { voit, creer } = useContexte();
  return (
    <CarteBloc bloc={bloc} titre="Raccourcis">
      <div className={styles.boutons}>
        {RACCOURCIS_ACCUEIL.filter((r) => voit(r.page)).map((r) => (
          <Bouton key={r.quoi} icone="plus" onClick={() => creer(r.quoi)}>
            {r.nom}
          </Bouton>
        ))}
      </div>
    </CarteBloc>
  );
}
