// The small rules of an archive: names, stamps, sizes, secret columns, CSV cells and the read-me.

import { texteCompte, virgule } from "../../kit/format";
import { retirerAccents } from "../../kit/texte";

export type Ligne = Record<string, unknown>;

export const LIBELLES_TABLES: Record<string, string> = {
  contacts: "Clients, fournisseurs et partenaires",
  contact_notes: "Notes sur les clients",
  factures: "Factures, devis et avoirs",
  factures_modeles: "Modèles de factures",
  relances: "Relances de factures",
  depenses: "Dépenses",
  charges_fixes: "Charges fixes (abonnements, loyers…)",
  banque_mouvements: "Mouvements bancaires",
  versements_prevus: "Versements attendus",
  versements_recus: "Versements reçus",
  finances_reglages: "Réglages des finances",
  ventes: "Ventes",
  produits: "Produits et prestations",
  produit_variantes: "Variantes de produits",
  mouvements_stock: "Mouvements de stock",
  evenements: "Rendez-vous et agenda",
  reservation_reglages: "Réglages de la réservation en ligne",
  taches: "Tâches",
  tache_commentaires: "Commentaires des tâches",
  posts: "Posts réseaux sociaux",
  publications: "Publications des réseaux (statistiques)",
  stats_posts: "Statistiques des posts",
  stats: "Statistiques",
  stats_app: "Statistiques de l'app",
  audience: "Audience des réseaux",
  generations_posts: "Posts générés",
  demandes_posts: "Demandes de posts",
  clotures_caisse: "Clôtures de caisse",
  caisse_compteurs: "Compteurs de caisse",
  fidelite_reglages: "Réglages de la fidélité",
  fidelite_utilisations: "Récompenses de fidélité utilisées",
  fidelite_envois: "Messages de fidélité envoyés (avis, retour)",
  bons_commande: "Bons de commande (achats)",
  fournisseurs_conditions: "Conditions des fournisseurs",
  temps_salaries: "Salariés (temps de travail)",
  temps_pointages: "Pointages",
  temps_creneaux: "Plannings des salariés",
  temps_absences: "Congés et absences",
  temps_primes: "Primes",
  temps_reglages: "Réglages du temps de travail",
  signatures: "Signatures électroniques",
  documents: "Documents (liste)",
  pages: "Pages et notes",
  tableaux: "Tableaux",
  tableaux_de_bord: "Tableaux de bord",
  chat_salons: "Discussions de l'équipe (salons)",
  chat_messages: "Messages de l'équipe",
  chat_lus: "Messages lus",
  membres: "Équipe",
  invitations: "Invitations envoyées",
  codes_entreprise: "Codes pour rejoindre l'équipe",
  demandes_adhesion: "Demandes pour rejoindre l'équipe",
  journal: "Journal d'activité",
  notifications: "Notifications",
  rapports: "Rapports",
  segments: "Segments de clients",
  connexions: "Connexions (Shopify, réseaux…)",
  sauvegardes: "Historique des sauvegardes",
  affaires: "Affaires (pipeline)",
  affaires_historique: "Historique des affaires",
  affaires_reglages: "Réglages des affaires",
  factures_recues: "Factures reçues",
  recues_reglages: "Réglages des factures reçues",
  rappels_envois: "Rappels de rendez-vous envoyés",
  rappels_reglages: "Réglages des rappels de rendez-vous",
  notes_frais: "Notes de frais",
  frais_reglages: "Réglages des notes de frais",
  tri_mails_reglages: "Réglages du tri des mails",
  tri_mails_curseurs: "Tri des mails (où il en est)",
  tri_mails_journal: "Journal du tri des mails",
};

export function libelleTable(table: string): string {
  return LIBELLES_TABLES[table] ?? table.replace(/_/g, " ");
}

const SECRET = /jeton|secret|token|mot_de_passe|password/i;

/** The row without any column whose name says it holds a secret. */
export function sansSecrets(ligne: Ligne): Ligne {
  return Object.fromEntries(Object.entries(ligne).filter(([cle]) => !SECRET.test(cle)));
}

const COMPRESSES = /\.(jpe?g|png|webp|gif|heic|avif|pdf|zip|mp4|mov|m4v|webm|mp3|m4a|aac|docx|xlsx|pptx)$/i;

export function dejaCompresse(nom: string): boolean {
  return COMPRESSES.test(nom);
}

const deux = (n: number) => String(n).padStart(2, "0");

export function horodatage(d: Date = new Date()): string {
  return `${d.getFullYear()}-${deux(d.getMonth() + 1)}-${deux(d.getDate())}-${deux(d.getHours())}h${deux(d.getMinutes())}`;
}

export function nomSur(texte: string): string {
  const sur = retirerAccents(texte)
    .replace(/[^A-Za-z0-9 _-]/g, "")
    .trim()
    .replace(/\s+/g, "-")
    .slice(0, 40);
  return sur || "client";
}

export function nomSauvegarde(entreprise: { slug: string }, auto: boolean, d: Date = new Date()): string {
  return `${auto ? "Auto-" : "Vestrio-"}${nomSur(entreprise.slug)}-${horodatage(d)}.zip`;
}

export function tailleLisible(n: number): string {
  if (n < 1024) return `${n} o`;
  if (n < 1024 ** 2) return `${Math.round(n / 1024)} Ko`;
  if (n < 1024 ** 3) return `${virgule((n / 1024 ** 2).toFixed(1))} Mo`;
  return `${virgule((n / 1024 ** 3).toFixed(2))} Go`;
}

const DATE_SEULE = /^(\d{4})-(\d{2})-(\d{2})$/;
const DATE_HEURE = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}/;

export function valeurCsv(v: unknown): string {
  if (v === null || v === undefined) return "";
  if (typeof v === "boolean") return v ? "oui" : "non";
  if (typeof v === "number") return String(v).replace(".", ",");
  if (typeof v === "object") return JSON.stringify(v);
  const texte = String(v);
  const jour = DATE_SEULE.exec(texte);
  if (jour) return `${jour[3]}/${jour[2]}/${jour[1]}`;
  if (DATE_HEURE.test(texte)) {
    const d = new Date(texte);
    if (!Number.isNaN(d.getTime()))
      return `${deux(d.getDate())}/${deux(d.getMonth() + 1)}/${d.getFullYear()} ${deux(d.getHours())}:${deux(d.getMinutes())}`;
  }
  return texte;
}

const champ = (t: string) => `"${t.replace(/"/g, '""')}"`;

/** One table as CSV: the union of the rows' keys as header, ";" between quoted cells, CR LF, a BOM. */
export function csvTable(lignes: Ligne[]): string {
  const colonnes: string[] = [];
  const vues = new Set<string>();
  for (const l of lignes)
    for (const k of Object.keys(l))
      if (!vues.has(k)) {
        vues.add(k);
        colonnes.push(k);
      }
  const rangs = [colonnes.map(champ).join(";"), ...lignes.map((l) => colonnes.map((c) => champ(valeurCsv(l[c]))).join(";"))];
  return `\uFEFF${rangs.join("\r\n")}\r\n`;
}

export interface TableNotee {
  table: string;
  lignes: number;
  erreur?: string;
}

/** The read-me of a full backup. */
export function lisezMoi(
  nomEntreprise: string,
  tables: TableNotee[],
  fichiers: number,
  octets: number,
  manquants: string[],
  d: Date = new Date(),
): string {
  const faite =
    `${d.toLocaleDateString("fr-FR", { weekday: "long", day: "numeric", month: "long", year: "numeric" })} à ` +
    `${d.toLocaleTimeString("fr-FR", { hour: "2-digit", minute: "2-digit" })}`;
  const pleines = tables
    .filter((t) => !t.erreur && t.lignes > 0)
    .sort((a, b) => libelleTable(a.table).localeCompare(libelleTable(b.table), "fr"));
  const vides = tables.filter((t) => !t.erreur && t.lignes === 0);
  const ratees = tables.filter((t) => t.erreur);
  const l: string[] = [
    `SAUVEGARDE VESTRIO — ${nomEntreprise}`,
    `Faite le ${faite}.`,
    "",
    "Ce dossier contient toutes les données de l'entreprise, à garder ou à emporter ailleurs.",
    "Rien n'y est chiffré : range-le dans un endroit sûr.",
    "",
    "1. LE DOSSIER « tableaux »",
    "   Un fichier par sorte de données, à ouvrir avec Excel, Numbers ou LibreOffice.",
    "   Séparateur « ; », nombres avec une virgule, dates au format JJ/MM/AAAA, une ligne par élément.",
    "   Les colonnes « id » relient les fichiers (contact_id dans factures.csv est un id de contacts.csv).",
    "   tableaux/entreprise.csv — la fiche de l'entreprise (raison sociale, SIRET, adresse…)",
    ...pleines.map((t) => `   tableaux/${t.table}.csv — ${libelleTable(t.table)} (${texteCompte(t.lignes, "ligne")})`),
  ];
  if (vides.length) l.push("", `   Vides pour l'instant (pas de fichier) : ${vides.map((t) => libelleTable(t.table)).join(", ")}.`);
  if (ratees.length)
    l.push(
      "",
      "   ⚠ Non lus (réessaie plus tard ou écris au support) :",
      ...ratees.map((t) => `   - ${libelleTable(t.table)} : ${t.erreur}`),
    );
  l.push(
    "",
    "2. LE FICHIER « donnees-completes.json »",
    "   Les mêmes données, complètes et sans mise en forme, dans un format standard que d'autres logiciels savent lire.",
    "   C'est le fichier à donner si tu changes de logiciel.",
    "   Les dates y sont en temps universel (UTC).",
    "",
    "3. LE DOSSIER « fichiers »",
    `   Tous les fichiers envoyés dans Vestrio : ${texteCompte(fichiers, "fichier")} (${tailleLisible(octets)}) — factures PDF,`,
    "   photos, justificatifs de dépenses, documents et logo, rangés comme dans le logiciel.",
    "   Les colonnes « chemin », « justificatif », « fichier » ou « image » des tableaux donnent le nom du fichier.",
  );
  if (manquants.length) l.push("", "   ⚠ Ces fichiers n'ont pas pu être récupérés :", ...manquants.map((m) => `   - ${m}`));
  l.push(
    "",
    "4. CE QUI N'EST PAS DEDANS (exprès)",
    "   Les mots de passe, les clés de connexion (Shopify, réseaux…) et les liens d'accès secrets ne sont jamais exportés.",
    "   Les mails restent dans ta boîte mail.",
    "",
    "Vestrio — sauvegarde au format ouvert (CSV, JSON).",
    "",
  );
  return l.join("\r\n");
}
