// The settings page's rules without a screen: its tabs, the firm's activities and network accounts,
// the copy of the firm and what is saved of it (and what keeps it from being saved), the invoicing
// fields typed as text, the logo's path and content, the module list, and what deleting the account
// does to each firm.
import { refusSiret } from "../../ventes/identifiantsEntreprise";
import type { Adhesion } from "../../donnees/lignes";

export type IdOnglet = "entreprise" | "factures" | "modules" | "compte" | "app";

export const ONGLETS: { id: IdOnglet; nom: string; admin: boolean }[] = [
  { id: "entreprise", nom: "Entreprise", admin: true },
  { id: "factures", nom: "Factures & compta", admin: true },
  { id: "modules", nom: "Modules", admin: true },
  { id: "compte", nom: "Mon compte", admin: false },
  { id: "app", nom: "IA & cet ordinateur", admin: false },
];

export function ongletsVisibles(admin: boolean) {
  return ONGLETS.filter((o) => admin || !o.admin);
}

/** The tab shown on opening: the one asked for when the user may see it, else the first of his. */
export function ongletInitial(admin: boolean, demande: string | null): IdOnglet {
  const visibles = ongletsVisibles(admin);
  return visibles.find((o) => o.id === demande)?.id ?? (admin ? "entreprise" : "compte");
}

export function ongletPermis(admin: boolean, id: unknown): id is IdOnglet {
  return ongletsVisibles(admin).some((o) => o.id === id);
}

export type CleLien = "site" | "boutique" | "adresse" | "appli";

export interface Activite {
  id: string;
  nom: string;
  sous: string;
  lien?: CleLien;
  aide?: string;
}

export const ACTIVITES: Activite[] = [
  { id: "site", nom: "Un site web", sous: "Vitrine, blog, réservation", lien: "site", aide: "https://www.exemple.fr" },
  {
    id: "boutique",
    nom: "Une boutique en ligne",
    sous: "Shopify, WooCommerce, Etsy…",
    lien: "boutique",
    aide: "https://boutique.exemple.fr",
  },
  { id: "magasin", nom: "Un magasin ou un salon", sous: "Accueil de clients sur place", lien: "adresse", aide: "Adresse" },
  { id: "services", nom: "Des services", sous: "Prestations, rendez-vous, devis" },
  { id: "reseaux", nom: "Des réseaux sociaux", sous: "Instagram, TikTok, Facebook…" },
  { id: "appli", nom: "Une application", sous: "App Store, Google Play", lien: "appli", aide: "Lien de l'app" },
  { id: "evenements", nom: "Des événements", sous: "Concerts, ateliers, billetterie" },
  { id: "restauration", nom: "Un restaurant, bar ou café", sous: "Service en salle, à emporter, réservations" },
];

export const COMPTES_RESEAUX: { id: string; nom: string }[] = [
  { id: "instagram", nom: "Instagram" },
  { id: "facebook", nom: "Facebook" },
  { id: "tiktok", nom: "TikTok" },
  { id: "x", nom: "X" },
];

export const COULEURS_PROFIL = ["#38B6FF", "#E2263B", "#22C55E", "#F59E0B", "#8B5CF6", "#EC4899", "#14B8A6", "#64748B"];

export const AMBIANCES = {
  clair: { mode: "clair", fond: "#FAFAF9", surface: "#FFFFFF", texte: "#18181B" },
  sombre: { mode: "sombre", fond: "#08090B", surface: "#111317", texte: "#F2F3F5" },
} as const;

/** The firm's fields this page edits and saves with one button (the modules are saved apart, at once). */
export const CHAMPS_ENTREPRISE = [
  "nom",
  "description",
  "logo_url",
  "logo_sombre_url",
  "theme",
  "activites",
  "site",
  "liens",
  "reseaux",
  "raison_sociale",
  "siret",
  "email",
  "telephone",
  "iban",
  "adresse",
  "tva_applicable",
  "tva_numero",
  "ape",
  "urssaf_taux",
  "prefixe_facture",
  "prefixe_devis",
  "delai_paiement",
  "immatriculation",
  "mentions",
];

/** The fields of the copy that the save sends: never the key, the slug, the modules nor what only the server writes. */
export function champsAEnregistrer(copie: Record<string, unknown>): Record<string, unknown> {
  return Object.fromEntries(CHAMPS_ENTREPRISE.filter((cle) => cle in copie).map((cle) => [cle, copie[cle]]));
}

export const NOM_MANQUANT = "Donne un nom à ton entreprise.";

type Identite = { nom?: unknown; siret?: unknown };

/** The refusal of the SIRET typed since the last save, or null (a number saved before stays as it is). */
export function refusSiretTape(copie: Identite, sauvee: Identite | null): string | null {
  return copie.siret === sauvee?.siret ? null : refusSiret(copie.siret);
}

/** Why the copy cannot be saved, or null: the firm needs a name, and a SIRET typed must be one. */
export function refusCopie(copie: Identite, sauvee: Identite | null): string | null {
  if (String(copie.nom ?? "").trim() === "") return NOM_MANQUANT;
  return refusSiretTape(copie, sauvee);
}

/** Whether the copy differs from the last saved or loaded version, compared as JSON text. */
export function copieModifiee(copie: unknown, sauvee: unknown): boolean {
  return JSON.stringify(copie) !== JSON.stringify(sauvee);
}

/** "Taux URSSAF (%)" as saved: empty gives null, else the number, a comma taken as decimal point. */
export function lireTauxUrssaf(texte: string): number | null {
  const net = texte.trim().replace(",", ".");
  if (net === "") return null;
  const n = Number(net);
  return Number.isFinite(n) ? n : null;
}

/** The rate's field as kept while typing: digits and one decimal separator. */
export function texteTaux(texte: string): string {
  const net = texte.replace(/[^\d,.]/g, "");
  const separateur = net.search(/[,.]/);
  return separateur < 0 ? net : net.slice(0, separateur + 1) + net.slice(separateur + 1).replace(/[,.]/g, "");
}

/** "Délai de paiement (jours)" as typed: digits only; an empty field gives 0. */
export function lireDelai(texte: string): number {
  const chiffres = texte.replace(/\D/g, "");
  return chiffres === "" ? 0 : Number(chiffres);
}

/** The delay shown in its field: 30 when unset. */
export function delaiAffiche(valeur: unknown): string {
  return valeur === null || valeur === undefined ? "30" : String(valeur);
}

export const EXTENSIONS_LOGO = ["png", "jpg", "jpeg", "svg", "webp"];
export const PAS_UNE_IMAGE = "Ce fichier n'est pas une image : choisis un PNG, un JPG, un SVG ou un WebP.";

/** Where a logo is stored: "<firm id>/logo-<ms>.<ext>", with "-sombre" before the extension for the dark one. */
export function cheminLogo(entreprise: string, maintenant: number, extension: string, sombre: boolean): string {
  return `${entreprise}/logo-${maintenant}${sombre ? "-sombre" : ""}.${extension}`;
}

const commencePar = (octets: Uint8Array, debut: number[], decalage = 0) => debut.every((o, i) => octets[decalage + i] === o);
const ascii = (texte: string) => [...texte].map((c) => c.charCodeAt(0));

/** Whether the bytes are a picture of the logo's formats whose content matches the extension. */
export function estImage(octets: Uint8Array, extension: string): boolean {
  switch (extension) {
    case "png":
      return commencePar(octets, [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    case "jpg":
    case "jpeg":
      return commencePar(octets, [0xff, 0xd8, 0xff]);
    case "webp":
      return commencePar(octets, ascii("RIFF")) && commencePar(octets, ascii("WEBP"), 8);
    case "svg": {
      const debut = new TextDecoder("utf-8", { fatal: false }).decode(octets.subarray(0, 4096)).replace(/^\uFEFF/, "");
      const sansPrologue = debut.replace(/^\s*(<\?xml[^>]*\?>\s*)?(<!--[\s\S]*?-->\s*)*(<!DOCTYPE[^>]*>\s*)?(<!--[\s\S]*?-->\s*)*/i, "");
      return /^<svg[\s>]/i.test(sansPrologue);
    }
    default:
      return false;
  }
}

/** Turns a module off (out of the list) or on (at the end of the list). */
export function basculerModule(liste: string[], id: string): string[] {
  return liste.includes(id) ? liste.filter((m) => m !== id) : [...liste, id];
}

/** The confirmation field: typed text turned to capitals. */
export const confirmationTapee = (texte: string) => texte.toUpperCase();
export const MOT_CONFIRMATION = "SUPPRIMER";
export const confirmationJuste = (texte: string) => texte.trim() === MOT_CONFIRMATION;

export type SortFirme = "seul" | "quitte" | "bloquee";

/** What deleting the account does to each of the user's firms. */
export function sortsDesFirmes(adhesions: Adhesion[], moi: string): Map<string, SortFirme> {
  const sorts = new Map<string, SortFirme>();
  for (const e of new Set(adhesions.filter((a) => a.user_id === moi).map((a) => a.entreprise_id))) {
    const autres = adhesions.filter((a) => a.entreprise_id === e && a.user_id !== moi);
    const jeSuisAdmin = adhesions.some((a) => a.entreprise_id === e && a.user_id === moi && a.role === "admin");
    if (autres.length === 0) sorts.set(e, "seul");
    else if (jeSuisAdmin && !autres.some((a) => a.role === "admin")) sorts.set(e, "bloquee");
    else sorts.set(e, "quitte");
  }
  return sorts;
}

/** Whether the user is the firm's only admin (other members may exist or not). */
export function seulAdmin(membres: { user_id: string; role: string }[], moi: string | undefined): boolean {
  return membres.some((m) => m.user_id === moi && m.role === "admin") && !membres.some((m) => m.user_id !== moi && m.role === "admin");
}
