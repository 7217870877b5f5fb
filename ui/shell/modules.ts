// The firm's modules, the member's rights and the one rule that combines them for a page.
import { modifier } from "../donnees";

export interface Module {
  id: string;
  nom: string;
  description: string;
  icone: string;
  pages: string[];
}

export const MODULES: Module[] = [
  {
    id: "planning",
    nom: "Planning",
    description: "L'emploi du temps de l'équipe : publications, rendez-vous, tournages, échéances.",
    icone: "planning",
    pages: ["planning"],
  },
  {
    id: "rdv",
    nom: "Rendez-vous clients",
    description: "Prestations, créneaux libres selon tes horaires, rappels aux clients avec confirmation.",
    icone: "horloge",
    pages: ["rdv", "rappels"],
  },
  { id: "taches", nom: "Tâches", description: "Qui fait quoi et pour quand, en tableau.", icone: "taches", pages: ["taches"] },
  { id: "chat", nom: "Chat d'équipe", description: "Discuter en direct avec l'équipe, par salons.", icone: "bulle", pages: ["chat"] },
  {
    id: "pages",
    nom: "Pages",
    description: "Le wiki de l'entreprise, façon Notion : procédures, notes, idées.",
    icone: "page",
    pages: ["pages"],
  },
  {
    id: "mails",
    nom: "Mails",
    description: "La boîte mail de l'entreprise, et l'envoi des factures avec le PDF.",
    icone: "envoyer",
    pages: ["mails"],
  },
  {
    id: "contacts",
    nom: "Contacts",
    description: "Clients, fournisseurs, partenaires (et les clients de la boutique).",
    icone: "contacts",
    pages: ["contacts"],
  },
  {
    id: "produits",
    nom: "Produits & stock",
    description: "Catalogue, prix, stock et alertes ; articles de la boutique en ligne.",
    icone: "posts",
    pages: ["produits"],
  },
  {
    id: "compta",
    nom: "Compta & factures",
    description: "Factures, devis, dépenses, à recevoir, rapports du mois, URSSAF.",
    icone: "compta",
    pages: ["compta"],
  },
  {
    id: "posts",
    nom: "Posts",
    description: "Générer les posts réseaux avec l'IA de Vestrio, les valider et les programmer.",
    icone: "creer",
    pages: ["creer", "posts", "skills"],
  },
  { id: "stats", nom: "Stats", description: "Réseaux, boutique en ligne (et l'app pour brenmoor.).", icone: "stats", pages: ["stats"] },
  {
    id: "documents",
    nom: "Documents",
    description: "Contrats, assurances, Kbis, photos… avec rappels d'expiration.",
    icone: "dossier",
    pages: ["documents"],
  },
  { id: "caisse", nom: "Caisse", description: "Encaisser sur place, tickets et clôtures de caisse.", icone: "sac", pages: ["caisse"] },
  {
    id: "affaires",
    nom: "Suivi commercial",
    description: "Affaires en cours, étapes jusqu'à la signature, prochaines actions et devis reliés.",
    icone: "affaires",
    pages: ["affaires"],
  },
  {
    id: "fidelite",
    nom: "Fidélité",
    description: "Carte de fidélité, demandes d'avis Google et rappels aux clients qui ne reviennent plus.",
    icone: "coeur",
    pages: ["fidelite"],
  },
  {
    id: "recues",
    nom: "Factures reçues",
    description: "Les factures de tes fournisseurs (PDF, Factur-X, XML) : vérifier, valider dans la compta, payer.",
    icone: "boite",
    pages: ["recues"],
  },
  {
    id: "achats",
    nom: "Achats",
    description: "Fournisseurs, bons de commande, réception du stock et marges.",
    icone: "sac",
    pages: ["achats"],
  },
  {
    id: "temps",
    nom: "Temps & congés",
    description: "Pointage, planning des horaires, congés et éléments de paie pour le comptable.",
    icone: "horloge",
    pages: ["temps"],
  },
  {
    id: "signatures",
    nom: "Signatures",
    description: "Faire signer devis et contrats en ligne ; facture électronique.",
    icone: "crayon",
    pages: ["signatures"],
  },
  {
    id: "frais",
    nom: "Notes de frais",
    description: "Chacun déclare ses dépenses et ses trajets en voiture ; l'admin valide et rembourse.",
    icone: "portefeuille",
    pages: ["frais"],
  },
  {
    id: "connexions",
    nom: "Connexions",
    description: "Brancher Instagram, TikTok, Shopify, Impact…",
    icone: "lien",
    pages: ["connexions"],
  },
];

export const IDS_MODULES: string[] = MODULES.map((m) => m.id);

/** Firms whose members may use the creation engine's pages. */
export const ENTREPRISES_CREATION: string[] = ["brenmoor", "pelvarin"];

const HORS_DEFAUT = ["rdv", "produits"];

interface FirmeModules {
  slug?: string | null;
  modules?: unknown;
}

export function modulesParDefaut(entreprise: FirmeModules | null | undefined): string[] {
  if (entreprise?.slug === "pelvarin") return [...IDS_MODULES];
  return IDS_MODULES.filter((id) => !HORS_DEFAUT.includes(id));
}

export function modulesEntreprise(entreprise: FirmeModules | null | undefined): string[] {
  const liste = entreprise?.modules;
  if (Array.isArray(liste) && liste.length > 0) return liste.filter((id): id is string => IDS_MODULES.includes(id as string));
  return modulesParDefaut(entreprise);
}

export function creationPermise(entreprise: FirmeModules | null | undefined): boolean {
  return ENTREPRISES_CREATION.includes(entreprise?.slug ?? "");
}

let droitsCourants: string[] | null = null;

/** Sets the signed-in member's rights for the whole interface: null means every module. */
export function fixerDroits(droits: string[] | null): void {
  droitsCourants = droits;
}

export function aLeDroit(module: string): boolean {
  return droitsCourants === null || droitsCourants.includes(module);
}

/** The rights the main screen gives `fixerDroits` for the signed-in user's row among the members. */
export function droitsDuMembre(
  membres: { user_id: string; role: string; droits: string[] | null }[],
  userId: string | null | undefined,
): string[] | null {
  const moi = membres.find((m) => m.user_id === userId);
  if (!moi || moi.role === "admin") return null;
  return moi.droits ?? null;
}

export function moduleDeLaPage(page: string): Module | undefined {
  return MODULES.find((m) => m.pages.includes(page));
}

export function pageVisible(entreprise: FirmeModules | null | undefined, page: string): boolean {
  if ((page === "creer" || page === "skills") && !creationPermise(entreprise)) return false;
  const module = moduleDeLaPage(page);
  if (!module) return true;
  if (!aLeDroit(module.id)) return false;
  return modulesEntreprise(entreprise).includes(module.id);
}

/** Switches the firm's modules for the whole team (admins only, the service checks). */
export const ecrireModules = (entrepriseId: string, modules: string[]) => modifier("entreprises", entrepriseId, { modules });
