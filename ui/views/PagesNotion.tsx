// The firm's wiki: the tree of pages with favourites and search, and the editor of the open page.
import { useCallback, useEffect, useMemo, useState } from "react";
import { useLignes } from "../donnees";
import { Bouton, confirmer, Icone, MenuActions, Page, toast, useContexte, useIntention } from "../kit";
import { ecrireStockage, lireStockage } from "../plateforme/stockageLocal";
import {
  ancetres,
  lignesArbre,
  pageAOuvrir,
  parentDe,
  questionSuppression,
  sousPages,
  titreOuSansTitre,
  trierPages,
} from "./pagesNotion/arbre";
import { copierBlocs, correspond, MODELES_PAGES, normaliserBlocs, type ModelePage } from "./pagesNotion/blocs";
import { EditeurPage } from "./pagesNotion/EditeurPage";
import { basculerFavori, creerPage, dupliquerPage, renommerPage, supprimerPage } from "./pagesNotion/ecritures";
import styles from "./pagesNotion/pagesNotion.module.css";
import type { PageWiki } from "../donnees/lignes";

const message = (e: unknown) => (e instanceof Error ? e.message : String(e));
const cle = (entrepriseId: string) => `brenmoor-pages-${entrepriseId}`;

function lireOuverts(entrepriseId: string): Set<string> {
  try {
    const liste: unknown = JSON.parse(lireStockage(`${cle(entrepriseId)}-ouverts`) ?? "[]");
    return new Set(Array.isArray(liste) ? liste.filter((x): x is string => typeof x === "string") : []);
  } catch {
    return new Set();
  }
}

export default function ArbrePages({ ouvrir }: { ouvrir?: string }) {
  const { entreprise, session } = useContexte();
  const e = entreprise?.id ?? "";
  const userId = session?.user.id ?? "";
  const { lignes, charge, setLignes } = useLignes<PageWiki>("pages", e, { ordre: "ordre" });
  const pages = useMemo(() => trierPages(lignes), [lignes]);
  const [voulue, setVoulue] = useState<string | null>(() => ouvrir ?? (e ? lireStockage(cle(e)) : null));
  const [ouverts, setOuverts] = useState<Set<string>>(() => (e ? lireOuverts(e) : new Set()));
  const [recherche, setRecherche] = useState("");
  const [renommee, setRenommee] = useState<{ id: string; titre: string } | null>(null);
  const [creee, setCreee] = useState<string | null>(null);

  useEffect(() => {
    if (ouvrir) setVoulue(ouvrir);
  }, [ouvrir]);
  const ouverte = charge ? pageAOuvrir(pages, voulue) : null;
  const ouverteId = ouverte?.id ?? null;
  useEffect(() => {
    if (e && ouverteId) ecrireStockage(cle(e), ouverteId);
  }, [e, ouverteId]);

  const deplier = useCallback(
    (ids: string[], ouvrirLes = true) => {
      setOuverts((o) => {
        const suite = new Set(o);
        for (const id of ids)
          if (ouvrirLes) suite.add(id);
          else suite.delete(id);
        if (e) ecrireStockage(`${cle(e)}-ouverts`, JSON.stringify([...suite]));
        return suite;
      });
    },
    [e],
  );
  const chemin = useMemo(() => (ouverte ? ancetres(ouverte, pages) : []), [ouverte, pages]);
  const cheminIds = chemin.map((p) => p.id).join(",");
  useEffect(() => {
    if (cheminIds) deplier(cheminIds.split(","));
  }, [cheminIds, deplier]);

  const local = useCallback((page: PageWiki) => setLignes((l) => l.map((p) => (p.id === page.id ? page : p))), [setLignes]);

  async function nouvelle(parent: string | null, modele?: ModelePage) {
    try {
      const page = await creerPage(
        e,
        userId,
        pages,
        parent,
        modele ? { titre: modele.titre(), icone: modele.icone, blocs: copierBlocs(modele.blocs()) } : undefined,
      );
      setLignes((l) => [...l, page]);
      if (parent) deplier([parent]);
      setRecherche("");
      setVoulue(page.id);
      setCreee(page.id);
    } catch (erreur) {
      toast(`Impossible de créer la page : ${message(erreur)}`);
    }
  }
  useIntention("page", () => void nouvelle(null));

  async function renommer(page: PageWiki, titre: string) {
    setRenommee(null);
    if (titre === page.titre) return;
    local({ ...page, titre, maj_par: userId, updated_at: new Date().toISOString() });
    try {
      await renommerPage(page, titre, userId);
    } catch (erreur) {
      toast(`Impossible de renommer : ${message(erreur)}`);
    }
  }

  async function favori(page: PageWiki) {
    local({ ...page, favori: !page.favori });
    try {
      await basculerFavori(page);
    } catch (erreur) {
      local(page);
      toast(`Impossible : ${message(erreur)}`);
    }
  }

  async function dupliquer(page: PageWiki) {
    try {
      const copie = await dupliquerPage(e, userId, pages, page, normaliserBlocs(page.contenu));
      setLignes((l) => [...l, copie]);
      toast("Page dupliquée");
    } catch (erreur) {
      toast(`Impossible de dupliquer : ${message(erreur)}`);
    }
  }

  async function supprimer(page: PageWiki) {
    const sous = sousPages(pages, page.id);
    if (!(await confirmer(questionSuppression(page, sous.length)))) return;
    const parent = parentDe(page, new Map(pages.map((p) => [p.id, p])));
    const concernees = new Set([page.id, ...sous.map((p) => p.id)]);
    setLignes((l) => l.filter((p) => !concernees.has(p.id)));
    if (ouverteId && concernees.has(ouverteId)) setVoulue(parent);
    try {
      await supprimerPage(e, pages, page);
      toast(sous.length > 0 ? "Page et sous-pages supprimées" : "Page supprimée");
    } catch (erreur) {
      toast(`Suppression incomplète : ${message(erreur)}`);
    }
  }

  const menu = (page: PageWiki) => {
    const n = sousPages(pages, page.id).length;
    return (
      <MenuActions
        taille="petit"
        variante="discret"
        items={[
          { nom: "Renommer", action: () => setRenommee({ id: page.id, titre: page.titre }) },
          { nom: page.favori ? "Retirer des favoris" : "Ajouter aux favoris", action: () => void favori(page) },
          { nom: "Nouvelle sous-page", action: () => void nouvelle(page.id) },
          { nom: "Dupliquer", action: () => void dupliquer(page) },
          "-",
          { nom: n > 0 ? "Supprimer avec les sous-pages" : "Supprimer", danger: true, action: () => void supprimer(page) },
        ]}
      />
    );
  };

  const ligne = (page: PageWiki, profondeur: number, aEnfants: boolean, sous?: string) => (
    <div
      key={`${sous === undefined ? "" : "r-"}${page.id}`}
      className={page.id === ouverteId ? `${styles.ligne} ${styles.ligneActive}` : styles.ligne}
      style={{ paddingLeft: 6 + 16 * profondeur }}
    >
      {aEnfants ? (
        <button
          type="button"
          className={styles.fleche}
          aria-label={ouverts.has(page.id) ? "Replier" : "Déplier"}
          onClick={() => deplier([page.id], !ouverts.has(page.id))}
        >
          {ouverts.has(page.id) ? "▾" : "▸"}
        </button>
      ) : (
        <span className={styles.fleche} />
      )}
      {renommee?.id === page.id ? (
        <input
          className={styles.renommer}
          value={renommee.titre}
          autoFocus
          aria-label="Renommer"
          onChange={(ev) => setRenommee({ id: page.id, titre: ev.target.value })}
          onBlur={() => void renommer(page, renommee.titre)}
          onKeyDown={(ev) => {
            if (ev.key === "Enter") void renommer(page, renommee.titre);
            if (ev.key === "Escape") setRenommee(null);
          }}
        />
      ) : (
        <button type="button" className={styles.nomPage} onClick={() => setVoulue(page.id)}>
          <span aria-hidden="true">{page.icone || <Icone nom="page" taille={14} />}</span>
          <span className={styles.titrePage}>
            {titreOuSansTitre(page)}
            {sous && <span className="doux">{sous}</span>}
          </span>
          {page.source === "notion" && <span className={styles.badge}>Notion</span>}
        </button>
      )}
      <span className={styles.actionsLigne}>
        {menu(page)}
        <button
          type="button"
          className={styles.fleche}
          aria-label="Ajouter une sous-page"
          title="Ajouter une sous-page"
          onClick={() => void nouvelle(page.id)}
        >
          +
        </button>
      </span>
    </div>
  );

  if (!e) return null;
  const favoris = pages.filter((p) => p.favori);
  const resultats = recherche.trim() ? pages.filter((p) => correspond(p.titre, p.contenu, recherche)) : null;

  return (
    <Page titre="Pages" classe={styles.page}>
      {charge && pages.length === 0 ? (
        <div className={styles.accueil}>
          <strong>Aucune page pour l'instant</strong>
          <span className="doux">Procédures, notes, fiches : écris-les ici, toute l'équipe les retrouve.</span>
          <Bouton variante="principal" icone="plus" onClick={() => void nouvelle(null)}>
            Nouvelle page
          </Bouton>
          <span className="doux">Ou pars d'un modèle</span>
          <div className={styles.modeles}>
            {MODELES_PAGES.map((m) => (
              <Bouton key={m.id} onClick={() => void nouvelle(null, m)}>
                {m.icone} {m.nom}
              </Bouton>
            ))}
          </div>
        </div>
      ) : (
        <div className={styles.grille}>
          <aside className={styles.arbre}>
            <Bouton variante="principal" icone="plus" onClick={() => void nouvelle(null)}>
              Nouvelle page
            </Bouton>
            <label className={styles.recherche}>
              <Icone nom="recherche" taille={14} />
              <input
                type="search"
                placeholder="Rechercher une page"
                aria-label="Rechercher une page"
                value={recherche}
                onChange={(ev) => setRecherche(ev.target.value)}
              />
              {recherche && (
                <button type="button" aria-label="Effacer" onClick={() => setRecherche("")}>
                  <Icone nom="fermer" taille={12} />
                </button>
              )}
            </label>
            {resultats ? (
              <section>
                <h3>Résultats</h3>
                {resultats.length === 0 ? (
                  <p className="doux">Aucune page ne contient « {recherche.trim()} ».</p>
                ) : (
                  resultats.map((p) => ligne(p, 0, false, ancetres(p, pages).map(titreOuSansTitre).join(" / ")))
                )}
              </section>
            ) : (
              <>
                {favoris.length > 0 && (
                  <section>
                    <h3>Favoris</h3>
                    {favoris.map((p) => ligne(p, 0, false))}
                  </section>
                )}
                <section>
                  <h3>Pages</h3>
                  {!charge ? (
                    <p className="doux">Chargement…</p>
                  ) : (
                    lignesArbre(pages, ouverts).map((l) => ligne(l.page, l.profondeur, l.aEnfants))
                  )}
                </section>
              </>
            )}
          </aside>
          {ouverte && (
            <EditeurPage
              key={ouverte.id}
              page={ouverte}
              ancetres={chemin}
              onOuvrir={setVoulue}
              onLocal={local}
              focusTitre={creee === ouverte.id}
            />
          )}
        </div>
      )}
    </Page>
  );
}
