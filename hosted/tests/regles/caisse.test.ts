// Through the real client: the `caisse` edge function as the register's card dialog invokes it, with
// the stand-in's simulated payment provider.
import type { SupabaseClient } from "@supabase/supabase-js";
import { beforeAll, describe, expect, it } from "vitest";
import { serviceAvecGraine, ATELIER, PELVARIN, type Appelants } from "../service-graine.ts";

const a = serviceAvecGraine();

/** The answer body of an invocation, whether it succeeded or carries an error status. */
async function corps(r: { data: unknown; error: unknown }): Promise<Record<string, unknown>> {
  if (!r.error) return r.data as Record<string, unknown>;
  const reponse = (r.error as { context?: Response }).context;
  return (await reponse!.json()) as Record<string, unknown>;
}

const appeler = async (client: SupabaseClient, body: Record<string, unknown>) => corps(await client.functions.invoke("caisse", { body }));
const service = () => a.service.clientService();
const simuler = (id: string, etat: string) => appeler(service(), { action: "simuler", id, etat });

async function lien(client: SupabaseClient, entreprise = PELVARIN): Promise<{ id: string; url: string }> {
  return (await appeler(client, { action: "lien", entreprise, montant: 12.3, libelle: "Pelvarin · 12,30 €" })) as {
    id: string;
    url: string;
  };
}

describe("caisse function", () => {
  it("answers that Stripe is not connected to a firm without the connection", async () => {
    expect(await appeler(a.camille, { action: "lien", entreprise: PELVARIN, montant: 5 })).toEqual({ erreur: "STRIPE_NON_BRANCHE" });
  });

  describe("with Stripe connected", () => {
    beforeAll(async () => {
      await a.service.sql(
        "insert into public.connexions (entreprise_id, type, etat, compte, avec_cle) values ($1, " +
          "'stripe', 'connecte', 'acct_test', true), ($2, 'stripe', 'connecte', 'acct_lune', true)",
        [PELVARIN, ATELIER],
      );
    });

    it("refuses whoever is not at the firm's register", async () => {
      const cas: [string, keyof Appelants, Record<string, unknown>, string][] = [
        [
          "a member without the register's right",
          "lucas",
          { action: "lien", entreprise: PELVARIN, montant: 5 },
          "Tu n'as pas accès à la caisse.",
        ],
        [
          "a member of another firm",
          "ines",
          { action: "lien", entreprise: PELVARIN, montant: 5 },
          "Tu ne fais pas partie de cette entreprise.",
        ],
        ["someone in no firm", "hugo", { action: "etat", entreprise: PELVARIN, id: "x" }, "Tu ne fais pas partie de cette entreprise."],
        ["a member playing the customer", "camille", { action: "simuler", entreprise: PELVARIN, id: "x", etat: "paye" }, "Action inconnue"],
        ["no firm", "camille", { action: "lien", montant: 5 }, "Entreprise manquante."],
        ["an amount of 0", "nora", { action: "lien", entreprise: PELVARIN, montant: 0 }, "Montant à payer invalide."],
        ["an amount as text", "nora", { action: "lien", entreprise: PELVARIN, montant: "12" }, "Montant à payer invalide."],
        ["a status without a link", "nora", { action: "etat", entreprise: PELVARIN }, "Lien de paiement manquant."],
      ];
      for (const [description, qui, body, attendu] of cas) {
        expect(await appeler(a[qui] as SupabaseClient, body), description).toEqual({ erreur: attendu });
      }
      const anonyme = await a.anon.functions.invoke("caisse", { body: { action: "lien", entreprise: PELVARIN, montant: 5 } });
      expect(anonyme.error).not.toBeNull();
    });

    it("makes a link that waits, then reads it paid with its reference once the customer pays", async () => {
      const l = await lien(a.nora);
      expect(l.url).toBe(`https://paiement.vestrio.test/caisse/${l.id}`);
      expect(await appeler(a.camille, { action: "etat", entreprise: PELVARIN, id: l.id })).toEqual({
        paye: false,
        verifiable: true,
        reference: "",
      });
      const paye = await simuler(l.id, "paye");
      expect(paye).toMatchObject({ ok: true, centimes: 1230, libelle: "Pelvarin · 12,30 €" });
      const etat = await appeler(a.camille, { action: "etat", entreprise: PELVARIN, id: l.id });
      expect(etat).toEqual({ paye: true, verifiable: true, reference: paye.reference });
      expect(etat.reference).toMatch(/^pi_sim_[0-9a-f]{32}$/);
      // Cancelling a paid link leaves it paid.
      expect(await appeler(a.camille, { action: "annuler", entreprise: PELVARIN, id: l.id })).toEqual({ ok: true });
      expect((await appeler(a.camille, { action: "etat", entreprise: PELVARIN, id: l.id })).paye).toBe(true);
    });

    it("keeps each firm's links to itself", async () => {
      const l = await lien(a.camille);
      for (const action of ["etat", "annuler"]) {
        expect(await appeler(a.ines, { action, entreprise: ATELIER, id: l.id }), action).toEqual({
          erreur: "Lien de paiement introuvable.",
        });
      }
      expect((await appeler(a.camille, { action: "etat", entreprise: PELVARIN, id: l.id })).paye).toBe(false);
    });

    it("cancels an unpaid link, which the customer can then no longer pay", async () => {
      const l = await lien(a.camille);
      expect(await appeler(a.camille, { action: "annuler", entreprise: PELVARIN, id: l.id })).toEqual({ ok: true });
      expect(await simuler(l.id, "paye")).toEqual({ erreur: "Lien de paiement introuvable." });
      expect((await appeler(a.camille, { action: "etat", entreprise: PELVARIN, id: l.id })).paye).toBe(false);
    });

    it("says when the firm's key cannot read the payments", async () => {
      const l = await lien(a.camille);
      await simuler(l.id, "non_verifiable");
      expect(await appeler(a.camille, { action: "etat", entreprise: PELVARIN, id: l.id })).toEqual({
        paye: false,
        verifiable: false,
        reference: "",
      });
    });
  });
});
