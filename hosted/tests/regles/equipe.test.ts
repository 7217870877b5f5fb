// Through the real client: the team's admin actions as each kind of caller makes them. A member
// cannot change his own role or rights, make codes, invite, or reset a password; an admin of another
// firm none of these either; the firm's admin does all of them. Chat attachments over the limit are
// refused by the storage, and a member's message shows live to another member.
import { describe, expect, it } from "vitest";
import type { SupabaseClient } from "@supabase/supabase-js";
import { serviceAvecGraine, PELVARIN } from "../service-graine.ts";

const a = serviceAvecGraine();
const GENERAL = "5a100000-0000-4000-8000-000000000001";

type Appelant = "anon" | "hugo" | "lucas" | "ines" | "camille";
const APPELANTS: [Appelant, string][] = [
  ["anon", "anonymous"],
  ["hugo", "signed in, of no firm"],
  ["lucas", "a member"],
  ["ines", "an admin of another firm"],
  ["camille", "the firm's admin"],
];

async function corps(r: { data: unknown; error: unknown }): Promise<Record<string, unknown>> {
  if (!r.error) return r.data as Record<string, unknown>;
  const reponse = (r.error as { context?: Response }).context;
  return reponse ? ((await reponse.json()) as Record<string, unknown>) : { erreur: String(r.error) };
}

const droitsDeLucas = async () =>
  (
    await a.service.sql<{ role: string; droits: string[] | null }>(
      "select role, droits from public.membres where entreprise_id = $1 and user_id = $2",
      [PELVARIN, a.ids.lucas],
    )
  )[0];

describe.each(APPELANTS)("%s (%s)", (qui) => {
  const admin = qui === "camille";
  const client = () => a[qui] as SupabaseClient;

  it(admin ? "changes a member's rights" : "changes no member's role or rights, its own included", async () => {
    const avant = await droitsDeLucas();
    const r = await client()
      .from("membres")
      .update({ role: "admin", droits: null })
      .eq("entreprise_id", PELVARIN)
      .eq("user_id", a.ids.lucas)
      .select("user_id");
    expect((r.data ?? []).length).toBe(admin ? 1 : 0);
    expect(await droitsDeLucas()).toEqual(admin ? { role: "admin", droits: null } : avant);
    await a.service.sql("update public.membres set role = $3, droits = $4 where entreprise_id = $1 and user_id = $2", [
      PELVARIN,
      a.ids.lucas,
      avant.role,
      avant.droits,
    ]);
  });

  it(admin ? "makes a code and an invitation" : "makes neither a code nor an invitation", async () => {
    const code = await client().rpc("creer_code", { e: PELVARIN, r: "membre", jours: 7, max_util: 1 });
    const invitation = await client().rpc("inviter", { e: PELVARIN, adresse: "zoe@exemple.test", r: "membre" });
    if (admin) {
      expect(code.error).toBeNull();
      expect(code.data).toMatch(/^[A-Z2-9]{2}-[A-Z2-9]{4}-[A-Z2-9]{4}$/);
      expect(invitation.data).toBe("invitation");
    } else {
      expect(code.error?.message ?? "").toMatch(/Seul un admin|permission denied|Connecte-toi/);
      expect(invitation.error?.message ?? "").toMatch(/Seul un admin|permission denied|Connecte-toi/);
    }
    const [n] = await a.service.sql<{ codes: number; invitations: number }>(
      "select (select count(*)::int from public.codes_entreprise where entreprise_id = $1) as " +
        "codes, (select count(*)::int from public.invitations where entreprise_id = $1) as " +
        "invitations",
      [PELVARIN],
    );
    expect(n).toEqual(admin ? { codes: 2, invitations: 1 } : { codes: 1, invitations: 0 });
    await a.service.sql("delete from public.codes_entreprise where entreprise_id = $1 and code <> 'PV-EQUI-PE26'", [PELVARIN]);
    await a.service.sql("delete from public.invitations where entreprise_id = $1", [PELVARIN]);
  });

  it(admin ? "gives a member a temporary password" : "gives nobody a temporary password", async () => {
    const r = await client().functions.invoke("connexions", {
      body: { action: "reinitialiser_mdp", entreprise: PELVARIN, user_id: a.ids.nora, nom: "Nora" },
    });
    const reponse = await corps(r);
    if (admin) {
      expect(reponse.mdp).toMatch(/^[A-Za-z2-9]{12}$/);
    } else {
      expect(r.error).not.toBeNull();
      expect(reponse.mdp).toBeUndefined();
    }
  });
});

describe("chat through the client", () => {
  it("the storage refuses an attachment over 50 MB in the room folder, and a file outside the chat right", async () => {
    const lourd = new Uint8Array(52_428_801);
    const refus = await a.lucas.storage.from("ostrel").upload(`${PELVARIN}/chat/${GENERAL}/1-lourd.bin`, lourd);
    expect(refus.error).not.toBeNull();
    const page = await a.lucas.storage
      .from("ostrel")
      .upload(`${PELVARIN}/pages/p1/1-photo.png`, new Uint8Array([1, 2, 3]), { contentType: "image/png" });
    expect(page.error).not.toBeNull();
    const juste = await a.lucas.storage
      .from("ostrel")
      .upload(`${PELVARIN}/chat/${GENERAL}/1-note.txt`, new Uint8Array([1, 2, 3]), { contentType: "text/plain" });
    expect(juste.error).toBeNull();
    await a.service.sql("delete from storage.objects where name = $1", [`${PELVARIN}/chat/${GENERAL}/1-note.txt`]);
  });

  it("a member's message shows live to another member of the firm, never to another firm", async () => {
    const recus: string[] = [];
    const etrangers: string[] = [];
    const ecouter = (client: SupabaseClient, liste: string[], nom: string) =>
      new Promise<void>((pret) => {
        client
          .channel(nom)
          .on(
            "postgres_changes",
            { event: "INSERT", schema: "public", table: "chat_messages", filter: `entreprise_id=eq.${PELVARIN}` },
            (p) => liste.push((p.new as { texte: string }).texte),
          )
          .subscribe((etat) => {
            if (etat === "SUBSCRIBED") pret();
          });
      });
    await Promise.all([ecouter(a.camille, recus, "chat-camille"), ecouter(a.ines, etrangers, "chat-ines")]);
    const envoi = await a.lucas.from("chat_messages").insert({ entreprise_id: PELVARIN, salon_id: GENERAL, texte: "Colis prêts" });
    expect(envoi.error).toBeNull();
    await expect.poll(() => recus, { timeout: 5_000 }).toEqual(["Colis prêts"]);
    expect(etrangers).toEqual([]);
    await a.camille.removeAllChannels();
    await a.ines.removeAllChannels();
  });
});
