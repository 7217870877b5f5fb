// The `connexions` edge function's actions over an in-memory firm: membership, rights, the maker's
// own figures and unknown actions.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { createRequire } from "node:module";

const racine = new URL("../../../", import.meta.url);
const ts = createRequire(new URL("ui/package.json", racine))("typescript");

/** A TypeScript module as a data address, its own relative imports made data addresses too. */
async function adresseTs(url) {
  const { outputText } = ts.transpileModule(await readFile(url, "utf8"), {
    compilerOptions: { module: ts.ModuleKind.ESNext, target: ts.ScriptTarget.ES2022 },
  });
  let code = outputText;
  for (const [, relatif] of outputText.matchAll(/from "(\.\.?\/[^"]+\.ts)"/g)) {
    code = code.replace(`"${relatif}"`, JSON.stringify(await adresseTs(new URL(relatif, url))));
  }
  return `data:text/javascript;base64,${Buffer.from(code).toString("base64")}`;
}
const chargerTs = async (chemin) => import(await adresseTs(new URL(chemin, racine)));
const { traiter } = await chargerTs("hosted/fonctions/connexions/actions.ts");
const { banqueSimulee } = await chargerTs("hosted/fonctions/connexions/banque.ts");

function firmes() {
  const etat = {
    membres: {
      "f1:admin": { role: "admin", droits: null, consentie: true },
      "f1:vendeur": { role: "membre", droits: ["caisse"], consentie: true },
      "f1:ajoute": { role: "membre", droits: null, consentie: false },
      "f2:maker": { role: "membre", droits: ["compta"], consentie: true },
      "f2:vendeuse": { role: "membre", droits: ["caisse"], consentie: true },
      "f1:double": { role: "membre", droits: null, consentie: true },
      "f2:double": { role: "membre", droits: null, consentie: true },
    },
    slugs: { f1: "pelvarin", f2: "brenmoor" },
    factures: {
      "f1:fa1": {
        id: "fa1",
        numero: "F-2026-001",
        total_ttc: 120,
        type: "facture",
        statut: "envoyee",
        lien_paiement: null,
        lien_paiement_id: null,
      },
      "f1:fa2": {
        id: "fa2",
        numero: "F-2026-002",
        total_ttc: 10,
        type: "facture",
        statut: "brouillon",
        lien_paiement: null,
        lien_paiement_id: null,
      },
      "f1:fa3": {
        id: "fa3",
        numero: "F-2026-003",
        total_ttc: 10,
        type: "facture",
        statut: "payee",
        lien_paiement: null,
        lien_paiement_id: null,
      },
      "f1:de1": {
        id: "de1",
        numero: "D-2026-001",
        total_ttc: 10,
        type: "devis",
        statut: "envoyee",
        lien_paiement: null,
        lien_paiement_id: null,
      },
    },
    connexions: {
      f1: [
        { type: "qonto", etat: "connecte", compte: "Pelvarin SAS" },
        { type: "stripe", etat: "deconnecte" },
        { type: "shopify", etat: "connecte" },
      ],
      f2: [],
    },
    synchros: [],
    erreurs: [],
    secrets: { "f1:shopify": { lien: "https://pelvarin.myshopify.com" } },
    imports: [],
    liens: [],
    motsDePasse: [],
  };
  const donnees = {
    membre: async (e, u) => etat.membres[`${e}:${u}`] ?? null,
    adhesion: async (e, u) => {
      const m = etat.membres[`${e}:${u}`];
      if (!m) return null;
      return {
        consentie: m.consentie,
        ailleurs: Object.keys(etat.membres).some((cle) => cle.endsWith(`:${u}`) && !cle.startsWith(`${e}:`)),
      };
    },
    slug: async (e) => etat.slugs[e] ?? null,
    facture: async (e, id) => etat.factures[`${e}:${id}`] ?? null,
    enregistrerLien: async (e, f, url, lienId) => {
      etat.liens.push([e, f, lienId]);
      Object.assign(etat.factures[`${e}:${f}`], { lien_paiement: url, lien_paiement_id: lienId });
    },
    connexions: async (e) => etat.connexions[e] ?? [],
    noterSynchro: async (e, t) => {
      etat.synchros.push(`${e}:${t}`);
    },
    noterErreur: async (e, t, texte) => {
      etat.erreurs.push([`${e}:${t}`, texte]);
    },
    secret: async (e, t) => etat.secrets[`${e}:${t}`] ?? null,
    nomEntreprise: async (e) => ({ f1: "Pelvarin SAS", f2: "Brenmoor" })[e],
    importerProduits: async () => 0,
    facturesEnAttente: async () => [],
    importerMouvements: async (e, compte, operations) => {
      etat.imports.push({ e, compte, operations });
      return operations.length;
    },
    compterInscrits: async (depuis) => (depuis ? 1 : 42),
    changerMotDePasse: async (u, mdp) => {
      etat.motsDePasse.push([u, mdp]);
    },
  };
  return { etat, donnees };
}

test("connexions refuses callers who are not signed in or not members of the firm", async () => {
  const cas = [
    ["no session", null, { action: "synchroniser", entreprise: "f1" }, 401, "Connecte-toi d'abord."],
    ["not a member", { id: "maker" }, { action: "synchroniser", entreprise: "f1" }, 403, "Tu ne fais pas partie de cette entreprise."],
    ["no firm named", { id: "admin" }, { action: "synchroniser" }, 400, "Entreprise manquante."],
    ["a body that is not an object", { id: "admin" }, [1], 400, "Requête invalide."],
    ["an unknown action", { id: "admin" }, { action: "pirater", entreprise: "f1" }, 400, "Action inconnue"],
  ];
  for (const [description, utilisateur, corps, statut, erreur] of cas) {
    const { donnees, etat } = firmes();
    assert.deepEqual(await traiter(donnees, utilisateur, corps), { statut, corps: { erreur } }, description);
    assert.deepEqual(etat.synchros, [], description);
  }
});

test("lien_paiement gives the invoice a payment link once, for members with the finance right", async () => {
  const { donnees, etat } = firmes();
  const premier = await traiter(donnees, { id: "admin" }, { action: "lien_paiement", entreprise: "f1", facture: "fa1" });
  assert.equal(premier.statut, 200);
  assert.match(premier.corps.url, /^https:\/\/paiement\.vestrio\.test\/lien_[0-9a-f]{32}$/);
  const second = await traiter(donnees, { id: "admin" }, { action: "lien_paiement", entreprise: "f1", facture: "fa1" });
  assert.deepEqual(second, premier, "the stored link is given again");
  assert.equal(etat.liens.length, 1);
  assert.equal(etat.factures["f1:fa1"].lien_paiement, premier.corps.url);
  const fourni = await traiter(
    firmes().donnees,
    { id: "admin" },
    { action: "lien_paiement", entreprise: "f1", facture: "fa1" },
    {
      creerLien: async (f) => ({ url: `https://fournisseur.test/${f.id}/${f.total_ttc}`, id: "p1" }),
    },
  );
  assert.deepEqual(
    fourni,
    { statut: 200, corps: { url: "https://fournisseur.test/fa1/120" } },
    "a provider given in place of the simulation",
  );
  const cas = [
    ["a member without the finance right", "vendeur", { facture: "fa1" }, 403, "Tu n'as pas accès aux factures."],
    ["an unknown invoice", "admin", { facture: "fa9" }, 404, "Facture introuvable."],
    ["no invoice named", "admin", {}, 400, "Facture manquante."],
    [
      "a draft",
      "admin",
      { facture: "fa2" },
      400,
      "Cette facture n'attend pas de paiement : envoie-la d'abord, ou elle est déjà réglée ou annulée.",
    ],
    [
      "a paid invoice",
      "admin",
      { facture: "fa3" },
      400,
      "Cette facture n'attend pas de paiement : envoie-la d'abord, ou elle est déjà réglée ou annulée.",
    ],
    ["a quote", "admin", { facture: "de1" }, 400, "Seule une facture se paie en ligne."],
  ];
  for (const [description, qui, corps, statut, erreur] of cas) {
    const r = await traiter(firmes().donnees, { id: qui }, { action: "lien_paiement", entreprise: "f1", ...corps });
    assert.deepEqual(r, { statut, corps: { erreur } }, description);
  }
});

const operation = (n, details = { solde_compte: 1000 + n, type: "card" }) => ({
  reference: `op-${n}`,
  date: "2026-12-10T09:00:00Z",
  libelle: `CB ${n}`,
  contrepartie: null,
  categorie: null,
  montant: n,
  details,
});
const banque = (releve) => ({ releve: async () => (typeof releve === "function" ? releve() : releve) });

test("synchroniser imports the bank statement for finance members and reports each connected integration", async () => {
  const deux = banque({ operations: [operation(1), operation(2)], solde: 1002 });
  const cas = [
    // each answer counts the rows read and checked: the two operations, the simulated shop's eight articles
    ["every connected integration", "admin", {}, { qonto: 2, shopify: 8 }, ["f1:qonto", "f1:shopify"], 1],
    ["the bank only", "admin", { type: "qonto" }, { qonto: 2 }, ["f1:qonto"], 1],
    ["a member without the finance right", "vendeur", { type: "qonto" }, { qonto: { erreur: "Tu n'as pas accès à la banque." } }, [], 0],
    [
      "an integration that is not connected",
      "admin",
      { type: "stripe" },
      { stripe: { erreur: "Cette connexion n'est pas branchée." } },
      [],
      0,
    ],
  ];
  for (const [description, qui, corps, reponse, synchros, imports] of cas) {
    const { donnees, etat } = firmes();
    const r = await traiter(donnees, { id: qui }, { action: "synchroniser", entreprise: "f1", ...corps }, undefined, deux);
    assert.deepEqual(r, { statut: 200, corps: reponse }, description);
    assert.deepEqual(etat.synchros, synchros, description);
    assert.equal(etat.imports.length, imports, description);
  }
  const { donnees, etat } = firmes();
  await traiter(donnees, { id: "admin" }, { action: "synchroniser", entreprise: "f1", type: "qonto" }, undefined, deux);
  assert.deepEqual(
    etat.imports.map((i) => [i.e, i.compte, i.operations.map((o) => o.reference)]),
    [["f1", "Pelvarin SAS", ["op-1", "op-2"]]],
  );
});

test("a statement with an error, or with an operation missing its balance or unreadable, stores nothing and says so", async () => {
  const illisible = "La banque a envoyé un relevé illisible : rien n'a été importé, réessaie dans un moment.";
  const sansSolde = "La banque a envoyé des mouvements sans leur solde : rien n'a été importé, réessaie dans un moment.";
  const cas = [
    ["the bank refuses", { erreur: "jeton expiré" }, "La banque n'a pas pu être lue (jeton expiré) : rien n'a été importé."],
    [
      "the bank does not answer",
      () => {
        throw new Error("ECONNRESET");
      },
      "La banque n'a pas pu être lue (la banque ne répond pas) : rien n'a été importé.",
    ],
    ["one operation without its balance", { operations: [operation(1), operation(2, { type: "card" })], solde: 3 }, sansSolde],
    ["a balance that is not a number", { operations: [operation(1, { solde_compte: "12,5" })], solde: 3 }, sansSolde],
    ["an amount given as text", { operations: [{ ...operation(1), montant: "12,5.3" }], solde: 3 }, illisible],
    ["an operation without its reference", { operations: [{ ...operation(1), reference: " " }], solde: 3 }, illisible],
    ["a day that is not one", { operations: [{ ...operation(1), date: "2026-13-45" }], solde: 3 }, illisible],
    ["no list of operations", { solde: 3 }, illisible],
  ];
  for (const [description, releve, texte] of cas) {
    const { donnees, etat } = firmes();
    const r = await traiter(
      donnees,
      { id: "admin" },
      { action: "synchroniser", entreprise: "f1", type: "qonto" },
      undefined,
      banque(releve),
    );
    assert.deepEqual(r, { statut: 200, corps: { qonto: { erreur: texte } } }, description);
    assert.deepEqual([etat.imports, etat.synchros], [[], []], description);
  }
});

test("the simulated bank: the firm's monthly operations and its waiting invoices paid, balances following one another", async () => {
  const attente = [
    { id: "fa1", numero: "F-2026-014", client_nom: "Marie Dubois", total_ttc: "249.90", date_emission: "2026-12-02" },
    { id: "fa2", numero: "F-2026-015", client_nom: "Léa Martin", total_ttc: 80, date_emission: "2026-12-15" },
    { id: "fa3", numero: "F-2026-016", client_nom: null, total_ttc: 0, date_emission: "2026-12-01" },
  ];
  const maintenant = new Date("2026-12-16T12:00:00Z");
  const simulee = banqueSimulee(async () => attente);
  const { operations, solde } = await simulee.releve("f1", maintenant);
  assert.deepEqual(await simulee.releve("f1", maintenant), { operations, solde }, "the same statement when read again");
  assert.equal(new Set(operations.map((o) => o.reference)).size, operations.length);
  let avant = 4250;
  for (const o of operations) {
    assert.ok(Date.parse(o.date) <= maintenant.getTime(), o.date);
    assert.equal(o.details.solde_compte, Math.round((avant + o.montant) * 100) / 100, o.reference);
    assert.ok(["prelevement", "income", "card", "direct_debit", "qonto_fee", "transfer"].includes(o.details.type), o.details.type);
    avant = o.details.solde_compte;
  }
  assert.equal(solde, avant);
  const payees = operations.filter((o) => o.reference.startsWith("sim-facture-"));
  assert.deepEqual(
    payees.map((o) => [o.date.slice(0, 10), o.libelle, o.contrepartie, o.montant]),
    [
      ["2026-12-09", "VIR SEPA MARIE DUBOIS F-2026-014", "Marie Dubois", 249.9],
      ["2026-12-16", "VIR SEPA LÉA MARTIN F-2026-015", "Léa Martin", 80],
    ],
    "paid a week after issue, or today, and never an invoice of nothing",
  );
  assert.deepEqual(
    operations.filter((o) => o.date.startsWith("2026-12")).map((o) => o.date.slice(8, 10)),
    ["01", "03", "05", "08", "09", "12", "15", "16"],
    "nothing after today",
  );
  const debut = await simulee.releve("f1", new Date("2025-12-31T12:00:00Z"));
  assert.deepEqual(
    debut.operations.map((o) => [o.reference, o.date]),
    [
      ["sim-facture-fa1", "2025-12-31T12:00:00.000Z"],
      ["sim-facture-fa2", "2025-12-31T12:00:00.000Z"],
    ],
    "before the account opened, only the payments, never after now",
  );
});

test("brenmoor_live answers only for the maker's firm, to a member with the finance right", async () => {
  const refus = await traiter(firmes().donnees, { id: "admin" }, { action: "brenmoor_live", entreprise: "f1" });
  assert.deepEqual(refus, { statut: 403, corps: { erreur: "Réservé à l'entreprise Brenmoor." } });
  const sansDroit = await traiter(firmes().donnees, { id: "vendeuse" }, { action: "brenmoor_live", entreprise: "f2" });
  assert.deepEqual(sansDroit, { statut: 403, corps: { erreur: "Tu n'as pas accès à la compta." } });
  const r = await traiter(firmes().donnees, { id: "maker" }, { action: "brenmoor_live", entreprise: "f2" });
  assert.equal(r.statut, 200);
  assert.equal(r.corps.inscrits_total, 42);
  assert.equal(r.corps.inscrits_aujourdhui, 1);
  assert.deepEqual(Object.keys(r.corps.brenmoorplus), [
    "payants",
    "mensuels",
    "annuels",
    "nouveaux_30j",
    "annuels_30j",
    "resilies",
    "essais",
    "offerts",
    "mensuel_net",
  ]);
  assert.deepEqual(r.corps.plateformes, { ios: 0, android: 0, web: 0 });
  const { payants, mensuels, annuels, nouveaux_30j: nouveaux, annuels_30j: annuelsNouveaux } = r.corps.brenmoorplus;
  assert.ok(payants > 0 && payants === mensuels + annuels && annuelsNouveaux <= nouveaux, JSON.stringify(r.corps.brenmoorplus));
  const donne = await traiter(firmes().donnees, { id: "maker" }, { action: "brenmoor_live", entreprise: "f2" }, undefined, undefined, {
    abonnes: async () => ({
      payants: 3,
      mensuels: 2,
      annuels: 1,
      nouveaux_30j: 1,
      annuels_30j: 0,
      resilies: 0,
      essais: 5,
      offerts: 0,
      mensuel_net: 7,
    }),
  });
  assert.equal(donne.corps.brenmoorplus.essais, 5, "the app server given in place of the simulation");
});

test("reinitialiser_mdp gives another member of the firm a temporary password, for admins only", async () => {
  const { donnees, etat } = firmes();
  const r = await traiter(donnees, { id: "admin" }, { action: "reinitialiser_mdp", entreprise: "f1", user_id: "vendeur", nom: "Léo" });
  assert.equal(r.statut, 200);
  assert.match(r.corps.mdp, /^[a-km-np-zA-HJ-NP-Z2-9]{12}$/);
  assert.deepEqual(etat.motsDePasse, [["vendeur", r.corps.mdp]]);
  const cas = [
    ["a member who is not admin", "vendeur", "admin", 403, "Seul un admin de l'entreprise peut donner un mot de passe provisoire."],
    ["the admin for themselves", "admin", "admin", 400, "Change ton propre mot de passe dans Réglages › Mon compte."],
    ["someone outside the team", "admin", "maker", 404, "Cette personne ne fait pas partie de l'équipe."],
    [
      "a member who also belongs to another firm",
      "admin",
      "double",
      403,
      "Ce membre fait partie d'une autre entreprise : lui seul peut changer son mot de passe.",
    ],
    [
      "a member made so without answering",
      "admin",
      "ajoute",
      403,
      "Ce membre n'a pas rejoint l'équipe par une demande ou une invitation acceptée : lui seul peut changer son mot de passe.",
    ],
  ];
  for (const [description, qui, cible, statut, erreur] of cas) {
    const f = firmes();
    const refus = await traiter(f.donnees, { id: qui }, { action: "reinitialiser_mdp", entreprise: "f1", user_id: cible });
    assert.deepEqual(refus, { statut, corps: { erreur } }, description);
    assert.deepEqual(f.etat.motsDePasse, [], description);
  }
});

const { lienBoutique, boutiqueSimulee } = await chargerTs("hosted/fonctions/connexions/boutique.ts");
const { encaissementsSimules } = await chargerTs("hosted/fonctions/connexions/encaissements.ts");
const { fournisseursSimules } = await chargerTs("hosted/fonctions/connexions/fournisseurs.ts");

test("a shop address is the https address of a dotted host, whatever page of the shop was pasted", () => {
  const cas = [
    ["atelier-lune.myshopify.com", "https://atelier-lune.myshopify.com"],
    ["  https://Atelier-Lune.myshopify.com/products/bougie?variant=3#avis \n", "https://atelier-lune.myshopify.com"],
    ["http://www.bougies-lune.fr/", "https://www.bougies-lune.fr"],
    ["abc", null],
    ["boutique", null],
    ["javascript:alert(1)", null],
    ["javascript://atelier.fr/%0aalert(1)", null],
    ["data:text/html,<b>x</b>", null],
    ["ftp://atelier.fr", null],
    ["https://", null],
    ["https://atelier lune.fr", null],
    ["https://admin:motdepasse@atelier.fr", null],
    ["atelier.fr:8080", null],
    ["https://-atelier.fr", null],
    ["https://192.168.1.10", null],
    ["", null],
  ];
  for (const [saisie, attendu] of cas) assert.equal(lienBoutique(saisie), attendu, JSON.stringify(saisie));
});

/** The simulations, with one provider replaced. */
const avec = (remplacement) => (e) => ({
  ...fournisseursSimules({ nomEntreprise: async () => "Pelvarin", articles: async () => [], nomsContacts: async () => [] }, e),
  ...remplacement,
});

test("a provider's error code gives its French text, on connecting (nothing kept) and on synchronising (the row in error)", async () => {
  const cas = [
    ["a rate limit", async () => ({ code: "limite" }), 429, "Shopify reçoit trop de demandes en ce moment : réessaie dans une minute."],
    [
      "an unknown shop",
      async () => ({ code: "boutique_inconnue" }),
      404,
      "Aucune boutique Shopify à cette adresse : vérifie le lien de ta boutique.",
    ],
    ["a code of its own", async () => ({ code: "quota_exceeded" }), 502, "Shopify ne répond pas : réessaie dans un moment."],
    [
      "no answer at all",
      async () => {
        throw new Error("ECONNRESET");
      },
      502,
      "Shopify ne répond pas : réessaie dans un moment.",
    ],
  ];
  for (const [description, catalogue, statut, texte] of cas) {
    const boutique = { ...boutiqueSimulee, catalogue: () => catalogue() };
    const { donnees, etat } = firmes();
    const gardes = [];
    Object.assign(donnees, {
      garderSecret: async (...x) => {
        gardes.push(x);
      },
      enregistrerConnexion: async (...x) => {
        gardes.push(x);
      },
    });
    const r = await traiter(
      donnees,
      { id: "admin" },
      { action: "connecter", entreprise: "f1", type: "shopify", identifiants: { lien: "lune.fr" } },
      undefined,
      undefined,
      undefined,
      avec({ boutique }),
    );
    assert.deepEqual(r, { statut, corps: { erreur: texte } }, description);
    assert.deepEqual(gardes, [], `${description}: nothing kept`);
    const s = await traiter(
      donnees,
      { id: "admin" },
      { action: "synchroniser", entreprise: "f1", type: "shopify" },
      undefined,
      undefined,
      undefined,
      avec({ boutique }),
    );
    assert.deepEqual(s, { statut: 200, corps: { shopify: { erreur: texte } } }, description);
    assert.deepEqual([etat.erreurs, etat.synchros], [[["f1:shopify", texte]], []], description);
  }
});

test("the simulated payments and orders are the same when read again, and a month keeps its rows when the next one starts", async () => {
  const stripe = encaissementsSimules(
    "stripe",
    async () => [{ nom: "Bougie", prix_ttc: 24 }],
    async () => "Pelvarin",
  );
  const cle = "rk_live_0123456789abcdef";
  const decembre = await stripe.paiements("f1", cle, new Date("2026-12-31T23:00:00Z"));
  assert.deepEqual(await stripe.paiements("f1", cle, new Date("2026-12-31T23:00:00Z")), decembre);
  const janvier = await stripe.paiements("f1", cle, new Date("2027-01-20T12:00:00Z"));
  const enDecembre = (liste) => liste.filter((p) => p.date.startsWith("2026-12") && p.type === "paiement");
  assert.ok(enDecembre(decembre).length > 0);
  assert.deepEqual(enDecembre(janvier), enDecembre(decembre), "December's payments read again in January");
  assert.equal(new Set(decembre.map((p) => p.reference)).size, decembre.length);
  assert.ok(
    decembre.every((p) => p.date >= "2025-12-01" && p.date <= "2026-12-31T23:00:00Z"),
    "13 months, nothing after now",
  );
  assert.ok(
    decembre.every((p) => (p.type === "paiement" ? p.brut > 0 && p.frais > 0 : p.brut < 0)),
    "payments with their fees, refunds negative",
  );
  assert.deepEqual(await stripe.paiements("f1", "sk_test_0123456789abcdef", new Date()), { code: "cle_invalide" });

  const acces = { jeton: "shpat_0123456789abcdef" };
  const avant = await boutiqueSimulee.commandes("https://lune.fr", acces, new Date("2026-12-31T23:00:00Z"));
  const apres = await boutiqueSimulee.commandes("https://lune.fr", acces, new Date("2027-01-20T12:00:00Z"));
  const ids = (r) => r.commandes.filter((c) => c.date.startsWith("2026-12")).map((c) => [c.id, c.numero, c.total]);
  assert.ok(ids(avant).length > 0);
  assert.deepEqual(ids(apres), ids(avant), "December's orders read again in January");
  assert.equal(new Set(avant.commandes.map((c) => c.id)).size, avant.commandes.length);
  for (const c of avant.commandes) {
    const lignes = Math.round(c.lignes.reduce((s, l) => s + l.qte * l.prix, 0) * 100);
    assert.ok([lignes, lignes + 490].includes(Math.round(c.total * 100)), `${c.numero}: the lines, with or without shipping`);
    assert.ok(
      avant.clients.some((k) => k.nom === c.client),
      c.numero,
    );
  }
  assert.deepEqual(await boutiqueSimulee.commandes("https://lune.fr", { jeton: "shpss_mauvais" }, new Date()), { code: "cle_invalide" });
});

test("the maker's firm connects Impact and its app; Qonto opens with its login and key", async () => {
  const { donnees, etat } = firmes();
  etat.membres["f2:patron"] = { role: "admin", droits: null };
  const ventes = [];
  const gardes = {};
  Object.assign(donnees, {
    importerVentes: async (e, lignes) => {
      ventes.push(...lignes);
      return lignes.length;
    },
    garderSecret: async (e, t, ids) => {
      gardes[`${e}:${t}`] = ids;
    },
    enregistrerConnexion: async (e, t, compte, avecCle) => {
      etat.connexions[e].push({ type: t, etat: "connecte", compte, avecCle });
    },
  });
  const impact = await traiter(
    donnees,
    { id: "patron" },
    { action: "connecter", entreprise: "f2", type: "impact", identifiants: { sid: "IRa1b2c3d4e5f6g7", jeton: " tok_0123456789abcdef \n" } },
  );
  assert.equal(impact.statut, 200, JSON.stringify(impact));
  assert.deepEqual(
    { ...impact.corps, importes: typeof impact.corps.importes },
    { compte: "Compte partenaire IRa1b2c3…", importes: "number", articles: null, avec_cle: true },
  );
  assert.ok(impact.corps.importes > 10);
  assert.ok(ventes.every((v) => v.source === "impact" && v.id.startsWith("impact:f2:") && v.brut > 0 && v.net === v.brut));
  assert.ok(ventes.some((v) => v.details.paye) && ventes.some((v) => !v.details.paye), "older commissions paid, recent ones waiting");
  assert.deepEqual(gardes["f2:impact"], { sid: "IRa1b2c3d4e5f6g7", jeton: "tok_0123456789abcdef" });
  const appli = await traiter(donnees, { id: "patron" }, { action: "connecter", entreprise: "f2", type: "app_brenmoor", identifiants: {} });
  assert.deepEqual(appli, { statut: 200, corps: { compte: "App brenmoor.", importes: 0, articles: null, avec_cle: false } });
  assert.equal(gardes["f2:app_brenmoor"], null, "no key kept");

  const cas = [
    ["a login and key", { login: "pelvarin-1234", cle: "abcdef0123456789" }, 200],
    ["a login that is not one", { login: "Pelvarin SAS", cle: "abcdef0123456789" }, 400],
    ["a key too short", { login: "pelvarin-1234", cle: "abc" }, 400],
  ];
  for (const [description, identifiants, statut] of cas) {
    const r = await traiter(donnees, { id: "admin" }, { action: "connecter", entreprise: "f1", type: "qonto", identifiants });
    assert.equal(r.statut, statut, description);
    if (statut === 200)
      assert.deepEqual(
        r.corps,
        { compte: "Pelvarin SAS", importes: etat.imports.at(-1).operations.length, articles: null, avec_cle: true },
        description,
      );
    else assert.deepEqual(r.corps, { erreur: "Qonto refuse cette clé : vérifie-la et colle-la à nouveau." }, description);
  }
  assert.deepEqual(
    await traiter(donnees, { id: "admin" }, { action: "connecter", entreprise: "f1", type: "qonto", identifiants: { login: "x-1234" } }),
    { statut: 400, corps: { erreur: "Colle l'identifiant et la clé secrète." } },
  );
});
