// One block of a page: the text blocks as growing text areas, the separator, and the table and image
// blocks.
import { useLayoutEffect, useRef, useState, type ClipboardEvent, type KeyboardEvent } from "react";
import { useUrlSignee } from "../../donnees";
import { Bouton, Icone, toast, useAction } from "../../kit";
import { cellulesTableau, lienImageValable, PLACEHOLDERS, REFUS_LIEN_IMAGE, type Bloc } from "./blocs";
import styles from "./pagesNotion.module.css";

const message = (e: unknown) => (e instanceof Error ? e.message : String(e));
const imagePasEnvoyee = (e: unknown) => `Image pas envoyée : ${message(e)}`;

export interface ActionsTexte {
  onTexte: (texte: string, curseur: number) => void;
  onTouche: (e: KeyboardEvent<HTMLTextAreaElement>) => void;
  onColler: (e: ClipboardEvent<HTMLTextAreaElement>) => void;
  /** The cursor moved without the text changing (keys, clicks). */
  onCurseur: (position: number) => void;
  onSortie: () => void;
  enregistrerRef: (element: HTMLTextAreaElement | null) => void;
}

export function TexteBloc({
  bloc,
  numero,
  onCocher,
  actions,
}: {
  bloc: Bloc;
  numero: number;
  onCocher: () => void;
  actions: ActionsTexte;
}) {
  const zone = useRef<HTMLTextAreaElement | null>(null);
  useLayoutEffect(() => {
    const z = zone.current;
    if (!z) return;
    z.style.height = "auto";
    z.style.height = `${z.scrollHeight}px`;
  }, [bloc.texte, bloc.type]);
  return (
    <div className={`${styles.texteBloc} ${styles[bloc.type] ?? ""}`}>
      {bloc.type === "liste" && (
        <span className={styles.puce} aria-hidden="true">
          •
        </span>
      )}
      {bloc.type === "numero" && (
        <span className={styles.puce} aria-hidden="true">
          {numero}.
        </span>
      )}
      {bloc.type === "case" && (
        <button
          type="button"
          className={styles.caseBloc}
          aria-label={bloc.fait ? "Décocher" : "Cocher"}
          aria-pressed={!!bloc.fait}
          onClick={onCocher}
        >
          {bloc.fait ? <Icone nom="check" taille={14} /> : null}
        </button>
      )}
      {bloc.type === "rappel" && (
        <span className={styles.puce} aria-hidden="true">
          💬
        </span>
      )}
      <textarea
        ref={(el) => {
          zone.current = el;
          actions.enregistrerRef(el);
        }}
        rows={1}
        value={bloc.texte}
        placeholder={PLACEHOLDERS[bloc.type]}
        aria-label={PLACEHOLDERS[bloc.type] ?? "Texte"}
        spellCheck={bloc.type !== "code"}
        className={bloc.type === "case" && bloc.fait ? styles.fait : undefined}
        onChange={(e) => actions.onTexte(e.target.value, e.target.selectionStart ?? e.target.value.length)}
        onKeyDown={actions.onTouche}
        onPaste={actions.onColler}
        onKeyUp={(e) => actions.onCurseur(e.currentTarget.selectionStart)}
        onMouseUp={(e) => actions.onCurseur(e.currentTarget.selectionStart)}
        onBlur={actions.onSortie}
      />
    </div>
  );
}

export function TableauBloc({ bloc, onLignes }: { bloc: Bloc; onLignes: (lignes: string[][]) => void }) {
  const remplies = cellulesTableau(bloc);
  const largeur = remplies[0].length;
  const changer = (i: number, j: number, valeur: string) =>
    onLignes(remplies.map((l, x) => (x === i ? l.map((c, y) => (y === j ? valeur : c)) : l)));
  const touche = (e: KeyboardEvent<HTMLInputElement>, i: number, j: number) => {
    if (e.key !== "Enter" || e.shiftKey) return;
    e.preventDefault();
    const table = e.currentTarget.closest("table");
    if (i === remplies.length - 1) onLignes([...remplies, Array(largeur).fill("")]);
    requestAnimationFrame(() =>
      table?.querySelectorAll<HTMLInputElement>(`tr:nth-child(${i + 2}) td:nth-child(${j + 1}) input`)[0]?.focus(),
    );
  };
  return (
    <div className={styles.tableauBloc}>
      <table>
        <tbody>
          {remplies.map((l, i) => (
            <tr key={i}>
              {l.map((c, j) => (
                <td key={j}>
                  <input
                    value={c}
                    aria-label={`Ligne ${i + 1}, colonne ${j + 1}`}
                    onChange={(e) => changer(i, j, e.target.value)}
                    onKeyDown={(e) => touche(e, i, j)}
                  />
                </td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
      <div className={styles.tableauOutils}>
        <Bouton taille="petit" variante="discret" icone="plus" onClick={() => onLignes([...remplies, Array(largeur).fill("")])}>
          Ligne
        </Bouton>
        <Bouton
          taille="petit"
          variante="discret"
          icone="plus"
          title="Ajouter une colonne"
          onClick={() => onLignes(remplies.map((l) => [...l, ""]))}
        >
          Colonne
        </Bouton>
      </div>
    </div>
  );
}

function Apercu({ url, local }: { url: string; local: string | undefined }) {
  const distant = /^https?:\/\//i.test(url);
  const signee = useUrlSignee(!distant && !local ? url : null);
  const [echec, setEchec] = useState(false);
  const source = local ?? (distant ? url : signee);
  if (echec) return <p className="doux">Image introuvable</p>;
  if (!source) return <p className="doux">Chargement de l'image…</p>;
  return <img src={source} alt="" onError={() => setEchec(true)} />;
}

/** Local previews of the images this window just sent, by storage path. */
const apercus = new Map<string, string>();

export function ImageBloc({
  bloc,
  onUrl,
  deposer,
}: {
  bloc: Bloc;
  onUrl: (url: string) => void;
  deposer: (fichier: File) => Promise<string>;
}) {
  const [lien, setLien] = useState("");
  const { enCours: envoi, agir } = useAction(imagePasEnvoyee);
  const choix = useRef<HTMLInputElement>(null);
  if (bloc.url)
    return (
      <div className={styles.imageBloc}>
        <Apercu url={bloc.url} local={apercus.get(bloc.url)} />
      </div>
    );

  async function envoyer(fichier: File | undefined) {
    if (!fichier) return;
    if (!fichier.type.startsWith("image/")) return toast("Choisis une image (JPG, PNG, GIF…)");
    await agir(async () => {
      const chemin = await deposer(fichier);
      apercus.set(chemin, URL.createObjectURL(fichier));
      onUrl(chemin);
    });
  }
  const ajouterLien = () => {
    if (!lienImageValable(lien)) return toast(REFUS_LIEN_IMAGE);
    onUrl(lien.trim());
  };
  return (
    <div className={styles.imageVide}>
      <Bouton icone="image" disabled={envoi} onClick={() => choix.current?.click()}>
        {envoi ? "Envoi…" : "Envoyer une image"}
      </Bouton>
      <input
        ref={choix}
        type="file"
        accept="image/*"
        hidden
        data-testid="choix-image"
        onChange={(e) => {
          void envoyer(e.target.files?.[0]);
          e.target.value = "";
        }}
      />
      <span className="doux">ou</span>
      <input
        value={lien}
        placeholder="Colle le lien d'une image"
        aria-label="Colle le lien d'une image"
        onChange={(e) => setLien(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === "Enter") {
            e.preventDefault();
            ajouterLien();
          }
        }}
      />
      <Bouton onClick={ajouterLien}>Ajouter</Bouton>
    </div>
  );
}
