import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { deuxEntreprises, type DeuxEntreprises } from "./deux-entreprises.ts";

let d: DeuxEntreprises;

const NOTES = [
  { contenu: "première note", tags: ["a", "b"], details: { client: "Durand", commande: "C-1" }, montant: 10.5, priorite: 1, fait: false },
  { contenu: "deux", tags: ["b"], details: { client: "Martin", commande: "C-2" }, montant: 20, priorite: 2, fait: true },
  { contenu: "trois, quatre", tags: [], details: { client: "durand" }, montant: null, priorite: 3, fait: false },
  { contenu: "cinq (entre parenthèses)", tags: ["c"], details: {}, montant: 5, priorite: 2, fait: true },
];

beforeAll(async () => {
  d = await deuxEntreprises();
  const { error } = await d.alice.client.from("notes").insert(NOTES.map((n) => ({ ...n, entreprise_id: d.alice.entreprise })));
  expect(error).toBeNull();
  const notes = await d.alice.client.from("notes").select("id, contenu").order("id");
  const { error: e2 } = await d.alice.client.from("commentaires").insert([
    { note_id: notes.data![0].id, entreprise_id: d.alice.entreprise, texte: "c1" },
    { note_id: notes.data![0].id, entreprise_id: d.alice.entreprise, texte: "c2" },
    { note_id: notes.data![1].id, entreprise_id: d.alice.entreprise, texte: "c3" },
  ]);
  expect(e2).toBeNull();
  await d.bob.client.from("notes").insert({ entreprise_id: d.bob.entreprise, contenu: "note de bob" });
});

afterAll(async () => {
  await d?.service.stop();
});

type Requete = ReturnType<typeof notes>;
const notes = () => d.alice.client.from("notes").select("contenu");

describe("filtres", () => {
  const cas: [string, (q: Requete) => Requete, string[]][] = [
    ["eq", (q) => q.eq("contenu", "deux"), ["deux"]],
    ["neq", (q) => q.neq("priorite", 2), ["première note", "trois, quatre"]],
    ["gt / lte", (q) => q.gt("priorite", 1).lte("priorite", 2), ["deux", "cinq (entre parenthèses)"]],
    ["gte / lt sur numeric", (q) => q.gte("montant", 10).lt("montant", 20), ["première note"]],
    ["like avec *", (q) => q.like("contenu", "*note*"), ["première note"]],
    ["ilike avec %", (q) => q.ilike("contenu", "%QUATRE%"), ["trois, quatre"]],
    ["is null", (q) => q.is("montant", null), ["trois, quatre"]],
    ["is true", (q) => q.is("fait", true), ["deux", "cinq (entre parenthèses)"]],
    ["eq sur booléen faux", (q) => q.eq("fait", false), ["première note", "trois, quatre"]],
    ["not is null", (q) => q.not("montant", "is", null), ["première note", "deux", "cinq (entre parenthèses)"]],
    [
      "in avec virgules et parenthèses",
      (q) => q.in("contenu", ["trois, quatre", "cinq (entre parenthèses)", "absent"]),
      ["trois, quatre", "cinq (entre parenthèses)"],
    ],
    ["in vide", (q) => q.in("contenu", []), []],
    ["contains sur tableau", (q) => q.contains("tags", ["b"]), ["première note", "deux"]],
    ["containedBy", (q) => q.containedBy("tags", ["b", "c"]), ["deux", "trois, quatre", "cinq (entre parenthèses)"]],
    ["overlaps", (q) => q.overlaps("tags", ["a", "c"]), ["première note", "cinq (entre parenthèses)"]],
    ["contains sur jsonb", (q) => q.contains("details", { client: "Martin" }), ["deux"]],
    ["chemin JSON ->>", (q) => q.eq("details->>client", "Durand"), ["première note"]],
    ["chemin JSON not is null", (q) => q.not("details->>commande", "is", null), ["première note", "deux"]],
    [
      "or avec chemins JSON",
      (q) => q.or("details->>client.ilike.*durand*,details->>commande.eq.C-2"),
      ["première note", "deux", "trois, quatre"],
    ],
    ["or imbriqué avec and", (q) => q.or("contenu.eq.deux,and(priorite.eq.3,montant.is.null)"), ["deux", "trois, quatre"]],
    [
      "or avec valeur entre guillemets",
      (q) => q.or('contenu.eq."trois, quatre",contenu.in.("deux","cinq (entre parenthèses)")'),
      ["deux", "trois, quatre", "cinq (entre parenthèses)"],
    ],
    [
      "not.and et not. sur un champ dans un or",
      (q) => q.or("not.and(priorite.gte.1,priorite.lte.2),contenu.not.neq.deux"),
      ["deux", "trois, quatre"],
    ],
    ["match", (q) => q.match({ priorite: 2, fait: true }), ["deux", "cinq (entre parenthèses)"]],
    ["regex imatch", (q) => q.filter("contenu", "imatch", "^PREM"), ["première note"]],
    ["fts", (q) => q.textSearch("contenu", "note", { config: "simple" }), ["première note"]],
    ["plain fts", (q) => q.textSearch("contenu", "trois quatre", { type: "plain", config: "simple" }), ["trois, quatre"]],
    ["eq(any)", (q) => q.filter("priorite", "eq(any)", "{1,3}"), ["première note", "trois, quatre"]],
    ["isdistinct", (q) => q.filter("montant", "isdistinct", "5"), ["première note", "deux", "trois, quatre"]],
  ];
  it.each(cas)("%s", async (_nom, filtre, attendus) => {
    const { data, error } = await filtre(notes()).order("id");
    expect(error).toBeNull();
    expect(data!.map((n) => n.contenu)).toEqual(attendus);
  });

  it("une erreur de syntaxe est un 400 PGRST100", async () => {
    const r = await d.alice.client.from("notes").select("contenu").filter("priorite", "inconnu", "1");
    expect(r.status).toBe(400);
    expect(r.error?.code).toBe("PGRST100");
  });
});

describe("select, ordre et pages", () => {
  it("alias, conversions et chemins JSON", async () => {
    const { data, error } = await d.alice.client
      .from("notes")
      .select("texte:contenu, priorite::text, client:details->>client, details->commande, montant")
      .eq("priorite", 1)
      .single();
    expect(error).toBeNull();
    expect(data).toEqual({ texte: "première note", priorite: "1", client: "Durand", commande: "C-1", montant: 10.5 });
  });

  it("formats de valeurs produits par la base", async () => {
    const { data } = await d.alice.client.from("notes").select("id, tags, details, cree_le, fait").eq("priorite", 1).single();
    expect(typeof data!.id).toBe("number");
    expect(data!.tags).toEqual(["a", "b"]);
    expect(data!.details).toEqual({ client: "Durand", commande: "C-1" });
    expect(data!.cree_le).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?\+00:00$/);
    expect(data!.fait).toBe(false);
  });

  const ordres: [string, (q: Requete) => Requete, string[]][] = [
    [
      "desc puis asc",
      (q) => q.order("priorite", { ascending: false }).order("contenu"),
      ["trois, quatre", "cinq (entre parenthèses)", "deux", "première note"],
    ],
    [
      "nulls en premier",
      (q) => q.order("montant", { ascending: true, nullsFirst: true }),
      ["trois, quatre", "cinq (entre parenthèses)", "première note", "deux"],
    ],
    ["range", (q) => q.order("id").range(1, 2), ["deux", "trois, quatre"]],
    ["limit", (q) => q.order("id").limit(1), ["première note"]],
    [
      "ordre sur chemin JSON",
      (q) => q.not("details->>client", "is", null).order("details->>client", { ascending: false }),
      ["trois, quatre", "deux", "première note"],
    ],
  ];
  it.each(ordres)("%s", async (_nom, f, attendus) => {
    const { data, error } = await f(notes());
    expect(error).toBeNull();
    expect(data!.map((n) => n.contenu)).toEqual(attendus);
  });

  it("compte exact, HEAD et Content-Range", async () => {
    const tete = await d.alice.client.from("notes").select("*", { count: "exact", head: true }).eq("entreprise_id", d.alice.entreprise);
    expect(tete.error).toBeNull();
    expect(tete.count).toBe(4);
    expect(tete.data).toBeNull();
    const page = await d.alice.client.from("notes").select("contenu", { count: "exact" }).order("id").range(2, 3);
    expect(page.count).toBe(4);
    expect(page.data).toHaveLength(2);
    const vide = await d.alice.client.from("notes").select("contenu", { count: "exact" }).eq("contenu", "absent");
    expect(vide.count).toBe(0);
    expect(vide.data).toEqual([]);
  });

  it("single sur zéro ou plusieurs lignes : 406 PGRST116", async () => {
    for (const q of [notes().eq("contenu", "absent"), notes()]) {
      const r = await q.single();
      expect(r.status).toBe(406);
      expect(r.error?.code).toBe("PGRST116");
      expect(r.error?.message).toBe("JSON object requested, multiple (or no) rows returned");
    }
    const peutEtre = await notes().eq("contenu", "absent").maybeSingle();
    expect(peutEtre.error).toBeNull();
    expect(peutEtre.data).toBeNull();
  });

  it("une vue se lit comme une table", async () => {
    const { data, error } = await d.alice.client.from("notes_resume").select("contenu").gt("priorite", 2);
    expect(error).toBeNull();
    expect(data).toEqual([{ contenu: "trois, quatre" }]);
  });

  it("table inconnue : 404 PGRST205 ; colonne inconnue : 400 42703 ; schéma inconnu : 406 PGRST106", async () => {
    const table = await d.alice.client.from("inexistante").select("*");
    expect([table.status, table.error?.code]).toEqual([404, "PGRST205"]);
    const colonne = await d.alice.client.from("notes").select("pas_la");
    expect([colonne.status, colonne.error?.code]).toEqual([400, "42703"]);
    const schema = await d.alice.client.schema("prive").from("notes").select("*");
    expect([schema.status, schema.error?.code]).toEqual([406, "PGRST106"]);
  });
});

describe("ressources imbriquées", () => {
  it("plusieurs-à-un et un-à-plusieurs, avec filtre, ordre et limite sur l'imbriqué", async () => {
    const { data, error } = await d.alice.client
      .from("notes")
      .select("contenu, auteur:profils(nom), commentaires(texte)")
      .order("id")
      .order("texte", { referencedTable: "commentaires", ascending: false })
      .limit(1, { referencedTable: "commentaires" })
      .limit(2);
    expect(error).toBeNull();
    expect(data).toEqual([
      { contenu: "première note", auteur: { nom: "Alice" }, commentaires: [{ texte: "c2" }] },
      { contenu: "deux", auteur: { nom: "Alice" }, commentaires: [{ texte: "c3" }] },
    ]);
  });

  it("!inner filtre les lignes parentes, sans !inner le filtre ne touche que l'imbriqué", async () => {
    const interne = await d.alice.client.from("notes").select("contenu, commentaires!inner(texte)").eq("commentaires.texte", "c3");
    expect(interne.error).toBeNull();
    expect(interne.data).toEqual([{ contenu: "deux", commentaires: [{ texte: "c3" }] }]);
    const externe = await d.alice.client.from("notes").select("contenu, commentaires(texte)").eq("commentaires.texte", "c3").order("id");
    expect(externe.data!.map((n) => n.commentaires.length)).toEqual([0, 1, 0, 0]);
    const ou = await d.alice.client
      .from("notes")
      .select("contenu, commentaires!inner(texte)")
      .or("texte.eq.c1,texte.eq.c3", { referencedTable: "commentaires" })
      .order("id");
    expect(ou.data!.map((n) => n.contenu)).toEqual(["première note", "deux"]);
  });

  it("indice de clé étrangère et embarquement inverse", async () => {
    const { data, error } = await d.alice.client
      .from("commentaires")
      .select("texte, note:notes!commentaires_note_id_fkey(contenu)")
      .eq("texte", "c1")
      .single();
    expect(error).toBeNull();
    expect(data).toEqual({ texte: "c1", note: { contenu: "première note" } });
    const parColonne = await d.alice.client.from("commentaires").select("texte, note:note_id(contenu)").eq("texte", "c1").single();
    expect(parColonne.data).toEqual(data);
  });

  it("étalement d'une ressource plusieurs-à-un ; refusé sur un-à-plusieurs", async () => {
    const { data, error } = await d.alice.client
      .from("commentaires")
      .select("texte, ...notes(contenu, prio:priorite)")
      .eq("texte", "c3")
      .single();
    expect(error).toBeNull();
    expect(data).toEqual({ texte: "c3", contenu: "deux", prio: 2 });
    const refus = await d.alice.client.from("notes").select("contenu, ...commentaires(texte)");
    expect([refus.status, refus.error?.code]).toEqual([400, "PGRST119"]);
  });

  it("relation inconnue : 400 PGRST200", async () => {
    for (const select of ["*, reglages(*)", "*, entreprises!pas_de_cle(*)"]) {
      const r = await d.alice.client.from("notes").select(select);
      expect([r.status, r.error?.code]).toEqual([400, "PGRST200"]);
    }
  });
});
