// The dashboard's layout: the block catalogue, widths, key figures and shortcuts, the default
// layout, cleaning a stored layout, what is shown to a member, new blocks and moving one.

export type TypeBloc =
  | "aujourdhui"
  | "applis"
  | "raccourcis"
  | "chiffre"
  | "afaire"
  | "note"
  | "courbe"
  | "ventes"
  | "stock"
  | "relancer"
  | "semaine"
  | "taches"
  | "mails"
  | "activite"
  | "chat"
  | "posts";

export type Taille = 2 | 3 | 6;

export interface Bloc {
  id: string;
  type: TypeBloc;
  taille: Taille;
  reglages?: Record<string, unknown>;
}

export interface DefinitionBloc {
  type: TypeBloc;
  nom: string;
  phrase: string;
  icone: string;
  groupe: string;
  taille: Taille;
  page?: string;
  plusieurs?: boolean;
}

export const GROUPES_BLOCS = ["Général", "Ventes", "Finances", "Agenda", "Équipe", "Réseaux"];

export const BLOCS_TABLEAU: DefinitionBloc[] = [
  {
    type: "aujourdhui",
    nom: "Aujourd'hui",
    phrase: "Le chiffre d'affaires de la période choisie (ce mois au départ), les ventes du jour, ce qui reste à encaisser et tes tâches.",
    icone: "euro",
    groupe: "Général",
    taille: 6,
  },
  {
    type: "applis",
    nom: "Applications",
    phrase: "Toutes tes applis sur une ligne, avec leurs compteurs.",
    icone: "appli",
    groupe: "Général",
    taille: 6,
  },
  {
    type: "raccourcis",
    nom: "Raccourcis",
    phrase: "Créer une facture, un client, une tâche… en un clic.",
    icone: "plus",
    groupe: "Général",
    taille: 3,
  },
  {
    type: "chiffre",
    nom: "Un chiffre",
    phrase: "Un chiffre clé au choix. Tu peux en mettre plusieurs.",
    icone: "euro",
    groupe: "Général",
    taille: 2,
    plusieurs: true,
  },
  {
    type: "afaire",
    nom: "À faire",
    phrase: "Rendez-vous du jour, posts à valider, stock, documents, tâches.",
    icone: "check",
    groupe: "Général",
    taille: 3,
  },
  {
    type: "note",
    nom: "Note libre",
    phrase: "Un texte à garder sous les yeux.",
    icone: "crayon",
    groupe: "Général",
    taille: 2,
    plusieurs: true,
  },
  {
    type: "courbe",
    nom: "Courbe du chiffre d'affaires",
    phrase: "Ventes en ligne et factures payées sur la période choisie, comparées à la période d'avant.",
    icone: "stats",
    groupe: "Ventes",
    taille: 6,
    page: "compta",
  },
  {
    type: "ventes",
    nom: "Dernières ventes",
    phrase: "Les dernières commandes de la boutique et de l'app.",
    icone: "sac",
    groupe: "Ventes",
    taille: 3,
    page: "compta",
  },
  {
    type: "stock",
    nom: "Produits en stock bas",
    phrase: "Les produits sous leur seuil d'alerte.",
    icone: "etiquette",
    groupe: "Ventes",
    taille: 3,
    page: "produits",
  },
  {
    type: "relancer",
    nom: "Factures à relancer",
    phrase: "Factures en retard et devis restés sans réponse.",
    icone: "compta",
    groupe: "Finances",
    taille: 3,
    page: "compta",
  },
  {
    type: "semaine",
    nom: "Ma semaine",
    phrase: "L'agenda de la semaine, du lundi au dimanche.",
    icone: "planning",
    groupe: "Agenda",
    taille: 6,
    page: "planning",
  },
  {
    type: "taches",
    nom: "Mes tâches",
    phrase: "Ce qu'il te reste à faire, les plus urgentes d'abord.",
    icone: "taches",
    groupe: "Agenda",
    taille: 3,
    page: "taches",
  },
  {
    type: "mails",
    nom: "Mails",
    phrase: "Les derniers mails de la boîte commune.",
    icone: "mail",
    groupe: "Équipe",
    taille: 3,
    page: "mails",
  },
  {
    type: "activite",
    nom: "Activité de l'équipe",
    phrase: "Qui a fait quoi : factures encaissées, tâches terminées, posts, rendez-vous…",
    icone: "equipe",
    groupe: "Équipe",
    taille: 3,
  },
  { type: "chat", nom: "Chat", phrase: "Les derniers messages de l'équipe.", icone: "bulle", groupe: "Équipe", taille: 3, page: "chat" },
  {
    type: "posts",
    nom: "Posts à venir",
    phrase: "Les posts programmés et ceux à valider.",
    icone: "creer",
    groupe: "Réseaux",
    taille: 3,
    page: "posts",
  },
];

export const TAILLES_BLOCS: { taille: Taille; nom: string; aide: string }[] = [
  { taille: 2, nom: "Petit", aide: "Un tiers de la largeur" },
  { taille: 3, nom: "Moyen", aide: "La moitié de la largeur" },
  { taille: 6, nom: "Grand", aide: "Toute la largeur" },
];

export const CHIFFRES_CLES: { id: string; nom: string; page: string }[] = [
  { id: "ca", nom: "Chiffre d'affaires", page: "compta" },
  { id: "attente", nom: "À encaisser", page: "compta" },
  { id: "retard", nom: "Factures en retard", page: "compta" },
  { id: "depenses", nom: "Dépenses", page: "compta" },
  { id: "banque", nom: "Solde du compte en banque", page: "compta" },
  { id: "clients", nom: "Nombre de clients", page: "contacts" },
  { id: "taches", nom: "Mes tâches à faire", page: "taches" },
];

export const RACCOURCIS_ACCUEIL: { quoi: string; nom: string; icone: string; page: string }[] = [
  { quoi: "facture", nom: "Facture", icone: "compta", page: "compta" },
  { quoi: "devis", nom: "Devis", icone: "compta", page: "compta" },
  { quoi: "depense", nom: "Dépense", icone: "euro", page: "compta" },
  { quoi: "client", nom: "Client", icone: "contacts", page: "contacts" },
  { quoi: "tache", nom: "Tâche", icone: "taches", page: "taches" },
  { quoi: "rdv", nom: "Rendez-vous", icone: "horloge", page: "rdv" },
  { quoi: "evenement", nom: "Événement", icone: "planning", page: "planning" },
  { quoi: "post", nom: "Post", icone: "creer", page: "creer" },
  { quoi: "produit", nom: "Produit", icone: "etiquette", page: "produits" },
];

const DEFINITIONS = new Map(BLOCS_TABLEAU.map((d) => [d.type, d]));
export const definitionBloc = (type: TypeBloc) => DEFINITIONS.get(type) as DefinitionBloc;

export function dispositionParDefaut(): Bloc[] {
  return (
    [
      ["aujourdhui", 6],
      ["semaine", 6],
      ["afaire", 3],
      ["relancer", 3],
      ["activite", 3],
      ["ventes", 3],
      ["mails", 6],
    ] as [TypeBloc, Taille][]
  ).map(([type, taille]) => ({ id: type, type, taille }));
}

const estObjet = (x: unknown): x is Record<string, unknown> => typeof x === "object" && x !== null && !Array.isArray(x);

/** The layout kept from any stored value: unknown types, repeated ids and malformed entries dropped,
 * a width other than 2, 3 or 6 replaced by the type's own; null when the value is not a list. */
export function nettoyerDisposition(valeur: unknown): Bloc[] | null {
  if (!Array.isArray(valeur)) return null;
  const vus = new Set<string>();
  const blocs: Bloc[] = [];
  for (const entree of valeur) {
    if (!estObjet(entree) || typeof entree.id !== "string" || vus.has(entree.id)) continue;
    const definition = DEFINITIONS.get(entree.type as TypeBloc);
    if (!definition) continue;
    vus.add(entree.id);
    const taille = entree.taille === 2 || entree.taille === 3 || entree.taille === 6 ? entree.taille : definition.taille;
    blocs.push({ id: entree.id, type: definition.type, taille, ...(estObjet(entree.reglages) ? { reglages: entree.reglages } : {}) });
  }
  return blocs;
}

export type Voit = (page: string) => boolean;

export const chiffresVisibles = (voit: Voit) => CHIFFRES_CLES.filter((c) => voit(c.page));

/** The figure a `chiffre` block shows: the first key figure when none is chosen, my tasks for an unknown one. */
export function chiffreDuBloc(b: Pick<Bloc, "reglages">): string {
  const quoi = b.reglages?.quoi;
  if (quoi === undefined || quoi === null) return CHIFFRES_CLES[0].id;
  return typeof quoi === "string" && CHIFFRES_CLES.some((c) => c.id === quoi) ? quoi : "taches";
}

export function blocVisible(b: Bloc, voit: Voit): boolean {
  const page = definitionBloc(b.type).page;
  if (page && !voit(page)) return false;
  if (b.type === "chiffre") return voit(CHIFFRES_CLES.find((c) => c.id === chiffreDuBloc(b))!.page);
  return true;
}

/** The types the library offers: `chiffre` when some key figure is visible, any other whose page is. */
export function typesOfferts(voit: Voit): DefinitionBloc[] {
  return BLOCS_TABLEAU.filter((d) => (d.type === "chiffre" ? chiffresVisibles(voit).length > 0 : !d.page || voit(d.page)));
}

export function nouveauBloc(type: TypeBloc, disposition: Bloc[], voit: Voit, maintenant = Date.now(), hasard = Math.random): Bloc {
  const suffixe = Array.from({ length: 4 }, () => Math.floor(hasard() * 36).toString(36)).join("");
  const bloc: Bloc = { id: `${type}-${maintenant.toString(36)}${suffixe}`, type, taille: definitionBloc(type).taille };
  if (type === "chiffre") {
    const visibles = chiffresVisibles(voit);
    const pris = new Set(disposition.filter((b) => b.type === "chiffre").map(chiffreDuBloc));
    bloc.reglages = { quoi: (visibles.find((c) => !pris.has(c.id)) ?? visibles[0])?.id };
  }
  if (type === "courbe") bloc.reglages = { periode: "mois" };
  return bloc;
}

export type Cote = "avant" | "apres";

/** The layout with `id` taken out and put back just before or after `cible` (hidden blocks counted). */
export function deplacer(disposition: Bloc[], id: string, cible: string, cote: Cote): Bloc[] {
  if (id === cible) return disposition;
  const bloc = disposition.find((b) => b.id === id);
  if (!bloc || !disposition.some((b) => b.id === cible)) return disposition;
  const reste = disposition.filter((b) => b.id !== id);
  const i = reste.findIndex((b) => b.id === cible) + (cote === "apres" ? 1 : 0);
  return [...reste.slice(0, i), bloc, ...reste.slice(i)];
}

/** Which half of the block under the pointer it is over: full-width blocks split top and bottom. */
export function coteSous(taille: Taille, boite: { left: number; top: number; width: number; height: number }, x: number, y: number): Cote {
  return taille === 6 ? (y < boite.top + boite.height / 2 ? "avant" : "apres") : x < boite.left + boite.width / 2 ? "avant" : "apres";
}

export const cleLocale = (entrepriseId: string) => `vestrio-tdb-${entrepriseId}`;
