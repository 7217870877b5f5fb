// The editor of one page: path, icon, title, blocks, templates, and the save that follows typing.
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type ClipboardEvent, type KeyboardEvent } from "react";
import { Bouton, ilYa, Icone, MenuActions, toast, useContexte, useNomMembre } from "../../kit";
import { titreOuSansTitre } from "./arbre";
import {
  ATTENTE_SAUVEGARDE_MS,
  blocVide,
  cellulesTableau,
  changerType,
  copierBlocs,
  editeurCalme,
  estTexte,
  numerosBlocs,
  ICONES_PAGES,
  MODELES_PAGES,
  normaliserBlocs,
  prendreDistant,
  raccourci,
  retirerDuTableau,
  TYPES_BLOCS_PAGE,
  type Bloc,
  type TypeBloc,
} from "./blocs";
import { ImageBloc, TableauBloc, TexteBloc } from "./BlocPage";
import { surLigneAffichee } from "./curseurVisuel";
import { deposerImage, enregistrerPage } from "./ecritures";
import {
  choisirType,
  choixDeplace,
  FERMETURE_APRES_SORTIE_MS,
  ouvertureMenu,
  requeteMenu,
  transformer,
  typesFiltres,
  type MenuBarre,
} from "./menuBarre";
import { MenuBlocs } from "./MenuBlocs";
import { coller, entree, flecheHorsDuBloc, insererApres, retourArriere, supprimerAvant, surLigneExtreme, type Suite } from "./operations";
import { useGlisseBlocs } from "./useGlisseBlocs";
import styles from "./pagesNotion.module.css";
import type { PageWiki } from "../../donnees/lignes";

const message = (e: unknown) => (e instanceof Error ? e.message : String(e));
type EtatSauvegarde = "ok" | "attente" | "erreur";

export interface ProprietesEditeur {
  page: PageWiki;
  ancetres: PageWiki[];
  onOuvrir: (id: string) => void;
  onLocal: (page: PageWiki) => void;
  focusTitre: boolean;
}

export function EditeurPage({ page, ancetres, onOuvrir, onLocal, focusTitre }: ProprietesEditeur) {
  const { entreprise, session } = useContexte();
  const nomMembre = useNomMembre();
  const userId = session?.user.id ?? "";
  const [blocs, setBlocs] = useState<Bloc[]>(() => normaliserBlocs(page.contenu));
  const [titre, setTitre] = useState(page.titre);
  const [icone, setIcone] = useState(page.icone ?? "");
  const [etat, setEtat] = useState<EtatSauvegarde>("ok");
  const [icones, setIcones] = useState(false);
  const [menu, setMenu] = useState<MenuBarre | null>(null);
  const fermetureMenu = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const courant = useRef({ blocs, titre, icone });
  const drapeaux = useRef({ enAttente: false, enCours: false, encore: false, derniereModif: 0 });
  const minuteur = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const zones = useRef(new Map<string, HTMLTextAreaElement>());
  const zoneTitre = useRef<HTMLTextAreaElement>(null);
  const curseur = useRef<Suite["curseur"]>(null);
  const pageRef = useRef(page);
  useEffect(() => {
    courant.current = { blocs, titre, icone };
    pageRef.current = page;
  });

  const enregistrer = useCallback(async () => {
    const d = drapeaux.current;
    if (!d.enAttente) return;
    if (d.enCours) {
      d.encore = true;
      return;
    }
    d.enCours = true;
    try {
      do {
        d.encore = false;
        d.enAttente = false;
        const { blocs: b, titre: t, icone: i } = courant.current;
        onLocal({ ...pageRef.current, contenu: b, titre: t, icone: i, maj_par: userId, updated_at: new Date().toISOString() });
        try {
          await enregistrerPage(pageRef.current, b, t, i, userId);
          setEtat(d.enAttente ? "attente" : "ok");
        } catch (e) {
          d.enAttente = true;
          setEtat("erreur");
          toast(`Page pas enregistrée : ${message(e)}`);
        }
      } while (d.encore && d.enAttente);
    } finally {
      d.enCours = false;
    }
  }, [onLocal, userId]);

  // leaving the page (or switching to another) saves what is pending
  useEffect(
    () => () => {
      clearTimeout(minuteur.current);
      void enregistrer();
    },
    [enregistrer],
  );
  useEffect(() => () => clearTimeout(fermetureMenu.current), []);

  const changer = useCallback(
    (maj: { blocs?: Bloc[]; titre?: string; icone?: string }, suite: Suite["curseur"] = null) => {
      if (maj.blocs) setBlocs(maj.blocs);
      if (maj.titre !== undefined) setTitre(maj.titre);
      if (maj.icone !== undefined) setIcone(maj.icone);
      courant.current = { ...courant.current, ...maj };
      curseur.current = suite;
      drapeaux.current.enAttente = true;
      drapeaux.current.derniereModif = Date.now();
      setEtat("attente");
      clearTimeout(minuteur.current);
      minuteur.current = setTimeout(() => void enregistrer(), ATTENTE_SAUVEGARDE_MS);
    },
    [enregistrer],
  );

  // a change of the row from elsewhere, taken only while the editor is idle
  useEffect(() => {
    const d = drapeaux.current;
    const etat = { ...d, maintenant: Date.now() };
    const blocsDistants = normaliserBlocs(page.contenu);
    const autreTete = page.titre !== courant.current.titre || (page.icone ?? "") !== courant.current.icone;
    if (!prendreDistant(etat, blocsDistants, courant.current.blocs) && !(editeurCalme(etat) && autreTete)) return;
    setBlocs(blocsDistants);
    setTitre(page.titre);
    setIcone(page.icone ?? "");
  }, [page]);

  const placerCurseur = (c: NonNullable<Suite["curseur"]>) => {
    const z = c === "titre" ? zoneTitre.current : zones.current.get(c.id);
    if (!z) return;
    const position = c === "titre" ? z.value.length : c.position;
    z.focus();
    z.setSelectionRange(position, position);
  };

  useLayoutEffect(() => {
    const c = curseur.current;
    if (!c) return;
    curseur.current = null;
    if (c === "titre") return zoneTitre.current?.focus();
    placerCurseur(c);
  }, [blocs]);

  useEffect(() => {
    if (focusTitre) zoneTitre.current?.focus();
  }, [focusTitre]);

  const { glisse, ligne, poignee } = useGlisseBlocs(
    () => courant.current.blocs,
    (suite) => changer({ blocs: suite }),
  );

  const remplacerBloc = (i: number, bloc: Bloc, suite: Suite["curseur"] = null) =>
    changer({ blocs: blocs.map((b, x) => (x === i ? bloc : b)) }, suite);

  /** The "/" menu follows the text typed in its block: opened by a "/", filtered by what follows, closed by the rules of its query. */
  function suivreMenu(bloc: Bloc, texte: string, position: number) {
    const m = menu?.id === bloc.id ? menu : null;
    if (!m) {
      const debut = ouvertureMenu(bloc.type, bloc.texte, texte, position);
      if (debut !== null) setMenu({ id: bloc.id, debut, requete: "", choix: 0 });
      return;
    }
    suivreRequete(m, texte, position);
  }

  function suivreRequete(m: MenuBarre, texte: string, position: number) {
    const requete = requeteMenu(texte, m.debut, position);
    if (requete !== m.requete) setMenu(requete === null ? null : { ...m, requete, choix: 0 });
  }

  function surTexte(i: number, texte: string, position: number) {
    const bloc = blocs[i];
    suivreMenu(bloc, texte, position);
    const r = bloc.type === "texte" ? raccourci(texte, position) : null;
    if (r?.type === "separateur") {
      const trait: Bloc = { id: bloc.id, type: "separateur", texte: "" };
      const suivant = blocs[i + 1];
      if (suivant && estTexte(suivant.type))
        return changer({ blocs: blocs.map((b, x) => (x === i ? trait : b)) }, { id: suivant.id, position: 0 });
      const nouveau = blocVide();
      return changer({ blocs: [...blocs.slice(0, i), trait, nouveau, ...blocs.slice(i + 1)] }, { id: nouveau.id, position: 0 });
    }
    if (r) return remplacerBloc(i, { ...changerType(bloc, r.type), texte: r.texte }, { id: bloc.id, position: 0 });
    remplacerBloc(i, { ...bloc, texte });
  }

  function choisir(i: number, m: MenuBarre, type: TypeBloc) {
    const s = choisirType(blocs, i, m, type);
    setMenu(null);
    changer({ blocs: s.blocs }, s.curseur);
  }

  /** The "/" menu's keys: arrows move the choice, Enter or Tab picks it, Escape closes; true when the key was the menu's. */
  function toucheMenu(i: number, e: KeyboardEvent<HTMLTextAreaElement>): boolean {
    const m = menu?.id === blocs[i].id ? menu : null;
    if (!m) return false;
    const types = typesFiltres(m.requete);
    if (e.key === "ArrowDown" || e.key === "ArrowUp")
      setMenu({ ...m, choix: choixDeplace(m.choix, types.length, e.key === "ArrowDown" ? 1 : -1) });
    else if ((e.key === "Enter" || e.key === "Tab") && types.length > 0) choisir(i, m, types[m.choix].type);
    else if (e.key === "Escape") {
      e.stopPropagation();
      setMenu(null);
    } else return false;
    e.preventDefault();
    return true;
  }

  function surTouche(i: number, e: KeyboardEvent<HTMLTextAreaElement>) {
    if (e.nativeEvent.isComposing || toucheMenu(i, e)) return;
    const z = e.currentTarget;
    const bloc = blocs[i];
    const rien = z.selectionStart === z.selectionEnd;
    if ((e.key === "ArrowUp" || e.key === "ArrowDown") && rien && !e.shiftKey && !e.altKey && !e.ctrlKey && !e.metaKey) {
      const sens = e.key === "ArrowUp" ? -1 : 1;
      const cible =
        surLigneExtreme(bloc.texte, z.selectionStart, sens) && surLigneAffichee(z, sens) ? flecheHorsDuBloc(blocs, i, sens) : null;
      if (cible) {
        e.preventDefault();
        placerCurseur(cible);
      }
      return;
    }
    if (e.key === "Enter" && !e.shiftKey && (bloc.type !== "code" || e.ctrlKey || e.metaKey)) {
      e.preventDefault();
      setMenu(null);
      const s = entree(blocs, i, z.selectionStart);
      return changer({ blocs: s.blocs }, s.curseur);
    }
    if (e.key === "Backspace" && rien && z.selectionStart === 0) {
      e.preventDefault();
      const s = retourArriere(blocs, i);
      if (s.blocs !== blocs) return changer({ blocs: s.blocs }, s.curseur);
      if (s.curseur === "titre") zoneTitre.current?.focus();
      return;
    }
    if (e.key === "Delete" && rien && z.selectionStart === bloc.texte.length) {
      const s = supprimerAvant(blocs, i);
      if (s.blocs !== blocs) {
        e.preventDefault();
        changer({ blocs: s.blocs }, s.curseur);
      }
    }
  }

  function surColler(i: number, e: ClipboardEvent<HTMLTextAreaElement>) {
    if (blocs[i].type === "code") return;
    const s = coller(blocs, i, e.currentTarget.selectionStart, e.currentTarget.selectionEnd, e.clipboardData.getData("text/plain"));
    if (!s) return;
    e.preventDefault();
    changer({ blocs: s.blocs }, s.curseur);
  }

  function surCurseur(i: number, position: number) {
    if (menu?.id === blocs[i].id) suivreRequete(menu, blocs[i].texte, position);
  }

  function surSortie(id: string) {
    clearTimeout(fermetureMenu.current);
    fermetureMenu.current = setTimeout(
      () => setMenu((m) => (m?.id === id && document.activeElement !== zones.current.get(id) ? null : m)),
      FERMETURE_APRES_SORTIE_MS,
    );
  }

  /** A text block holding "/" after block `i`, its menu open. */
  function ajouterAvecMenu(i: number) {
    const nouveau: Bloc = { ...blocVide(), texte: "/" };
    changer({ blocs: [...blocs.slice(0, i + 1), nouveau, ...blocs.slice(i + 1)] }, { id: nouveau.id, position: 1 });
    setMenu({ id: nouveau.id, debut: 0, requete: "", choix: 0 });
  }

  function ajouterApres(i: number, type: TypeBloc) {
    const nouveau = changerType(blocVide(), type);
    const s = insererApres(blocs, i, nouveau);
    changer({ blocs: s.blocs }, s.curseur);
  }

  function supprimerBloc(i: number) {
    const reste = blocs.filter((_, x) => x !== i);
    const precedent = blocs[i - 1];
    changer(
      { blocs: reste.length > 0 ? reste : [blocVide()] },
      precedent && estTexte(precedent.type) ? { id: precedent.id, position: precedent.texte.length } : null,
    );
  }

  const vide = titre === "" && blocs.every((b) => b.type === "texte" && b.texte === "");
  const dernierEditeur = page.maj_par ?? page.cree_par;
  const auteur = dernierEditeur === userId ? "toi" : nomMembre(dernierEditeur) || "un membre de l'équipe";
  const numeros = numerosBlocs(blocs);

  return (
    <article className={`${styles.editeur} ${glisse ? styles.enGlisse : ""}`}>
      <header className={styles.editeurTete}>
        <nav className={styles.chemin} aria-label="Chemin">
          {ancetres.map((a) => (
            <span key={a.id}>
              <button type="button" onClick={() => onOuvrir(a.id)}>
                {a.icone} {titreOuSansTitre(a)}
              </button>
              <span className="doux"> / </span>
            </span>
          ))}
          <span>
            {icone} {titre || "Sans titre"}
          </span>
        </nav>
        {page.source === "notion" && <span className="doux">Importée de Notion</span>}
        <span className={styles.etat} role="status" aria-label="Enregistrement de la page">
          {etat === "ok" ? (
            <>
              <Icone nom="check" taille={14} /> Enregistré
            </>
          ) : etat === "attente" ? (
            "Enregistrement…"
          ) : (
            "Pas enregistré"
          )}
        </span>
      </header>
      <div className={styles.iconeZone}>
        <button type="button" className={icone ? styles.iconePage : styles.ajouterIcone} onClick={() => setIcones((o) => !o)}>
          {icone || " Ajouter une icône"}
        </button>
        {icones && (
          <div className={styles.grilleIcones} role="dialog" aria-label="Icône">
            {ICONES_PAGES.map((x) => (
              <button
                key={x}
                type="button"
                onClick={() => {
                  changer({ icone: x });
                  setIcones(false);
                }}
              >
                {x}
              </button>
            ))}
            {icone && (
              <Bouton
                taille="petit"
                variante="discret"
                onClick={() => {
                  changer({ icone: "" });
                  setIcones(false);
                }}
              >
                Retirer
              </Bouton>
            )}
          </div>
        )}
      </div>
      <textarea
        ref={zoneTitre}
        rows={1}
        className={styles.titre}
        value={titre}
        placeholder="Sans titre"
        aria-label="Titre de la page"
        onChange={(e) => changer({ titre: e.target.value.replace(/[\r\n]+/g, " ") })}
        onKeyDown={(e) => {
          if (e.key !== "Enter" && e.key !== "ArrowDown") return;
          if (e.key === "ArrowDown" && e.currentTarget.selectionStart < titre.length) return;
          e.preventDefault();
          const premier = blocs.find((b) => estTexte(b.type));
          if (premier) {
            zones.current.get(premier.id)?.focus();
          } else {
            const nouveau = blocVide();
            changer({ blocs: [nouveau, ...blocs] }, { id: nouveau.id, position: 0 });
          }
        }}
      />
      <p className={`doux ${styles.modifiee}`}>
        Modifiée par {auteur} · {ilYa(page.updated_at)}
      </p>
      {vide && (
        <div className={styles.modeles}>
          <span className="doux">Partir d'un modèle :</span>
          {MODELES_PAGES.map((m) => (
            <Bouton key={m.id} taille="petit" onClick={() => changer({ titre: m.titre(), icone: m.icone, blocs: copierBlocs(m.blocs()) })}>
              {m.icone} {m.nom}
            </Bouton>
          ))}
        </div>
      )}
      <div className={styles.blocs}>
        {blocs.map((b, i) => {
          return (
            <div
              key={b.id}
              ref={ligne(b.id)}
              className={[
                styles.ligneBloc,
                glisse?.id === b.id && styles.blocGlisse,
                glisse?.depot?.id === b.id && (glisse.depot.apres ? styles.depotApres : styles.depotAvant),
              ]
                .filter(Boolean)
                .join(" ")}
              data-bloc={b.type}
              data-depot={glisse?.depot?.id === b.id ? (glisse.depot.apres ? "apres" : "avant") : undefined}
            >
              <div className={styles.gouttiere}>
                <Bouton
                  taille="petit"
                  variante="discret"
                  title="Ajouter un bloc dessous"
                  aria-label="Ajouter un bloc dessous"
                  onClick={() => ajouterAvecMenu(i)}
                >
                  +
                </Bouton>
                <span className={styles.poignee} {...poignee(b.id)}>
                  <MenuActions
                    titre="Glisser pour déplacer · cliquer pour le menu"
                    taille="petit"
                    variante="discret"
                    items={[
                      b.type === "tableau"
                        ? {
                            nom: " Retirer la dernière ligne",
                            desactive: cellulesTableau(b).length <= 1,
                            action: () => remplacerBloc(i, retirerDuTableau(b, "ligne")),
                          }
                        : null,
                      b.type === "tableau"
                        ? {
                            nom: " Retirer la dernière colonne",
                            desactive: cellulesTableau(b)[0].length <= 1,
                            action: () => remplacerBloc(i, retirerDuTableau(b, "colonne")),
                          }
                        : null,
                      b.type === "image" && b.url ? { nom: " Changer l'image", action: () => remplacerBloc(i, { ...b, url: "" }) } : null,
                      {
                        nom: " Dupliquer",
                        action: () => changer({ blocs: [...blocs.slice(0, i + 1), { ...copierBlocs([b])[0] }, ...blocs.slice(i + 1)] }),
                      },
                      { nom: " Supprimer", danger: true, action: () => supprimerBloc(i) },
                      "-" as const,
                      ...TYPES_BLOCS_PAGE.filter((t) => t.type !== "image" || b.type === "image").map((t) => ({
                        nom: `Transformer en ${t.nom}`,
                        actif: t.type === b.type,
                        action: () => {
                          const s = transformer(blocs, i, t.type);
                          changer({ blocs: s.blocs }, s.curseur);
                        },
                      })),
                    ]}
                  />
                </span>
              </div>
              <div className={styles.contenuBloc}>
                {b.type === "separateur" ? (
                  <hr />
                ) : b.type === "tableau" ? (
                  <TableauBloc bloc={b} onLignes={(lignes) => remplacerBloc(i, { ...b, lignes })} />
                ) : b.type === "image" ? (
                  <ImageBloc
                    bloc={b}
                    onUrl={(url) => remplacerBloc(i, { ...b, url })}
                    deposer={(f) => deposerImage(entreprise!.id, page.id, f)}
                  />
                ) : (
                  <TexteBloc
                    bloc={b}
                    numero={numeros[i]}
                    onCocher={() => remplacerBloc(i, { ...b, fait: !b.fait })}
                    actions={{
                      onTexte: (texte, position) => surTexte(i, texte, position),
                      onTouche: (e) => surTouche(i, e),
                      onColler: (e) => surColler(i, e),
                      onCurseur: (position) => surCurseur(i, position),
                      onSortie: () => surSortie(b.id),
                      enregistrerRef: (el) => {
                        if (el) zones.current.set(b.id, el);
                        else zones.current.delete(b.id);
                      },
                    }}
                  />
                )}
              </div>
              {menu?.id === b.id && (
                <MenuBlocs
                  types={typesFiltres(menu.requete)}
                  requete={menu.requete}
                  choix={menu.choix}
                  onChoisir={(type) => choisir(i, menu, type)}
                />
              )}
            </div>
          );
        })}
      </div>
      <button
        type="button"
        className={styles.sousLesBlocs}
        aria-label="Ajouter un bloc à la fin"
        onClick={() => {
          const dernier = blocs[blocs.length - 1];
          if (dernier.type === "texte" && dernier.texte === "") zones.current.get(dernier.id)?.focus();
          else ajouterApres(blocs.length - 1, "texte");
        }}
      />
    </article>
  );
}
