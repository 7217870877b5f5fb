// Fixed charges and the expenses the server makes from their due dates, the link an expense keeps
// to its charge, the receipt and report folders of the storage, and the report and payout rows.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, litteral, PELVARIN, ATELIER } from "./base-essai.mjs";

const CHARGE = "c4a00000-0000-4000-8000-000000000001";

const charge = (qui, { frequence = "mensuelle", debut = "2026-01-31", fin = "2026-06-30", entreprise = PELVARIN } = {}) => ({
  qui,
  sql:
    `insert into public.charges_fixes (id, entreprise_id, libelle, categorie, montant_ttc, tva, frequence, debut, fin, fournisseur)
    values ('${CHARGE}', '${entreprise}', 'Loyer atelier', 'Loyer & charges', 600, 100, '${frequence}', ` +
    `'${debut}', ${fin ? `'${fin}'` : "null"}, 'SCI du Port')
    returning id`,
});
const echeances = (qui, entreprise = PELVARIN) => ({ qui, sql: `select public.charges_fixes_echeances('${entreprise}') as n` });
const faites = {
  qui: "proprietaire",
  sql: `select date::text, libelle, note, montant_ttc::float8 as ttc, tva::float8 as tva, fournisseur
        from public.depenses where charge_id = '${CHARGE}' order by date`,
};
const sansErreur = (etapes) => etapes.forEach((e, i) => assert.ok(!e.erreur, `étape ${i} : ${e.erreur}`));

test("each due date of a fixed charge up to its end becomes one expense, made once however often it runs", async () => {
  const etapes = await scenario([charge("nora"), echeances("nora"), echeances("camille"), faites]);
  sansErreur(etapes);
  const [, premier, second, lignes] = etapes;
  assert.deepEqual(
    lignes.lignes.map((l) => l.date),
    ["2026-01-31", "2026-03-03", "2026-03-31", "2026-05-01", "2026-05-31"],
    "a charge of the 31st rolls over into the next month when a month is shorter",
  );
  assert.equal(premier.lignes[0].n, 5);
  assert.equal(second.lignes[0].n, 0, "a second run makes nothing more");
  assert.deepEqual(lignes.lignes[0], {
    date: "2026-01-31",
    libelle: "Loyer atelier",
    note: "Charge fixe",
    ttc: 600,
    tva: 100,
    fournisseur: "SCI du Port",
  });
});

test("the rhythms of a charge: quarterly, yearly, once, and a charge not due yet", async () => {
  const cas = [
    [
      "quarterly",
      { frequence: "trimestrielle", debut: "2026-01-15", fin: "2026-12-01" },
      ["2026-01-15", "2026-04-15", "2026-07-15", "2026-10-15"],
    ],
    ["yearly", { frequence: "annuelle", debut: "2024-02-29", fin: "2026-06-30" }, ["2024-02-29", "2025-03-01", "2026-03-01"]],
    ["once, in the past", { frequence: "unique", debut: "2026-02-10", fin: null }, ["2026-02-10"]],
    ["once, in the future", { frequence: "unique", debut: "2099-02-10", fin: null }, []],
  ];
  for (const [description, champs, attendu] of cas) {
    const etapes = await scenario([charge("nora", champs), echeances("nora"), faites]);
    sansErreur(etapes);
    assert.deepEqual(
      etapes[2].lignes.map((l) => l.date),
      attendu,
      description,
    );
  }
});

test("only the server ties an expense to a charge, and only finance members make the due expenses", async () => {
  const lier = (qui) => ({
    qui,
    sql:
      `insert into public.depenses (entreprise_id, libelle, montant_ttc, charge_id) values ('${PELVARIN}', 'x', 1, ` +
      `'${CHARGE}') returning id`,
  });
  const cas = [
    ["a member cannot insert an expense tied to a charge", [charge("proprietaire")], lier("nora")],
    [
      "a member cannot tie an existing expense to a charge",
      [charge("proprietaire")],
      { qui: "nora", sql: `update public.depenses set charge_id = '${CHARGE}' where entreprise_id = '${PELVARIN}' returning id` },
    ],
    ["a member without the finance right cannot make the due expenses", [charge("proprietaire")], echeances("lucas")],
    ["a member of another firm cannot make them", [charge("proprietaire")], echeances("ines", PELVARIN)],
    ["the publishable key cannot make them", [charge("proprietaire")], echeances("anon")],
    ["a member without the finance right cannot add a charge", [], charge("lucas")],
  ];
  for (const [description, avant, etape] of cas) {
    const r = (await scenario([...avant, etape])).at(-1);
    assert.equal(r.code, "42501", `${description} : ${JSON.stringify(r)}`);
  }
  const [, , detache] = await scenario([
    charge("proprietaire"),
    echeances("camille"),
    { qui: "nora", sql: `update public.depenses set libelle = 'Loyer corrigé' where charge_id = '${CHARGE}' returning libelle` },
  ]);
  assert.equal(detache.lignes?.length, 5, `a member may still correct such an expense : ${JSON.stringify(detache)}`);
});

test("a receipt path lies in the firm's own receipt folder, or its received invoices' folder", async () => {
  const depense = (chemin) => ({
    qui: "nora",
    sql:
      `insert into public.depenses (entreprise_id, libelle, montant_ttc, justificatif) values ('${PELVARIN}', ` +
      `'Ticket', 12, ${litteral(chemin)}) returning justificatif`,
  });
  const cas = [
    [`${PELVARIN}/justificatifs/1718000000000.jpg`, true],
    [`${ATELIER}/justificatifs/1718000000000.jpg`, false],
    [`${PELVARIN}/justificatifs/../rapports/compta-2026-01.pdf`, false],
    [`${PELVARIN}/produits/p/photo.jpg`, false],
    [`${PELVARIN}/recues/1718000000000-ab12.pdf`, true],
    [`${ATELIER}/recues/1718000000000-ab12.pdf`, false],
  ];
  for (const [chemin, accepte] of cas) {
    const [r] = await scenario([depense(chemin)]);
    assert.equal(!r.erreur, accepte, `${chemin} : ${JSON.stringify(r)}`);
  }
});

test("receipts and reports in storage are for the finance members, receipts also for purchasing", async () => {
  const objet = (nom) => `insert into storage.objects (bucket_id, name) values ('ostrel', '${nom}') returning name`;
  const achats = {
    qui: "proprietaire",
    sql: `update public.membres set droits = '{achats}' where user_id = 'a1000000-0000-4000-8000-000000000002' returning 1`,
  };
  const depot = { qui: "proprietaire", sql: objet(`${PELVARIN}/rapports/compta-2026-11.pdf`) };
  const cas = [
    ["a finance member files a receipt", [], "nora", objet(`${PELVARIN}/justificatifs/1.pdf`), 1],
    ["a finance member files a report", [], "nora", objet(`${PELVARIN}/rapports/compta-2026-11.pdf`), 1],
    ["a member without the finance right files no receipt", [], "lucas", objet(`${PELVARIN}/justificatifs/1.pdf`), "refus"],
    ["a purchasing member files a receipt", [achats], "lucas", objet(`${PELVARIN}/justificatifs/1.pdf`), 1],
    ["a purchasing member files no report", [achats], "lucas", objet(`${PELVARIN}/rapports/compta-2026-11.pdf`), "refus"],
    [
      "a member without the finance right reads no report",
      [depot],
      "lucas",
      `select name from storage.objects where name like '%/rapports/%'`,
      0,
    ],
    ["a finance member reads the reports", [depot], "nora", `select name from storage.objects where name like '%/rapports/%'`, 1],
    ["other folders keep the bucket's own rule", [], "lucas", objet(`${PELVARIN}/chat/s1/photo.jpg`), 1],
  ];
  for (const [description, avant, qui, sql, attendu] of cas) {
    const r = (await scenario([...avant, { qui, sql }])).at(-1);
    if (attendu === "refus") assert.equal(r.code, "42501", `${description} : ${JSON.stringify(r)}`);
    else assert.equal(r.lignes?.length, attendu, `${description} : ${JSON.stringify(r)}`);
  }
});

test("one report row per firm and month, whose path is the month's file of the firm", async () => {
  const rapport = (mois, chemin, qui = "nora") => ({
    qui,
    sql: `insert into public.rapports (entreprise_id, mois, chemin) values ('${PELVARIN}', '${mois}', ${litteral(chemin)})
          on conflict (entreprise_id, mois) do update set chemin = excluded.chemin, cree_le = now() returning mois`,
  });
  const bon = `${PELVARIN}/rapports/compta-2026-11.pdf`;
  const [a, b] = await scenario([rapport("2026-11", bon), rapport("2026-11", bon)]);
  sansErreur([a, b]);
  const cas = [
    ["a path of another month", rapport("2026-10", bon), "23514"],
    ["a path of another firm", rapport("2026-11", `${ATELIER}/rapports/compta-2026-11.pdf`), "23514"],
    ["a month that is not one", rapport("2026-13", `${PELVARIN}/rapports/compta-2026-13.pdf`), "23514"],
    ["a member without the finance right", rapport("2026-11", bon, "lucas"), "42501"],
  ];
  for (const [description, etape, code] of cas) {
    const [r] = await scenario([etape]);
    assert.equal(r.code, code, `${description} : ${JSON.stringify(r)}`);
  }
  const [, lus] = await scenario([rapport("2026-11", bon), { qui: "ines", sql: "select mois from public.rapports" }]);
  assert.deepEqual(lus.lignes, [], "another firm reads no report row");
});

test("payouts: one received row per key, announced ones read-only for members", async () => {
  const recu = (qui, cle) => ({
    qui,
    sql: `insert into public.versements_recus (entreprise_id, cle, recu_le, montant) values ('${PELVARIN}', '${cle}', '2026-12-01', 97.4)
          on conflict (entreprise_id, cle) do update set montant = excluded.montant returning cle`,
  });
  const etapes = await scenario([
    recu("nora", "apple:2026-10"),
    recu("nora", "apple:2026-10"),
    { qui: "proprietaire", sql: `select count(*)::int as n from public.versements_recus where entreprise_id = '${PELVARIN}'` },
  ]);
  sansErreur(etapes);
  assert.equal(etapes[2].lignes[0].n, 1);
  const refus = [
    recu("lucas", "apple:2026-10"),
    {
      qui: "nora",
      sql:
        `insert into public.versements_prevus (entreprise_id, source, date, montant) values ('${PELVARIN}', 'impact', ` +
        `'2026-12-20', 50) returning id`,
    },
  ];
  for (const etape of refus) {
    const [r] = await scenario([etape]);
    assert.equal(r.code, "42501", JSON.stringify(r));
  }
});
