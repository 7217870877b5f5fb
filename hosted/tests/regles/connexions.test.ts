// Through the real client: the `connexions` edge function as the pages invoke it.
import { describe, expect, it } from "vitest";
import { serviceAvecGraine, ATELIER, PELVARIN, type Appelants } from "../service-graine.ts";

const a = serviceAvecGraine();

/** The answer body of an invocation, whether it succeeded or carries an error status. */
async function corps(r: { data: unknown; error: unknown }): Promise<Record<string, unknown>> {
  if (!r.error) return r.data as Record<string, unknown>;
  const reponse = (r.error as { context?: Response }).context;
  return (await reponse!.json()) as Record<string, unknown>;
}

describe("connexions", () => {
  it("answers members of the firm and refuses everyone else", async () => {
    const cas: [string, keyof Appelants, Record<string, unknown>, Record<string, unknown>][] = [
      [
        "a member without the finance right synchronises the bank",
        "lucas",
        { action: "synchroniser", entreprise: PELVARIN, type: "qonto" },
        { qonto: { erreur: "Tu n'as pas accès à la banque." } },
      ],
      [
        "a member of another firm",
        "ines",
        { action: "synchroniser", entreprise: PELVARIN },
        { erreur: "Tu ne fais pas partie de cette entreprise." },
      ],
      ["an unknown action", "camille", { action: "inconnue", entreprise: PELVARIN }, { erreur: "Action inconnue" }],
      [
        "the maker's figures outside the maker's firm",
        "camille",
        { action: "brenmoor_live", entreprise: PELVARIN },
        { erreur: "Réservé à l'entreprise Brenmoor." },
      ],
      [
        "a payment link without invoices",
        "camille",
        { action: "lien_paiement", entreprise: PELVARIN, facture: "f1" },
        { erreur: "Facture introuvable." },
      ],
    ];
    for (const [description, qui, body, attendu] of cas) {
      const client = a[qui] as Appelants["camille"];
      expect(await corps(await client.functions.invoke("connexions", { body })), description).toEqual(attendu);
    }
    const [avant] = await a.service.sql<{ recent: boolean }>(
      "select coalesce(derniere_synchro > now() - interval '1 minute', false) as recent from " +
        "public.connexions where entreprise_id = $1 and type = 'qonto'",
      [PELVARIN],
    );
    expect(avant.recent, "a refused synchronisation is not noted").toBe(false);
    await a.camille.functions.invoke("connexions", { body: { action: "synchroniser", entreprise: PELVARIN, type: "qonto" } });
    const [synchro] = await a.service.sql<{ recent: boolean }>(
      "select derniere_synchro > now() - interval '1 minute' as recent from public.connexions where entreprise_id = $1 and type = 'qonto'",
      [PELVARIN],
    );
    expect(synchro.recent).toBe(true);
    const anonyme = await a.anon.functions.invoke("connexions", { body: { action: "synchroniser", entreprise: PELVARIN } });
    expect(anonyme.error).not.toBeNull();
  });

  it("imports the simulated bank's statement once, each movement with its balance, a waiting invoice paid", async () => {
    await a.service.sql(
      `insert into public.factures (entreprise_id, type, numero, statut, client_nom, total_ttc, date_emission)
       values ($1, 'facture', 'F-BANQUE-1', 'envoyee', 'Marie Dubois', 249.9, current_date - 3)`,
      [PELVARIN],
    );
    const synchroniser = async () =>
      corps(await a.nora.functions.invoke("connexions", { body: { action: "synchroniser", entreprise: PELVARIN, type: "qonto" } }));
    const importes = async () =>
      (
        await a.service.sql<{ n: number }>(
          "select count(*)::int as n from public.banque_mouvements where entreprise_id = $1 and reference is not null",
          [PELVARIN],
        )
      )[0].n;
    const avant = await importes();
    const premier = await synchroniser();
    const n = await importes();
    expect(typeof premier.qonto === "number" && premier.qonto > 0).toBe(true);
    expect(n - avant).toBeGreaterThan(0);
    expect(premier.qonto, "every movement read is checked, the new ones stored").toBeGreaterThanOrEqual(n - avant);
    expect(await synchroniser(), "the same statement checked again").toEqual(premier);
    expect(await importes(), "nothing new the second time").toBe(n);
    const [paiement] = await a.service.sql<{ montant: number; libelle: string; compte: string; solde: unknown }>(
      `select montant::float8 as montant, libelle, compte, details->'solde_compte' as solde from public.banque_mouvements
        where entreprise_id = $1 and libelle like '%F-BANQUE-1'`,
      [PELVARIN],
    );
    expect(paiement).toMatchObject({ montant: 249.9, libelle: "VIR SEPA MARIE DUBOIS F-BANQUE-1", compte: "Pelvarin SAS" });
    expect(typeof paiement.solde).toBe("number");
    const [{ sans }] = await a.service.sql<{ sans: number }>(
      "select count(*)::int as sans from public.banque_mouvements where entreprise_id = $1 and " +
        "reference is not null and jsonb_typeof(details->'solde_compte') is distinct from 'number'",
      [PELVARIN],
    );
    expect(sans).toBe(0);
    const { data } = await a.nora.from("banque_mouvements").select("id").eq("entreprise_id", PELVARIN);
    expect(data?.length, "the finance member reads them").toBe(n + 1);
  });

  it("gives a temporary password that signs the member in, replacing the old one", async () => {
    const r = await corps(
      await a.ines.functions.invoke("connexions", {
        body: { action: "reinitialiser_mdp", entreprise: PELVARIN, user_id: a.ids.lucas, nom: "Lucas" },
      }),
    );
    expect(r).toEqual({ erreur: "Tu ne fais pas partie de cette entreprise." });
    const { mdp } = (await corps(
      await a.camille.functions.invoke("connexions", {
        body: { action: "reinitialiser_mdp", entreprise: PELVARIN, user_id: a.ids.lucas, nom: "Lucas" },
      }),
    )) as { mdp: string };
    expect(mdp).toMatch(/^[A-Za-z2-9]{12}$/);
    const nouveau = a.service.client();
    expect((await nouveau.auth.signInWithPassword({ email: "lucas@pelvarin.test", password: mdp })).error).toBeNull();
    const ancien = await a.service.client().auth.signInWithPassword({ email: "lucas@pelvarin.test", password: "vestrio-dev-2026" });
    expect(ancien.error?.message).toMatch(/invalid login/i);
    const autreFirme = await corps(
      await a.ines.functions.invoke("connexions", { body: { action: "reinitialiser_mdp", entreprise: ATELIER, user_id: a.ids.lucas } }),
    );
    expect(autreFirme).toEqual({ erreur: "Cette personne ne fait pas partie de l'équipe." });
  });

  it("never resets the password of a member who also belongs to another firm, whose admins did not ask", async () => {
    const zoe = await a.service.creerUtilisateur({ email: "zoe@deux-firmes.test", meta: { nom: "Zoé" } });
    await a.service.sql(
      "insert into public.membres (entreprise_id, user_id, role, consentie) values ($1, $3, 'membre', true), ($2, $3, 'membre', true)",
      [PELVARIN, ATELIER, zoe.id],
    );
    const refus = "Ce membre fait partie d'une autre entreprise : lui seul peut changer son mot de passe.";
    for (const [admin, entreprise] of [
      ["camille", PELVARIN],
      ["ines", ATELIER],
    ] as const) {
      const r = await a[admin].functions.invoke("connexions", { body: { action: "reinitialiser_mdp", entreprise, user_id: zoe.id } });
      expect(r.error, admin).not.toBeNull();
      expect(await corps(r), admin).toEqual({ erreur: refus });
    }
    expect((await a.service.client().auth.signInWithPassword({ email: zoe.email, password: zoe.motDePasse })).error).toBeNull();

    await a.service.sql("delete from public.membres where entreprise_id = $1 and user_id = $2", [ATELIER, zoe.id]);
    const { mdp } = (await corps(
      await a.camille.functions.invoke("connexions", { body: { action: "reinitialiser_mdp", entreprise: PELVARIN, user_id: zoe.id } }),
    )) as { mdp: string };
    expect((await a.service.client().auth.signInWithPassword({ email: zoe.email, password: mdp })).error).toBeNull();
  });

  it("never resets the password of a person made a member without answering; once they accepted an invitation, it does", async () => {
    const yann = await a.service.creerUtilisateur({ email: "yann@sans-firme.test", meta: { nom: "Yann" } });
    const reinitialiser = async () =>
      corps(
        await a.camille.functions.invoke("connexions", { body: { action: "reinitialiser_mdp", entreprise: PELVARIN, user_id: yann.id } }),
      );
    expect((await a.camille.rpc("inviter", { e: PELVARIN, adresse: yann.email, r: "admin" })).data).toBe("invitation");
    expect(await reinitialiser(), "an invitation not answered yet").toEqual({ erreur: "Cette personne ne fait pas partie de l'équipe." });

    await a.service.sql("insert into public.membres (entreprise_id, user_id, role) values ($1, $2, 'membre')", [PELVARIN, yann.id]);
    expect(await reinitialiser(), "a membership made without the person").toEqual({
      erreur: "Ce membre n'a pas rejoint l'équipe par une demande ou une invitation acceptée : lui seul peut changer son mot de passe.",
    });
    expect((await a.service.client().auth.signInWithPassword({ email: yann.email, password: yann.motDePasse })).error).toBeNull();
    await a.service.sql("delete from public.membres where entreprise_id = $1 and user_id = $2", [PELVARIN, yann.id]);

    const client = await a.service.clientConnecte(yann.email, yann.motDePasse);
    const { data: invitations } = await client.rpc("mes_invitations");
    expect(invitations).toMatchObject([{ entreprise_id: PELVARIN, entreprise_nom: "Pelvarin", role: "admin" }]);
    expect((await client.rpc("accepter_invitation", { i: (invitations as { id: string }[])[0].id })).error).toBeNull();
    const { mdp } = (await reinitialiser()) as { mdp: string };
    expect((await a.service.client().auth.signInWithPassword({ email: yann.email, password: mdp })).error).toBeNull();
  });

  it("gives the maker's app figures to a member with the finance right only", async () => {
    await a.service.sql("update public.entreprises set slug = 'brenmoor' where id = $1", [PELVARIN]);
    try {
      const cas: [keyof Appelants, boolean][] = [
        ["camille", true],
        ["nora", true],
        ["lucas", false],
      ];
      for (const [qui, permis] of cas) {
        const r = await corps(
          await (a[qui] as Appelants["camille"]).functions.invoke("connexions", {
            body: { action: "brenmoor_live", entreprise: PELVARIN },
          }),
        );
        if (permis) expect(typeof r.inscrits_total, qui).toBe("number");
        else expect(r, qui).toEqual({ erreur: "Tu n'as pas accès à la compta." });
      }
    } finally {
      await a.service.sql("update public.entreprises set slug = 'pelvarin' where id = $1", [PELVARIN]);
    }
  });
});
