import { useState, type ReactNode } from "react";
import { debutLegende, estRaccourcie, morceauxTags } from "./texte";
import styles from "./Apercu.module.css";

/** A text with its tags highlighted. */
export function TexteTags({ texte }: { texte: string }) {
  return (
    <>
      {morceauxTags(texte).map((m, i) =>
        m.tag ? (
          <span key={i} className={styles.tag}>
            {m.texte}
          </span>
        ) : (
          m.texte
        ),
      )}
    </>
  );
}

interface ProprietesLegende {
  legende: string;
  lignes: number;
  caracteres: number;
  plus: string;
  prefixe?: ReactNode;
  vide: string;
}

/** A caption shortened to its first lines until the reader asks for the rest; a new caption starts shortened. */
export function LegendeCourte({ legende, lignes, caracteres, plus, prefixe, vide }: ProprietesLegende) {
  const [ouverte, setOuverte] = useState<string | null>(null);
  if (!legende.trim()) return <p className={styles.sansTexte}>{vide}</p>;
  const debut = debutLegende(legende, lignes, caracteres);
  const courte = ouverte !== legende && estRaccourcie(legende, debut);
  return (
    <p className={styles.legende}>
      {prefixe}
      <TexteTags texte={courte ? debut.trimEnd() : legende} />
      {courte && (
        <button type="button" className={styles.plus} onClick={() => setOuverte(legende)}>
          {plus}
        </button>
      )}
    </p>
  );
}
