// Global search rules: the actions and pages offered, the text comparison, and the safe filter pattern.
import { sansAccents } from "../../kit/texte";

export interface ActionRapide {
  quoi: string;
  nom: string;
  icone: string;
  page: string;
  mots: string;
}

export interface PageRecherche {
  nom: string;
  page: string;
  param?: string;
  mots: string;
}

export const ACTIONS_RAPIDES: ActionRapide[] = [
  { quoi: "facture", nom: "Nouvelle facture", icone: "compta", page: "compta", mots: "facture facturer" },
  { quoi: "devis", nom: "Nouveau devis", icone: "compta", page: "compta", mots: "devis" },
  { quoi: "depense", nom: "Nouvelle dépense", icone: "euro", page: "compta", mots: "depense achat frais ticket" },
  { quoi: "client", nom: "Nouveau client", icone: "contacts", page: "contacts", mots: "client contact" },
  { quoi: "tache", nom: "Nouvelle tâche", icone: "taches", page: "taches", mots: "tache todo a faire" },
  { quoi: "rdv", nom: "Nouveau rendez-vous", icone: "horloge", page: "rdv", mots: "rendez-vous rdv reservation" },
  { quoi: "evenement", nom: "Nouvel événement au planning", icone: "planning", page: "planning", mots: "evenement planning agenda" },
  { quoi: "post", nom: "Nouveau post", icone: "creer", page: "creer", mots: "post publication reseaux generer" },
  { quoi: "produit", nom: "Nouveau produit ou prestation", icone: "etiquette", page: "produits", mots: "produit prestation article" },
  { quoi: "mail", nom: "Nouveau mail", icone: "mail", page: "mails", mots: "mail ecrire envoyer" },
  { quoi: "document", nom: "Ajouter un document", icone: "dossier", page: "documents", mots: "document fichier" },
  { quoi: "page", nom: "Nouvelle page", icone: "page", page: "pages", mots: "page note wiki" },
];

export const PAGES_RECHERCHE: PageRecherche[] = [
  { nom: "Tableau de bord", page: "accueil", mots: "accueil tableau de bord" },
  { nom: "Ventes en ligne", page: "compta", param: "ventes", mots: "ventes en ligne commandes boutique brenmoor+" },
  { nom: "Factures", page: "compta", param: "factures", mots: "factures facturer" },
  { nom: "Devis", page: "compta", param: "devis", mots: "devis" },
  { nom: "Produits", page: "produits", mots: "produits stock catalogue prestations articles" },
  { nom: "Bons de commande", page: "achats", param: "commandes", mots: "achats bons de commande reassort reception" },
  { nom: "Fournisseurs", page: "achats", param: "fournisseurs", mots: "fournisseurs conditions franco" },
  { nom: "Marges", page: "achats", param: "marges", mots: "marges prix d'achat rentabilite" },
  { nom: "Clients", page: "contacts", mots: "clients contacts fournisseurs partenaires" },
  { nom: "Planning", page: "planning", mots: "planning agenda calendrier" },
  { nom: "Rendez-vous", page: "rdv", mots: "rendez-vous rdv reservation" },
  { nom: "Tâches", page: "taches", mots: "taches todo a faire" },
  { nom: "Chat", page: "chat", mots: "chat messages discussion equipe" },
  { nom: "Mails", page: "mails", mots: "mails e-mail courriel boite" },
  { nom: "Pages", page: "pages", mots: "pages notes wiki notion" },
  { nom: "Posts", page: "posts", param: "liste", mots: "posts publications reseaux" },
  { nom: "Statistiques", page: "stats", mots: "stats statistiques abonnes reseaux" },
  { nom: "Finances", page: "compta", param: "synthese", mots: "finances compta tresorerie resultat vue d'ensemble" },
  { nom: "Banque", page: "compta", param: "banque", mots: "banque compte solde qonto" },
  { nom: "À recevoir", page: "compta", param: "recevoir", mots: "a recevoir encaisser versements" },
  { nom: "Dépenses", page: "compta", param: "depenses", mots: "depenses achats frais" },
  { nom: "Charges fixes", page: "compta", param: "charges", mots: "charges fixes abonnements loyer" },
  { nom: "Rapports & URSSAF", page: "compta", param: "rapports", mots: "rapports urssaf declaration" },
  { nom: "Documents", page: "documents", mots: "documents fichiers contrats" },
  { nom: "Connexions", page: "connexions", mots: "connexions shopify instagram tiktok integrations" },
  { nom: "Équipe et accès", page: "equipe", mots: "equipe membres codes droits" },
  { nom: "Réglages", page: "reglages", mots: "reglages parametres entreprise compte" },
];

export const GROUPES_RECHERCHE = [
  "Actions",
  "clients",
  "ventes",
  "finances",
  "agenda",
  "taches",
  "reseaux",
  "chat",
  "mails",
  "pages",
  "documents",
];

export const ATTENTE_LECTURES_MS = 180;
export const ATTENTE_MAILS_SERVEUR_MS = 450;
export const LONGUEUR_MIN_LECTURE = 2;

/**
 * The `ilike` pattern of a query, safe inside the service's `or=(…)` filter: every character that the
 * pattern or the filter grammar gives a meaning to (wildcards, separators, brackets, quotes and the
 * escape character) becomes a space.
 */
export function motifRecherche(requete: string): string {
  return `%${requete.replace(/[%_,()*"\\]/g, " ")}%`;
}

/** The `or` filter matching the pattern on each column. */
export function filtreOu(colonnes: string[], motif: string): string {
  return colonnes.map((c) => `${c}.ilike.${motif}`).join(",");
}

/** Whether a row's listed fields, the empty ones left out and joined by spaces, hold the query. */
export function correspond(q: string, champs: unknown[]): boolean {
  const texte = champs
    .filter((c) => c !== null && c !== undefined && c !== "")
    .map(String)
    .join(" ");
  return sansAccents(texte).includes(q);
}

export function actionsProposees(requete: string, visible: (page: string) => boolean): ActionRapide[] {
  const q = sansAccents(requete);
  return ACTIONS_RAPIDES.filter((a) => visible(a.page) && (!q || sansAccents(`${a.nom} ${a.mots}`).includes(q))).slice(0, 4);
}

export function pagesProposees(requete: string, visible: (page: string) => boolean): PageRecherche[] {
  const q = sansAccents(requete);
  return PAGES_RECHERCHE.filter((p) => visible(p.page) && (!q || sansAccents(`${p.nom} ${p.mots}`).includes(q))).slice(0, q ? 4 : 6);
}

/** Sorts results by group order, keeping their order within a group. */
export function trierParGroupe<T extends { groupe: string }>(resultats: T[]): T[] {
  const rang = (g: string) => {
    const i = GROUPES_RECHERCHE.indexOf(g);
    return i < 0 ? GROUPES_RECHERCHE.length : i;
  };
  return resultats
    .map((r, i) => ({ r, i }))
    .sort((a, b) => rang(a.r.groupe) - rang(b.r.groupe) || a.i - b.i)
    .map(({ r }) => r);
}
