// The texts of the connection dialog: the key forms of the services connected by typed keys, the
// steps of the shop's key and of the firm's own Meta and TikTok apps, and the done texts.
import { ADRESSE_SERVICE } from "../../../parametres";

export interface ChampCle {
  cle: string;
  label: string;
  placeholder?: string;
  aide?: string;
  secret?: boolean;
}

export interface FormulaireCles {
  titre: string;
  etapes: string[];
  /** The button's name; it opens `adresse`, the provider's page, in the browser. */
  lien: string;
  adresse: string;
  champs: ChampCle[];
  note?: string;
  attente: string;
  fait: (n: number) => string;
}

// The providers' addresses and key prefixes quoted in the steps and placeholders.
export const PREFIXE_STRIPE = "rk_live_";
export const PREFIXE_SUMUP = "sup_sk_";
export const PREFIXE_NOTION = "ntn_";
export const PREFIXE_SHOPIFY = "shpat_";
export const EXEMPLE_BOUTIQUE = "ma-boutique.fr";
const SITE_SUMUP = "me.sumup.com";
const SITE_QONTO = "app.qonto.com";
const SITE_IMPACT = "app.impact.com";
const TABLEAU_SHOPIFY = "dev.shopify.com/dashboard";
export const SITE_META = "developers.facebook.com";
export const SITE_TIKTOK = "developers.tiktok.com";

export const RETOUR_META = `${ADRESSE_SERVICE}/functions/v1/connexions?meta_retour=1`;
export const RETOUR_TIKTOK = `${ADRESSE_SERVICE}/functions/v1/connexions/tiktok`;

const RESTE_SUR_LE_SERVEUR = "Elle reste sur le serveur, jamais affichée à l'équipe.";

/** A text where "(s)" takes an "s" when n is more than 1. */
export const accorde = (n: number, texte: string) => `${n} ${texte.replace(/\(s\)/g, n > 1 ? "s" : "")}`;

export const FORMULAIRES_CLES: Record<string, FormulaireCles> = {
  stripe: {
    titre: "Créer une clé Stripe en lecture seule (2 minutes)",
    etapes: [
      "Dans Stripe : Développeurs › Clés API (bouton ci-dessous).",
      "« Créer une clé limitée », nom : Vestrio. Mets « Lecture » sur Solde (Balance) et sur " +
        "Paiements (Charges), laisse le reste sur « Aucun ».",
      `Crée la clé et colle-la ici. Elle commence par ${PREFIXE_STRIPE}.`,
    ],
    lien: "Ouvrir les clés API Stripe",
    adresse: "https://dashboard.stripe.com/apikeys",
    champs: [{ cle: "cle", label: "Clé limitée Stripe", placeholder: `${PREFIXE_STRIPE}…`, aide: RESTE_SUR_LE_SERVEUR, secret: true }],
    attente: "On vérifie la clé et on importe les paiements des 13 derniers mois…",
    fait: (n) =>
      accorde(
        n,
        "paiement(s) et remboursement(s) importé(s) sur les 13 derniers mois. Les virements vers ta " +
          "banque ne comptent pas comme des ventes.",
      ),
  },
  sumup: {
    titre: "Créer une clé SumUp (2 minutes)",
    etapes: [
      `Connecte-toi sur ${SITE_SUMUP} (bouton ci-dessous).`,
      "Réglages › Pour les développeurs › Clés API › « Créer une clé », nom : Vestrio.",
      `Colle la clé secrète ici. Elle commence par ${PREFIXE_SUMUP}.`,
    ],
    lien: "Ouvrir SumUp",
    adresse: `https://${SITE_SUMUP}/`,
    champs: [{ cle: "cle", label: "Clé API SumUp", placeholder: `${PREFIXE_SUMUP}…`, aide: RESTE_SUR_LE_SERVEUR, secret: true }],
    note: "SumUp ne donne pas sa commission dans l'historique : chaque vente arrive pour le montant payé par le client.",
    attente: "On vérifie la clé et on importe les paiements par carte des 13 derniers mois…",
    fait: (n) => accorde(n, "paiement(s) par carte importé(s) sur les 13 derniers mois."),
  },
  qonto: {
    titre: "Récupérer ta clé Qonto (2 minutes)",
    etapes: [
      `Connecte-toi sur ${SITE_QONTO} (bouton ci-dessous) avec un compte propriétaire ou admin.`,
      "Paramètres › Intégrations et partenaires › « Clé API ».",
      "Copie l'« Identifiant » et la « Clé secrète » dans les cases ci-dessous.",
    ],
    lien: "Ouvrir Qonto",
    adresse: `https://${SITE_QONTO}/`,
    champs: [
      { cle: "login", label: "Identifiant", placeholder: "mon-entreprise-1234" },
      { cle: "cle", label: "Clé secrète", secret: true },
    ],
    note: "Lecture seule : Vestrio voit les mouvements et le solde, il ne peut faire aucun virement.",
    attente: "On vérifie avec Qonto et on importe les mouvements des 13 derniers mois…",
    fait: (n) => accorde(n, "mouvement(s) importé(s) sur les 13 derniers mois, prêt(s) à rapprocher dans Finances › Banque."),
  },
  google_agenda: {
    titre: "Copier l'adresse secrète de ton agenda (1 minute)",
    etapes: [
      "Ouvre Google Agenda sur ordinateur › roue en haut à droite › Paramètres (bouton ci-dessous).",
      "À gauche, sous « Paramètres de mes agendas », clique sur ton agenda › « Intégrer l'agenda ».",
      "Copie l'« Adresse secrète au format iCal » (elle finit par basic.ics) et colle-la ici.",
    ],
    lien: "Ouvrir les paramètres Google Agenda",
    adresse: "https://calendar.google.com/calendar/r/settings",
    champs: [
      {
        cle: "lien",
        label: "Adresse secrète au format iCal",
        secret: true,
        placeholder: "https://calendar.google.com/calendar/ical/toi%40gmail.com/private-0123abcd/basic.ics",
        aide: "Garde-la pour toi : elle donne accès à ton agenda.",
      },
    ],
    note:
      "Lecture seule : les événements de Google arrivent dans le Planning chaque heure, mais ce " +
      "que tu crées dans Vestrio ne part pas dans Google.",
    attente: "On lit ton agenda Google…",
    fait: (n) => accorde(n, "événement(s) dans le Planning. Les nouveautés de Google arrivent chaque heure."),
  },
  notion: {
    titre: "Brancher Notion (3 minutes)",
    etapes: [
      "Ouvre les intégrations Notion (bouton ci-dessous) › « Nouvelle intégration » › type Interne, nom : Vestrio, ton espace de travail.",
      `Copie le « Secret d'intégration interne » et colle-le ici. Il commence par ${PREFIXE_NOTION}.`,
      "Dans Notion, sur chaque page à importer : « ⋯ » en haut à droite › Connexions › ajoute Vestrio. Ses sous-pages suivent.",
    ],
    lien: "Ouvrir les intégrations Notion",
    adresse: "https://www.notion.so/my-integrations",
    champs: [
      {
        cle: "cle",
        label: "Secret d'intégration interne",
        placeholder: `${PREFIXE_NOTION}…`,
        aide: "Il reste sur le serveur, jamais affiché à l'équipe.",
        secret: true,
      },
    ],
    note: "Les pages arrivent dans Pages (200 au plus). Une page que tu modifies dans Vestrio n'est plus remplacée par sa version Notion.",
    attente: "On vérifie le jeton et on importe les pages partagées…",
    fait: (n) =>
      n === 0
        ? "Aucune page partagée pour l'instant : dans Notion, ajoute Vestrio à tes pages (« ⋯ » › " +
          "Connexions), puis « Synchroniser maintenant »."
        : accorde(n, "page(s) importée(s) dans Pages."),
  },
};

export const ETAPES_SHOPIFY = [
  `Dans l'admin Shopify, clique sur le nom de ta boutique en haut à droite › « Dev Dashboard » (ou va sur ${TABLEAU_SHOPIFY}).`,
  "« Créer une appli », nom : Vestrio. Dans sa version, coche les accès read_orders, " +
    "read_products et read_customers, puis publie la version.",
  "Installe l'appli sur ta boutique, puis ouvre l'appli › « Settings » : copie le « Client ID » et le « Client secret » ici.",
];

export const ETAPES_IMPACT = [
  `Connecte-toi sur ${SITE_IMPACT}.`,
  "Roue des réglages (en haut à droite) › « API ».",
  "Copie l'« Account SID » et l'« Auth Token » (bouton œil pour l'afficher) dans les cases ci-dessous.",
];

/** The steps of a firm's own app; the return address is shown after the step of index `apresRetour`. */
export interface EtapesApp {
  etapes: string[];
  apresRetour: number;
}

export const ETAPES_META: EtapesApp = {
  etapes: [
    `Ouvre ${SITE_META} (bouton ci-dessous) avec ton compte Facebook › « Mes apps » › « Créer une app ».`,
    "Choisis « Autre » puis le type « Entreprise ». Nom : Vestrio. Valide.",
    "Dans l'app : « Ajouter un produit » › « Connexion Facebook pour les entreprises » › " +
      "Paramètres. Dans « URI de redirection OAuth valides », colle cette adresse et enregistre :",
    "Menu « Paramètres de l'app » › « Général » : copie l'« ID de l'app » et la « Clé secrète » " +
      "(bouton Afficher) dans les cases ci-dessous.",
  ],
  apresRetour: 2,
};

export const ETAPES_TIKTOK: EtapesApp = {
  etapes: [
    `Sur ${SITE_TIKTOK} (bouton ci-dessous), connecte-toi avec ton compte TikTok › « Manage apps » › « Connect an app » › nom : Vestrio.`,
    "Dans l'app : « Add products » › ajoute « Login Kit ». Dans les scopes, coche " +
      "user.info.basic, user.info.profile, user.info.stats et video.list.",
    "Dans Login Kit › « Redirect URI » (Web), colle cette adresse :",
    "Active le mode « Sandbox » et ajoute ton compte TikTok dans « Target users » (tes comptes " +
      "à toi, pas besoin d'attendre la validation de TikTok).",
    "En haut de l'app, copie la « Client key » et le « Client secret » dans les cases ci-dessous.",
  ],
  apresRetour: 2,
};

/** What a shop connection brought: its articles, and the orders and customers when it has its key. */
export function texteShopify(compte: string, articles: number, avecCle: boolean): string {
  const suite = avecCle
    ? ", avec les commandes, les clients et le stock exact"
    : ". Ajoute la clé (facultatif) pour avoir aussi les commandes et les clients";
  return `${compte} · ${articles} article${articles > 1 ? "s" : ""} dans Produits & stock${suite}.`;
}

export const texteImpact = (compte: string, n: number) =>
  `${compte} · ${accorde(n, "commission(s) importée(s) sur les 12 derniers mois.")}`;

export const texteSynchro = (n: number) => `À jour : ${accorde(n, "ligne(s) vérifiée(s).")}`;
