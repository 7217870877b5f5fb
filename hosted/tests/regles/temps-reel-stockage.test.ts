// Through the real client: change feeds reach only the callers who may read the rows, and storage
// objects only the members of the firm named by their first folder.
import type { RealtimePostgresChangesPayload, SupabaseClient } from "@supabase/supabase-js";
import { describe, expect, it } from "vitest";
import { serviceAvecGraine, ATELIER, PELVARIN } from "../service-graine.ts";

const a = serviceAvecGraine();

type Changement = RealtimePostgresChangesPayload<Record<string, unknown>>;
let numero = 0;

async function attendre(condition: () => boolean, ms = 5000): Promise<void> {
  const fin = Date.now() + ms;
  while (!condition()) {
    if (Date.now() > fin) throw new Error("l'événement attendu n'est pas arrivé");
    await new Promise((r) => setTimeout(r, 20));
  }
}

/** The feed of one firm table as the data layer subscribes to it. */
async function suivre(client: SupabaseClient, table: string, entreprise = PELVARIN): Promise<Changement[]> {
  const recus: Changement[] = [];
  const canal = client
    .channel(`direct-${table}:${entreprise}-${numero++}`)
    .on(
      "postgres_changes" as never,
      { event: "*", schema: "public", table, filter: `entreprise_id=eq.${entreprise}` } as never,
      (p: Changement) => recus.push(p),
    );
  await new Promise<void>((resoudre, rejeter) => {
    canal.subscribe((etat, err) => {
      if (etat === "SUBSCRIBED") resoudre();
      else if (etat === "CHANNEL_ERROR" || etat === "TIMED_OUT") rejeter(err ?? new Error(etat));
    });
  });
  return recus;
}

describe("change feeds", () => {
  it("a task change reaches the members with the right, never the others, deletes included", async () => {
    const [admin, limite, sansDroitContacts, autre, anonyme] = await Promise.all([
      suivre(a.camille, "taches"),
      suivre(a.lucas, "taches"),
      suivre(a.lucas, "contacts"),
      suivre(a.ines, "taches"),
      suivre(a.anon, "taches"),
    ]);
    const { data } = await a.nora.from("taches").insert({ entreprise_id: PELVARIN, titre: "Temps réel" }).select("id").single();
    await a.nora.from("contacts").insert({ entreprise_id: PELVARIN, nom: "Client secret" });
    await a.nora.from("taches").delete().eq("id", data!.id);
    await attendre(() => admin.length >= 2 && limite.length >= 2);
    expect(limite.map((p) => p.eventType)).toEqual(["INSERT", "DELETE"]);
    expect(limite[1].old).toMatchObject({ id: data!.id, entreprise_id: PELVARIN });
    // A witness in the other firm: once it arrived, anything of Pelvarin would have arrived too.
    const temoin = await suivre(a.ines, "taches", ATELIER);
    await a.ines.from("taches").insert({ entreprise_id: ATELIER, titre: "Témoin" });
    await attendre(() => temoin.length >= 1);
    expect(autre).toEqual([]);
    expect(anonyme).toEqual([]);
    expect(sansDroitContacts).toEqual([]);
  });

  it("join requests reach their requester on their own channel", async () => {
    const nouveau = await a.service.nouvelUtilisateur({ nom: "Paul Blanc" });
    const recus: Changement[] = [];
    const canal = nouveau.client
      .channel(`mes-demandes-${nouveau.utilisateur.id}`)
      .on(
        "postgres_changes" as never,
        { event: "*", schema: "public", table: "demandes_adhesion", filter: `user_id=eq.${nouveau.utilisateur.id}` } as never,
        (p: Changement) => recus.push(p),
      );
    await new Promise<void>((r) => canal.subscribe((etat) => etat === "SUBSCRIBED" && r()));
    const espion = await suivre(a.lucas, "demandes_adhesion");
    const { data } = await nouveau.client.rpc("demander_adhesion", { code_saisi: "PV-EQUI-PE26" });
    await a.camille.rpc("refuser_demande", { d: data.id });
    await attendre(() => recus.length >= 2);
    expect(recus.map((p) => [p.eventType, (p.new as { statut?: string }).statut])).toEqual([
      ["INSERT", "en_attente"],
      ["UPDATE", "refusee"],
    ]);
    const admin = await suivre(a.camille, "membres");
    await a.camille
      .from("membres")
      .update({ droits: ["planning"] })
      .eq("entreprise_id", PELVARIN)
      .eq("user_id", a.ids.lucas);
    await attendre(() => admin.length >= 1);
    expect(espion).toEqual([]);
  });
});

describe("storage", () => {
  const octets = (t: string) => Buffer.from(t, "utf8");

  it("members file, read and sign objects of their firm only", async () => {
    const chemin = `${PELVARIN}/essais/photo-01.png`;
    const depot = await a.lucas.storage.from("ostrel").upload(chemin, octets("image"), { upsert: true, contentType: "image/png" });
    expect(depot.error).toBeNull();
    expect((await a.camille.storage.from("ostrel").download(chemin)).error).toBeNull();
    const lien = await a.nora.storage.from("ostrel").createSignedUrl(chemin, 3600);
    expect(lien.data?.signedUrl).toMatch(/^http/);
    const cas: [string, SupabaseClient, string][] = [
      ["another firm reads", a.ines, "download"],
      ["another firm signs", a.ines, "sign"],
      ["anonymous reads", a.anon, "download"],
    ];
    for (const [description, client, operation] of cas) {
      const r =
        operation === "download"
          ? await client.storage.from("ostrel").download(chemin)
          : await client.storage.from("ostrel").createSignedUrl(chemin, 3600);
      expect(r.error, description).not.toBeNull();
    }
    const intrus = await a.ines.storage.from("ostrel").upload(`${PELVARIN}/intrus.txt`, octets("x"));
    expect(intrus.error?.message).toMatch(/row-level security/);
    const horsDossier = await a.camille.storage.from("ostrel").upload("commun/x.txt", octets("x"));
    expect(horsDossier.error?.message).toMatch(/row-level security/);
    const efface = await a.ines.storage.from("ostrel").remove([chemin]);
    expect(efface.data ?? []).toEqual([]);
    expect((await a.camille.storage.from("ostrel").download(chemin)).error).toBeNull();
  });

  it("an object over 50 MB is refused with a size message", async () => {
    const r = await a.camille.storage.from("ostrel").upload(`${PELVARIN}/gros.bin`, Buffer.alloc(50 * 1024 * 1024 + 1));
    expect(r.error?.message ?? "").toMatch(/too large|exceeded|413/);
  });
});
