// The invoice and quote lists as the database gives them a page at a time: each document's effective
// status on the Paris day, its status rank, whether a quote is invoiced, its newest sent reminder and
// its searched text; and the lists' figures summed to the cent over a period, each under the
// reader's row rules.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, AVEC_PLANS, plan, PELVARIN, UTILISATEURS } from "./base-essai.mjs";

const proprietaire = (sql) => ({ qui: "proprietaire", sql });
const D = (n) => `f6000000-0000-4000-8000-${String(n).padStart(12, "0")}`;
const jour = (decalage) => `public.jour_paris() + ${decalage}`;
const VIDER = proprietaire(`delete from public.factures where entreprise_id = '${PELVARIN}' returning 1`);

/** One document: its id number, then the columns that differ from a sent invoice of 100 € HT, 120 € TTC issued on 2 March 2027. */
function documents(lignes) {
  const valeurs = lignes.map(([n, champs]) => {
    const c = {
      type: "facture",
      statut: "envoyee",
      date_emission: "'2027-03-02'",
      echeance: "null",
      total_ht: 100,
      total_ttc: 120,
      nature: "''",
      liee_a: "null",
      numero: `'N-${n}'`,
      client_nom: "''",
      objet: "''",
      client_email: "''",
      ...champs,
    };
    return (
      `('${D(n)}', '${PELVARIN}', '${c.type}', ${c.numero}, '${c.statut}', ${c.date_emission}, ${c.echeance}, ` +
      `${c.total_ht}, ${c.total_ttc}, ${c.nature}, ${c.liee_a}, ${c.client_nom}, ${c.objet}, ${c.client_email})`
    );
  });
  return proprietaire(
    `insert into public.factures (id, entreprise_id, type, numero, statut, date_emission, echeance, total_ht, ` +
      `total_ttc, nature, liee_a, client_nom, objet, client_email)
    values ${valeurs.join(",\n")} returning 1`,
  );
}

const relances = (lignes) => {
  const valeurs = lignes.map(
    ([n, niveau, statut, quand]) => `('${PELVARIN}', '${D(n)}', ${niveau}, '${statut}', ${quand ? `'${quand}'` : "null"})`,
  );
  return proprietaire(`insert into public.relances (entreprise_id, facture_id, niveau, statut, envoyee_le) values
    ${valeurs.join(",\n")}
    returning 1`);
};

const COLONNES = `numero, statut_effectif, statut_rang, devis_facture, relancee_le, echeance_tri, client_tri, objet_tri, recherche`;

test("each document carries its effective status on the Paris day, its rank, its invoiced mark and its newest sent reminder", async () => {
  const etapes = await scenario([
    VIDER,
    documents([
      [
        1,
        { echeance: jour(-1), numero: "'F-1'", client_nom: "'Élodie Ça'", objet: "'Réparation 100%'", client_email: "'elo@exemple.test'" },
      ],
      [2, { echeance: jour(0), numero: "'F-2'" }],
      [3, { statut: "payee", echeance: jour(-30), numero: "'F-3'" }],
      [4, { statut: "brouillon", numero: "'F-4'" }],
      [5, { statut: "annulee", numero: "'F-5'" }],
      [6, { type: "avoir", echeance: jour(-5), liee_a: `'${D(3)}'`, total_ht: -10, total_ttc: -12, numero: "'A-1'" }],
      [10, { type: "devis", statut: "accepte", numero: "'D-1'" }],
      [11, { type: "devis", statut: "accepte", numero: "'D-2'" }],
      [12, { type: "devis", statut: "refuse", numero: "'D-3'" }],
      [13, { nature: "'acompte'", liee_a: `'${D(10)}'`, numero: "'F-6'" }],
      [14, { nature: "'solde'", liee_a: `'${D(11)}'`, numero: "'F-7'" }],
      [15, { statut: "annulee", liee_a: `'${D(10)}'`, numero: "'F-8'" }],
    ]),
    relances([
      [1, 0, "envoyee", "2027-03-10T23:30:00+00:00"],
      [1, 1, "envoyee", "2027-03-11T00:10:00+01:00"],
      [1, 2, "a_envoyer", null],
      [2, -1, "ignoree", null],
    ]),
    { qui: "nora", sql: `select ${COLONNES} from public.factures_liste where entreprise_id = '${PELVARIN}' order by numero` },
    { qui: "ines", sql: `select count(*)::int as n from public.factures_liste where entreprise_id = '${PELVARIN}'` },
  ]);
  const [lues, etranger] = etapes.slice(3);
  assert.ok(!lues.erreur, lues.erreur);
  const par = Object.fromEntries(lues.lignes.map((l) => [l.numero, l]));
  // late from the day after its due day; paid, draft, cancelled and credit notes keep their status
  assert.deepEqual(
    ["F-1", "F-2", "F-3", "F-4", "F-5", "A-1", "D-1", "D-3"].map((n) => [n, par[n].statut_effectif, par[n].statut_rang]),
    [
      ["F-1", "en_retard", 2],
      ["F-2", "envoyee", 1],
      ["F-3", "payee", 3],
      ["F-4", "brouillon", 0],
      ["F-5", "annulee", 4],
      ["A-1", "envoyee", 1],
      ["D-1", "accepte", 2],
      ["D-3", "refuse", 3],
    ],
  );
  // only a balance or plain invoice that is not cancelled invoices a quote; a deposit does not
  assert.deepEqual(
    ["D-1", "D-2", "D-3", "F-7"].map((n) => par[n].devis_facture),
    [false, true, false, false],
  );
  // the newest sent reminder, compared as instants; a reminder not sent does not count
  assert.equal(new Date(par["F-1"].relancee_le).toISOString(), "2027-03-10T23:30:00.000Z");
  assert.equal(par["F-2"].relancee_le, null);
  assert.equal(par["A-1"].echeance_tri, null);
  assert.deepEqual([par["F-1"].client_tri, par["F-1"].objet_tri], ["elodie ca", "reparation 100%"]);
  assert.equal(par["F-1"].recherche, "f-1 elodie ca reparation 100% elo@exemple.test");
  assert.deepEqual(etranger.lignes, [{ n: 0 }]);
});

test("a search of the list goes through the index of the searched texts", async () => {
  const requete = `select id from public.factures_liste where recherche ilike '%lune%'`;
  const etapes = await scenario([
    AVEC_PLANS,
    proprietaire(`select essai.executer_commande('set local enable_seqscan = off')`),
    plan(requete),
  ]);
  assert.ok(!etapes[2].erreur, etapes[2].erreur);
  assert.match(etapes[2].lignes[0].plan, /\bfactures_recherche_complete\b/, etapes[2].lignes[0].plan);
});

const chiffres = (qui, ht = true, debut = "2027-03-01", fin = "2027-03-31") => ({
  qui,
  sql: `select public.compta_documents_chiffres(e => '${PELVARIN}', debut => '${debut}', fin => '${fin}', ht => ${ht}) as resultat`,
});
const resultat = (etape) => {
  assert.ok(!etape.erreur, etape.erreur);
  return etape.lignes[0].resultat;
};
const nombres = (o) => JSON.parse(JSON.stringify(o), (_, v) => (typeof v === "string" && /^-?\d+(\.\d+)?$/.test(v) ? Number(v) : v));

test("the invoices' figures: a credit note lowers what was invoiced, drafts do not count, a cancelled invoice stays issued", async () => {
  const MARS = [
    VIDER,
    documents([
      [1, { statut: "payee", total_ht: 300, total_ttc: 360 }],
      [2, { total_ht: 200.1, total_ttc: 240.12, echeance: jour(30) }],
      [3, { statut: "brouillon" }],
      [4, { statut: "annulee" }],
      [5, { type: "avoir", liee_a: `'${D(2)}'`, total_ht: -100, total_ttc: -120 }],
      [6, { type: "avoir", statut: "brouillon", liee_a: `'${D(2)}'`, total_ht: -5, total_ttc: -6 }],
      // issued in February: another period, but its credit note of March still counts in March
      [7, { statut: "payee", date_emission: "'2027-02-27'", total_ht: 50, total_ttc: 60 }],
      [8, { type: "devis", statut: "accepte" }],
    ]),
  ];
  const etapes = await scenario([...MARS, chiffres("nora"), chiffres("nora", false), chiffres("nora", true, "2027-02-01", "2027-02-28")]);
  const [ht, ttc, fevrier] = etapes.slice(MARS.length).map(resultat);
  assert.deepEqual(nombres(ht.factures), {
    facture: 500.1,
    n_factures: 3,
    n_avoirs: 1,
    paye: 360,
    n_payees: 1,
    attente: 120.12,
    n_attente: 1,
    retard: 0,
    n_retard: 0,
    relancees_en_retard: false,
  });
  assert.equal(nombres(ttc.factures).facture, 600.12);
  assert.deepEqual([ht.n_factures_periode, ht.n_devis_periode, ht.factures_existent, ht.devis_existent], [6, 1, true, true]);
  assert.deepEqual([nombres(fevrier.factures).facture, fevrier.n_factures_periode, fevrier.n_devis_periode], [50, 1, 0]);
});

// due days from today and reminders → late amount, count, "relancées"
const RETARDS = [
  ["nothing late: due today", [[0, null]], 0, 0, false],
  ["due yesterday", [[-1, null]], 120, 1, false],
  ["due yesterday and reminded", [[-1, "envoyee"]], 120, 1, true],
  [
    "a reminder only planned does not count",
    [
      [-4, "a_envoyer"],
      [-13, null],
    ],
    240,
    2,
    false,
  ],
];

for (const [cas, factures, retard, nRetard, relancees] of RETARDS) {
  test(`late invoices: ${cas}`, async () => {
    const SEMIS = [
      VIDER,
      documents(factures.map(([decalage], i) => [i + 1, { echeance: jour(decalage) }])),
      ...factures.flatMap(([, statut], i) =>
        statut ? [relances([[i + 1, 0, statut, statut === "envoyee" ? "2027-03-13T09:00:00Z" : null]])] : [],
      ),
    ];
    const etapes = await scenario([...SEMIS, chiffres("nora")]);
    const f = nombres(resultat(etapes[SEMIS.length]).factures);
    assert.deepEqual([f.retard, f.n_retard, f.relancees_en_retard], [retard, nRetard, relancees]);
  });
}

test(
  "the quotes' funnel: a deposit leaves a quote accepted, its balance invoices it; the " + "acceptance rate counts invoiced ones",
  async () => {
    const SEMIS = [
      VIDER,
      documents([
        [1, { type: "devis", statut: "accepte" }],
        [2, { type: "devis", statut: "accepte" }],
        [3, { type: "devis", statut: "accepte" }],
        [4, { type: "devis", statut: "refuse", total_ht: 40, total_ttc: 48 }],
        [5, { type: "devis", statut: "brouillon", total_ht: 10 }],
        [6, { type: "devis", statut: "envoyee", total_ht: 20.05 }],
        [7, { nature: "'acompte'", liee_a: `'${D(2)}'` }],
        [8, { nature: "'solde'", liee_a: `'${D(1)}'` }],
        [9, { statut: "annulee", liee_a: `'${D(3)}'` }],
      ]),
    ];
    const etapes = await scenario([...SEMIS, chiffres("nora"), chiffres("nora", false)]);
    const [ht, ttc] = etapes.slice(SEMIS.length).map((e) => nombres(resultat(e).devis));
    assert.deepEqual(ht, {
      etapes: {
        brouillon: { n: 1, montant: 10 },
        envoyee: { n: 1, montant: 20.05 },
        accepte: { n: 2, montant: 200 },
        facture: { n: 1, montant: 100 },
      },
      taux: 75,
      n_refuses: 1,
      refuses: 40,
    });
    assert.equal(ttc.refuses, 48);
  },
);

const TAUX = [
  ["no quote decided", [], null],
  ["two accepted out of three", ["accepte", "accepte", "refuse"], 67],
  ["one out of three", ["accepte", "refuse", "refuse"], 33],
];

for (const [cas, statuts, taux] of TAUX) {
  test(`acceptance rate: ${cas}`, async () => {
    const SEMIS = [VIDER, ...(statuts.length ? [documents(statuts.map((statut, i) => [i + 1, { type: "devis", statut }]))] : [])];
    const etapes = await scenario([...SEMIS, chiffres("nora")]);
    assert.equal(nombres(resultat(etapes[SEMIS.length]).devis).taux, taux);
  });
}

test("each caller gets the figures of what the row rules let them read", async () => {
  const SEMIS = [VIDER, documents([[1, { statut: "payee" }]])];
  const etapes = await scenario([
    ...SEMIS,
    proprietaire(
      `update public.membres set droits = '{planning}' where user_id = '${UTILISATEURS.lucas}' and entreprise_id = ` +
        `'${PELVARIN}' returning 1`,
    ),
    chiffres("lucas"),
    chiffres("ines"),
    chiffres("anon"),
  ]);
  const [sansDroit, autre, anonyme] = etapes.slice(SEMIS.length + 1);
  const r = resultat(sansDroit);
  assert.deepEqual(
    [r.factures.n_factures, r.factures.facture, r.n_factures_periode, r.factures_existent, r.devis.taux],
    [0, 0, 0, false, null],
  );
  assert.match(autre.erreur ?? "", /ne fais pas partie/);
  assert.equal(anonyme.code, "42501");
});
