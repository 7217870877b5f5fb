// A button that opens a menu of actions, drawn above everything in fixed position.
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { Icone } from "./Icone";
import { useFermeture } from "./useFermeture";
import { hauteurEstimee, nettoyerItems, positionMenu, type EntreeMenu, type Position } from "./positionMenu";

export interface ProprietesMenuActions {
  items: (EntreeMenu | null | false | undefined)[];
  libelle?: ReactNode;
  icone?: string;
  titre?: string;
  taille?: "petit" | "grand" | "large";
  variante?: "normal" | "principal" | "discret" | "danger";
  largeur?: number;
  classeBouton?: string;
}

export function MenuActions({
  items,
  libelle,
  icone,
  titre = "Plus d'actions",
  taille,
  variante = "normal",
  largeur,
  classeBouton,
}: ProprietesMenuActions) {
  const entrees = nettoyerItems(items);
  const [ouvert, setOuvert] = useState(false);
  const [position, setPosition] = useState<Position>({});
  const bouton = useRef<HTMLButtonElement>(null);
  const menu = useRef<HTMLDivElement>(null);
  const fermer = useCallback(() => setOuvert(false), []);

  const placer = useCallback(() => {
    const boite = bouton.current?.getBoundingClientRect();
    if (!boite) return;
    setPosition(positionMenu(boite, hauteurEstimee(entrees), { largeur: window.innerWidth, hauteur: window.innerHeight }));
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [entrees.length]);

  useLayoutEffect(() => {
    if (ouvert) placer();
  }, [ouvert, placer]);

  useFermeture(ouvert, fermer, { zones: [menu, bouton], prioritaire: true, apresEchap: () => bouton.current?.focus() });
  useEffect(() => {
    if (!ouvert) return;
    window.addEventListener("resize", fermer);
    window.addEventListener("scroll", fermer, true);
    return () => {
      window.removeEventListener("resize", fermer);
      window.removeEventListener("scroll", fermer, true);
    };
  }, [ouvert, fermer]);

  if (entrees.length === 0) return null;
  const avecIcones = entrees.some((e) => e !== "-" && e.icone);
  const classes = classeBouton ?? ["bouton", variante, taille].filter(Boolean).join(" ");

  return (
    <>
      <button
        ref={bouton}
        type="button"
        className={classes}
        title={titre}
        aria-label={libelle ? undefined : titre}
        aria-haspopup="menu"
        aria-expanded={ouvert}
        onClick={() => setOuvert((o) => !o)}
      >
        {icone && <Icone nom={icone} taille={16} />}
        {libelle ?? "⋯"}
      </button>
      {ouvert &&
        createPortal(
          <div
            ref={menu}
            className="menu-actions"
            role="menu"
            style={{ position: "fixed", ...position, width: largeur, minWidth: largeur ?? 200, maxWidth: largeur ?? 320 }}
          >
            {entrees.map((e, i) =>
              e === "-" ? (
                <div key={i} className="menu-separateur" role="separator" />
              ) : (
                <button
                  key={i}
                  type="button"
                  role="menuitem"
                  className={["menu-item", e.danger && "danger", e.actif && "actif"].filter(Boolean).join(" ")}
                  disabled={e.desactive}
                  title={e.aide}
                  onClick={() => {
                    fermer();
                    void e.action?.();
                  }}
                >
                  {e.icone ? <Icone nom={e.icone} taille={16} /> : avecIcones && <span className="menu-blanc" />}
                  <span className="menu-nom">{e.nom}</span>
                </button>
              ),
            )}
          </div>,
          document.body,
        )}
    </>
  );
}
