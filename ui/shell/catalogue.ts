// The firm's pages presented as apps: the catalogue, its groups, and the lookup from a page to its app.
import { sansAccents } from "../kit/texte";
import { pageVisible } from "./modules";

export interface Onglet {
  id: string;
  param?: string;
  nom: string;
  badge?: string;
  plus?: boolean;
  maison?: boolean;
}

export interface Appli {
  id: string;
  nom: string;
  onglets: Onglet[];
  badge?: string;
}

const o = (id: string, nom: string, suite: Omit<Onglet, "id" | "nom"> = {}): Onglet => ({ id, nom, ...suite });
const p = (id: string, param: string, nom: string, suite: Omit<Onglet, "id" | "nom" | "param"> = {}): Onglet => ({
  id,
  param,
  nom,
  ...suite,
});

export const APPLIS: Appli[] = [
  { id: "accueil", nom: "Tableau de bord", onglets: [o("accueil", "Tableau de bord")] },
  { id: "agenda", nom: "Agenda", onglets: [o("planning", "Planning"), o("rdv", "Rendez-vous"), o("rappels", "Rappels")] },
  { id: "taches", nom: "Tâches", badge: "taches", onglets: [o("taches", "Tâches", { badge: "taches" })] },
  {
    id: "ventes",
    nom: "Ventes",
    badge: "facturesAttente",
    onglets: [
      p("compta", "ventes", "Ventes en ligne", { badge: "ventesJour" }),
      p("compta", "factures", "Factures", { badge: "facturesAttente" }),
      p("compta", "devis", "Devis"),
      o("produits", "Produits"),
      p("stats", "boutique", "Statistiques"),
    ],
  },
  { id: "clients", nom: "Clients", onglets: [o("contacts", "Clients")] },
  { id: "mails", nom: "Mails", badge: "mails", onglets: [o("mails", "Mails")] },
  { id: "chat", nom: "Chat", badge: "chat", onglets: [o("chat", "Chat")] },
  { id: "pages", nom: "Pages", onglets: [o("pages", "Pages")] },
  {
    id: "reseaux",
    nom: "Réseaux sociaux",
    onglets: [
      p("posts", "calendrier", "Calendrier"),
      p("posts", "liste", "Mes posts"),
      o("creer", "Créer un post"),
      p("stats", "reseaux", "Statistiques"),
      p("stats", "app", "App brenmoor. en direct", { maison: true, plus: true }),
      o("skills", "Styles de posts", { plus: true }),
    ],
  },
  {
    id: "finances",
    nom: "Finances",
    onglets: [
      p("compta", "synthese", "Vue d'ensemble"),
      p("compta", "banque", "Banque"),
      p("compta", "recevoir", "À recevoir"),
      p("compta", "depenses", "Dépenses"),
      p("compta", "charges", "Charges fixes", { plus: true }),
      p("compta", "rapports", "Rapports"),
      p("compta", "brenmoorplus", "Projections Brenmoor+", { maison: true, plus: true }),
    ],
  },
  { id: "documents", nom: "Documents", onglets: [o("documents", "Documents")] },
  {
    id: "caisse",
    nom: "Caisse",
    onglets: [o("caisse", "Encaisser"), p("caisse", "jour", "Aujourd'hui"), p("caisse", "clotures", "Clôtures")],
  },
  { id: "affaires", nom: "Suivi commercial", onglets: [p("affaires", "tableau", "Tableau"), p("affaires", "liste", "Liste")] },
  {
    id: "fidelite",
    nom: "Fidélité",
    onglets: [
      p("fidelite", "carte", "Carte"),
      p("fidelite", "avis", "Avis"),
      p("fidelite", "retour", "Retours"),
      p("fidelite", "journal", "Journal"),
    ],
  },
  { id: "recues", nom: "Factures reçues", onglets: [p("recues", "factures", "Factures"), p("recues", "fournisseurs", "Par fournisseur")] },
  {
    id: "achats",
    nom: "Achats",
    onglets: [p("achats", "commandes", "Commandes"), p("achats", "fournisseurs", "Fournisseurs"), p("achats", "marges", "Marges")],
  },
  {
    id: "temps",
    nom: "Temps",
    onglets: [o("temps", "Aujourd'hui"), p("temps", "planning", "Planning"), p("temps", "conges", "Congés"), p("temps", "paie", "Paie")],
  },
  {
    id: "frais",
    nom: "Notes de frais",
    onglets: [p("frais", "mes", "Mes notes"), p("frais", "valider", "À valider"), p("frais", "remboursements", "Remboursements")],
  },
  {
    id: "signatures",
    nom: "Signatures",
    onglets: [o("signatures", "Signatures"), p("signatures", "facture-electronique", "Facture électronique")],
  },
  { id: "equipe", nom: "Équipe", badge: "demandes", onglets: [o("equipe", "Équipe et accès", { badge: "demandes" })] },
  { id: "connexions", nom: "Connexions", onglets: [o("connexions", "Connexions")] },
  { id: "reglages", nom: "Réglages", onglets: [o("reglages", "Entreprise & compte"), o("sauvegarde", "Sauvegarde")] },
];

export const GROUPES_APPLIS: { nom: string; applis: string[] }[] = [
  { nom: "Au quotidien", applis: ["accueil", "agenda", "taches", "chat", "mails"] },
  { nom: "Vendre", applis: ["caisse", "ventes", "clients", "affaires", "fidelite", "reseaux"] },
  { nom: "Gérer", applis: ["finances", "recues", "achats", "signatures", "temps", "frais", "documents", "pages"] },
  { nom: "Réglages", applis: ["equipe", "connexions", "reglages"] },
];

export const APPLI_DU_MODULE: Record<string, string> = {
  planning: "agenda",
  rdv: "agenda",
  taches: "taches",
  chat: "chat",
  pages: "pages",
  mails: "mails",
  contacts: "clients",
  produits: "ventes",
  compta: "finances",
  posts: "reseaux",
  stats: "reseaux",
  documents: "documents",
  connexions: "connexions",
  caisse: "caisse",
  affaires: "affaires",
  recues: "recues",
  frais: "frais",
  fidelite: "fidelite",
  achats: "achats",
  temps: "temps",
  signatures: "signatures",
};

export const ICONES_APPLIS: Record<string, string> = {
  accueil: "grille",
  agenda: "planning",
  taches: "taches",
  chat: "bulle",
  mails: "mail",
  ventes: "sac",
  clients: "contacts",
  reseaux: "posts",
  finances: "compta",
  documents: "dossier",
  pages: "page",
  equipe: "equipe",
  connexions: "lien",
  reglages: "reglages",
  caisse: "magasin",
  affaires: "affaires",
  fidelite: "cadeau",
  recues: "boite",
  achats: "chariot",
  temps: "minuteur",
  frais: "portefeuille",
  signatures: "signature",
};

export function iconeAppli(id: string): string {
  return ICONES_APPLIS[id] ?? "appli";
}

export function appliParId(id: string): Appli | undefined {
  return APPLIS.find((a) => a.id === id);
}

export function appliDeLaPage(page: string, param?: string | null): Appli | undefined {
  return (
    APPLIS.find((a) => a.onglets.some((t) => t.id === page && (!t.param || t.param === param))) ??
    APPLIS.find((a) => a.onglets.some((t) => t.id === page))
  );
}

/** The catalogue as the signed-in member sees it in the open firm. */
export function applisVisibles(entreprise: { slug?: string | null; modules?: unknown } | null | undefined): Appli[] {
  const maison = entreprise?.slug === "brenmoor";
  return APPLIS.map((a) => ({ ...a, onglets: a.onglets.filter((t) => (!t.maison || maison) && pageVisible(entreprise, t.id)) })).filter(
    (a) => a.onglets.length > 0,
  );
}

/** The apps whose name and tab names hold the typed text, ignoring accents and case. */
export function rechercherApplis(applis: Appli[], texte: string): Appli[] {
  const cherche = sansAccents(texte);
  return applis.filter((a) => sansAccents([a.nom, ...a.onglets.map((t) => t.nom)].join(" ")).includes(cherche));
}
