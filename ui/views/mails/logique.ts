// The mail page's rules that need no screen: folder labels, new mailbox keys, reply and forward
// drafts, the reading frame's document, sizes, dates and the list footer.
import DOMPurify from "dompurify";
import type { DossierMail, InfoPiece, MailComplet, MailResume, PieceJointe } from "../../donnees/typesNatifs";

export const TAILLE_PAGE = 40;
export const RAFRAICHISSEMENT_MS = 180_000;
const SIX_JOURS_MS = 518_400_000;

export const LIBELLES_DOSSIERS: Record<string, string> = {
  inbox: "Réception",
  sent: "Envoyés",
  drafts: "Brouillons",
  archive: "Archives",
  junk: "Indésirables",
  trash: "Corbeille",
};

export function libelleDossier(dossier: DossierMail): string {
  return LIBELLES_DOSSIERS[dossier.role] ?? (dossier.nom.split(/[/.]/).pop() || dossier.nom);
}

/** A summary as the page tags it: where it came from. */
export interface MailListe extends MailResume {
  cle: string;
  dossier: string;
}

/** The key of a new mailbox: the slug, then slug~2, slug~3… one above the largest in use. */
export function cleNouvelleBoite(slug: string, cles: string[]): string {
  if (cles.length === 0) return slug;
  const plusGrand = Math.max(
    ...cles.map((cle) => {
      const i = cle.lastIndexOf("~");
      if (i < 0) return 1;
      const n = Number.parseInt(cle.slice(i + 1), 10);
      return Number.isFinite(n) ? n : 1;
    }),
  );
  return `${slug}~${plusGrand + 1}`;
}

/** A draft for the compose dialog; absent fields count as empty. */
export interface Brouillon {
  titre?: string;
  de?: string | null;
  a?: string[];
  cc?: string[];
  objet?: string;
  texte?: string;
  pieces?: PieceJointe[];
  repond_a?: string | null;
  references?: string | null;
}

/** The addresses of a header text or a typed field, split on "," and ";", trimmed, empty ones dropped. */
export function adresses(texte: string): string[] {
  return texte
    .split(/[,;]/)
    .map((a) => a.trim())
    .filter(Boolean);
}

export function reponseATousPossible(m: MailComplet): boolean {
  return m.cc.length > 0 || m.a.length > 1;
}

export function objetReponse(objet: string): string {
  return /^re ?:/i.test(objet) ? objet : `Re : ${objet}`;
}

export function dateEtHeure(date: string): string {
  const d = new Date(date);
  return Number.isNaN(d.getTime()) ? date : d.toLocaleString("fr-FR");
}

export function brouillonReponse(m: MailComplet, cle: string, tous: boolean): Brouillon {
  const citation = m.texte
    .split("\n")
    .map((ligne) => `> ${ligne}`)
    .join("\n");
  return {
    titre: "Répondre",
    de: cle,
    a: [m.de],
    cc: tous ? m.cc : [],
    objet: objetReponse(m.objet),
    texte: `\n\n\nLe ${dateEtHeure(m.date)}, ${m.de_nom || m.de} a écrit :\n${citation}`,
    pieces: [],
    repond_a: m.message_id,
    references: m.references,
  };
}

export function brouillonTransfert(m: MailComplet, cle: string): Brouillon {
  return {
    titre: "Transférer",
    de: cle,
    a: [],
    cc: [],
    objet: `Fwd : ${m.objet}`,
    texte: `\n\n---------- Message transféré ----------\nDe : ${m.de_nom} <${m.de}>\nObjet : ${m.objet}\n\n${m.texte}`,
    pieces: [],
  };
}

/** A summary turned into a message, when the server gives nothing to read. */
export function mailDepuisResume(r: MailResume): MailComplet {
  return {
    uid: r.uid,
    de_nom: r.de_nom,
    de: r.de,
    a: r.a ? [r.a] : [],
    cc: [],
    objet: r.objet,
    date: r.date,
    texte: "",
    html: null,
    pieces: [],
    message_id: "",
    references: "",
  };
}

const DECIMALE = new Intl.NumberFormat("fr-FR", { maximumFractionDigits: 1 });

export function taillePiece(taille: number): string {
  if (taille >= 1_048_576) return `${DECIMALE.format(taille / 1_048_576)} Mo`;
  return `${Math.max(1, Math.round(taille / 1024))} Ko`;
}

export function titrePieces(n: number): string {
  return n > 1 ? `${n} pièces jointes` : `${n} pièce jointe`;
}

/** An attachment's name as a file name: its last path piece, without control characters. */
export function nomFichierPiece(piece: InfoPiece): string {
  const morceaux = piece.nom
    .replace(/[\u0000-\u001f\u007f]/g, "")
    .split(/[\\/]/)
    .map((m) => m.trim())
    .filter((m) => m && m !== "." && m !== "..");
  return morceaux.pop() ?? "piece-jointe";
}

const ADRESSE_DISTANTE = /^\s*https?:/i;

/** Whether the HTML shows an image from the network: an image's `src`, or any address of an image's or a picture source's `srcset`. */
export function imagesDistantes(html: string | null): boolean {
  if (html === null) return false;
  const document = new DOMParser().parseFromString(html, "text/html");
  return [...document.querySelectorAll("img, picture source")].some((el) => {
    const adresses = (el.getAttribute("srcset") ?? "").split(",").map((c) => c.trim());
    if (el.localName === "img") adresses.push(el.getAttribute("src") ?? "");
    return adresses.some((a) => ADRESSE_DISTANTE.test(a));
  });
}

// What a message may not carry even into a frame without scripts: forms that post away, refreshes
// and frames that navigate, and the elements that load or run outside content.
const BALISES_INTERDITES = [
  "form",
  "input",
  "button",
  "select",
  "textarea",
  "meta",
  "link",
  "base",
  "iframe",
  "frame",
  "frameset",
  "object",
  "embed",
  "applet",
  "portal",
];

/** A message's HTML without scripts, event handlers, script addresses, forms, refreshes or frames. */
export function nettoyerHtml(html: string): string {
  return DOMPurify.sanitize(html, { FORBID_TAGS: BALISES_INTERDITES, FORBID_ATTR: ["action", "formaction", "ping"], FORCE_BODY: true });
}

function echapper(texte: string): string {
  return texte.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
}

export const POLITIQUE_BLOQUEE = "default-src 'none'; img-src data:; style-src 'unsafe-inline'";
export const POLITIQUE_IMAGES = "default-src 'none'; img-src * data:; style-src 'unsafe-inline'; font-src *";
export const SANDBOX_LECTURE = "allow-popups allow-popups-to-escape-sandbox";

/** The whole document of the reading frame. */
export function documentLecture(
  m: Pick<MailComplet, "html" | "texte">,
  images: boolean,
  couleurs: { fond: string; texte: string },
): string {
  const html = m.html !== null && m.html !== "";
  const fond = html ? "#fff" : couleurs.fond;
  const encre = html ? "#1b1a19" : couleurs.texte;
  const corps = html
    ? nettoyerHtml(m.html as string)
    : `<pre style="white-space:pre-wrap;margin:0;font:inherit">${echapper(m.texte)}</pre>`;
  return (
    `<!doctype html><html><head><meta charset="utf-8">` +
    `<meta http-equiv="Content-Security-Policy" content="${images ? POLITIQUE_IMAGES : POLITIQUE_BLOQUEE}">` +
    `<base target="_blank">` +
    `<style>html,body{margin:0;background:${fond};color:${encre}}body{padding:20px 24px;font:14px/1.6 ` +
    `system-ui,-apple-system,"Segoe ` +
    `UI",sans-serif;overflow-wrap:anywhere;word-break:break-word}img{max-width:100%;height:auto}</style>` +
    `</head><body>${corps}</body></html>`
  );
}

const HEURE = new Intl.DateTimeFormat("fr-FR", { hour: "2-digit", minute: "2-digit" });
const JOUR_SEMAINE = new Intl.DateTimeFormat("fr-FR", { weekday: "short" });
const JOUR_MOIS = new Intl.DateTimeFormat("fr-FR", { day: "numeric", month: "short" });
const COMPLETE = new Intl.DateTimeFormat("fr-FR", { day: "numeric", month: "short", year: "numeric", hour: "2-digit", minute: "2-digit" });

function memeJour(a: Date, b: Date): boolean {
  return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();
}

/** A row's date: the time today, the weekday within six days, else day and month. */
export function dateLigne(date: string, maintenant = Date.now()): string {
  const d = new Date(date);
  if (Number.isNaN(d.getTime())) return "";
  if (memeJour(d, new Date(maintenant))) return HEURE.format(d);
  if (maintenant - d.getTime() < SIX_JOURS_MS) return JOUR_SEMAINE.format(d);
  return JOUR_MOIS.format(d);
}

export function dateComplete(date: string): string {
  const d = new Date(date);
  return Number.isNaN(d.getTime()) ? date : COMPLETE.format(d);
}

export function recuAujourdhui(date: string, maintenant = Date.now()): boolean {
  const d = new Date(date);
  return !Number.isNaN(d.getTime()) && memeJour(d, new Date(maintenant));
}

export type Filtre = "tous" | "non_lus" | "clients";

export interface Pied {
  texte: string;
  /** With paging: whether the two buttons can be pressed. */
  pages?: { precedent: boolean; suivant: boolean };
}

export function piedListe(o: { pagine: boolean; total: number; page: number; affiches: number; charges: number; filtre: Filtre }): Pied {
  if (o.pagine && o.total > TAILLE_PAGE) {
    const premier = o.page * TAILLE_PAGE + 1;
    const dernier = Math.min(o.total, (o.page + 1) * TAILLE_PAGE);
    return {
      texte: `${premier}–${dernier} sur ${o.total}`,
      pages: { precedent: o.page > 0, suivant: (o.page + 1) * TAILLE_PAGE < o.total },
    };
  }
  const compte = `${o.affiches} ${o.affiches > 1 ? "mails" : "mail"}`;
  return { texte: o.filtre === "tous" ? compte : `${compte} sur ${o.charges}` };
}

const FAUTES_SERVEUR: [RegExp, string][] = [
  [/^Connection Lost$|^Connection closed|connection was reset|Broken pipe|EOF/i, "La connexion au serveur mail a été coupée."],
  [/^Unable to parse|^Bad Response/i, "Le serveur mail a répondu de façon inattendue."],
  [/^No Response: /i, "Le serveur mail a refusé la demande."],
];

/**
 * A failed listing as the page shows it: the client library's English words get a French sentence
 * in front, with « Actualiser » as the way out; a French text is shown as it came.
 */
export function texteErreurListe(texte: string): string {
  const trouve = FAUTES_SERVEUR.find(([motif]) => motif.test(texte));
  return trouve ? `${trouve[1]} Réessaie avec « Actualiser ». (${texte})` : texte;
}
