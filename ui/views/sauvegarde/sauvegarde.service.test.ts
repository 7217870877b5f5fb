// The full backup against the local stand-in of the hosted service: every table of the firm read
// whole, its stored files, the complete JSON and the read-me, in that order; the archive made in
// the browser is checked by unzip and Python's reader, the desktop one through its session calls.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, inject, test, vi } from "vitest";
import { base } from "../../donnees/base";
import { SEAU } from "../../donnees/constantes";
import { installerPontFactice, retirerPont } from "../../tests/pontFactice";
import { creerEntreprisePropre } from "../../tests/entreprisePropre";
import { lireZip } from "../../tests/zipPython";
import { lireFichiersStockes, lireTable, sauvegarderTout, type EntrepriseSauvegardee } from "./sauvegarder";

const { admin, membre } = inject("service");
let FIRME = "";
let ENTREPRISE: EntrepriseSauvegardee;
let OBJETS: string[] = [];
let retirer = async () => {};

beforeAll(async () => {
  const propre = await creerEntreprisePropre("Essai sauvegarde");
  ({ id: FIRME, retirer } = propre);
  ENTREPRISE = { id: propre.id, nom: propre.nom, slug: propre.slug };
  OBJETS = [`${FIRME}/factures/F-001.pdf`, `${FIRME}/notes/lisez.txt`];
});

async function connecter(qui: { email: string; motDePasse: string }) {
  const { error } = await base.auth.signInWithPassword({ email: qui.email, password: qui.motDePasse });
  if (error) throw error;
}

/** The bytes of the archive the browser writer hands to its download link. */
function capturerTelechargement() {
  const blobs: Blob[] = [];
  vi.spyOn(URL, "createObjectURL").mockImplementation((b) => {
    blobs.push(b as Blob);
    return "blob:essai";
  });
  vi.spyOn(URL, "revokeObjectURL").mockImplementation(() => {});
  vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(() => {});
  return async () => new Uint8Array(await blobs[0].arrayBuffer());
}

beforeEach(async () => {
  await connecter(admin);
  await base.from("contacts").insert([
    { entreprise_id: FIRME, nom: "Zoé Martin", email: "zoe@ex.fr", telephone: "0601020304" },
    { entreprise_id: FIRME, nom: 'Léon ; "Dupont"', email: "leon@ex.fr" },
  ]);
  const { error } = await base.from("produits").insert({ entreprise_id: FIRME, nom: "Savon", prix_ht: 12.5 });
  if (error) throw error;
  for (const [i, o] of OBJETS.entries()) {
    const { error } = await base.storage.from(SEAU).upload(o, new TextEncoder().encode(`contenu ${i} `.repeat(50)), { upsert: true });
    if (error) throw error;
  }
});

afterEach(async () => {
  vi.restoreAllMocks();
  retirerPont();
  await connecter(admin);
  await base.storage.from(SEAU).remove(OBJETS);
  for (const table of ["contacts", "produits", "journal"]) await base.from(table).delete().eq("entreprise_id", FIRME);
});

afterAll(async () => {
  await base.removeAllChannels();
  await base.auth.signOut();
  await retirer();
});

describe("sauvegarde complète", () => {
  test("l'archive du navigateur tient toutes les données, lue par unzip et Python", async () => {
    const octets = capturerTelechargement();
    const etapes: string[] = [];
    const r = await sauvegarderTout(ENTREPRISE, { progres: (p) => etapes.push(p.etape) });
    const lu = lireZip(await octets());
    expect(lu.unzip, lu.sortieUnzip).toBe(0);
    expect(lu.mauvaise).toBeNull();
    const noms = lu.entrees.map((e) => e.nom);
    expect(noms[0]).toBe("tableaux/entreprise.csv");
    expect(noms.slice(-4)).toEqual(["donnees-completes.json", "fichiers/factures/F-001.pdf", "fichiers/notes/lisez.txt", "LISEZ-MOI.txt"]);
    expect(noms).toContain("tableaux/contacts.csv");
    expect(noms).toContain("tableaux/produits.csv");
    expect(noms.indexOf("tableaux/contacts.csv")).toBeLessThan(noms.indexOf("tableaux/produits.csv"));
    expect(noms).toContain("tableaux/profils_equipe.csv");
    expect(noms).not.toContain("tableaux/taches.csv");
    expect(lu.entrees.every((e) => e.crc === e.crc_calcule)).toBe(true);

    const texte = (nom: string) => lu.entrees.find((e) => e.nom === nom)?.texte ?? "";
    const complet = JSON.parse(texte("donnees-completes.json"));
    expect(complet.format).toBe("vestrio-sauvegarde");
    expect(complet.entreprise.id).toBe(FIRME);
    expect(complet.tables.contacts.map((c: { nom: string }) => c.nom).sort()).toEqual(['Léon ; "Dupont"', "Zoé Martin"]);
    expect(complet.tables.taches).toEqual([]);
    expect(complet.tables.profils_equipe.map((p: { nom: string }) => p.nom).sort()).toEqual(["Camille", "Lucas"]);
    expect(texte("tableaux/contacts.csv")).toContain('"Léon ; ""Dupont"""');
    expect(texte("tableaux/produits.csv")).toContain('"12,5"');
    expect(lu.entrees.find((e) => e.nom === "fichiers/notes/lisez.txt")?.texte).toBe("contenu 1 ".repeat(50));
    expect(texte("LISEZ-MOI.txt")).toContain("Tous les fichiers envoyés dans Vestrio : 2 fichiers (1000 o)");

    expect(r).toMatchObject({ chemin: null, fichiers: 2, manquants: [] });
    expect(r.tables).toBeGreaterThanOrEqual(3);
    expect(etapes[0]).toBe("Liste des données");
    expect(etapes.at(-1)).toBe("Finalisation");
    const { data: historique } = await base.from("sauvegardes").select("type, fichiers, ordinateur, fait_par").eq("entreprise_id", FIRME);
    expect(historique).toContainEqual({ type: "complete", fichiers: 2, ordinateur: r.nom, fait_par: admin.id });
  }, 120_000);

  test("sur l'ordinateur, chaque entrée part dans la session dans l'ordre, compressée ou non", async () => {
    const pont = installerPontFactice((a) => {
      if (a.nom === "sauvegarde_ouvrir") return "s1";
      if (a.nom === "sauvegarde_fermer") return { chemin: "/d/Vestrio-essai.zip", nom: "Vestrio-essai.zip", taille: 4096 };
      return null;
    });
    await sauvegarderTout(ENTREPRISE, { chemin: "/d/Vestrio-essai.zip" });
    expect(pont.appelsDe("sauvegarde_ouvrir")[0].args).toMatchObject({ slug: ENTREPRISE.slug, chemin: "/d/Vestrio-essai.zip" });
    expect(pont.appelsDe("sauvegarde_ajouter").map((a) => [decodeURIComponent(a.entetes?.nom ?? ""), a.entetes?.compresser])).toEqual([
      ["fichiers/factures/F-001.pdf", "0"],
      ["fichiers/notes/lisez.txt", "1"],
    ]);
    expect(pont.appels.map((a) => a.nom).at(-1)).toBe("sauvegarde_fermer");
    expect(pont.appelsDe("sauvegarde_annuler")).toHaveLength(0);
  });

  test("une écriture qui échoue annule la session et n'écrit pas d'historique", async () => {
    const faites = async () => (await base.from("sauvegardes").select("id").eq("entreprise_id", FIRME)).data?.length;
    const avant = await faites();
    const pont = installerPontFactice((a) => {
      if (a.nom === "sauvegarde_ouvrir") return "s1";
      if (a.nom === "sauvegarde_texte" && (a.args as { nom: string }).nom === "donnees-completes.json")
        throw "No space left on device (os error 28)";
      return null;
    });
    await expect(sauvegarderTout(ENTREPRISE, {})).rejects.toBe("No space left on device (os error 28)");
    expect(pont.appelsDe("sauvegarde_annuler").map((a) => a.args)).toEqual([{ id: "s1" }]);
    expect(pont.appelsDe("sauvegarde_fermer")).toHaveLength(0);
    expect(await faites()).toBe(avant);
  });

  test("un membre qui n'est pas admin est refusé par le service, rien n'est écrit", async () => {
    await connecter(membre);
    const pont = installerPontFactice(() => "s1");
    await expect(sauvegarderTout(ENTREPRISE, {})).rejects.toThrow("La sauvegarde est réservée aux admins de l'entreprise.");
    expect(pont.appels).toEqual([]);
  });

  test("une table que les relectures ne lisent jamais jusqu'au bout n'est pas rendue coupée", async () => {
    const lot = Array.from({ length: 1000 }, (_, i) => ({ entreprise_id: FIRME, nom: `Client ${i}` }));
    const { error } = await base.from("contacts").insert(lot);
    if (error) throw error;
    // The first page reads; every later request names a column the table lacks, so the service refuses it.
    let lectures = 0;
    const lecture = lireTable("contacts", (q) => (lectures++ === 0 ? q.eq("entreprise_id", FIRME) : q.eq("colonne_absente", 1)));
    await expect(lecture).rejects.toThrow(/colonne_absente/);
  }, 120_000);

  test("la liste des fichiers stockés est lue page après page au-delà de ce qu'une réponse du service contient", async () => {
    // One more file than an answer holds (1,000 rows), beside the two of every case.
    const lot = Array.from({ length: 1000 }, (_, i) => `${FIRME}/lot/${String(i).padStart(4, "0")}.txt`);
    try {
      for (let i = 0; i < lot.length; i += 50) {
        const envois = lot.slice(i, i + 50).map((o) => base.storage.from(SEAU).upload(o, new TextEncoder().encode("x"), { upsert: true }));
        for (const { error } of await Promise.all(envois)) if (error) throw error;
      }
      const noms = (await lireFichiersStockes(FIRME)).map((o) => o.nom);
      expect(noms).toHaveLength(1002);
      expect(new Set(noms)).toEqual(new Set([...OBJETS, ...lot]));
    } finally {
      for (let i = 0; i < lot.length; i += 500) await base.storage.from(SEAU).remove(lot.slice(i, i + 500));
    }
  }, 120_000);

  test("une ligne effacée entre deux pages n'en fait sauter aucune autre", async () => {
    const lot = Array.from({ length: 2500 }, (_, i) => ({ entreprise_id: FIRME, nom: `Client ${i}` }));
    const { error } = await base.from("contacts").insert(lot);
    if (error) throw error;
    const { data: tete } = await base.from("contacts").select("id").eq("entreprise_id", FIRME).order("id").limit(1);
    const premier = tete![0].id as string;
    // The first row in key order goes once the table's first page in that order is read.
    const reel = globalThis.fetch.bind(globalThis);
    let lectures = 0;
    vi.spyOn(globalThis, "fetch").mockImplementation(async (entree, init) => {
      const adresse = typeof entree === "string" ? entree : entree instanceof URL ? entree.href : entree.url;
      const lecture = (init?.method ?? "GET").toUpperCase() === "GET" && adresse.includes("/rest/v1/contacts?");
      if (lecture && ++lectures === 3) {
        const { error } = await base.from("contacts").delete().eq("id", premier);
        if (error) throw error;
      }
      return reel(entree, init);
    });
    const lues = new Set((await lireTable("contacts", (q) => q.eq("entreprise_id", FIRME))).map((l) => l.id));
    vi.restoreAllMocks();
    const restants: string[] = [];
    for (let depuis = 0; ; depuis += 1000) {
      const { data } = await base
        .from("contacts")
        .select("id")
        .eq("entreprise_id", FIRME)
        .order("id")
        .range(depuis, depuis + 999);
      restants.push(...(data ?? []).map((l) => l.id as string));
      if (!data || data.length < 1000) break;
    }
    expect(restants).toHaveLength(2501);
    expect(restants.filter((id) => !lues.has(id))).toEqual([]);
  }, 120_000);

  test.each([
    ["contacts, aux clés tirées au hasard", "contacts", (i: number) => ({ entreprise_id: FIRME, nom: `Client ${i}` }), 5000],
    [
      "le journal, aux clés numérotées",
      "journal",
      (i: number) => ({ entreprise_id: FIRME, action: "a essayé", cible: `ligne ${i}` }),
      2500,
    ],
  ])(
    "%s : une table longue est lue jusqu'au bout, sans doublon, dans l'ordre de ses clés",
    async (_, table, ligne, nombre) => {
      const avant = (await lireTable(table, (q) => q.eq("entreprise_id", FIRME))).length;
      for (let debut = 0; debut < nombre; debut += 1000) {
        const lot = Array.from({ length: Math.min(1000, nombre - debut) }, (_, k) => ligne(debut + k));
        const { error } = await base.from(table).insert(lot);
        if (error) throw error;
      }
      const cles = (await lireTable(table, (q) => q.eq("entreprise_id", FIRME))).map((l) => l.id as string | number);
      expect(cles).toHaveLength(avant + nombre);
      expect(new Set(cles).size).toBe(cles.length);
      const rangees = [...cles].sort((a, b) => (typeof a === "number" ? a - (b as number) : a < b ? -1 : a > b ? 1 : 0));
      expect(cles).toEqual(rangees);
    },
    120_000,
  );
});
