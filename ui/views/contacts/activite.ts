// The timeline of a contact's sheet: purchases, sales documents, appointments, documents, notes and
// the sheet's start, newest first, grouped by month, shown 30 at first and then 50 more at a time.
import { heureCourte, lireNombre, estVide } from "../../kit/format";
import { SOURCE_FACTURE_PAYEE, type DocumentClient } from "./achats";
import { clientDepuis, dateContact, instant, statutDocument, type AchatsContact, type StatutDocument } from "./modele";
import { deLaBoutique } from "../partages/contacts";
import type { Contact, DocumentContact, NoteContact } from "../../donnees/lignes";

export interface EvenementContact {
  id: string;
  titre: string;
  debut: string;
  journee?: boolean | null;
  lieu?: string | null;
  prix?: unknown;
  statut?: string | null;
}

export type Genre = "achat" | "facture" | "devis" | "rdv" | "document" | "note" | "debut";

export interface ElementActivite {
  cle: string;
  genre: Genre;
  date: string;
  titre: string;
  detail: string;
  montant?: number;
  badge?: StatutDocument;
  /** The note's row, for its deletion. */
  note?: NoteContact;
}

export const ICONES_ACTIVITE: Record<Genre, string> = {
  achat: "sac",
  facture: "euro",
  devis: "page",
  rdv: "planning",
  note: "bulle",
  document: "dossier",
  debut: "contacts",
};

export const PREMIERS_AFFICHES = 30;
export const PAR_SUITE = 50;

export interface SourcesActivite {
  contact: Contact;
  achats: AchatsContact;
  documents: DocumentClient[];
  evenements: EvenementContact[];
  fichiers: DocumentContact[];
  notes: NoteContact[];
  nomAuteur: (id: string | null | undefined) => string;
  maintenant: number;
}

const joindre = (morceaux: (string | null | undefined)[]) => morceaux.filter((m) => m).join(" · ");

function badgeRdv(e: EvenementContact, maintenant: number): StatutDocument | undefined {
  if (e.statut === "annule") return { texte: "Annulé" };
  if (e.statut === "absent") return { texte: "Absent", ton: "rouge" };
  if (instant(e.debut) > maintenant) return { texte: "À venir", ton: "accent" };
  return undefined;
}

export function activiteContact(s: SourcesActivite): ElementActivite[] {
  const elements: ElementActivite[] = [];
  for (const a of s.achats.achats) {
    if (a.source === SOURCE_FACTURE_PAYEE) continue;
    elements.push({
      cle: `achat:${a.id}`,
      genre: "achat",
      date: a.date,
      titre: `Commande ${a.titre}`,
      detail: joindre([a.source, a.detail]),
      montant: a.montant,
    });
  }
  for (const d of s.documents) {
    const devis = d.type === "devis";
    elements.push({
      cle: `document-vente:${d.id}`,
      genre: devis ? "devis" : "facture",
      date: d.date_emission,
      titre: `${devis ? "Devis" : "Facture"} ${(d.numero ?? "").trim()}`.trim(),
      detail: d.objet ?? "",
      montant: lireNombre(d.total_ttc),
      badge: statutDocument(d.type, d.statut) ?? undefined,
    });
  }
  for (const e of s.evenements) {
    const prix = estVide(e.prix) ? undefined : lireNombre(e.prix);
    elements.push({
      cle: `rdv:${e.id}`,
      genre: "rdv",
      date: e.debut,
      titre: e.titre,
      detail: joindre([e.journee ? "Toute la journée" : heureCourte(e.debut), e.lieu]),
      montant: prix,
      badge: badgeRdv(e, s.maintenant),
    });
  }
  for (const f of s.fichiers) {
    elements.push({ cle: `fichier:${f.id}`, genre: "document", date: f.created_at, titre: f.nom, detail: `Document · ${f.dossier ?? ""}` });
  }
  for (const n of s.notes) {
    elements.push({
      cle: `note:${n.id}`,
      genre: "note",
      date: n.created_at,
      titre: s.nomAuteur(n.auteur) || "Note",
      detail: n.texte,
      note: n,
    });
  }
  const depuis = clientDepuis(s.contact);
  elements.push({
    cle: "debut",
    genre: "debut",
    date: depuis,
    titre: deLaBoutique(s.contact) ? "Client de la boutique en ligne" : "Ajouté dans Vestrio",
    detail: `Fiche créée le ${dateContact(depuis, s.maintenant)}`,
  });
  return elements
    .map((e, i) => ({ e, i, t: instant(e.date) }))
    .sort((a, b) => b.t - a.t || a.i - b.i)
    .map((x) => x.e);
}

const MOIS_ANNEE = new Intl.DateTimeFormat("fr-FR", { month: "long", year: "numeric" });

export interface GroupeActivite {
  mois: string;
  elements: ElementActivite[];
}

/** The shown elements under their month and year, in order. */
export function grouperParMois(elements: ElementActivite[]): GroupeActivite[] {
  const groupes: GroupeActivite[] = [];
  for (const e of elements) {
    const mois = MOIS_ANNEE.format(new Date(instant(e.date)));
    const dernier = groupes[groupes.length - 1];
    if (dernier?.mois === mois) dernier.elements.push(e);
    else groupes.push({ mois, elements: [e] });
  }
  return groupes;
}

/** How many more the "Voir … de plus" button shows, 0 when everything is shown. */
export const suivants = (affiches: number, total: number) => Math.min(PAR_SUITE, Math.max(0, total - affiches));

/** The date line of an element: notes also carry their time. */
export function dateElement(e: ElementActivite, maintenant: number): string {
  const jour = dateContact(e.date, maintenant);
  return e.genre === "note" ? `${jour} · ${heureCourte(e.date)}` : jour;
}
