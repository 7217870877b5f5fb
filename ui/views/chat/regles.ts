// The chat's rules with no screen: rooms and their names, unread counts, message blocks and day
// separators, mentions and web links in a text, attachments' paths and sizes.
import { debutJour, sansAccents } from "../../kit";
import { extensionDe } from "../../donnees/fichiers";
import type { ChatLu, ChatMessage, ChatSalon, PieceChat } from "../../donnees/lignes";

export const MESSAGES_AFFICHES = 500;
export const MESSAGES_NON_LUS = 2000;
export const FENETRE_NON_LUS_MS = 604_800_000;
export const ENCHAINEMENT_MS = 300_000;
export const BAS_PX = 80;
export const TAILLE_MAX_PIECE = 52_428_800;
export const NOM_MAX = 40;
export const DESCRIPTION_MAX = 140;

export type EtatEnvoi = "en_cours" | "erreur";
export type MessageAffiche = ChatMessage & { envoi?: EtatEnvoi };

export const estGeneral = (salon: Pick<ChatSalon, "nom"> | null | undefined): boolean => !!salon && sansAccents(salon.nom) === "general";

const ordreDe = (s: ChatSalon) => (typeof s.ordre === "number" && Number.isFinite(s.ordre) ? s.ordre : 0);

/** The general room first, then by `ordre`, then by name. */
export function trierSalons(salons: ChatSalon[]): ChatSalon[] {
  return [...salons].sort((a, b) => Number(estGeneral(b)) - Number(estGeneral(a)) || ordreDe(a) - ordreDe(b) || a.nom.localeCompare(b.nom));
}

export const prochainOrdre = (salons: ChatSalon[]): number => Math.max(0, ...salons.map(ordreDe)) + 1;

/** The name a room gets from what was typed: trimmed, lower case, leading "#" dropped, spaces made "-". */
export const nomSalon = (saisie: string): string => saisie.trim().toLowerCase().replace(/^#+/, "").replace(/\s+/g, "-");

export function nomDejaPris(nom: string, salons: ChatSalon[], modifie: string | null): boolean {
  if (!nom) return false;
  return salons.some((s) => s.id !== modifie && sansAccents(s.nom) === sansAccents(nom));
}

/** The room shown: the one asked, else the general room, else the first one. */
export function salonOuvert(salons: ChatSalon[], voulu: string | null | undefined): ChatSalon | null {
  const tries = trierSalons(salons);
  return tries.find((s) => s.id === voulu) ?? tries.find(estGeneral) ?? tries[0] ?? null;
}

/**
 * The lower bound of the messages read for the unread counts: 7 days ago, cut to the hour (so that the
 * read, keyed by it, is shared for an hour), written as a whole instant the service can compare.
 */
export const borneNonLus = (maintenant: number): string => `${new Date(maintenant - FENETRE_NON_LUS_MS).toISOString().slice(0, 13)}:00:00Z`;

/** Unread messages per room: by others, after the user's read mark there (all of them without one). */
export function nonLus(
  messages: Pick<ChatMessage, "salon_id" | "auteur" | "created_at">[],
  lus: ChatLu[],
  userId: string,
  ouvert: string | null,
): Map<string, number> {
  const marques = new Map(lus.filter((l) => l.user_id === userId).map((l) => [l.salon_id, l.lu_le]));
  const comptes = new Map<string, number>();
  for (const m of messages) {
    if (m.auteur === userId || m.salon_id === ouvert) continue;
    const marque = marques.get(m.salon_id);
    if (marque !== undefined && !(m.created_at > marque)) continue;
    comptes.set(m.salon_id, (comptes.get(m.salon_id) ?? 0) + 1);
  }
  return comptes;
}

export const texteCompteNonLus = (n: number): string => (n > 99 ? "99+" : String(n));

/** The read mark to store: the later of now and the last message's time, as ISO texts. */
export function lectureJusqua(maintenant: Date, dernier: string | null | undefined): string {
  const iso = maintenant.toISOString();
  return dernier && dernier > iso ? dernier : iso;
}

/**
 * The thread: the stored rows (their attachments as the room can show them) merged with the messages
 * being sent that no row carries yet, by time.
 */
export function fusionnerFil(lignes: ChatMessage[], enEnvoi: MessageAffiche[]): MessageAffiche[] {
  const connus = new Set(lignes.map((m) => m.id));
  return [...lignes.map((m) => ({ ...m, pieces: piecesLisibles(m.pieces) })), ...enEnvoi.filter((m) => !connus.has(m.id))].sort((a, b) =>
    a.created_at < b.created_at ? -1 : a.created_at > b.created_at ? 1 : 0,
  );
}

/** Where the "Nouveaux messages" line stands: before the first message of another, after the mark. */
export function marqueurNouveaux(fil: MessageAffiche[], userId: string, luLe: string | null | undefined): string | null {
  const premier = fil.find((m) => !m.envoi && m.auteur !== userId && (!luLe || m.created_at > luLe));
  return premier?.id ?? null;
}

export type ElementFil =
  | { type: "jour"; cle: string; jour: string }
  | { type: "nouveaux"; cle: string }
  | { type: "message"; cle: string; message: MessageAffiche; suite: boolean };

/** The thread as day separators, the new-messages line and messages, each told whether it continues the one before. */
export function elementsFil(fil: MessageAffiche[], marqueur: string | null): ElementFil[] {
  const elements: ElementFil[] = [];
  let precedent: MessageAffiche | null = null;
  for (const m of fil) {
    const jourNouveau = !precedent || debutJour(precedent.created_at) !== debutJour(m.created_at);
    if (jourNouveau) elements.push({ type: "jour", cle: `j-${m.id}`, jour: m.created_at });
    const marque = m.id === marqueur;
    if (marque) elements.push({ type: "nouveaux", cle: "nouveaux" });
    const suite =
      !!precedent &&
      !jourNouveau &&
      !marque &&
      precedent.auteur === m.auteur &&
      Date.parse(m.created_at) - Date.parse(precedent.created_at) < ENCHAINEMENT_MS;
    elements.push({ type: "message", cle: m.id, message: m, suite });
    precedent = m;
  }
  return elements;
}

export type MorceauTexte =
  { type: "texte"; texte: string } | { type: "lien"; url: string } | { type: "mention"; nom: string; moi: boolean };

const PONCTUATION_FINALE = /[.,;:!?)»"']+$/;

/** A message's text cut into plain text, web links and mentions of the members named in `noms`. */
export function texteAvecMentions(texte: string, noms: string[], monNom: string | null | undefined): MorceauTexte[] {
  const candidats = [...new Set(noms.filter((n) => n.trim() !== ""))].sort((a, b) => b.length - a.length);
  const bas = texte.toLowerCase();
  const morceaux: MorceauTexte[] = [];
  let tampon = "";
  const vider = () => {
    if (tampon) morceaux.push({ type: "texte", texte: tampon });
    tampon = "";
  };
  let i = 0;
  while (i < texte.length) {
    if (bas.startsWith("http://", i) || bas.startsWith("https://", i)) {
      let fin = i;
      while (fin < texte.length && !/[\s<>]/.test(texte[fin])) fin += 1;
      const brut = texte.slice(i, fin);
      const reste = PONCTUATION_FINALE.exec(brut)?.[0] ?? "";
      const url = brut.slice(0, brut.length - reste.length);
      if (/^https?:\/\/./i.test(url)) {
        vider();
        morceaux.push({ type: "lien", url });
        tampon = reste;
        i = fin;
        continue;
      }
    }
    if (texte[i] === "@") {
      const nom = candidats.find((n) => bas.startsWith(n.toLowerCase(), i + 1));
      if (nom) {
        vider();
        morceaux.push({ type: "mention", nom, moi: !!monNom && sansAccents(nom) === sansAccents(monNom) });
        i += 1 + nom.length;
        continue;
      }
    }
    tampon += texte[i];
    i += 1;
  }
  vider();
  return morceaux;
}

/** The mention being typed before the caret: what follows an "@" at the start or after a space. */
export function mentionEnCours(avantCurseur: string): { debut: number; requete: string } | null {
  const m = /(^|\s)@([\p{L}\p{N}_.-]{0,30})$/u.exec(avantCurseur);
  if (!m) return null;
  return { debut: avantCurseur.length - m[2].length - 1, requete: m[2] };
}

/** The members proposed for a mention: names starting with the query, the others first, the user last. */
export function membresProposes<T extends { user_id: string; nom: string }>(membres: T[], requete: string, userId: string): T[] {
  const q = sansAccents(requete);
  const trouves = membres.filter((m) => m.nom && sansAccents(m.nom).startsWith(q));
  return [...trouves.filter((m) => m.user_id !== userId), ...trouves.filter((m) => m.user_id === userId)];
}

/** Sizes as the chat shows them: octets, whole kibibytes, or mebibytes with one decimal at most. */
export function tailleLisible(octets: number): string {
  if (octets < 1024) return `${octets} o`;
  if (octets < 1_048_576) return `${Math.round(octets / 1024)} Ko`;
  return `${(octets / 1_048_576).toLocaleString("fr-FR", { maximumFractionDigits: 1 })} Mo`;
}

/**
 * The attachments of a stored message as the room can show them: a malformed one (written around the
 * page) reads as a plain file, a name missing read as "Pièce jointe", nothing else kept.
 */
export function piecesLisibles(pieces: unknown): PieceChat[] {
  if (!Array.isArray(pieces)) return [];
  return pieces.flatMap((p: unknown) => {
    if (typeof p !== "object" || p === null || typeof (p as PieceChat).chemin !== "string") return [];
    const { nom, chemin, type, taille } = p as Record<string, unknown>;
    return [
      {
        nom: typeof nom === "string" && nom.trim() ? nom : "Pièce jointe",
        chemin: chemin as string,
        type: typeof type === "string" ? type : "",
        taille: typeof taille === "number" && Number.isFinite(taille) && taille >= 0 ? taille : 0,
      },
    ];
  });
}

/** A new id: the browser's random UUID, else the time and a random fraction in hexadecimal. */
export function nouvelId(): string {
  if (typeof crypto !== "undefined" && typeof crypto.randomUUID === "function") return crypto.randomUUID();
  return `${Date.now().toString(16)}-${Math.random().toString(16).slice(2)}`;
}

/** Where an attachment of the room is stored: `<firm>/chat/<room>/<ms>-<6 of a new id>.<extension>`. */
export function cheminPiece(entrepriseId: string, salonId: string, nom: string, maintenant: number, id: string = nouvelId()): string {
  return `${entrepriseId}/chat/${salonId}/${maintenant}-${id.slice(0, 6)}.${extensionDe(nom, "bin")}`;
}

export const tropLourd = (taille: number): boolean => taille > TAILLE_MAX_PIECE;

export const LIBELLES_LIEN: Record<string, string> = {
  compta: "Finances",
  contacts: "Clients",
  pages: "Pages",
  planning: "Planning",
  taches: "Tâches",
  posts: "Post",
  documents: "Document",
  produits: "Produit",
};
export const libelleLien = (page: string): string => LIBELLES_LIEN[page] ?? "Ouvrir";
export const iconeLien = (page: string): string =>
  page === "compta" ? "compta" : page === "contacts" ? "contacts" : page === "pages" ? "page" : "lien";

/** What a quoted message shows: its text, else its first file's name, else its link's title. */
export const resumeMessage = (m: Pick<ChatMessage, "texte" | "pieces" | "lien">): string =>
  m.texte || m.pieces?.[0]?.nom || m.lien?.titre || "";
