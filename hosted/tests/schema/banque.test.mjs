// Bank movements: who may tie one to an invoice or an expense of the firm, or mark it as needing
// none; that nothing else of a movement changes; that a tie stays inside the firm; and that an
// operation of the bank is stored once.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, PELVARIN, ATELIER } from "./base-essai.mjs";

const MOUVEMENT = "b4000000-0000-4000-8000-000000000001";
const FACTURE = "fa000000-0000-4000-8000-000000000001";
const FACTURE_AILLEURS = "fa000000-0000-4000-8000-000000000002";
const DEPENSE = "de000000-0000-4000-8000-000000000001";

const preparer = [
  `insert into public.factures (id, entreprise_id, type, numero, statut, total_ttc)
    values ('${FACTURE}', '${PELVARIN}', 'facture', 'B-1', 'envoyee', 120), ('${FACTURE_AILLEURS}', ` +
    `'${ATELIER}', 'facture', 'B-2', 'envoyee', 120) returning 1`,
  `insert into public.depenses (id, entreprise_id, libelle, montant_ttc) values ('${DEPENSE}', '${PELVARIN}', 'Loyer', 650) returning 1`,
  `insert into public.banque_mouvements (id, entreprise_id, date, libelle, montant, details, reference)
    values ('${MOUVEMENT}', '${PELVARIN}', '2026-12-10T09:00:00Z', 'VIR SEPA', 120, '{"solde_compte": 1000}', 'op-1') returning 1`,
].map((sql) => ({ qui: "proprietaire", sql }));

/** The answers of the steps run after the firm's invoice, expense and movement are made. */
async function apres(...etapes) {
  const r = await scenario([...preparer, ...etapes]);
  r.slice(0, preparer.length).forEach((e, i) => assert.ok(!e.erreur, `préparation ${i} : ${e.erreur}`));
  return r.slice(preparer.length);
}
const changer = (qui, ensemble) => ({
  qui,
  sql:
    `update public.banque_mouvements set ${ensemble} where id = '${MOUVEMENT}' returning facture_id::text, ` +
    `depense_id::text, ignore, a_paye`,
});
const refuse = (r) => r.erreur !== undefined && r.code === "42501";

test("members with the finance right tie a movement to an invoice or an expense, or mark it ignored; nobody else does", async () => {
  const cas = [
    [
      "an admin ties it to an invoice that it pays",
      "camille",
      `facture_id = '${FACTURE}', a_paye = true`,
      [{ facture_id: FACTURE, depense_id: null, ignore: false, a_paye: true }],
    ],
    [
      "a member with every module ties it to an expense",
      "nora",
      `depense_id = '${DEPENSE}'`,
      [{ facture_id: null, depense_id: DEPENSE, ignore: false, a_paye: false }],
    ],
    [
      "a member with every module marks it ignored",
      "nora",
      "ignore = true",
      [{ facture_id: null, depense_id: null, ignore: true, a_paye: false }],
    ],
    ["a member without the finance right", "lucas", "ignore = true", []],
    ["a member of another firm", "ines", "ignore = true", []],
  ];
  for (const [description, qui, ensemble, attendu] of cas) {
    const [r] = await apres(changer(qui, ensemble));
    assert.ok(!r.erreur, `${description} : ${r.erreur}`);
    assert.deepEqual(r.lignes, attendu, description);
  }
  const [anonyme] = await apres(changer("anon", "ignore = true"));
  assert.ok(refuse(anonyme), JSON.stringify(anonyme));
});

test("the movement itself never changes through a member: amount, label, day, balance, reference, firm", async () => {
  for (const ensemble of [
    "montant = 1",
    "libelle = 'x'",
    "date = now()",
    `details = '{"solde_compte": 9}'`,
    "reference = 'op-2'",
    `entreprise_id = '${ATELIER}'`,
  ]) {
    const [r] = await apres(changer("camille", ensemble));
    assert.ok(refuse(r), `${ensemble} : ${JSON.stringify(r)}`);
  }
  const [suppression] = await apres({ qui: "camille", sql: `delete from public.banque_mouvements where id = '${MOUVEMENT}' returning 1` });
  assert.ok(refuse(suppression), JSON.stringify(suppression));
});

test("a tie stays inside the firm and names one document; deleting the document unties the movement", async () => {
  const cas = [
    ["another firm's invoice", `facture_id = '${FACTURE_AILLEURS}'`, /banque_mouvements_facture/],
    ["an invoice and an expense at once", `facture_id = '${FACTURE}', depense_id = '${DEPENSE}'`, /banque_mouvements_un_seul_lien/],
  ];
  for (const [description, ensemble, erreur] of cas) {
    const [r] = await apres(changer("camille", ensemble));
    assert.match(r.erreur ?? "", erreur, description);
  }
  const [, , delie] = await apres(
    changer("camille", `facture_id = '${FACTURE}', a_paye = true`),
    { qui: "proprietaire", sql: `delete from public.factures where id = '${FACTURE}' returning 1` },
    { qui: "proprietaire", sql: `select facture_id, entreprise_id::text from public.banque_mouvements where id = '${MOUVEMENT}'` },
  );
  assert.deepEqual(delie.lignes, [{ facture_id: null, entreprise_id: PELVARIN }]);
});

test("an operation of the bank is stored once per firm", async () => {
  const importer = (entreprise) => ({
    qui: "proprietaire",
    sql:
      `insert into public.banque_mouvements (entreprise_id, date, libelle, montant, reference) values ` +
      `('${entreprise}', now(), 'x', 1, 'op-1') returning 1`,
  });
  const [deuxieme] = await apres(importer(PELVARIN));
  assert.match(deuxieme.erreur ?? "", /banque_mouvements_reference/);
  const [ailleurs] = await apres(importer(ATELIER));
  assert.ok(!ailleurs.erreur, ailleurs.erreur);
});
