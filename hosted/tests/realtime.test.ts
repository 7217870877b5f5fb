import { createClient, type RealtimePostgresChangesPayload, type SupabaseClient } from "@supabase/supabase-js";
import WebSocket from "ws";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { deuxEntreprises, type DeuxEntreprises } from "./deux-entreprises.ts";

type Changement = RealtimePostgresChangesPayload<Record<string, unknown>>;

let d: DeuxEntreprises;
beforeAll(async () => {
  d = await deuxEntreprises();
});
afterAll(async () => {
  await d?.service.stop();
});

let numero = 0;

/** Waits until `condition` holds, checking every 20 ms, for at most `ms`. */
async function attendre(condition: () => boolean, ms = 20_000): Promise<void> {
  const fin = Date.now() + ms;
  while (!condition()) {
    if (Date.now() > fin) throw new Error("l'événement attendu n'est pas arrivé");
    await new Promise((r) => setTimeout(r, 20));
  }
}

/** Subscribes one channel with the given bindings; resolves once the server confirmed them. */
async function abonner(
  client: SupabaseClient,
  liaisons: { event: "*" | "INSERT" | "UPDATE" | "DELETE"; table: string; filter?: string }[],
) {
  const recus: Changement[][] = liaisons.map(() => []);
  let canal = client.channel(`essai-${numero++}`);
  liaisons.forEach((l, i) => {
    canal = canal.on("postgres_changes" as never, { schema: "public", ...l } as never, (p: Changement) => recus[i].push(p));
  });
  await new Promise<void>((resoudre, rejeter) => {
    canal.subscribe((etat, err) => {
      if (etat === "SUBSCRIBED") resoudre();
      else if (etat === "CHANNEL_ERROR" || etat === "TIMED_OUT") rejeter(err ?? new Error(etat));
    });
  });
  return { canal, recus };
}

/** A marker row written by a third party after the real changes: once it arrived, earlier ones did too. */
async function temoin(m: { client: SupabaseClient; entreprise: string }, recus: Changement[]) {
  const contenu = `témoin ${numero++}`;
  await m.client.from("notes").insert({ entreprise_id: m.entreprise, contenu });
  await attendre(() => recus.some((p) => (p.new as { contenu?: string }).contenu === contenu));
}

describe("changements de la base", () => {
  it("insert, update et delete filtrés par entreprise, avec les valeurs typées", async () => {
    const {
      recus: [recus],
    } = await abonner(d.alice.client, [{ event: "*", table: "notes", filter: `entreprise_id=eq.${d.alice.entreprise}` }]);
    const { data } = await d.alice.client
      .from("notes")
      .insert({ entreprise_id: d.alice.entreprise, contenu: "temps réel", tags: ["a"], montant: 3.5 })
      .select("id")
      .single();
    await d.alice.client.from("notes").update({ priorite: 4 }).eq("id", data!.id);
    await d.alice.client.from("notes").delete().eq("id", data!.id);
    await attendre(() => recus.length >= 3);
    expect(recus.map((p) => p.eventType)).toEqual(["INSERT", "UPDATE", "DELETE"]);
    expect(recus[0].new).toMatchObject({
      id: data!.id,
      contenu: "temps réel",
      tags: ["a"],
      montant: 3.5,
      entreprise_id: d.alice.entreprise,
    });
    expect(recus[1].new).toMatchObject({ priorite: 4 });
    expect(recus[1].old).toMatchObject({ priorite: 0 });
    expect(recus[2].old).toMatchObject({ id: data!.id, entreprise_id: d.alice.entreprise });
    expect(recus[0].commit_timestamp).toMatch(/Z$/);
  });

  it("les règles de ligne décident : un abonné sans filtre ne reçoit rien d'une autre entreprise", async () => {
    const bob = await abonner(d.bob.client, [{ event: "*", table: "notes" }]);
    const anonyme = await abonner(d.service.client(), [{ event: "*", table: "notes" }]);
    await d.alice.client.from("notes").insert({ entreprise_id: d.alice.entreprise, contenu: "secret d'Alice" });
    await d.alice.client.from("notes").delete().eq("contenu", "secret d'Alice");
    await temoin(d.bob, bob.recus[0]);
    expect(bob.recus[0].map((p) => (p.new as { contenu?: string }).contenu ?? (p.old as { contenu?: string }).contenu)).not.toContain(
      "secret d'Alice",
    );
    expect(bob.recus[0]).toHaveLength(1);
    expect(anonyme.recus[0]).toEqual([]);
  });

  it("plusieurs liaisons sur un canal, chacune avec son opérateur de filtre", async () => {
    const filtres = [
      "priorite=eq.5",
      "priorite=neq.5",
      "priorite=lt.3",
      "priorite=lte.3",
      "priorite=gt.6",
      "priorite=gte.6",
      "priorite=in.(1,7)",
    ];
    const { recus } = await abonner(
      d.alice.client,
      filtres.map((filter) => ({ event: "INSERT" as const, table: "notes", filter })),
    );
    await d.alice.client
      .from("notes")
      .insert([1, 3, 5, 7].map((priorite) => ({ entreprise_id: d.alice.entreprise, contenu: `filtre ${priorite}`, priorite })));
    await attendre(() => recus[1].length >= 3);
    await new Promise((r) => setTimeout(r, 100));
    const priorites = recus.map((liste) => liste.map((p) => (p.new as { priorite: number }).priorite).sort());
    expect(priorites).toEqual([[5], [1, 3, 7], [1], [1, 3], [7], [7], [1, 7]]);
  });

  it("une grosse ligne passe (plus de 8000 octets)", async () => {
    const {
      recus: [recus],
    } = await abonner(d.alice.client, [{ event: "INSERT", table: "notes", filter: `entreprise_id=eq.${d.alice.entreprise}` }]);
    const contenu = "x".repeat(50_000);
    const r = await d.alice.client.from("notes").insert({ entreprise_id: d.alice.entreprise, contenu });
    expect(r.error).toBeNull();
    await attendre(() => recus.length > 0);
    expect((recus[0].new as { contenu: string }).contenu).toHaveLength(50_000);
  });

  it("access_token : un canal ouvert déconnecté reçoit après la connexion", async () => {
    const client = d.service.client();
    const {
      recus: [recus],
    } = await abonner(client, [{ event: "INSERT", table: "notes" }]);
    const {
      recus: [recusAlice],
    } = await abonner(d.alice.client, [{ event: "INSERT", table: "notes" }]);
    await d.alice.client.from("notes").insert({ entreprise_id: d.alice.entreprise, contenu: "avant connexion" });
    // Changes go out one after the other: once this later one reached Alice, the first one was handled.
    await temoin(d.alice, recusAlice);
    await client.auth.signInWithPassword({ email: d.alice.utilisateur.email, password: d.alice.utilisateur.motDePasse });
    await new Promise((r) => setTimeout(r, 200));
    await temoin(d.alice, recus);
    expect(recus.map((p) => (p.new as { contenu: string }).contenu)).not.toContain("avant connexion");
  });
});

describe("protocole", () => {
  it("diffusion entre deux clients, sans écho à l'émetteur, en vsn 1.0.0 et 2.0.0", async () => {
    for (const vsn of ["1.0.0", "2.0.0"]) {
      const options = { realtime: { transport: WebSocket as never, vsn }, auth: { persistSession: false, autoRefreshToken: false } };
      const a = createClient(d.service.url, d.service.anonKey, options);
      const b = createClient(d.service.url, d.service.anonKey, options);
      const recus: { de: string; payload: unknown }[] = [];
      const ouvrir = (c: SupabaseClient, nom: string) =>
        new Promise<ReturnType<SupabaseClient["channel"]>>((resoudre) => {
          const canal = c.channel("salon").on("broadcast", { event: "coucou" }, (m) => recus.push({ de: nom, payload: m.payload }));
          canal.subscribe((etat) => etat === "SUBSCRIBED" && resoudre(canal));
        });
      const canalA = await ouvrir(a, "a");
      await ouvrir(b, "b");
      await canalA.send({ type: "broadcast", event: "coucou", payload: { texte: "salut é" } });
      await attendre(() => recus.length > 0);
      await new Promise((r) => setTimeout(r, 100));
      expect([vsn, recus]).toEqual([vsn, [{ de: "b", payload: { texte: "salut é" } }]]);
      await a.removeAllChannels();
      await b.removeAllChannels();
    }
  });

  it("battement de cœur, refus sans clé, liaisons renvoyées dans l'ordre avec des ids", async () => {
    const refus = await new Promise<number>((resoudre) => {
      const ws = new WebSocket(`${d.service.url.replace("http", "ws")}/realtime/v1/websocket?vsn=2.0.0`);
      ws.on("unexpected-response", (_req, res) => resoudre(res.statusCode ?? 0));
      ws.on("open", () => resoudre(101));
    });
    expect(refus).toBe(401);
    const ws = new WebSocket(`${d.service.url.replace("http", "ws")}/realtime/v1/websocket?apikey=${d.service.anonKey}&vsn=2.0.0`);
    const messages: unknown[][] = [];
    ws.on("message", (m) => messages.push(JSON.parse(String(m))));
    await new Promise((r) => ws.on("open", r));
    ws.send(JSON.stringify([null, "1", "phoenix", "heartbeat", {}]));
    const liaisons = [
      { event: "UPDATE", schema: "public", table: "notes", filter: "priorite=eq.1" },
      { event: "*", schema: "public", table: "membres" },
    ];
    ws.send(JSON.stringify(["2", "2", "realtime:brut", "phx_join", { config: { postgres_changes: liaisons } }]));
    await attendre(() => messages.length >= 3);
    ws.close();
    expect(messages[0]).toEqual([null, "1", "phoenix", "phx_reply", { status: "ok", response: {} }]);
    const reponse = messages[1] as [
      string,
      string,
      string,
      string,
      { status: string; response: { postgres_changes: Record<string, unknown>[] } },
    ];
    expect(reponse.slice(0, 4)).toEqual(["2", "2", "realtime:brut", "phx_reply"]);
    expect(reponse[4].response.postgres_changes.map(({ id, ...reste }) => (expect(typeof id).toBe("number"), reste))).toEqual(liaisons);
    expect(messages[2]).toMatchObject([null, null, "realtime:brut", "system", { extension: "postgres_changes", status: "ok" }]);
  });
});
