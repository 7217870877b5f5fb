// The full backup of a firm: every table read whole, the firm's stored files, the JSON of
// everything and the read-me, written through the writer of the place the page runs in.
import { appelRpc, base, commandesNatives, invalider, noterJournal, pageRpc, valeurDe } from "../../donnees";
import { lireToutes } from "../../donnees/pages";
import { SEAU } from "../../donnees/constantes";
import { dansLeBureau } from "../../plateforme/pont";
import { toast } from "../../kit";
import { ecrivainBureau, ecrivainNavigateur, type ArchiveEcrite, type Ecrivain } from "./ecrivains";
import {
  csvTable,
  dejaCompresse,
  libelleTable,
  lisezMoi,
  nomSauvegarde,
  sansSecrets,
  tailleLisible,
  type Ligne,
  type TableNotee,
} from "./regles";

export const TAILLE_PAGE = 1000;

export interface Progres {
  etape: string;
  fait: number;
  total: number;
}

export interface ResultatSauvegarde extends ArchiveEcrite {
  tables: number;
  lignes: number;
  fichiers: number;
  manquants: string[];
}

export interface EntrepriseSauvegardee {
  id: string;
  nom: string;
  slug: string;
  [champ: string]: unknown;
}

type Filtre = (q: ReturnType<ReturnType<typeof base.from>["select"]>) => ReturnType<ReturnType<typeof base.from>["select"]>;

/** Tables read at the same time during a full backup. */
export const LECTURES_SIMULTANEES = 4;

/** Where a table's keys are cut into parts read side by side: keys made by gen_random_uuid() fall
 * evenly between them, and any other text or uuid key still falls in exactly one part. */
export const BORNES_CLES = [
  "40000000-0000-0000-0000-000000000000",
  "80000000-0000-0000-0000-000000000000",
  "c0000000-0000-0000-0000-000000000000",
];

/** The rows whose key is from `depuis` (included) to `jusqua` (left out), page after page in key
 * order, each page after the last key read, so that no page makes the database walk again through
 * the rows before it and a row removed meanwhile moves no other. */
async function pagesParCle(table: string, filtre: Filtre, depuis: string | null, jusqua: string | null): Promise<Ligne[]> {
  const lignes: Ligne[] = [];
  for (;;) {
    let q = filtre(base.from(table).select("*"));
    if (lignes.length > 0) q = q.gt("id", lignes[lignes.length - 1].id);
    else if (depuis !== null) q = q.gte("id", depuis);
    if (jusqua !== null) q = q.lt("id", jusqua);
    const page = valeurDe(await q.order("id", { ascending: true }).range(0, TAILLE_PAGE - 1)) as Ligne[];
    lignes.push(...page);
    if (page.length < TAILLE_PAGE) return lignes;
  }
}

/** Every row in key order, the parts between `BORNES_CLES` read side by side. */
async function pagesParParts(table: string, filtre: Filtre): Promise<Ligne[]> {
  const bornes = [null, ...BORNES_CLES, null];
  const parts = await Promise.all(bornes.slice(1).map((jusqua, i) => pagesParCle(table, filtre, bornes[i], jusqua)));
  return parts.flat();
}

/** Page after page by position in a fixed order, for a table without an `id` key. */
async function pagesParPosition(table: string, filtre: Filtre, ordre: string | null): Promise<Ligne[]> {
  const lignes: Ligne[] = [];
  for (;;) {
    let q = filtre(base.from(table).select("*"));
    if (ordre) q = q.order(ordre, { ascending: true });
    const page = valeurDe(await q.range(lignes.length, lignes.length + TAILLE_PAGE - 1)) as Ligne[];
    lignes.push(...page);
    if (page.length < TAILLE_PAGE) return lignes;
  }
}

/** Every row of the table: one page when it is short, else page after page in a fixed order. A
 * table that cannot be read to its end throws the last failure: it is never given cut. */
export async function lireTable(table: string, filtre: Filtre): Promise<Ligne[]> {
  const premiere = valeurDe(await filtre(base.from(table).select("*")).range(0, TAILLE_PAGE - 1)) as Ligne[];
  if (premiere.length < TAILLE_PAGE) return premiere;
  // A key that is neither text nor uuid (the journal's numbers) cannot be cut at BORNES_CLES: it is
  // read in one part; a table without `id`, by position.
  const lectures = [
    () => pagesParParts(table, filtre),
    () => pagesParCle(table, filtre, null, null),
    () => pagesParPosition(table, filtre, "created_at"),
    () => pagesParPosition(table, filtre, null),
  ];
  let echec: unknown;
  for (const lire of lectures) {
    try {
      return await lire();
    } catch (e) {
      echec = e;
    }
  }
  throw echec;
}

type Lecture = { lignes: Ligne[] } | { erreur: string };

/** Reads every table, `simultanees` at a time; each promise settles with its table's rows or its failure. */
function lireTables(tables: string[], lire: (table: string) => Promise<Ligne[]>, simultanees = LECTURES_SIMULTANEES): Promise<Lecture>[] {
  const lectures: Promise<Lecture>[] = [];
  for (const [i, table] of tables.entries()) {
    const tour = i < simultanees ? Promise.resolve() : lectures[i - simultanees].then(() => {});
    lectures.push(
      tour
        .then(() => lire(table))
        .then(
          (lignes) => ({ lignes }),
          (e) => ({ erreur: e instanceof Error ? e.message : String(e) }),
        ),
    );
  }
  return lectures;
}

/** Every stored object of the firm, page after page to the end (the service caps each answer). */
export async function lireFichiersStockes(entrepriseId: string, taille = TAILLE_PAGE): Promise<{ nom: string; taille: number }[]> {
  return lireToutes(pageRpc("sauvegarde_fichiers", { e: entrepriseId }), taille);
}

export async function telechargerStockage(chemin: string): Promise<ArrayBuffer> {
  const data = valeurDe(await base.storage.from(SEAU).download(chemin));
  if (!data || data.size === 0) throw new Error("introuvable");
  return data.arrayBuffer();
}

async function ouvrirEcrivain(entreprise: EntrepriseSauvegardee, nom: string, chemin: string | null): Promise<Ecrivain> {
  return dansLeBureau() ? ecrivainBureau(entreprise.slug, nom, chemin) : ecrivainNavigateur(nom);
}

export async function noterSauvegarde(
  entreprise: EntrepriseSauvegardee,
  type: "complete" | "auto" | "client",
  r: ResultatSauvegarde,
  contact?: { id: string; nom: string },
): Promise<void> {
  try {
    await base.from("sauvegardes").insert({
      entreprise_id: entreprise.id,
      type,
      contact_id: contact?.id ?? null,
      contact_nom: contact?.nom ?? "",
      taille: r.taille,
      tables: r.tables,
      lignes: r.lignes,
      fichiers: r.fichiers,
      fichiers_manquants: r.manquants.length,
      ordinateur: r.nom,
    });
  } catch {
    // the history is a convenience: the archive exists all the same
  }
  invalider("sauvegardes");
}

export async function sauvegarderTout(
  entreprise: EntrepriseSauvegardee,
  { auto = false, chemin = null, progres = () => {} }: { auto?: boolean; chemin?: string | null; progres?: (p: Progres) => void },
): Promise<ResultatSauvegarde> {
  progres({ etape: "Liste des données", fait: 0, total: 1 });
  let tables: { nom: string; a_contact: boolean }[];
  try {
    tables = await appelRpc("sauvegarde_tables", { e: entreprise.id });
  } catch (e) {
    const message = e instanceof Error ? e.message : String(e);
    throw new Error(/admin/i.test(message) ? "La sauvegarde est réservée aux admins de l'entreprise." : message);
  }
  const objets = (await lireFichiersStockes(entreprise.id).catch(() => [])).filter((o) => !o.nom.endsWith("/.emptyFolderPlaceholder"));
  const nom = nomSauvegarde(entreprise, auto);
  const ecrivain = await ouvrirEcrivain(entreprise, nom, chemin);
  try {
    const total = tables.length + objets.length + 2;
    let fait = 0;
    const lue = await base
      .from("entreprises")
      .select("*")
      .eq("id", entreprise.id)
      .maybeSingle()
      .then(
        (r) => r.data as Ligne | null,
        () => null,
      );
    const fiche = sansSecrets(lue ?? entreprise);
    await ecrivain.texte("tableaux/entreprise.csv", csvTable([fiche]));
    const notees: TableNotee[] = [];
    const donnees: Record<string, Ligne[]> = {};
    const lectures = lireTables(
      tables.map((t) => t.nom),
      (table) => lireTable(table, (q) => q.eq("entreprise_id", entreprise.id)),
    );
    for (const [i, t] of tables.entries()) {
      progres({ etape: libelleTable(t.nom), fait: ++fait, total });
      const lue = await lectures[i];
      if ("erreur" in lue) {
        notees.push({ table: t.nom, lignes: 0, erreur: lue.erreur });
        continue;
      }
      const lignes = lue.lignes.map(sansSecrets);
      donnees[t.nom] = lignes;
      notees.push({ table: t.nom, lignes: lignes.length });
      if (lignes.length) await ecrivain.texte(`tableaux/${t.nom}.csv`, csvTable(lignes));
    }
    const membres = (donnees.membres ?? []).map((m) => m.user_id).filter((u): u is string => typeof u === "string" && u !== "");
    if (membres.length) {
      const profils = await base
        .from("profils")
        .select("id, nom, email")
        .in("id", membres)
        .then(
          (r) => (r.data ?? []) as Ligne[],
          () => [],
        );
      if (profils.length) {
        donnees.profils_equipe = profils;
        await ecrivain.texte("tableaux/profils_equipe.csv", csvTable(profils));
      }
    }
    progres({ etape: "Fichier complet (JSON)", fait: ++fait, total });
    const complet = { format: "vestrio-sauvegarde", version: 1, exporte_le: new Date().toISOString(), entreprise: fiche, tables: donnees };
    await ecrivain.texte("donnees-completes.json", JSON.stringify(complet, null, 1));
    const manquants: string[] = [];
    let fichiers = 0;
    const prefixe = `${entreprise.id}/`;
    for (const o of objets) {
      const court = o.nom.startsWith(prefixe) ? o.nom.slice(prefixe.length) : o.nom;
      progres({ etape: `Fichiers : ${o.nom.split("/").pop()}`, fait: ++fait, total });
      try {
        await ecrivain.fichier(`fichiers/${court}`, await telechargerStockage(o.nom), !dejaCompresse(o.nom));
        fichiers++;
      } catch {
        manquants.push(court);
      }
    }
    const octets = objets.reduce((s, o) => s + (Number(o.taille) || 0), 0);
    await ecrivain.texte("LISEZ-MOI.txt", lisezMoi(entreprise.nom, notees, objets.length, octets, manquants));
    progres({ etape: "Finalisation", fait: total, total });
    const archive = await ecrivain.fermer();
    const resultat: ResultatSauvegarde = {
      ...archive,
      tables: notees.filter((t) => t.lignes > 0).length,
      lignes: notees.reduce((s, t) => s + t.lignes, 0),
      fichiers,
      manquants,
    };
    await noterSauvegarde(entreprise, auto ? "auto" : "complete", resultat);
    noterJournal(entreprise.id, auto ? "a fait la copie automatique de" : "a téléchargé la sauvegarde de", "toutes les données");
    return resultat;
  } catch (e) {
    await ecrivain.annuler();
    throw e;
  }
}

/** Where the archive goes: the save dialog's path, false when cancelled, null outside the desktop. */
export async function choisirEmplacement(entreprise: { slug: string }, nom: string): Promise<string | false | null> {
  if (!dansLeBureau()) return null;
  const dossier = await commandesNatives.sauvegarde.dossier(entreprise.slug).catch(() => "");
  const chemin = await commandesNatives.systeme.enregistrer({
    defaultPath: dossier ? `${dossier}/${nom}` : nom,
    filters: [{ name: "Archive zip", extensions: ["zip"] }],
  });
  return typeof chemin === "string" && chemin ? chemin : false;
}

export function sauvegardePrete(r: ResultatSauvegarde): void {
  const n = r.manquants.length;
  toast(`Sauvegarde prête · ${tailleLisible(r.taille)}${n ? ` · ${n} ${n > 1 ? "fichiers manquants" : "fichier manquant"}` : ""}`);
  if (r.chemin) {
    const dossier = r.chemin.replace(/\/[^/]*$/, "") || "/";
    commandesNatives.systeme.ouvrirChemin(dossier).catch(() => null);
  }
}
