// "Ce qui marche le mieux": the format, day, time slot and hashtags whose publications do best.
import { Carte } from "../../kit";
import type { Publication } from "../../donnees/lignes";
import { leconsPublications, MIN_PUBLICATIONS, nombreCourt, TEXTE_SANS_GROUPE, texteLecon, texteTropPeu, type BlocLecon } from "./regles";
import { Barres } from "./Barres";
import styles from "./stats.module.css";

function Lecon({ bloc, reference }: { bloc: BlocLecon; reference: number }) {
  const [meilleur] = bloc.groupes;
  return (
    <div className={styles.lecon}>
      <span className="doux">{bloc.titre}</span>
      {!meilleur ? (
        <p className="doux">{TEXTE_SANS_GROUPE}</p>
      ) : (
        <>
          <strong>{meilleur.cle}</strong>
          <span className="petit">{texteLecon(meilleur, reference)}</span>
          <Barres
            parts={bloc.groupes.slice(0, 4).map((g) => ({
              cle: g.cle,
              nom: g.cle,
              largeur: meilleur.moyenne ? g.moyenne / meilleur.moyenne : 0,
              part: nombreCourt(Math.round(g.moyenne)),
            }))}
          />
        </>
      )}
    </div>
  );
}

export function Lecons({ publications }: { publications: Publication[] }) {
  const lecons = leconsPublications(publications);
  return (
    <Carte
      titre={
        <>
          Ce qui marche le mieux <span className="doux petit">{`moyenne par publication, sur ${lecons.n} publications`}</span>
        </>
      }
    >
      {lecons.n < MIN_PUBLICATIONS ? (
        <p className="doux">{texteTropPeu(lecons.n)}</p>
      ) : (
        <div className={styles.lecons}>
          {lecons.blocs.map((b) => (
            <Lecon key={b.titre} bloc={b} reference={lecons.reference} />
          ))}
        </div>
      )}
    </Carte>
  );
}
