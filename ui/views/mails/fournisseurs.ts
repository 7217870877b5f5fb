// The mailbox presets of the connection form, and the preset for a provider type.

export interface Fournisseur {
  id: string;
  nom: string;
  imap_hote: string;
  imap_port: number;
  smtp_hote: string;
  smtp_port: number;
  aide: string;
  lien: string | null;
}

export const FOURNISSEURS: Fournisseur[] = [
  {
    id: "icloud",
    nom: "iCloud",
    imap_hote: "imap.mail.me.com",
    imap_port: 993,
    smtp_hote: "smtp.mail.me.com",
    smtp_port: 587,
    aide: "Sur appleid.apple.com › Connexion et sécurité › Mots de passe pour app › « + ».",
    lien: "https://appleid.apple.com/account/manage",
  },
  {
    id: "gmail",
    nom: "Gmail / Google Workspace",
    imap_hote: "imap.gmail.com",
    imap_port: 993,
    smtp_hote: "smtp.gmail.com",
    smtp_port: 465,
    aide: "Il faut la validation en deux étapes. Puis myaccount.google.com › Sécurité › Mots de passe des applications.",
    lien: "https://myaccount.google.com/apppasswords",
  },
  {
    id: "ovh",
    nom: "OVH (e-mail pro)",
    imap_hote: "pro1.mail.ovh.net",
    imap_port: 993,
    smtp_hote: "pro1.mail.ovh.net",
    smtp_port: 465,
    aide: "Le mot de passe de l'adresse e-mail (celui de l'espace client OVH › E-mails).",
    lien: null,
  },
  {
    id: "ionos",
    nom: "IONOS",
    imap_hote: "imap.ionos.fr",
    imap_port: 993,
    smtp_hote: "smtp.ionos.fr",
    smtp_port: 465,
    aide: "Le mot de passe de la boîte (espace client IONOS › E-mail).",
    lien: null,
  },
  {
    id: "orange",
    nom: "Orange",
    imap_hote: "imap.orange.fr",
    imap_port: 993,
    smtp_hote: "smtp.orange.fr",
    smtp_port: 465,
    aide: "Le mot de passe de ta messagerie Orange.",
    lien: null,
  },
  {
    id: "free",
    nom: "Free",
    imap_hote: "imap.free.fr",
    imap_port: 993,
    smtp_hote: "smtp.free.fr",
    smtp_port: 465,
    aide: "Active d'abord l'accès IMAP dans les réglages du webmail Free.",
    lien: null,
  },
  {
    id: "autre",
    nom: "Autre",
    imap_hote: "",
    imap_port: 993,
    smtp_hote: "",
    smtp_port: 465,
    aide: "Les adresses des serveurs sont dans l'aide de ton hébergeur mail.",
    lien: null,
  },
];

const AUTRE = FOURNISSEURS[FOURNISSEURS.length - 1];

export function fournisseurDe(type?: string | null): Fournisseur {
  if (type === "outlook") {
    return { ...AUTRE, imap_hote: "outlook.office365.com", imap_port: 993, smtp_hote: "smtp.office365.com", smtp_port: 587 };
  }
  if (type === "imap") return AUTRE;
  return FOURNISSEURS.find((f) => f.id === type) ?? FOURNISSEURS[0];
}

/** A typed port: a number from 1 to 65535, else the default. */
export function portSaisi(texte: string, defaut: number): number {
  const n = Number(texte.trim());
  return Number.isInteger(n) && n > 0 && n <= 65535 ? n : defaut;
}
