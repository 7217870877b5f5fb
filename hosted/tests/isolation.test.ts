// Two users of two firms: nothing of firm A ever reaches the member of firm B, through any protocol.
import type { RealtimePostgresChangesPayload } from "@supabase/supabase-js";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { deuxEntreprises, type DeuxEntreprises } from "./deux-entreprises.ts";

let d: DeuxEntreprises;
let noteA: number;
beforeAll(async () => {
  d = await deuxEntreprises();
  const { data } = await d.alice.client
    .from("notes")
    .insert({ entreprise_id: d.alice.entreprise, contenu: "confidentiel A" })
    .select("id")
    .single();
  noteA = data!.id;
  await d.alice.client.from("commentaires").insert({ note_id: noteA, entreprise_id: d.alice.entreprise, texte: "commentaire A" });
  await d.alice.client.storage.from("ostrel").upload(`${d.alice.entreprise}/a.txt`, Buffer.from("A"));
});
afterAll(async () => {
  await d?.service.stop();
});

describe("isolation entre entreprises", () => {
  it("lectures et comptes", async () => {
    const b = d.bob.client;
    const lectures: [string, () => PromiseLike<{ data: unknown; count?: number | null }>, unknown][] = [
      ["notes de A par filtre", () => b.from("notes").select("*").eq("entreprise_id", d.alice.entreprise), []],
      ["notes sans filtre", () => b.from("notes").select("contenu"), []],
      ["note de A par id", () => b.from("notes").select("*").eq("id", noteA).maybeSingle(), null],
      ["entreprise A", () => b.from("entreprises").select("nom").eq("id", d.alice.entreprise), []],
      ["membres de A", () => b.from("membres").select("*").eq("entreprise_id", d.alice.entreprise), []],
      ["profil d'Alice", () => b.from("profils").select("*").eq("id", d.alice.utilisateur.id), []],
      ["commentaires imbriqués", () => b.from("commentaires").select("texte, notes(contenu)"), []],
      ["vue", () => b.from("notes_resume").select("*"), []],
      ["fonction en lignes", () => b.rpc("notes_de", { e: d.alice.entreprise }), []],
      ["fonction scalaire", () => b.rpc("compter_notes", { e: d.alice.entreprise }), 0],
    ];
    for (const [nom, lire, attendu] of lectures) {
      const r = await lire();
      expect([nom, r.data], nom).toEqual([nom, attendu]);
    }
    const compte = await b.from("notes").select("*", { count: "exact", head: true }).eq("entreprise_id", d.alice.entreprise);
    expect(compte.count).toBe(0);
  });

  it("écritures", async () => {
    const b = d.bob.client;
    const modif = await b.from("notes").update({ contenu: "piraté" }).eq("id", noteA).select("id");
    expect(modif.data).toEqual([]);
    const supp = await b.from("notes").delete({ count: "exact" }).eq("id", noteA);
    expect(supp.count).toBe(0);
    const ajout = await b.from("notes").insert({ entreprise_id: d.alice.entreprise, contenu: "intrus" });
    expect(ajout.error?.code).toBe("42501");
    const deplacement = await b.from("notes").update({ entreprise_id: d.alice.entreprise }).eq("entreprise_id", d.bob.entreprise);
    expect(deplacement.error).toBeNull();
    const upsert = await b.from("notes").upsert({ id: noteA, entreprise_id: d.bob.entreprise, contenu: "volé" });
    expect(upsert.error).not.toBeNull();
    const { data } = await d.alice.client.from("notes").select("contenu").eq("id", noteA).single();
    expect(data).toEqual({ contenu: "confidentiel A" });
  });

  it("temps réel et stockage", async () => {
    const recus: RealtimePostgresChangesPayload<Record<string, unknown>>[] = [];
    await new Promise<void>((resoudre) => {
      d.bob.client
        .channel("espion")
        .on("postgres_changes", { event: "*", schema: "public", table: "notes", filter: `entreprise_id=eq.${d.alice.entreprise}` }, (p) =>
          recus.push(p),
        )
        .on("postgres_changes", { event: "*", schema: "public", table: "commentaires" }, (p) => recus.push(p))
        .on("postgres_changes", { event: "*", schema: "public", table: "notes", filter: `entreprise_id=eq.${d.bob.entreprise}` }, (p) =>
          recus.push(p),
        )
        .subscribe((etat) => etat === "SUBSCRIBED" && resoudre());
    });
    await d.alice.client.from("notes").update({ priorite: 3 }).eq("id", noteA);
    await d.alice.client.from("commentaires").insert({ note_id: noteA, entreprise_id: d.alice.entreprise, texte: "nouveau A" });
    await d.alice.client.from("notes").delete().eq("id", noteA);
    await d.bob.client.from("notes").insert({ entreprise_id: d.bob.entreprise, contenu: "témoin B" });
    const fin = Date.now() + 20_000;
    while (recus.length === 0 && Date.now() < fin) await new Promise((r) => setTimeout(r, 20));
    expect(recus.map((p) => (p.new as { contenu?: string }).contenu)).toEqual(["témoin B"]);

    const stock = d.bob.client.storage.from("ostrel");
    expect((await stock.download(`${d.alice.entreprise}/a.txt`)).error).not.toBeNull();
    expect((await stock.list(d.alice.entreprise)).data).toEqual([]);
    expect((await stock.createSignedUrls([`${d.alice.entreprise}/a.txt`], 60)).data![0].signedUrl).toBeNull();
  });
});
