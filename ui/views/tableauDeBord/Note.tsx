// The free note block: a text kept in the block's settings.
import { CarteBloc, type ProprietesBloc } from "./communs";
import styles from "./tableauDeBord.module.css";

export function Note({ bloc, majReglages }: ProprietesBloc) {
  const texte = typeof bloc.reglages?.texte === "string" ? bloc.reglages.texte : "";
  return (
    <CarteBloc bloc={bloc} titre="Note">
      <textarea
        className={styles.note}
        placeholder="Écris ici ce que tu veux garder sous les yeux."
        value={texte}
        onChange={(e) => majReglages({ texte: e.target.value })}
      />
    </CarteBloc>
  );
}
