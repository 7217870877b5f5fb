// The shapes of REST answers as the hosted service gives them: one-to-one and self-referencing
// embeds, embeds without fields, spreads, upsert and count statuses, rollbacks on functions, and the
// texts of its errors.
import type { SupabaseClient } from "@supabase/supabase-js";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { demarrerServiceDeTest, type ServiceDeTest } from "./outils.ts";

const SCHEMA_FORMES = new URL("./schema-formes/", import.meta.url).pathname;

let service: ServiceDeTest;
let c: SupabaseClient;

beforeAll(async () => {
  service = await demarrerServiceDeTest({ schema: SCHEMA_FORMES });
  c = service.clientService();
});

afterAll(async () => {
  await service?.stop();
});

const statut = async (nom: string) =>
  (await service.sql<{ statut: string }>("select statut from public.auteurs where nom = $1", [nom]))[0]?.statut;

describe("imbrications", () => {
  const cas: [string, () => PromiseLike<{ data: unknown; error: unknown }>, unknown][] = [
    [
      "un-à-un : un objet, ou null sans ligne",
      () => c.from("canaux").select("id, canal_details(id, details)").order("id"),
      [
        { id: 1, canal_details: { id: 1, details: "détails du public" } },
        { id: 2, canal_details: { id: 2, details: null } },
        { id: 3, canal_details: null },
      ],
    ],
    [
      "un-à-un avec !inner",
      () => c.from("canaux").select("id, d:canal_details!inner(details)").order("id"),
      [
        { id: 1, d: { details: "détails du public" } },
        { id: 2, d: { details: null } },
      ],
    ],
    [
      "un-à-un dans l'autre sens",
      () => c.from("canal_details").select("id, canaux(nom)").eq("id", 2),
      [{ id: 2, canaux: { nom: "divers" } }],
    ],
    [
      "table sur elle-même par son nom : les enfants",
      () => c.from("dossiers").select("titre, dossiers(titre)").in("id", [1, 4]).order("id").order("id", { referencedTable: "dossiers" }),
      [
        { titre: "racine", dossiers: [{ titre: "enfant un" }, { titre: "enfant deux" }] },
        { titre: "petit-enfant", dossiers: [] },
      ],
    ],
    [
      "table sur elle-même par sa colonne : le parent",
      () => c.from("dossiers").select("titre, parent:parent_id(titre)").in("id", [1, 4]).order("id"),
      [
        { titre: "racine", parent: null },
        { titre: "petit-enfant", parent: { titre: "enfant un" } },
      ],
    ],
    [
      "ressource sans champs : aucune clé",
      () => c.from("messages").select("texte, auteurs()").order("id"),
      [{ texte: "bonjour" }, { texte: "salut" }, { texte: "divers" }],
    ],
    [
      "ressource sans champs avec !inner : ne fait que filtrer",
      () => c.from("messages").select("texte, auteurs!inner()").eq("auteurs.nom", "bruno"),
      [{ texte: "salut" }],
    ],
    [
      "étalement d'un plusieurs-à-un qui porte lui-même une ressource",
      () => c.from("messages").select("texte, ...canaux(canal:nom, canal_details(details))").eq("id", 1),
      [{ texte: "bonjour", canal: "public", canal_details: { details: "détails du public" } }],
    ],
    [
      "plusieurs-à-plusieurs par une table de jonction",
      () => c.from("messages").select("id, etiquettes(nom)").order("id").order("id", { referencedTable: "etiquettes" }),
      [
        { id: 1, etiquettes: [{ nom: "urgent" }, { nom: "info" }] },
        { id: 2, etiquettes: [{ nom: "info" }] },
        { id: 3, etiquettes: [] },
      ],
    ],
    [
      "plusieurs-à-plusieurs dans l'autre sens, avec !inner",
      () => c.from("etiquettes").select("nom, messages!inner(texte)").eq("messages.auteur", "bruno"),
      [{ nom: "info", messages: [{ texte: "salut" }] }],
    ],
    [
      "vers une vue qui montre la colonne visée",
      () => c.from("messages").select("id, auteurs_vue(statut)").eq("id", 1),
      [{ id: 1, auteurs_vue: { statut: "en_ligne" } }],
    ],
    [
      "depuis une vue qui montre la clé étrangère",
      () => c.from("messages_vue").select("contenu, auteurs(nom)").eq("id", 2),
      [{ contenu: "salut", auteurs: { nom: "bruno" } }],
    ],
    [
      "d'une vue vers une vue",
      () => c.from("auteurs_vue").select("nom, messages_vue(contenu)").eq("nom", "bruno"),
      [{ nom: "bruno", messages_vue: [{ contenu: "salut" }] }],
    ],
    [
      "étalement dans un étalement",
      () => c.from("messages").select("texte, ...canaux(...canal_details(details))").eq("id", 3),
      [{ texte: "divers", details: null }],
    ],
  ];
  it.each(cas)("%s", async (_nom, requete, attendu) => {
    const { data, error } = await requete();
    expect(error).toBeNull();
    expect(data).toEqual(attendu);
  });
});

describe("agrégats", () => {
  const cas: [string, () => PromiseLike<{ data: unknown; error: unknown }>, unknown][] = [
    [
      "count dans une ressource un-à-plusieurs, zéro compris",
      () => c.from("canaux").select("nom, messages(count)").order("id"),
      [
        { nom: "public", messages: [{ count: 2 }] },
        { nom: "divers", messages: [{ count: 1 }] },
        { nom: "vide", messages: [{ count: 0 }] },
      ],
    ],
    [
      "count dans une ressource plusieurs-à-un",
      () => c.from("messages").select("id, canaux(n:count())").eq("id", 1),
      [{ id: 1, canaux: { n: 1 } }],
    ],
    [
      "les autres colonnes font les groupes",
      () => c.from("messages").select("auteur, n:count()").order("auteur"),
      [
        { auteur: "ana", n: 2 },
        { auteur: "bruno", n: 1 },
      ],
    ],
    [
      "sum, avg, min et max, avec conversion du résultat",
      () => c.from("messages").select("id.sum(), id.avg()::int, plus_petit:id.min(), id.max()::text"),
      [{ sum: 6, avg: 2, plus_petit: 1, max: "3" }],
    ],
    [
      "agrégat à côté d'un étalement, qui fait le groupe",
      async () => {
        const r = await c.from("canaux").select("...canal_details(details), n:id.count()");
        return { ...r, data: (r.data as { n: number }[] | null)?.sort((a, b) => a.n - b.n) };
      },
      [
        { details: "détails du public", n: 1 },
        { details: null, n: 2 },
      ],
    ],
  ];
  it.each(cas)("%s", async (_nom, requete, attendu) => {
    const { data, error } = await requete();
    expect(error).toBeNull();
    expect(data).toEqual(attendu);
  });
});

describe("statuts", () => {
  it("upsert : 200 quand il ne fait que fusionner, 201 dès qu'il crée", async () => {
    const cas: [string, () => PromiseLike<{ status: number; error: unknown }>, number][] = [
      ["fusion d'une ligne avec retour", () => c.from("auteurs").upsert({ nom: "ana", statut: "en_ligne" }).select(), 200],
      ["fusion d'une ligne sans retour", () => c.from("auteurs").upsert({ nom: "ana", statut: "en_ligne" }), 200],
      [
        "fusion et création",
        () =>
          c
            .from("auteurs")
            .upsert([
              { nom: "ana", statut: "en_ligne" },
              { nom: "chloe", statut: "en_ligne" },
            ])
            .select(),
        201,
      ],
      ["création seule", () => c.from("auteurs").upsert({ nom: "denis" }), 201],
      ["doublon ignoré", () => c.from("auteurs").upsert({ nom: "ana" }, { ignoreDuplicates: true }).select(), 201],
      ["insertion simple", () => c.from("auteurs").insert({ nom: "emma" }), 201],
    ];
    for (const [nom, requete, attendu] of cas) {
      const r = await requete();
      expect(r.error, nom).toBeNull();
      expect(r.status, nom).toBe(attendu);
    }
  });

  it("compte planned ou estimated : 206 quand le chiffre dépasse les lignes rendues, exact et complet : 200", async () => {
    const cas: [string, "exact" | "planned" | "estimated", boolean, number][] = [
      ["planned en HEAD", "planned", true, 206],
      ["estimated en HEAD", "estimated", true, 206],
      ["exact en HEAD", "exact", true, 200],
    ];
    for (const [nom, count, head, attendu] of cas) {
      const r = await c.from("dossiers").select("*", { count, head });
      expect(r.error, nom).toBeNull();
      expect(r.status, nom).toBe(attendu);
      expect(typeof r.count, nom).toBe("number");
    }
    const page = await c.from("dossiers").select("id", { count: "exact" }).order("id").limit(2);
    expect([page.status, page.count, page.data]).toEqual([206, 4, [{ id: 1 }, { id: 2 }]]);
  });

  it("Prefer: tx=rollback annule ce qu'une fonction a écrit", async () => {
    const lignes = await c.rpc("hors_ligne", { p_nom: "ana" }).rollback();
    expect(lignes.error).toBeNull();
    expect(lignes.data).toEqual([{ nom: "ana", statut: "hors_ligne" }]);
    const vide = await c.rpc("mettre_hors_ligne", { p_nom: "ana" }).rollback();
    expect(vide.error).toBeNull();
    expect(await statut("ana")).toBe("en_ligne");
    const garde = await c.rpc("mettre_hors_ligne", { p_nom: "bruno" });
    expect(garde.error).toBeNull();
    expect(await statut("bruno")).toBe("hors_ligne");
  });
});

describe("max-affected", () => {
  const envoyer = (chemin: string, methode: string, prefer: string, corps?: unknown) =>
    fetch(`${service.url}/rest/v1/${chemin}`, {
      method: methode,
      headers: { apikey: service.serviceKey, authorization: `Bearer ${service.serviceKey}`, "content-type": "application/json", prefer },
      body: corps === undefined ? undefined : JSON.stringify(corps),
    });
  const titres = async () => (await service.sql<{ titre: string }>("select titre from public.dossiers order by id")).map((l) => l.titre);

  const cas: [string, string, string, string, unknown, number][] = [
    ["modification au-delà du maximum", "dossiers?parent_id=eq.1", "PATCH", "handling=strict, max-affected=1", { titre: "x" }, 400],
    [
      "suppression au-delà du maximum",
      "dossiers?id=gt.2",
      "DELETE",
      "handling=strict, max-affected=1, return=representation",
      undefined,
      400,
    ],
    ["fonction au-delà du maximum", "rpc/hors_ligne", "POST", "handling=strict, max-affected=0", { p_nom: "ana" }, 400],
    ["sans handling=strict, le maximum ne joue pas", "dossiers?id=eq.4", "PATCH", "max-affected=0", { titre: "petit-enfant" }, 204],
    ["dans le maximum", "dossiers?id=eq.4", "PATCH", "handling=strict, max-affected=1", { titre: "petit-enfant" }, 204],
  ];
  it.each(cas)("%s", async (_nom, chemin, methode, prefer, corps, attendu) => {
    const avant = [await titres(), await statut("ana")];
    const r = await envoyer(chemin, methode, prefer, corps);
    expect(r.status).toBe(attendu);
    if (attendu === 400) {
      const erreur = (await r.json()) as { code: string; message: string; details: string };
      expect([erreur.code, erreur.message]).toEqual(["PGRST124", "Query result exceeds max-affected preference constraint"]);
      expect(erreur.details).toMatch(/^The query affects \d+ rows$/);
    }
    expect([await titres(), await statut("ana")]).toEqual(avant);
  });
});

describe("erreurs", () => {
  const cas: [string, () => PromiseLike<{ status: number; error: unknown }>, number, unknown][] = [
    [
      "single sur plusieurs lignes",
      () => c.from("canaux").select("id").single(),
      406,
      {
        code: "PGRST116",
        details: "The result contains 3 rows",
        hint: null,
        message: "JSON object requested, multiple (or no) rows returned",
      },
    ],
    [
      "imbrication ambiguë",
      () => c.from("transferts").select("id, canaux(nom)"),
      300,
      {
        code: "PGRST201",
        details: [
          {
            cardinality: "many-to-one",
            embedding: "transferts with canaux",
            relationship: "transferts_de_fkey using transferts(de) and canaux(id)",
          },
          {
            cardinality: "many-to-one",
            embedding: "transferts with canaux",
            relationship: "transferts_vers_fkey using transferts(vers) and canaux(id)",
          },
        ],
        hint:
          "Try changing 'canaux' to one of the following: 'canaux!transferts_de_fkey', " +
          "'canaux!transferts_vers_fkey'. Find the desired relationship in the 'details' key.",
        message: "Could not embed because more than one relationship was found for 'transferts' and 'canaux'",
      },
    ],
    [
      "étalement d'un un-à-plusieurs",
      () => c.from("canaux").select("id, ...messages(texte)"),
      400,
      {
        code: "PGRST119",
        details: "'canaux' and 'messages' do not form a many-to-one or one-to-one relationship",
        hint: null,
        message: "A spread operation on 'messages' is not possible",
      },
    ],
    [
      "colonne inconnue d'une ressource imbriquée, sous son alias",
      () => c.from("canaux").select("id, messages(pas_la)"),
      400,
      {
        code: "42703",
        details: null,
        hint: null,
        message: "column messages_1.pas_la does not exist",
      },
    ],
    [
      "sum sans parenthèses dans une ressource : une colonne",
      () => c.from("canaux").select("nom, messages(sum)"),
      400,
      {
        code: "42703",
        details: null,
        hint: null,
        message: "column messages_1.sum does not exist",
      },
    ],
    [
      "agrégat sur une colonne inconnue, nommée avant celle d'un filtre",
      () => c.from("canaux").select("n:pas_la.count()").eq("pas_non_plus", 1),
      400,
      {
        code: "42703",
        details: null,
        hint: null,
        message: "column canaux.pas_la does not exist",
      },
    ],
    [
      "colonne inconnue de la relation demandée",
      () => c.from("canaux").select("pas_la"),
      400,
      {
        code: "42703",
        details: null,
        hint: null,
        message: "column canaux.pas_la does not exist",
      },
    ],
  ];
  it.each(cas)("%s", async (_nom, requete, attendu, corps) => {
    const r = await requete();
    expect(r.status).toBe(attendu);
    expect(r.error).toEqual(corps);
  });
});
