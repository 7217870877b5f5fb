// The navigation rules of the main screen: window tabs, intentions, and which app and tab are current.
import { appliDeLaPage, type Appli } from "../catalogue";

export interface OngletFenetre {
  id: number;
  page: string;
  param?: string | null;
}

export interface EtatNavigation {
  page: string;
  param?: string | null;
  onglets: OngletFenetre[];
  actif: number;
  creationGardee: boolean;
}

export const MAX_ONGLETS = 10;

export const NAVIGATION_INITIALE: EtatNavigation = {
  page: "accueil",
  param: null,
  onglets: [{ id: 1, page: "accueil", param: null }],
  actif: 1,
  creationGardee: false,
};

export interface EntreeCreer {
  quoi: string;
  nom: string;
  icone: string;
  page: string;
  param?: string;
}

export const MENU_CREER: EntreeCreer[] = [
  { quoi: "affaire", nom: "Affaire", icone: "affaires", page: "affaires" },
  { quoi: "facture_recue", nom: "Facture reçue", icone: "boite", page: "recues", param: "factures" },
  { quoi: "bon_commande", nom: "Bon de commande", icone: "chariot", page: "achats", param: "commandes" },
  { quoi: "fournisseur", nom: "Fournisseur", icone: "paquet", page: "achats", param: "fournisseurs" },
  { quoi: "facture", nom: "Facture", icone: "compta", page: "compta", param: "factures" },
  { quoi: "devis", nom: "Devis", icone: "compta", page: "compta", param: "devis" },
  { quoi: "depense", nom: "Dépense", icone: "euro", page: "compta", param: "depenses" },
  { quoi: "client", nom: "Client", icone: "contacts", page: "contacts" },
  { quoi: "produit", nom: "Produit ou prestation", icone: "etiquette", page: "produits" },
  { quoi: "rdv", nom: "Rendez-vous", icone: "horloge", page: "rdv" },
  { quoi: "evenement", nom: "Événement au planning", icone: "planning", page: "planning" },
  { quoi: "tache", nom: "Tâche", icone: "taches", page: "taches" },
  { quoi: "mail", nom: "Mail", icone: "mail", page: "mails" },
  { quoi: "post", nom: "Post", icone: "creer", page: "creer" },
  { quoi: "document", nom: "Document", icone: "dossier", page: "documents" },
  { quoi: "page", nom: "Page", icone: "page", page: "pages" },
];

export const INTENTIONS_OUVRIR: { quoi: string; page: string; param?: string }[] = [
  { quoi: "ouvrir-affaire", page: "affaires" },
  { quoi: "tri-mails", page: "mails" },
  { quoi: "ouvrir-facture", page: "compta", param: "factures" },
  { quoi: "ouvrir-devis", page: "compta", param: "devis" },
  { quoi: "ajouter-boite", page: "mails" },
  { quoi: "creneau", page: "temps", param: "planning" },
  { quoi: "absence", page: "temps", param: "conges" },
];

/** The page and param an intention kind goes to, or undefined for an unknown kind. */
export function cibleIntention(quoi: string): { page: string; param?: string } | undefined {
  return MENU_CREER.find((e) => e.quoi === quoi) ?? INTENTIONS_OUVRIR.find((e) => e.quoi === quoi);
}

function afficher(etat: EtatNavigation, page: string, param: string | null | undefined): EtatNavigation {
  return { ...etat, page, param: param ?? null, creationGardee: etat.creationGardee || page === "creer" };
}

/** `aller`: `visible` says whether the open firm lets the member see a page. */
export function naviguer(
  etat: EtatNavigation,
  page: string,
  param: string | null | undefined,
  nouvelOnglet: boolean,
  visible: (page: string) => boolean,
  maintenant: number,
): EtatNavigation {
  const cible = visible(page) ? page : "accueil";
  const suite = afficher(etat, cible, param);
  if (nouvelOnglet) {
    // two tabs opened within the same millisecond still get distinct ids
    const id = Math.max(maintenant, ...etat.onglets.map((o) => o.id + 1));
    const onglets = [...etat.onglets, { id, page: cible, param: param ?? null }].slice(-MAX_ONGLETS);
    return { ...suite, onglets, actif: id };
  }
  return { ...suite, onglets: etat.onglets.map((o) => (o.id === etat.actif ? { ...o, page: cible, param: param ?? null } : o)) };
}

/** The navigation once the member's rights changed: the current page and every tab that is no longer
 * visible go to the home page, their param dropped. */
export function sansPagesCachees(etat: EtatNavigation, visible: (page: string) => boolean): EtatNavigation {
  const onglets = etat.onglets.map((o) => (visible(o.page) ? o : { ...o, page: "accueil", param: null }));
  const changes = onglets.some((o, i) => o !== etat.onglets[i]);
  if (visible(etat.page) && !changes) return etat;
  const suite = { ...etat, onglets };
  return visible(etat.page) ? suite : afficher(suite, "accueil", null);
}

export function choisirOnglet(etat: EtatNavigation, id: number): EtatNavigation {
  const onglet = etat.onglets.find((o) => o.id === id);
  if (!onglet) return etat;
  return { ...afficher(etat, onglet.page, onglet.param), actif: id };
}

export function fermerOnglet(etat: EtatNavigation, id: number): EtatNavigation {
  if (etat.onglets.length <= 1) return etat;
  const index = etat.onglets.findIndex((o) => o.id === id);
  if (index < 0) return etat;
  const onglets = etat.onglets.filter((o) => o.id !== id);
  if (id !== etat.actif) return { ...etat, onglets };
  const suivant = onglets[Math.max(0, index - 1)];
  return { ...afficher({ ...etat, onglets }, suivant.page, suivant.param), actif: suivant.id };
}

/** The param that decides the current app when the page has none. */
export function paramEffectif(page: string, param: string | null | undefined, slug: string | null | undefined): string | null {
  if (param) return param;
  if (page === "compta") return "synthese";
  if (page === "stats") return slug === "brenmoor" ? "app" : "reseaux";
  return null;
}

interface OngletCatalogue {
  id: string;
  param?: string;
}

/**
 * The tab of an app that shows a page with a param: the tab with that very param, else the page's tab
 * without param (which stands for every other param of its page, as the first tabs of Caisse or Temps do).
 */
export function ongletCourant<T extends OngletCatalogue>(onglets: T[], page: string, param: string | null | undefined): T | undefined {
  return onglets.find((t) => t.id === page && !!param && t.param === param) ?? onglets.find((t) => t.id === page && !t.param);
}

export function ongletActif(onglet: OngletCatalogue, onglets: OngletCatalogue[], page: string, effectif: string | null): boolean {
  return ongletCourant(onglets, page, effectif) === onglet;
}

export function appliCourante(
  visibles: Appli[],
  page: string,
  param: string | null | undefined,
  slug: string | null | undefined,
): Appli | undefined {
  const effectif = paramEffectif(page, param, slug);
  return (
    visibles.find((a) => ongletCourant(a.onglets, page, effectif) !== undefined) ??
    visibles.find((a) => a.onglets.some((t) => t.id === page)) ??
    appliDeLaPage(page, param) ??
    visibles[0]
  );
}

export interface AspectOnglet {
  nom: string;
  appli?: Appli;
}

/** The label and app of a window tab, from the full catalogue. */
export function aspectOnglet(page: string, param: string | null | undefined): AspectOnglet {
  const appli = appliDeLaPage(page, param);
  if (!appli) return { nom: "Onglet" };
  if (appli.onglets.length > 1) {
    return { nom: ongletCourant(appli.onglets, page, param)?.nom ?? appli.nom, appli };
  }
  return { nom: appli.nom, appli };
}
