// The outside services a firm can connect, in the order the connections page lists them, and the
// categories that sort them.

export type CategorieConnexion = "une" | "boutique" | "paiements" | "banque" | "mails" | "agenda" | "reseaux" | "pages" | "autres";

export interface ServiceConnexion {
  id: string;
  nom: string;
  /** What the service brings, shown as the card's hint. */
  quoi: string;
  /** Where its figures arrive in Vestrio. */
  pour: string;
  categorie: Exclude<CategorieConnexion, "une">;
  /** `bientot` marks a service announced but not open yet; `manuel` one whose figures are typed by hand. */
  dispo: "oui" | "bientot" | "manuel";
  /** Shown only to the firm of this slug. */
  seulement?: string;
  note?: string;
  /** The tile's colour for a service without its own artwork. */
  couleur?: string;
  /** Where to go once connected. */
  apres?: { page: string; param?: string; libelle: string };
}

const VENTES = { page: "compta", param: "ventes", libelle: "Voir les ventes" };

export const CATALOGUE_CONNEXIONS: readonly ServiceConnexion[] = [
  {
    id: "app_brenmoor",
    nom: "App brenmoor.",
    quoi: "Les chiffres de l'app : qui est connecté en direct, actifs, inscriptions, notes, posts, et les ventes Brenmoor+.",
    pour: "Stats + Compta",
    categorie: "autres",
    dispo: "oui",
    seulement: "brenmoor",
  },
  {
    id: "meta",
    nom: "Instagram & Facebook",
    quoi: "Abonnés, comptes touchés, vues, j'aime, partages et enregistrements, chaque heure.",
    pour: "Stats réseaux",
    categorie: "reseaux",
    dispo: "oui",
  },
  {
    id: "shopify",
    nom: "Boutique Shopify",
    quoi:
      "Colle le lien de ta boutique : tes articles arrivent dans Produits. Avec la clé " +
      "(facultatif) : commandes dans la compta, stats de la boutique, clients dans Contacts.",
    pour: "Produits + Compta + Stats + Contacts",
    categorie: "boutique",
    dispo: "oui",
  },
  {
    id: "impact",
    nom: "Impact (Ticketmaster)",
    quoi: "Les commissions sur les billets vendus via tes liens partenaires.",
    pour: "Compta",
    categorie: "paiements",
    dispo: "oui",
    seulement: "brenmoor",
  },
  {
    id: "tiktok",
    nom: "TikTok",
    quoi: "Abonnés, vues, j'aime, commentaires et partages de tes dernières vidéos, chaque heure.",
    pour: "Stats réseaux",
    categorie: "reseaux",
    dispo: "oui",
  },
  {
    id: "x",
    nom: "X (Twitter)",
    quoi: "Abonnés et vues des posts.",
    pour: "Stats réseaux",
    categorie: "reseaux",
    dispo: "manuel",
    note: "L'accès aux chiffres de X est payant (à partir d'environ 200 $ par mois). Relevés à la main dans Stats.",
  },
  {
    id: "stripe",
    nom: "Stripe",
    quoi: "Les paiements en ligne et les remboursements, avec les frais Stripe, chaque heure.",
    pour: "Ventes",
    categorie: "paiements",
    dispo: "oui",
    apres: VENTES,
  },
  {
    id: "sumup",
    nom: "SumUp / terminal CB",
    quoi: "Les paiements par carte encaissés en boutique ou au salon, chaque heure.",
    pour: "Ventes",
    categorie: "paiements",
    dispo: "oui",
    apres: VENTES,
  },
  {
    id: "qonto",
    nom: "Qonto (banque)",
    quoi: "Les mouvements et le solde du compte pro, pour rapprocher factures et dépenses.",
    pour: "Finances › Banque",
    categorie: "banque",
    dispo: "oui",
    apres: { page: "compta", param: "banque", libelle: "Voir la banque" },
  },
  {
    id: "google_agenda",
    nom: "Google Agenda",
    quoi: "Les événements de ton agenda Google dans le Planning, mis à jour chaque heure.",
    pour: "Planning",
    categorie: "agenda",
    dispo: "oui",
    apres: { page: "planning", libelle: "Voir le planning" },
  },
  {
    id: "mail_gmail",
    nom: "Gmail",
    quoi: "Les mails de ta boîte Gmail ou Google Workspace dans Mails, et tu réponds depuis Vestrio.",
    pour: "Mails",
    categorie: "mails",
    dispo: "oui",
  },
  {
    id: "mail_outlook",
    nom: "Outlook",
    quoi: "Les mails de ta boîte Outlook ou Microsoft 365 dans Mails, et tu réponds depuis Vestrio.",
    pour: "Mails",
    categorie: "mails",
    dispo: "oui",
  },
  {
    id: "mail_icloud",
    nom: "iCloud Mail",
    quoi: "Les mails de ta boîte iCloud dans Mails, et tu réponds depuis Vestrio.",
    pour: "Mails",
    categorie: "mails",
    dispo: "oui",
  },
  {
    id: "mail_imap",
    nom: "Autre boîte (IMAP)",
    quoi: "N'importe quelle autre boîte mail (OVH, IONOS, Orange, Free, ton hébergeur…) dans Mails.",
    pour: "Mails",
    categorie: "mails",
    dispo: "oui",
  },
  {
    id: "notion",
    nom: "Notion",
    quoi: "Les pages Notion que tu partages avec Vestrio, importées dans Pages.",
    pour: "Pages",
    categorie: "pages",
    dispo: "oui",
    apres: { page: "pages", libelle: "Voir les pages" },
  },
];

export const CATEGORIES_CONNEXIONS: readonly { id: CategorieConnexion; nom: string }[] = [
  { id: "une", nom: "À la une" },
  { id: "boutique", nom: "Boutique en ligne" },
  { id: "paiements", nom: "Paiements" },
  { id: "banque", nom: "Banque" },
  { id: "mails", nom: "Mails" },
  { id: "agenda", nom: "Agenda" },
  { id: "reseaux", nom: "Réseaux sociaux" },
  { id: "pages", nom: "Notes & pages" },
  { id: "autres", nom: "Autres" },
];

export const estBoiteMail = (service: Pick<ServiceConnexion, "id">) => service.id.startsWith("mail_");

/** The services a firm sees: those meant for every firm, and those kept for its own slug. */
export const servicesVisibles = (slug: string | null | undefined): ServiceConnexion[] =>
  CATALOGUE_CONNEXIONS.filter((s) => !s.seulement || s.seulement === slug);
