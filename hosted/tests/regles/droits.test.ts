// Through the real client: what each kind of caller reads, adds, changes and deletes in each
// firm table of Pelvarin, as the pages call the service.
import { describe, expect, it } from "vitest";
import { serviceAvecGraine, PELVARIN } from "../service-graine.ts";

const a = serviceAvecGraine();

const DROITS_LUCAS = ["planning", "taches", "chat"];
type Appelant = "anon" | "camille" | "nora" | "lucas" | "ines";
const ROLES: Record<Appelant, string> = {
  anon: "anonyme",
  camille: "admin",
  nora: "membre avec tous les modules",
  lucas: "membre sans le module",
  ines: "membre d'une autre firme",
};

// lecture / ecriture: modules opening the table (null: any member; ecriture null: server only).
const TABLES: {
  table: string;
  lecture: string[] | null;
  ecriture: string[] | null;
  ligne: Record<string, unknown>;
  patch: Record<string, unknown>;
}[] = [
  { table: "posts", lecture: ["posts"], ecriture: ["posts"], ligne: { titre: "Essai" }, patch: { titre: "Changé" } },
  { table: "demandes_posts", lecture: ["posts"], ecriture: ["posts"], ligne: { idee: "Essai" }, patch: { statut: "annulee" } },
  {
    table: "contacts",
    lecture: ["contacts", "compta", "rdv", "caisse"],
    ecriture: ["contacts"],
    ligne: { nom: "Essai" },
    patch: { nom: "Changé" },
  },
  {
    table: "evenements",
    lecture: ["planning", "rdv"],
    ecriture: ["planning", "rdv"],
    ligne: { titre: "Essai", debut: "2026-12-20T10:00:00Z" },
    patch: { lieu: "Lyon" },
  },
  { table: "taches", lecture: ["taches"], ecriture: ["taches"], ligne: { titre: "Essai" }, patch: { statut: "fait" } },
  { table: "chat_salons", lecture: ["chat"], ecriture: ["chat"], ligne: { nom: "Essai" }, patch: { nom: "Changé" } },
  { table: "pages", lecture: ["pages"], ecriture: ["pages"], ligne: { titre: "Essai" }, patch: { titre: "Changé" } },
  { table: "documents", lecture: ["documents"], ecriture: ["documents"], ligne: { nom: "Essai" }, patch: { nom: "Changé" } },
  {
    table: "produits",
    lecture: ["produits", "caisse", "compta", "rdv"],
    ecriture: ["produits"],
    ligne: { nom: "Essai" },
    patch: { prix_ht: 10 },
  },
  { table: "depenses", lecture: ["compta"], ecriture: ["compta"], ligne: { libelle: "Essai" }, patch: { montant_ttc: 12 } },
  { table: "ventes", lecture: ["compta", "caisse"], ecriture: null, ligne: { source: "shopify", libelle: "Essai" }, patch: { brut: 1 } },
  {
    table: "banque_mouvements",
    lecture: ["compta"],
    ecriture: null,
    ligne: { date: "2026-12-01T00:00:00Z", libelle: "Essai" },
    patch: { montant: 1 },
  },
  { table: "connexions", lecture: null, ecriture: null, ligne: { type: "stripe" }, patch: { etat: "connecte" } },
];

function ouvert(qui: Appelant, modules: string[] | null): boolean {
  if (qui === "anon" || qui === "ines") return false;
  if (modules === null || qui !== "lucas") return true;
  return modules.some((m) => DROITS_LUCAS.includes(m));
}

describe.each(TABLES)("$table", (t) => {
  it.each(Object.keys(ROLES) as Appelant[])("%s : reads, adds, changes and deletes exactly as the rights say", async (qui) => {
    const client = a[qui];
    const lit = ouvert(qui, t.lecture);
    const ecrit = t.ecriture !== null && ouvert(qui, t.ecriture);

    const lecture = await client.from(t.table).select("id").eq("entreprise_id", PELVARIN);
    expect((lecture.data ?? []).length > 0, `${ROLES[qui]} lit`).toBe(lit);

    const ajout = await client
      .from(t.table)
      .insert({ ...t.ligne, entreprise_id: PELVARIN })
      .select("id")
      .single();
    if (ecrit) expect(ajout.error).toBeNull();
    else expect(ajout.error?.message ?? "", `${ROLES[qui]} ajoute`).toMatch(/row-level security|permission denied/);

    const [cible] = await a.service.sql<{ id: string }>(
      `insert into public.${t.table} (entreprise_id, ${Object.keys(t.ligne).join(", ")}) select $1, ` +
        `${Object.keys(t.ligne).join(", ")} from jsonb_populate_record(null::public.${t.table}, $2::jsonb) returning ` +
        `id::text`,
      [PELVARIN, JSON.stringify(t.ligne)],
    );
    const modification = await client.from(t.table).update(t.patch).eq("id", cible.id).select("id");
    expect((modification.data ?? []).length, `${ROLES[qui]} change`).toBe(ecrit ? 1 : 0);
    const suppression = await client.from(t.table).delete({ count: "exact" }).eq("id", cible.id);
    expect(suppression.count ?? 0, `${ROLES[qui]} supprime`).toBe(ecrit ? 1 : 0);
    await a.service.sql(`delete from public.${t.table} where id::text = $1`, [cible.id]);
  });
});

describe("own rows and server-kept columns", () => {
  it("notifications: the recipient reads them and marks them read, nobody else", async () => {
    const [lucas, nora] = await Promise.all([a.lucas.from("notifications").select("id, lue"), a.nora.from("notifications").select("id")]);
    expect(lucas.data).toHaveLength(1);
    expect(nora.data).toEqual([]);
    const autre = await a.camille.from("notifications").update({ lue: true }).eq("user_id", a.ids.lucas).select("id");
    expect(autre.data).toEqual([]);
    const marque = await a.lucas
      .from("notifications")
      .update({ lue: true })
      .in("id", [lucas.data![0].id])
      .eq("user_id", a.ids.lucas)
      .select("lue");
    expect(marque.data).toEqual([{ lue: true }]);
  });

  it("tableaux_de_bord: an upsert on the firm and user pair saves the caller's own layout only", async () => {
    const blocs = [{ id: "notes", type: "note", taille: 3 }];
    const r = await a.nora
      .from("tableaux_de_bord")
      .upsert(
        { entreprise_id: PELVARIN, user_id: a.ids.nora, blocs, updated_at: "2000-01-01T00:00:00Z" },
        { onConflict: "entreprise_id,user_id" },
      )
      .select("blocs, updated_at");
    expect(r.error).toBeNull();
    expect(r.data![0].blocs).toEqual(blocs);
    expect(Date.parse(r.data![0].updated_at)).toBeGreaterThan(Date.now() - 60_000);
    const encore = await a.nora
      .from("tableaux_de_bord")
      .upsert({ entreprise_id: PELVARIN, user_id: a.ids.nora, blocs: [] }, { onConflict: "entreprise_id,user_id" })
      .select("blocs");
    expect(encore.data).toEqual([{ blocs: [] }]);
    const pourAutrui = await a.nora
      .from("tableaux_de_bord")
      .upsert({ entreprise_id: PELVARIN, user_id: a.ids.lucas, blocs: [] }, { onConflict: "entreprise_id,user_id" });
    expect(pourAutrui.error?.message).toMatch(/row-level security/);
    const camille = await a.nora.from("tableaux_de_bord").select("user_id");
    expect(camille.data).toEqual([{ user_id: a.ids.nora }]);
  });

  it("journal: members add entries signed by the server; nobody changes them", async () => {
    const r = await a.lucas
      .from("journal")
      .insert({ entreprise_id: PELVARIN, action: "a essayé", cible: "le journal" })
      .select("user_id, cible")
      .single();
    expect(r.data).toEqual({ user_id: a.ids.lucas, cible: "le journal" });
    const dehors = await a.ines.from("journal").insert({ entreprise_id: PELVARIN, action: "a essayé" });
    expect(dehors.error?.message).toMatch(/row-level security/);
    const change = await a.camille.from("journal").update({ cible: "x" }).eq("entreprise_id", PELVARIN).select("id");
    expect(change.error?.message ?? "").toMatch(/permission denied/);
    const efface = await a.camille.from("journal").delete({ count: "exact" }).eq("entreprise_id", PELVARIN);
    expect(efface.count ?? 0).toBe(0);
  });

  it("entreprises: members read their firms, admins change them, the slug and the money setting stay", async () => {
    expect((await a.lucas.from("entreprises").select("slug")).data).toEqual([{ slug: "pelvarin" }]);
    expect((await a.anon.from("entreprises").select("slug")).data ?? []).toEqual([]);
    const membre = await a.nora.from("entreprises").update({ nom: "X" }).eq("id", PELVARIN).select("id");
    expect(membre.data).toEqual([]);
    const admin = await a.camille
      .from("entreprises")
      .update({ modules: ["planning", "chat"] })
      .eq("id", PELVARIN)
      .select("modules");
    expect(admin.data).toEqual([{ modules: ["planning", "chat"] }]);
    const slug = await a.camille.from("entreprises").update({ slug: "autre" }).eq("id", PELVARIN).select("id");
    expect(slug.error?.message).toBe("Ce réglage de l'entreprise ne se change pas ici.");
    const argent = await a.camille
      .from("entreprises")
      .update({ argent: { montant: "net" } })
      .eq("id", PELVARIN)
      .select("id");
    expect(argent.error?.message).toBe("Ce réglage de l'entreprise ne se change pas ici.");
    await a.service.sql("update public.entreprises set modules = null where id = $1", [PELVARIN]);
  });

  it.each([
    ["anon", ["lucas", "nora"], "refusé"],
    ["hugo", ["lucas", "nora"], "rien"],
    ["ines", ["lucas", "nora"], "rien"],
    ["lucas", ["lucas", "nora"], "accepté"],
    ["camille", ["nora", "camille"], "accepté"],
    ["lucas", ["lucas", "hugo"], "pas de l'équipe"],
    ["camille", ["ines"], "pas de l'équipe"],
  ] as const)("taches.assignes: %s putting %j on a task gets %s", async (qui, personnes, attendu) => {
    const [cible] = await a.service.sql<{ id: string }>(
      "insert into public.taches (entreprise_id, titre) values ($1, 'À plusieurs') returning id::text",
      [PELVARIN],
    );
    const liste = personnes.map((p) => a.ids[p]);
    const r = await a[qui].from("taches").update({ assignes: liste }).eq("id", cible.id).select("assigne, assignes");
    const [ligne] = await a.service.sql<{ assignes: string[] }>(
      "select assignes::text[] as assignes from public.taches where id::text = $1",
      [cible.id],
    );
    await a.service.sql("delete from public.taches where id::text = $1", [cible.id]);
    if (attendu === "accepté") {
      expect(r.data).toEqual([{ assigne: liste[0], assignes: liste }]);
      expect(ligne.assignes).toEqual(liste);
      return;
    }
    expect(ligne.assignes, `${qui} ne change rien`).toEqual([]);
    if (attendu === "rien") expect(r.data).toEqual([]);
    else if (attendu === "refusé") expect(r.error?.message ?? "").toMatch(/permission denied|row-level security/);
    else expect(r.error?.message).toBe("Cette personne ne fait pas partie de l'équipe : elle ne peut pas être assignée à une tâche.");
  });

  it("demandes_adhesion: the requester and the firm admins read it with the requester profile embedded", async () => {
    const admin = await a.camille
      .from("demandes_adhesion")
      .select("*, profils(nom, email, couleur)")
      .eq("entreprise_id", PELVARIN)
      .eq("statut", "en_attente");
    expect(admin.error).toBeNull();
    expect(admin.data).toHaveLength(1);
    expect(admin.data![0].profils).toMatchObject({ nom: "Inès Morel", email: "ines@atelier-lune.test" });
    expect((await a.ines.from("demandes_adhesion").select("id")).data).toHaveLength(1);
    expect((await a.nora.from("demandes_adhesion").select("id")).data).toEqual([]);
  });
});
