// The "/" menu under a text block: the types its query matches, the chosen one marked; a click picks
// one without taking the focus from the block.
import { useLayoutEffect, useRef } from "react";
import type { TYPES_BLOCS_PAGE, TypeBloc } from "./blocs";
import styles from "./pagesNotion.module.css";

export function MenuBlocs({
  types,
  requete,
  choix,
  onChoisir,
}: {
  types: typeof TYPES_BLOCS_PAGE;
  requete: string;
  choix: number;
  onChoisir: (type: TypeBloc) => void;
}) {
  const liste = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    liste.current?.querySelector<HTMLElement>('[aria-selected="true"]')?.scrollIntoView?.({ block: "nearest" });
  }, [choix, requete]);
  return (
    <div ref={liste} className={styles.menuBarre} role="listbox" aria-label="Choisir un bloc" onMouseDown={(e) => e.preventDefault()}>
      {types.length === 0 ? (
        <p className={`doux ${styles.menuBarreVide}`}>Aucun bloc ne correspond</p>
      ) : (
        <>
          <p className={styles.menuBarreTitre}>{requete === "" ? "Blocs" : "Résultats"}</p>
          {types.map((t, i) => (
            <div
              key={t.type}
              role="option"
              aria-selected={i === choix}
              className={i === choix ? styles.menuBarreChoix : undefined}
              onClick={() => onChoisir(t.type)}
            >
              <strong>{t.nom}</strong>
              <span className="doux">{t.description}</span>
            </div>
          ))}
        </>
      )}
    </div>
  );
}
