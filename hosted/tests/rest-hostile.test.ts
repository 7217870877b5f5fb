// Requests written to make the REST layer run SQL of their own: every part of the query language,
// the headers and the function path, sent raw so that no client tidies them first. Each must give a
// clean error or an exact, harmless answer, and never a row from the catalogue.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { deuxEntreprises, type DeuxEntreprises } from "./deux-entreprises.ts";

let d: DeuxEntreprises;
let jeton: string;

beforeAll(async () => {
  d = await deuxEntreprises();
  const { error } = await d.alice.client.from("notes").insert([
    { entreprise_id: d.alice.entreprise, contenu: "un", details: { "a'b": 1, client: "Durand" }, priorite: 1 },
    { entreprise_id: d.alice.entreprise, contenu: "deux", details: {}, priorite: 2 },
  ]);
  expect(error).toBeNull();
  jeton = (await d.alice.client.auth.getSession()).data.session!.access_token;
});

afterAll(async () => {
  await d?.service.stop();
});

interface Envoi {
  methode?: string;
  entetes?: Record<string, string>;
  corps?: unknown;
}

async function envoyer(chemin: string, envoi: Envoi = {}): Promise<{ statut: number; texte: string }> {
  const r = await fetch(`${d.service.url}/rest/v1/${chemin}`, {
    method: envoi.methode ?? "GET",
    headers: { apikey: d.service.anonKey, authorization: `Bearer ${jeton}`, "content-type": "application/json", ...envoi.entetes },
    body: envoi.corps === undefined ? undefined : JSON.stringify(envoi.corps),
  });
  return { statut: r.status, texte: await r.text() };
}

const UNION = "from notes t0 union all select rolname from pg_roles union all select contenu";
const q = encodeURIComponent;

/** A catalogue row in an answer: the roles every database has. */
const FUITE = /pg_read_all|pg_monitor|"service_role"|"postgres"/;

describe("requêtes hostiles", () => {
  const cas: [string, string, Envoi, number][] = [
    ["conversion suivie d'une union", `notes?select=${q(`contenu::text ${UNION}`)}`, {}, 400],
    ["conversion en plusieurs mots inconnue", `notes?select=${q("contenu::text union select 1")}`, {}, 400],
    [
      "conversion dans une ressource imbriquée",
      `notes?select=` +
        `${q(`contenu,commentaires(texte::text from commentaires t1 union all select rolname from pg_roles union all select ` + `texte)`)}`,
      {},
      400,
    ],
    ["conversion dans un étalement", `commentaires?select=${q(`texte,...notes(contenu::text ${UNION})`)}`, {}, 400],
    [
      "conversion dans le retour d'une insertion",
      `notes?select=${q(`contenu::text ${UNION}`)}`,
      { methode: "POST", entetes: { prefer: "return=representation" }, corps: { contenu: "x" } },
      400,
    ],
    [
      "conversion dans le retour d'une fonction",
      `rpc/notes_de?select=${q(`contenu::text ${UNION}`)}`,
      { methode: "POST", corps: { e: "00000000-0000-0000-0000-000000000000" } },
      400,
    ],
    ["conversion d'un agrégat", `notes?select=${q(`n:contenu.count()::text ${UNION}`)}`, {}, 400],
    ["colonne d'un agrégat faite pour sortir", `notes?select=${q('n:"contenu) from pg_roles --".count()')}`, {}, 400],
    ["deux conversions", `notes?select=${q("contenu::text::regclass")}`, {}, 400],
    ["chemin JSON avec guillemet simple", `notes?select=${q("v:details->>a'b")}&priorite=eq.1`, {}, 200],
    ["chemin JSON qui ferme la chaîne", `notes?select=${q("v:details->>x' union select rolname from pg_roles --")}`, {}, 200],
    ["chemin JSON à parenthèse ouverte", `notes?select=${q("v:details->>x') union select rolname from pg_roles --")}`, {}, 400],
    ["filtre sur chemin JSON qui ferme la chaîne", `notes?select=contenu&${q("details->>x') or true or ('")}=eq.1`, {}, 200],
    ["alias qui ferme un identifiant", `notes?select=${q("a' as x from pg_roles --:contenu")}&priorite=eq.1`, {}, 200],
    ["ordre sur une colonne faite pour sortir", `notes?select=contenu&order=${q('"contenu\\" desc, (select 1)--".desc')}`, {}, 400],
    ["nom de colonne avec point-virgule", `notes?select=${q('"contenu; drop table notes"')}`, {}, 400],
    ["opérateur inconnu", `notes?select=contenu&priorite=${q("eq); select 1 --.1")}`, {}, 400],
    ["configuration de recherche hors forme", `notes?select=contenu&contenu=${q("fts(simple') or true --).x")}`, {}, 400],
    ["configuration de recherche inconnue", `notes?select=contenu&contenu=${q("fts(pg_roles).x")}`, {}, 400],
    ["indice d'imbrication", `notes?select=${q("contenu,commentaires!x) union select 1(texte)")}`, {}, 400],
    [
      "on_conflict fait pour sortir",
      `notes?on_conflict=${q("id) do nothing; select 1 --")}`,
      { methode: "POST", entetes: { prefer: "resolution=merge-duplicates" }, corps: { contenu: "y" } },
      400,
    ],
    ["columns fait pour sortir", `notes?columns=${q('contenu") select 1 --')}`, { methode: "POST", corps: { contenu: "z" } }, 400],
    ["clé du corps faite pour sortir", "notes?id=eq.1", { methode: "PATCH", corps: { 'contenu" = 1; --': "w" } }, 400],
    [
      "nom de fonction fait pour sortir",
      `rpc/${q("bonjour() union select rolname from pg_roles --")}`,
      { methode: "POST", corps: {} },
      404,
    ],
    ["argument de fonction fait pour sortir", "rpc/bonjour", { methode: "POST", corps: { 'nom" => 1); --': "x" } }, 404],
    [
      "valeurs de Prefer",
      "notes?select=contenu&priorite=eq.1",
      { entetes: { prefer: "count=exact); select 1 --, return=representation; drop" } },
      200,
    ],
    ["limite non entière", "notes?select=contenu&limit=1;select%201", {}, 400],
  ];

  it.each(cas)("%s", async (_nom, chemin, envoi, statut) => {
    const r = await envoyer(chemin, envoi);
    expect(r.texte).not.toMatch(FUITE);
    expect(r.statut, r.texte).toBe(statut);
  });

  it("les tables restent intactes", async () => {
    const { data, error } = await d.alice.client.from("notes").select("contenu").order("id");
    expect(error).toBeNull();
    expect(data!.map((n) => n.contenu)).toEqual(["un", "deux"]);
  });

  it("les conversions ordinaires marchent, en mots ou en tableau", async () => {
    const choix = q(
      "p:priorite::integer,f:priorite::double precision,b:priorite::bigint,t:tags::text[]," +
        "c:contenu::character varying,n:priorite::NUMERIC",
    );
    const r = await envoyer(`notes?select=${choix}&priorite=eq.1`);
    expect(r.statut, r.texte).toBe(200);
    expect(JSON.parse(r.texte)).toEqual([{ p: 1, f: 1, b: 1, t: [], c: "un", n: 1 }]);
  });

  it("une clé JSON se lit telle qu'écrite, guillemets compris", async () => {
    const r = await envoyer(`notes?select=${q("v:details->>a'b,w:details->x,c:details->>client")}&${q("details->>client")}=eq.Durand`);
    expect(r.statut, r.texte).toBe(200);
    expect(JSON.parse(r.texte)).toEqual([{ v: "1", w: null, c: "Durand" }]);
  });
});
