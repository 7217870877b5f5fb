// A customer's data gathered into one archive (right of access and portability): the contact, its
// notes, sales documents, appointments, documents and sales, each table as JSON and as CSV, and the
// stored files of its documents.
import { base, commandesNatives } from "../../../donnees";
import { SEAU } from "../../../donnees/constantes";
import { texteCsv } from "../../../pdf/csv";
import { lireToutes } from "../../../ventes/lignesEntieres";
import type { Contact } from "../../../donnees/lignes";

export function nomPersonne(c: Pick<Contact, "nom" | "societe" | "email">): string {
  return c.nom || c.societe || c.email || "ce client";
}

export function nomArchiveClient(c: Pick<Contact, "nom">): string {
  const nom = (c.nom || "client").replace(/[^\p{L}\p{N} _-]/gu, "").trim().replace(/\s+/g, "-");
  return `Donnees-${nom}.zip`;
}

type Ligne = Record<string, unknown>;

function lignesCsv(lignes: Ligne[]): string {
  const colonnes = [...new Set(lignes.flatMap((l) => Object.keys(l)))];
  const cellule = (v: unknown) => (v === null || v === undefined ? "" : typeof v === "object" ? JSON.stringify(v) : String(v));
  return texteCsv([colonnes, ...lignes.map((l) => colonnes.map((c) => cellule(l[c])))]);
}

function lire(table: string, entrepriseId: string, filtrer: (q: ReturnType<typeof selection>) => ReturnType<typeof selection>) {
  return lireToutes<Ligne>((depuis, jusqua) => filtrer(selection(table, entrepriseId)).order("id").range(depuis, jusqua));
}

function selection(table: string, entrepriseId: string) {
  return base.from(table).select("*").eq("entreprise_id", entrepriseId);
}

/** Reads every record of the contact; `etape` names each table as it is read. */
export async function donneesClient(contact: Contact, entrepriseId: string, etape: (nom: string) => void): Promise<[string, Ligne[]][]> {
  const duContact = (table: string) => lire(table, entrepriseId, (q) => q.eq("contact_id", contact.id));
  const identifiants = [contact.id, contact.source_id].filter((x): x is string => Boolean(x));
  const sources: [string, () => Promise<Ligne[]>][] = [
    ["contact", async () => [contact as unknown as Ligne]],
    ["notes", () => duContact("contact_notes")],
    ["factures", () => duContact("factures")],
    ["rendez-vous", () => duContact("evenements")],
    ["documents", () => duContact("documents")],
    ["achats", () => lire("ventes", entrepriseId, (q) => q.in("details->>client_id", identifiants))],
  ];
  const resultat: [string, Ligne[]][] = [];
  for (const [nom, lireTable] of sources) {
    etape(nom);
    resultat.push([nom, await lireTable()]);
  }
  return resultat;
}

/** The archive entry of each stored document file, a repeated name taking its number. */
export function entreesDocuments(documents: Ligne[]): { chemin: string; entree: string }[] {
  const pris = new Set<string>();
  const entrees: { chemin: string; entree: string }[] = [];
  for (const d of documents) {
    if (typeof d.chemin !== "string" || d.chemin === "") continue;
    const nom = String(d.nom || d.chemin.split("/").pop() || "document").replace(/[\\/]/g, "-");
    let entree = `documents/${nom}`;
    for (let n = 2; pris.has(entree); n++) entree = `documents/${n}-${nom}`;
    pris.add(entree);
    entrees.push({ chemin: d.chemin, entree });
  }
  return entrees;
}

async function telecharger(chemin: string): Promise<ArrayBuffer> {
  const { data, error } = await base.storage.from(SEAU).download(chemin);
  if (error || !data) throw new Error(error?.message || `Fichier introuvable : ${chemin}`);
  return data.arrayBuffer();
}

/** Writes the archive at `chemin`; a failure drops the unfinished archive and is thrown. */
export async function exporterClient(contact: Contact, entreprise: { id: string; slug: string }, chemin: string, etape: (nom: string) => void): Promise<void> {
  const tables = await donneesClient(contact, entreprise.id, etape);
  etape("Écriture");
  const nom = chemin.split("/").pop() || nomArchiveClient(contact);
  const session = await commandesNatives.sauvegarde.ouvrir(entreprise.slug, nom, chemin);
  try {
    for (const [table, lignes] of tables) {
      await commandesNatives.sauvegarde.texte(session, `${table}.json`, JSON.stringify(lignes, null, 2));
      await commandesNatives.sauvegarde.texte(session, `${table}.csv`, lignesCsv(lignes));
    }
    const documents = tables.find(([table]) => table === "documents")?.[1] ?? [];
    for (const { chemin: objet, entree } of entreesDocuments(documents)) {
      await commandesNatives.sauvegarde.ajouter(session, entree, await telecharger(objet));
    }
    await commandesNatives.sauvegarde.fermer(session);
  } catch (e) {
    await commandesNatives.sauvegarde.annuler(session).catch(() => null);
    throw e;
  }
}
