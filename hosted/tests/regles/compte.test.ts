// Through the real client: the `compte` edge function deletes the caller's own account, and only his.
import { randomUUID } from "node:crypto";
import type { SupabaseClient } from "@supabase/supabase-js";
import { describe, expect, it } from "vitest";
import { serviceAvecGraine } from "../service-graine.ts";

const a = serviceAvecGraine();

/** The answer body of an invocation, whether it succeeded or carries an error status. */
async function corps(r: { data: unknown; error: unknown }): Promise<Record<string, unknown>> {
  if (!r.error) return r.data as Record<string, unknown>;
  const reponse = (r.error as { context?: Response }).context;
  return (await reponse!.json()) as Record<string, unknown>;
}

interface Personne {
  id: string;
  email: string;
  client: SupabaseClient;
}

async function personne(): Promise<Personne> {
  const { utilisateur, client } = await a.service.nouvelUtilisateur({ nom: "Essai" });
  return { id: utilisateur.id, email: utilisateur.email, client };
}

/** A new firm with its members ([user, role]) and one task written by each, assigned to its writer. */
async function firme(nom: string, membres: [Personne, "admin" | "membre"][]): Promise<string> {
  const id = randomUUID();
  await a.service.sql("insert into public.entreprises (id, nom, slug) values ($1, $2, $3)", [id, nom, `essai-${id.slice(0, 8)}`]);
  for (const [p, role] of membres) {
    await a.service.sql("insert into public.membres (entreprise_id, user_id, role) values ($1, $2, $3)", [id, p.id, role]);
    await a.service.sql("insert into public.taches (entreprise_id, titre, cree_par, assigne) values ($1, $2, $3, $3)", [
      id,
      `tâche de ${p.email}`,
      p.id,
    ]);
  }
  return id;
}

const supprimer = async (qui: SupabaseClient, body: Record<string, unknown> = { action: "supprimer_compte", confirmation: "SUPPRIMER" }) =>
  corps(await qui.functions.invoke("compte", { body }));

async function existe(id: string): Promise<boolean> {
  const [r] = await a.service.sql<{ n: number }>(
    "select (select count(*) from auth.users where id = $1::uuid) + (select count(*) from public.profils where id = $1::uuid) as n",
    [id],
  );
  return Number(r.n) > 0;
}

async function etatFirme(id: string): Promise<{ firme: number; membres: string[]; taches: number }> {
  const [f] = await a.service.sql<{ firme: number; taches: number }>(
    "select (select count(*)::int from public.entreprises where id = $1) as firme, (select " +
      "count(*)::int from public.taches where entreprise_id = $1) as taches",
    [id],
  );
  const membres = await a.service.sql<{ m: string }>(
    "select user_id::text || ':' || role as m from public.membres where entreprise_id = $1 order by 1",
    [id],
  );
  return { firme: f.firme, membres: membres.map((l) => l.m), taches: f.taches };
}

describe("supprimer_compte", () => {
  it("deletes only the caller's own account, as each kind of caller, and keeps every shared firm whole", async () => {
    const [seul, membre, adminAvecAutre, autreAdmin, adminSeul, temoin, adminAilleurs] = await Promise.all(
      Array.from({ length: 7 }, personne),
    );
    const partagee = await firme("Partagée", [
      [adminAvecAutre, "admin"],
      [autreAdmin, "admin"],
      [membre, "membre"],
      [temoin, "membre"],
    ]);
    const sienne = await firme("Sienne", [[adminAilleurs, "admin"]]);
    const depot = await adminAilleurs.client.storage
      .from("ostrel")
      .upload(`${sienne}/documents/statuts.txt`, new Blob(["statuts"]), { contentType: "text/plain" });
    expect(depot.error).toBeNull();
    await a.service.sql("update public.taches set assigne = $2 where entreprise_id = $1 and cree_par = $3", [
      partagee,
      membre.id,
      temoin.id,
    ]);

    const anonyme = await a.anon.functions.invoke("compte", {
      body: { action: "supprimer_compte", confirmation: "SUPPRIMER", user_id: temoin.id },
    });
    expect(anonyme.error, "anonymous").not.toBeNull();

    const cas: [string, Personne, Record<string, unknown>][] = [
      ["a signed-in user of no firm", seul, {}],
      ["a member of a shared firm", membre, {}],
      ["an admin of a shared firm beside another admin", adminAvecAutre, {}],
      [
        "the only member of his own firm, naming another user",
        adminAilleurs,
        { user_id: temoin.id, utilisateur: temoin.id, id: temoin.id },
      ],
    ];
    for (const [description, p, extra] of cas) {
      expect(await supprimer(p.client, { action: "supprimer_compte", confirmation: "SUPPRIMER", ...extra }), description).toEqual({
        supprime: true,
      });
      expect(await existe(p.id), description).toBe(false);
      const reconnexion = await a.service.client().auth.signInWithPassword({ email: p.email, password: "mot-de-passe-1" });
      expect(reconnexion.error?.message, description).toMatch(/invalid login/i);
    }
    expect(await existe(temoin.id), "the user named in a body stays").toBe(true);
    expect(await existe(autreAdmin.id)).toBe(true);

    expect(await etatFirme(partagee), "the shared firm keeps its data and its other members").toEqual({
      firme: 1,
      membres: [`${autreAdmin.id}:admin`, `${temoin.id}:membre`].sort(),
      taches: 4,
    });
    const [tache] = await a.service.sql<{ cree_par: string | null; assigne: string | null }>(
      "select cree_par::text, assigne::text from public.taches where entreprise_id = $1 and titre = $2",
      [partagee, `tâche de ${temoin.email}`],
    );
    expect(tache, "a departed member's assignment goes, the task stays").toEqual({ cree_par: temoin.id, assigne: null });

    expect(await etatFirme(sienne), "the firm he was alone in goes with its data").toEqual({ firme: 0, membres: [], taches: 0 });
    const [{ n }] = await a.service.sql<{ n: number }>(
      "select count(*)::int as n from storage.objects where split_part(name, '/', 1) = $1",
      [sienne],
    );
    expect(n, "and its stored files").toBe(0);

    const seulAdmin = await firme("Bureau Nord", [
      [adminSeul, "admin"],
      [await personne(), "membre"],
    ]);
    expect(await supprimer(adminSeul.client), "the only admin of a firm with other members").toEqual({
      erreur: "Nomme d'abord un autre admin dans Bureau Nord (Réglages › Équipe).",
    });
    expect(await existe(adminSeul.id)).toBe(true);
    expect((await etatFirme(seulAdmin)).membres).toHaveLength(2);
  });

  it("refuses anything but the typed word SUPPRIMER, and unknown actions", async () => {
    const p = await personne();
    const sienne = await firme("Solo", [[p, "admin"]]);
    const cas: [Record<string, unknown>, string][] = [
      [{ action: "supprimer_compte", confirmation: "supprimer" }, "Pour confirmer, tape SUPPRIMER."],
      [{ action: "supprimer_compte", confirmation: " SUPPRIMER " }, "Pour confirmer, tape SUPPRIMER."],
      [{ action: "supprimer_compte", confirmation: "" }, "Pour confirmer, tape SUPPRIMER."],
      [{ action: "supprimer_compte" }, "Pour confirmer, tape SUPPRIMER."],
      [{ action: "supprimer_compte", confirmation: ["SUPPRIMER"] }, "Pour confirmer, tape SUPPRIMER."],
      [{ action: "supprimer", confirmation: "SUPPRIMER" }, "Action inconnue"],
    ];
    for (const [body, attendu] of cas) expect(await supprimer(p.client, body), JSON.stringify(body)).toEqual({ erreur: attendu });
    expect(await existe(p.id)).toBe(true);
    expect((await etatFirme(sienne)).firme).toBe(1);
  });

  it("keeps the deletion functions away from every client role", async () => {
    for (const [qui, client] of [
      ["anonymous", a.anon],
      ["signed in", a.hugo],
    ] as const) {
      for (const fn of ["entreprises_du_compte_seul", "supprimer_entreprises_du_compte"]) {
        const { error } = await client.rpc(fn, { u: a.ids.lucas });
        expect(error, `${qui} ${fn}`).not.toBeNull();
      }
    }
    expect(await existe(a.ids.lucas)).toBe(true);
  });
});
