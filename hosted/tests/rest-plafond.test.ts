// A hosted project answers at most `max_rows` rows to a read (1,000 by default): a request asking
// more gets the first 1,000 and a Content-Range that says so; counts and writes are not capped.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { deuxEntreprises, type DeuxEntreprises } from "./deux-entreprises.ts";

const NOMBRE = 1500;
const PLAFOND = 1000;

let d: DeuxEntreprises;
let ajout: { data: unknown[] | null; error: unknown };

async function brut(chemin: string, entetes: Record<string, string> = {}, method = "GET"): Promise<Response> {
  const { data } = await d.alice.client.auth.getSession();
  return fetch(`${d.service.url}/rest/v1/${chemin}`, {
    method,
    headers: { apikey: d.service.anonKey, authorization: `Bearer ${data.session!.access_token}`, ...entetes },
  });
}

/** The statements the service sent to the database for its reads while `corps` ran. */
async function requetesDe(corps: () => Promise<void>): Promise<string[]> {
  const base = d.service.base;
  const lire = base.lire;
  const vues: string[] = [];
  base.lire = (instructions, ouverture) => {
    vues.push(...instructions.map((i) => i.sql));
    return lire.call(base, instructions, ouverture);
  };
  try {
    await corps();
  } finally {
    base.lire = lire;
  }
  return vues;
}

beforeAll(async () => {
  d = await deuxEntreprises();
  const notes = Array.from({ length: NOMBRE }, (_, i) => ({ entreprise_id: d.alice.entreprise, contenu: `note ${i}`, priorite: i }));
  ajout = await d.alice.client.from("notes").insert(notes).select("id");
});

afterAll(async () => {
  await d?.service.stop();
});

describe("plafond des lectures", () => {
  it("un ajout en masse rend toutes ses lignes", () => {
    expect(ajout.error).toBeNull();
    expect(ajout.data).toHaveLength(NOMBRE);
  });

  const lectures: [string, string, Record<string, string>, number, string, number][] = [
    ["sans limite", "notes?select=id&order=priorite", {}, PLAFOND, "0-999/*", 200],
    ["limit au-delà du plafond", "notes?select=id&order=priorite&limit=5000", {}, PLAFOND, "0-999/*", 200],
    [
      "Range au-delà du plafond, compté",
      "notes?select=id&order=priorite",
      { range: "0-1999", prefer: "count=exact" },
      PLAFOND,
      "0-999/1500",
      206,
    ],
    ["la page suivante", "notes?select=id&order=priorite&offset=1000", { prefer: "count=exact" }, 500, "1000-1499/1500", 206],
    ["sous le plafond", "notes?select=id&order=priorite&limit=20", {}, 20, "0-19/*", 200],
    ["fonction en lignes", `rpc/notes_de?e=${"ENTREPRISE"}`, {}, PLAFOND, "0-999/*", 200],
    ["fonction en ensemble de valeurs", "rpc/carre_ensemble?n=1500", {}, PLAFOND, "0-999/*", 200],
  ];
  it.each(lectures)("%s", async (_nom, chemin, entetes, n, plage, statut) => {
    const r = await brut(chemin.replace("ENTREPRISE", d.alice.entreprise), entetes);
    expect(r.status).toBe(statut);
    expect(r.headers.get("content-range")).toBe(plage);
    expect(((await r.json()) as unknown[]).length).toBe(n);
  });

  it("le client lit la première page et le compte exact", async () => {
    const { data, count, error } = await d.alice.client
      .from("notes")
      .select("priorite", { count: "exact" })
      .order("priorite")
      .limit(NOMBRE);
    expect(error).toBeNull();
    expect(count).toBe(NOMBRE);
    expect(data!.map((n) => n.priorite)).toEqual(Array.from({ length: PLAFOND }, (_, i) => i));
  });

  it("HEAD compte toutes les lignes", async () => {
    const { count, error } = await d.alice.client.from("notes").select("*", { count: "exact", head: true });
    expect(error).toBeNull();
    expect(count).toBe(NOMBRE);
  });

  it.each(lectures)("HEAD, %s : le statut et la plage du GET, sans corps", async (_nom, chemin, entetes, _n, plage, statut) => {
    const r = await brut(chemin.replace("ENTREPRISE", d.alice.entreprise), entetes, "HEAD");
    expect(r.status).toBe(statut);
    expect(r.headers.get("content-range")).toBe(plage);
    expect(await r.text()).toBe("");
  });

  it("un HEAD compte les lignes sans les écrire en JSON", async () => {
    const vues = await requetesDe(async () => {
      const { count, error } = await d.alice.client.from("notes").select("*", { count: "exact", head: true });
      expect(error).toBeNull();
      expect(count).toBe(NOMBRE);
    });
    expect(vues.some((sql) => sql.includes("count(*)"))).toBe(true);
    expect(vues.filter((sql) => sql.includes("json_agg"))).toEqual([]);
  });

  it("une modification rend toutes les lignes touchées", async () => {
    const { data, error } = await d.alice.client.from("notes").update({ fait: true }).eq("entreprise_id", d.alice.entreprise).select("id");
    expect(error).toBeNull();
    expect(data).toHaveLength(NOMBRE);
  });
});

describe("réglage max_rows", () => {
  let petit: DeuxEntreprises;
  beforeAll(async () => {
    petit = await deuxEntreprises({ maxRows: 3 });
    await petit.alice.client
      .from("notes")
      .insert([1, 2, 3, 4, 5].map((p) => ({ entreprise_id: petit.alice.entreprise, contenu: `n${p}`, priorite: p })));
  });
  afterAll(async () => {
    await petit?.service.stop();
  });

  it("le plafond suit le réglage", async () => {
    const { data, count } = await petit.alice.client.from("notes").select("priorite", { count: "exact" }).order("priorite").range(1, 10);
    expect(count).toBe(5);
    expect(data!.map((n) => n.priorite)).toEqual([2, 3, 4]);
  });
});
