import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { deuxEntreprises, type DeuxEntreprises } from "./deux-entreprises.ts";

let d: DeuxEntreprises;
beforeAll(async () => {
  d = await deuxEntreprises();
});
afterAll(async () => {
  await d?.service.stop();
});

const note = (contenu: string, plus: Record<string, unknown> = {}) => ({ entreprise_id: d.alice.entreprise, contenu, ...plus });

describe("écritures", () => {
  it("insert d'un objet avec retour, puis sans retour (201 vide)", async () => {
    const un = await d.alice.client
      .from("notes")
      .insert(note("insérée", { tags: ["x", "y,z"] }))
      .select()
      .single();
    expect(un.error).toBeNull();
    expect(un.status).toBe(201);
    expect(un.data).toMatchObject({ contenu: "insérée", tags: ["x", "y,z"], priorite: 0, auteur: d.alice.utilisateur.id });
    const minimal = await d.alice.client.from("notes").insert(note("sans retour"));
    expect([minimal.status, minimal.data, minimal.error]).toEqual([201, null, null]);
  });

  it("insert de plusieurs lignes aux clés différentes : null ou défaut selon defaultToNull", async () => {
    const lignes = [note("m1", { priorite: 7 }), note("m2")];
    const nuls = await d.alice.client
      .from("notes")
      .insert([note("n1", { montant: 1 }), note("n2")])
      .select("contenu, montant");
    expect(nuls.data).toEqual([
      { contenu: "n1", montant: 1 },
      { contenu: "n2", montant: null },
    ]);
    const defauts = await d.alice.client.from("notes").insert(lignes, { defaultToNull: false }).select("contenu, priorite");
    expect(defauts.error).toBeNull();
    expect(defauts.data).toEqual([
      { contenu: "m1", priorite: 7 },
      { contenu: "m2", priorite: 0 },
    ]);
    const beaucoup = Array.from({ length: 500 }, (_, i) => note(`lot ${i}`));
    const lot = await d.alice.client.from("notes").insert(beaucoup, { count: "exact" });
    expect([lot.error, lot.count]).toEqual([null, 500]);
  });

  it("doublon : 409 23505 avec le message de la base", async () => {
    const r = await d.alice.client.from("notes").insert(note("insérée"));
    expect(r.status).toBe(409);
    expect(r.error?.code).toBe("23505");
    expect(r.error?.message).toMatch(/duplicate key value violates unique constraint/);
  });

  it("upsert : fusion, ignorer les doublons", async () => {
    const cle = { entreprise_id: d.alice.entreprise, cle: "theme" };
    const a = await d.alice.client
      .from("reglages")
      .upsert({ ...cle, valeur: "clair" }, { onConflict: "entreprise_id,cle" })
      .select("valeur");
    const b = await d.alice.client
      .from("reglages")
      .upsert({ ...cle, valeur: "sombre" }, { onConflict: "entreprise_id,cle" })
      .select("valeur");
    expect([a.error, a.data, b.error, b.data]).toEqual([null, [{ valeur: "clair" }], null, [{ valeur: "sombre" }]]);
    const ignore = await d.alice.client
      .from("reglages")
      .upsert({ ...cle, valeur: "ignoré" }, { ignoreDuplicates: true })
      .select("valeur");
    expect([ignore.error, ignore.data]).toEqual([null, []]);
    const lu = await d.alice.client.from("reglages").select("valeur").match(cle).single();
    expect(lu.data).toEqual({ valeur: "sombre" });
  });

  it("update filtré avec et sans retour", async () => {
    const r = await d.alice.client
      .from("notes")
      .update({ priorite: 9, details: { a: [1, 2] } })
      .eq("contenu", "insérée")
      .select("id, priorite, details");
    expect(r.error).toBeNull();
    expect(r.data).toMatchObject([{ priorite: 9, details: { a: [1, 2] } }]);
    const minimal = await d.alice.client.from("notes").update({ priorite: 8 }).eq("contenu", "insérée");
    expect([minimal.status, minimal.error]).toEqual([204, null]);
    const rien = await d.alice.client.from("notes").update({ priorite: 1 }).eq("contenu", "absente").select("id");
    expect(rien.data).toEqual([]);
  });

  it("delete avec compte exact, et single qui annule la suppression", async () => {
    await d.alice.client.from("notes").insert([note("à supprimer 1"), note("à supprimer 2")]);
    const refus = await d.alice.client.from("notes").delete().like("contenu", "à supprimer*").select("id").single();
    expect(refus.error?.code).toBe("PGRST116");
    const r = await d.alice.client.from("notes").delete({ count: "exact" }).like("contenu", "à supprimer*");
    expect([r.error, r.count]).toEqual([null, 2]);
    const encore = await d.alice.client.from("notes").delete({ count: "exact" }).like("contenu", "à supprimer*");
    expect(encore.count).toBe(0);
  });

  it("erreurs de la base : colonne inconnue, non nul, type invalide, règle de ligne", async () => {
    const cas: [string, Record<string, unknown>, number, string][] = [
      ["colonne inconnue", note("x", { inconnue: 1 }), 400, "PGRST204"],
      ["non nul", { entreprise_id: d.alice.entreprise }, 400, "23502"],
      ["type invalide", note("y", { priorite: "beaucoup" }), 400, "22P02"],
      ["règle de ligne", { entreprise_id: d.bob.entreprise, contenu: "intrusion" }, 403, "42501"],
    ];
    for (const [nom, ligne, statut, code] of cas) {
      const r = await d.alice.client.from("notes").insert(ligne).select();
      expect([nom, r.status, r.error?.code], nom).toEqual([nom, statut, code]);
    }
    const rls = await d.alice.client.from("notes").insert({ entreprise_id: d.bob.entreprise, contenu: "intrusion" });
    expect(rls.error?.message).toMatch(/row-level security/);
    const anonyme = await d.service.client().from("notes").insert(note("anonyme"));
    expect([anonyme.status, anonyme.error?.code]).toEqual([401, "42501"]);
  });
});

describe("fonctions de la base", () => {
  it("POST avec arguments nommés : scalaire, tableau, défaut, ligne, ensemble, vide", async () => {
    const cas: [string, Record<string, unknown> | undefined, unknown][] = [
      ["somme", { a: 2, b: 3 }, 5],
      ["bonjour", {}, "bonjour monde"],
      ["bonjour", { nom: "Alice" }, "bonjour Alice"],
      ["etiquettes", { liste: ["a", "b,c", 'd"e'] }, 'a|b,c|d"e'],
      ["carre_ensemble", { n: 3 }, [1, 4, 9]],
      ["resume", { e: d.bob.entreprise }, [{ nombre: 0, total: 0 }]],
      ["ne_rien_faire", undefined, null],
    ];
    for (const [nom, args, attendu] of cas) {
      const r = await d.alice.client.rpc(nom, args);
      expect([nom, r.error, r.data]).toEqual([nom, null, attendu]);
    }
  });

  it("fonction qui rend des lignes d'une table : filtres, ordre, compte", async () => {
    await d.alice.client.from("notes").insert([note("rpc 1", { priorite: 4 }), note("rpc 2", { priorite: 5 })]);
    const r = await d.alice.client
      .rpc("notes_de", { e: d.alice.entreprise }, { count: "exact" })
      .like("contenu", "rpc*")
      .order("priorite", { ascending: false })
      .select("contenu");
    expect(r.error).toBeNull();
    expect(r.data).toEqual([{ contenu: "rpc 2" }, { contenu: "rpc 1" }]);
    expect(r.count).toBe(2);
  });

  it("GET et HEAD", async () => {
    const get = await d.alice.client.rpc("somme", { a: 1, b: 1 }, { get: true });
    expect([get.error, get.data]).toEqual([null, 2]);
    const head = await d.alice.client.rpc("carre_ensemble", { n: 4 }, { head: true, count: "exact" });
    expect([head.error, head.data, head.count]).toEqual([null, null, 4]);
  });

  // HEAD answers the status alone, without the error's body.
  it.each([
    ["GET", { get: true }, { code: "25006", message: "cannot execute INSERT in a read-only transaction" }],
    ["HEAD", { head: true }, { code: undefined, message: "" }],
  ] as const)("%s en lecture seule : une fonction qui écrit est refusée (405) et n'écrit rien", async (methode, options, erreur) => {
    const texte = `par ${methode}`;
    const r = await d.alice.client.rpc("noter", { e: d.alice.entreprise, texte }, options);
    expect([r.status, r.error?.code, r.error?.message]).toEqual([405, erreur.code, erreur.message]);
    const lues = await d.alice.client.from("notes").select("id").eq("contenu", texte);
    expect([lues.error, lues.data]).toEqual([null, []]);
    const parPost = await d.alice.client.rpc("noter", { e: d.alice.entreprise, texte });
    expect(parPost.error).toBeNull();
    const ecrite = await d.alice.client.from("notes").select("id").eq("contenu", texte).single();
    expect(ecrite.data).toEqual({ id: parPost.data });
  });

  it("fonction inconnue ou arguments inconnus : 404 PGRST202 ; exception levée : 400 P0001", async () => {
    for (const [nom, args] of [
      ["inexistante", {}],
      ["somme", { a: 1, c: 2 }],
    ] as const) {
      const r = await d.alice.client.rpc(nom, args);
      expect([r.status, r.error?.code]).toEqual([404, "PGRST202"]);
    }
    const e = await d.alice.client.rpc("echouer");
    expect([e.status, e.error?.code, e.error?.message]).toEqual([400, "P0001", "Refus volontaire"]);
  });
});
