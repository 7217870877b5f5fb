// Through the real client: connecting, synchronising and disconnecting the firm's outside services
// with the `connexions` edge function, each answered by its local simulation.
import { describe, expect, it } from "vitest";
import { serviceAvecGraine, PELVARIN, type Appelants } from "../service-graine.ts";

const a = serviceAvecGraine();

type Client = Appelants["camille"];

/** The answer body of an invocation, whether it succeeded or carries an error status. */
async function appeler(client: Client, body: Record<string, unknown>): Promise<Record<string, unknown>> {
  const r = await client.functions.invoke("connexions", { body: { entreprise: PELVARIN, ...body } });
  if (!r.error) return r.data as Record<string, unknown>;
  const reponse = (r.error as { context?: Response }).context;
  return (await reponse!.json()) as Record<string, unknown>;
}

const compter = async (table: string, filtre = "true", params: unknown[] = []) =>
  (
    await a.service.sql<{ n: number }>(`select count(*)::int as n from public.${table} where entreprise_id = $1 and ${filtre}`, [
      PELVARIN,
      ...params,
    ])
  )[0].n;

const ligne = async (type: string) =>
  (
    await a.service.sql<{ etat: string; compte: string; erreur: string | null; avec_cle: boolean; recent: boolean }>(
      `select etat, compte, erreur, avec_cle, coalesce(derniere_synchro > now() - interval '1 minute', false) as recent
     from public.connexions where entreprise_id = $1 and type = $2`,
      [PELVARIN, type],
    )
  )[0];

const secret = async (type: string) =>
  (
    await a.service.sql<{ donnees: Record<string, string> }>(
      "select donnees from public.connexions_secrets where entreprise_id = $1 and type = $2",
      [PELVARIN, type],
    )
  )[0]?.donnees;

type Changement = { table: string; new: Record<string, unknown> };

/** The changes of a table the client receives, once the server confirmed the subscription (or refused it). */
async function ecouter(client: Client, table: string): Promise<Changement[]> {
  const recus: Changement[] = [];
  const canal = client
    .channel(`integrations-${table}-${crypto.randomUUID()}`)
    .on("postgres_changes" as never, { schema: "public", event: "*", table } as never, (p: Changement) => recus.push(p));
  await new Promise<void>((resoudre) => {
    canal.subscribe((etat) => {
      if (etat === "SUBSCRIBED" || etat === "CHANNEL_ERROR" || etat === "TIMED_OUT") resoudre();
    });
  });
  return recus;
}

/** Waits until `condition` holds, checking every 20 ms, for at most 20 s. */
async function attendre(condition: () => boolean): Promise<void> {
  const fin = Date.now() + 20_000;
  while (!condition()) {
    if (Date.now() > fin) throw new Error("l'événement attendu n'est pas arrivé");
    await new Promise((r) => setTimeout(r, 20));
  }
}

const SEUL_ADMIN = "Seul un admin de l'entreprise peut brancher ou débrancher un service.";
const PAS_MEMBRE = "Tu ne fais pas partie de cette entreprise.";
const CLE_STRIPE = "rk_live_51PelvarinLectureSeule";
const PAS_UNE_BOUTIQUE =
  "Ce lien n'est pas celui d'une boutique : colle l'adresse de ta boutique, par exemple https://ma-boutique.myshopify.com.";

describe("connexions: connecting services", () => {
  it("lets only the firm's admins connect, disconnect or set up an app, and keeps the maker's services to the maker's firm", async () => {
    const stripe = { action: "connecter", type: "stripe", identifiants: { cle: CLE_STRIPE } };
    const cas: [string, keyof Appelants, Record<string, unknown>, Record<string, unknown>][] = [
      ["a member connects", "lucas", stripe, { erreur: SEUL_ADMIN }],
      ["a member with every module connects", "nora", stripe, { erreur: SEUL_ADMIN }],
      ["someone of no firm connects", "hugo", stripe, { erreur: PAS_MEMBRE }],
      ["the admin of another firm connects", "ines", stripe, { erreur: PAS_MEMBRE }],
      ["a member disconnects", "nora", { action: "deconnecter", type: "qonto" }, { erreur: SEUL_ADMIN }],
      [
        "a member saves the Meta app",
        "nora",
        { action: "configurer_meta", app_id: "1234567890123456", secret: "0".repeat(32) },
        { erreur: SEUL_ADMIN },
      ],
      ["a member starts TikTok's authorisation", "nora", { action: "tiktok_debut" }, { erreur: SEUL_ADMIN }],
      [
        "the admin connects the maker's app",
        "camille",
        { action: "connecter", type: "app_brenmoor", identifiants: {} },
        { erreur: "Réservé à l'entreprise Brenmoor." },
      ],
      [
        "the admin connects Impact",
        "camille",
        { action: "connecter", type: "impact", identifiants: { sid: "IRabcdefghijkl", jeton: "x".repeat(20) } },
        { erreur: "Réservé à l'entreprise Brenmoor." },
      ],
      [
        "a service connected elsewhere",
        "camille",
        { action: "connecter", type: "mail_gmail", identifiants: {} },
        { erreur: "Ce service ne se branche pas ici." },
      ],
    ];
    for (const [description, qui, body, attendu] of cas) {
      expect(await appeler(a[qui] as Client, body), description).toEqual(attendu);
    }
    const anonyme = await a.anon.functions.invoke("connexions", { body: { ...stripe, entreprise: PELVARIN } });
    expect(anonyme.error, "no session").not.toBeNull();
    expect(await ligne("stripe"), "nothing was connected").toBeUndefined();
    expect(await ligne("qonto"), "nothing was disconnected").toMatchObject({ etat: "connecte" });
  });

  it(
    "connects Stripe with a key pasted with spaces and line breaks, imports its payments once " +
      "and keeps the key out of every client's reach",
    async () => {
      const r = await appeler(a.camille, {
        action: "connecter",
        type: "stripe",
        identifiants: { cle: `  ${CLE_STRIPE.slice(0, 12)} \n${CLE_STRIPE.slice(12)}\r\n` },
      });
      expect(r).toMatchObject({ compte: "Pelvarin", avec_cle: true });
      expect(typeof r.importes === "number" && r.importes > 20, JSON.stringify(r)).toBe(true);
      expect(JSON.stringify(r)).not.toContain("rk_live");
      expect(await compter("ventes", "source = 'stripe'")).toBe(r.importes);
      expect(await compter("ventes", "source = 'stripe' and brut < 0 and details->>'type' = 'remboursement'")).toBeGreaterThan(0);
      expect(await compter("ventes", "source = 'stripe' and date < now() - interval '13 months'"), "13 months at most").toBe(0);
      expect(await ligne("stripe")).toMatchObject({ etat: "connecte", compte: "Pelvarin", avec_cle: true, erreur: null, recent: true });
      expect(await secret("stripe"), "kept without its spaces, where the register's payment links read it").toEqual({
        cle_secrete: CLE_STRIPE,
      });

      expect(await appeler(a.camille, { action: "synchroniser", type: "stripe" }), "every payment checked again").toEqual({
        stripe: r.importes,
      });
      expect(await compter("ventes", "source = 'stripe'")).toBe(r.importes);

      for (const qui of ["anon", "camille", "nora", "lucas", "ines", "hugo"] as const) {
        const lu = await a[qui].from("connexions_secrets").select("*");
        expect(lu.data ?? [], qui).toEqual([]);
        expect(lu.error, qui).not.toBeNull();
        const ecrit = await a[qui].from("connexions_secrets").insert({ entreprise_id: PELVARIN, type: "stripe", donnees: {} });
        expect(ecrit.error, qui).not.toBeNull();
      }
      const { data: rangs } = await a.camille.from("connexions").select("*").eq("type", "stripe");
      expect(JSON.stringify(rangs)).not.toContain("rk_live");
      const publiees = await a.service.sql("select 1 from pg_publication_tables where tablename = 'connexions_secrets'");
      expect(publiees, "never in the change feed").toEqual([]);
      const ecriture = await a.camille.from("connexions").update({ etat: "connecte", compte: "pirate" }).eq("type", "stripe").select();
      expect(ecriture.data ?? [], "rows are written by the function only").toEqual([]);
    },
  );

  it("sends the connection's row to the firm's members through the change feed, never its keys", async () => {
    const clients = [a.camille, a.nora, a.lucas];
    const rangs = await Promise.all(clients.map((c) => ecouter(c, "connexions")));
    const secrets = await Promise.all([...clients, a.ines, a.anon].map((c) => ecouter(c, "connexions_secrets")));
    expect(
      await appeler(a.camille, { action: "connecter", type: "sumup", identifiants: { cle: "sup_sk_0123456789abcdef" } }),
    ).toMatchObject({ avec_cle: true });
    // The key is stored before the row: once every member has the row, a key sent to them would be there.
    await attendre(() => rangs.every((r) => r.some((p) => p.new.type === "sumup")));
    expect(rangs[0].find((p) => p.new.type === "sumup")?.new).toMatchObject({ etat: "connecte", avec_cle: true });
    expect(JSON.stringify(rangs)).not.toContain("sup_sk_");
    expect(secrets).toEqual([[], [], [], [], []]);
    expect(await appeler(a.camille, { action: "deconnecter", type: "sumup" })).toEqual({});
  });

  it("refuses a key the provider does not accept and keeps nothing; a provider error on synchronising marks the row in error", async () => {
    const refus = await appeler(a.camille, { action: "connecter", type: "sumup", identifiants: { cle: "sk_test_mauvaise" } });
    expect(refus).toEqual({ erreur: "SumUp refuse cette clé : vérifie-la et colle-la à nouveau." });
    expect([await ligne("sumup"), await secret("sumup")]).toEqual([undefined, undefined]);
    expect(await appeler(a.camille, { action: "connecter", type: "sumup", identifiants: {} })).toEqual({ erreur: "Colle la clé." });

    await a.service.sql(
      'update public.connexions_secrets set donnees = \'{"cle_secrete": "rk_live_revoquee"}\' ' +
        "where entreprise_id = $1 and type = 'stripe'",
      [PELVARIN],
    );
    const texte = "Stripe refuse cette clé : vérifie-la et colle-la à nouveau.";
    expect(await appeler(a.camille, { action: "synchroniser", type: "stripe" })).toEqual({ stripe: { erreur: texte } });
    expect(await ligne("stripe")).toMatchObject({ etat: "erreur", erreur: texte });
    const tout = await appeler(a.camille, { action: "synchroniser" });
    expect(tout.stripe, "a row in error is still synchronised").toEqual({ erreur: texte });
    await appeler(a.camille, { action: "connecter", type: "stripe", identifiants: { cle: CLE_STRIPE } });
    expect(await ligne("stripe"), "connecting again clears the error").toMatchObject({ etat: "connecte", erreur: null });
  });

  it("previews a shop from its link, connects it with the link then with its key, and never stores an order twice", async () => {
    for (const lien of [
      "abc",
      "boutique",
      "javascript:alert(1)",
      "https://",
      "ftp://atelier.example.com",
      "https://atelier pelvarin.com",
    ]) {
      expect(await appeler(a.camille, { action: "apercu_boutique", lien }), lien).toEqual({ erreur: PAS_UNE_BOUTIQUE });
      expect(await appeler(a.camille, { action: "connecter", type: "shopify", identifiants: { lien } }), lien).toEqual({
        erreur: PAS_UNE_BOUTIQUE,
      });
    }
    const [ventesAvant, produitsAvant] = [await compter("ventes", "source = 'shopify'"), await compter("produits", "source = 'shopify'")];
    expect(produitsAvant).toBe(0);
    const apercu = await appeler(a.nora, { action: "apercu_boutique", lien: " atelier-pelvarin.myshopify.com/products/bougie " });
    expect(apercu).toMatchObject({ nom: "Atelier Pelvarin", lien: "https://atelier-pelvarin.myshopify.com" });
    const articles = apercu.articles as number;
    expect(articles).toBeGreaterThanOrEqual(3);

    const lienSeul = await appeler(a.camille, {
      action: "connecter",
      type: "shopify",
      identifiants: { lien: "https://atelier-pelvarin.myshopify.com/" },
    });
    expect(lienSeul).toEqual({
      compte: "Atelier Pelvarin · https://atelier-pelvarin.myshopify.com",
      articles,
      importes: articles,
      avec_cle: false,
    });
    expect(await compter("produits", "source = 'shopify'")).toBe(articles);
    expect(
      [await compter("ventes", "source = 'shopify'"), await compter("contacts", "source = 'shopify' and source_id is not null")],
      "no key, no orders nor customers",
    ).toEqual([ventesAvant, 0]);
    expect(await ligne("shopify")).toMatchObject({ etat: "connecte", avec_cle: false });

    const avecCle = await appeler(a.camille, {
      action: "connecter",
      type: "shopify",
      identifiants: { lien: "atelier-pelvarin.myshopify.com", jeton: " shpat_0123456789abcdef\n" },
    });
    expect(avecCle).toMatchObject({ compte: "Atelier Pelvarin · https://atelier-pelvarin.myshopify.com", articles, avec_cle: true });
    const commandes = avecCle.importes as number;
    expect(commandes).toBeGreaterThan(30);
    expect(await compter("ventes", "source = 'shopify'")).toBe(ventesAvant + commandes);
    const [vente] = await a.service.sql<{ details: Record<string, unknown>; brut: number; net: number }>(
      "select details, brut::float8 as brut, net::float8 as net from public.ventes where " +
        "entreprise_id = $1 and id like 'shopify:' || entreprise_id || ':%' order by date limit 1",
      [PELVARIN],
    );
    expect(vente.details).toMatchObject({
      commande: expect.stringMatching(/^#\d+$/),
      client: expect.any(String),
      rembourse: expect.any(Number),
    });
    expect((vente.details.produits as unknown[]).length).toBeGreaterThan(0);
    expect(vente.net).toBeLessThan(vente.brut);
    const clients = await compter("contacts", "source = 'shopify' and source_id is not null");
    expect(clients).toBeGreaterThan(0);
    const sansClient = await compter(
      "ventes",
      `id like 'shopify:' || entreprise_id || ':%' and not exists (select 1 from public.contacts k
      where k.entreprise_id = ventes.entreprise_id and k.source = 'shopify' and k.source_id = ventes.details->>'client_id')`,
    );
    expect(sansClient, "each order names a customer of Contacts").toBe(0);

    for (const fois of ["first", "second"]) {
      expect(await appeler(a.camille, { action: "synchroniser", type: "shopify" }), fois).toEqual({
        shopify: articles + clients + commandes,
      });
      expect(
        [
          await compter("ventes", "source = 'shopify'"),
          await compter("produits", "source = 'shopify'"),
          await compter("contacts", "source = 'shopify' and source_id is not null"),
        ],
        fois,
      ).toEqual([ventesAvant + commandes, articles, clients]);
    }
    expect(await secret("shopify")).toEqual({ lien: "https://atelier-pelvarin.myshopify.com", jeton: "shpat_0123456789abcdef" });
    const { data } = await a.nora.from("ventes").select("id").eq("source", "shopify");
    expect(data?.length, "the members read the orders").toBe(ventesAvant + commandes);

    expect(await appeler(a.camille, { action: "deconnecter", type: "shopify" })).toEqual({});
    expect([await ligne("shopify"), await secret("shopify")]).toEqual([undefined, undefined]);
    expect(await compter("ventes", "source = 'shopify'"), "what was imported stays").toBe(ventesAvant + commandes);
  });

  it("imports the calendar's events and the shared Notion pages once, a page changed here keeping its version", async () => {
    expect(
      await appeler(a.camille, {
        action: "connecter",
        type: "google_agenda",
        identifiants: { lien: "https://calendar.google.com/calendar/ical/x/public/basic.ics" },
      }),
    ).toEqual({
      erreur: "Ce n'est pas l'adresse secrète d'un agenda Google : elle commence par https://calendar.google.com et finit par basic.ics.",
    });
    const agenda = await appeler(a.camille, {
      action: "connecter",
      type: "google_agenda",
      identifiants: { lien: "https://calendar.google.com/calendar/ical/camille%40pelvarin.test/\n  private-0a1b2c3d4e/basic.ics\n" },
    });
    expect(agenda).toMatchObject({ compte: "camille@pelvarin.test", avec_cle: true });
    expect(await compter("evenements", "source = 'google'")).toBe(agenda.importes);
    expect(await appeler(a.camille, { action: "synchroniser", type: "google_agenda" })).toEqual({ google_agenda: agenda.importes });
    expect(await compter("evenements", "source = 'google'")).toBe(agenda.importes);

    const notion = await appeler(a.camille, { action: "connecter", type: "notion", identifiants: { cle: "ntn_4815162342abcdef" } });
    expect(notion).toMatchObject({ compte: "Espace de Pelvarin", importes: 3 });
    const [sousPage] = await a.service.sql<{ parent: string }>(
      `select parent.titre as parent from public.pages p join public.pages parent on parent.id = p.parent_id
        where p.entreprise_id = $1 and p.titre = 'Ouverture de la boutique'`,
      [PELVARIN],
    );
    expect(sousPage).toEqual({ parent: "Procédures" });
    const modifiee = await a.camille
      .from("pages")
      .update({ contenu: [{ id: "b0", type: "texte", texte: "Notre version" }] })
      .eq("entreprise_id", PELVARIN)
      .eq("titre", "Fournisseurs")
      .select("id");
    expect(modifiee.data?.length).toBe(1);
    expect(await appeler(a.camille, { action: "synchroniser", type: "notion" })).toEqual({ notion: 3 });
    const [page] = await a.service.sql<{ texte: string }>(
      "select contenu->0->>'texte' as texte from public.pages where entreprise_id = $1 and titre = 'Fournisseurs'",
      [PELVARIN],
    );
    expect(page.texte).toBe("Notre version");
    expect(await compter("pages", "source = 'notion'")).toBe(3);
  });

  it("saves the firm's Meta app, sends the browser to authorise it and connects the account when it comes back", async () => {
    const retour = `${a.service.url}/functions/v1/connexions?meta_retour=1`;
    expect(await appeler(a.lucas, { action: "config" })).toEqual({
      meta: false,
      tiktok: false,
      redirection: retour,
      redirection_tiktok: `${a.service.url}/functions/v1/connexions/tiktok`,
    });
    expect(await appeler(a.camille, { action: "meta_debut" })).toEqual({ erreur: "META_NON_CONFIGURE" });
    expect(await appeler(a.camille, { action: "tiktok_debut" })).toEqual({ erreur: "TIKTOK_NON_CONFIGURE" });
    expect(await appeler(a.camille, { action: "configurer_meta", app_id: "12ab", secret: "0".repeat(32) })).toEqual({
      erreur: "Meta refuse cette clé : vérifie-la et colle-la à nouveau.",
    });
    expect(await appeler(a.camille, { action: "configurer_meta", app_id: " 1234567890123456\n", secret: `${"ab".repeat(16)} ` })).toEqual(
      {},
    );
    expect(await appeler(a.camille, { action: "config" })).toMatchObject({ meta: true, tiktok: false });
    expect(JSON.stringify(await appeler(a.camille, { action: "config" }))).not.toContain("abab");

    const { url } = (await appeler(a.camille, { action: "meta_debut" })) as { url: string };
    expect(url.startsWith(retour)).toBe(true);
    const page = await fetch(url);
    expect(page.status).toBe(200);
    expect((await page.text()).replaceAll("&#39;", "'")).toContain(
      "<p>C'est connecté à Meta : tu peux fermer cette page et revenir dans Vestrio.</p>",
    );
    expect(await ligne("meta")).toMatchObject({ etat: "connecte", compte: "Pelvarin · Instagram & Facebook", avec_cle: true });
    const encore = await fetch(url);
    expect([encore.status, await encore.text()], "the state serves once").toEqual([
      400,
      expect.stringContaining("a expiré ou a déjà servi"),
    ]);
    const inventee = await fetch(`${retour}&code=sim_x&state=${crypto.randomUUID()}`);
    expect(inventee.status, "a state this function never gave").toBe(400);
    expect(await appeler(a.camille, { action: "configurer_tiktok", client_key: "awpelvarin0123456", secret: "A".repeat(32) })).toEqual({});
    const tiktok = (await appeler(a.camille, { action: "tiktok_debut" })) as { url: string };
    expect(tiktok.url.startsWith(`${a.service.url}/functions/v1/connexions/tiktok?`)).toBe(true);
    expect((await fetch(tiktok.url)).status).toBe(200);
    expect(await ligne("tiktok")).toMatchObject({ etat: "connecte", compte: "@pelvarin" });
    expect(await secret("tiktok_app"), "the app's state is used up").toEqual({ id: "awpelvarin0123456", secret: "A".repeat(32) });
    const sansCle = await fetch(`${a.service.url}/functions/v1/connexions`, {
      method: "POST",
      body: JSON.stringify({ action: "config", entreprise: PELVARIN }),
    });
    expect(sansCle.status, "actions still need a session").toBe(401);
  });
});
