// A payment taken through a payment link makes one register ticket only, however often it is
// recorded.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, litteral, ATELIER, PELVARIN } from "./base-essai.mjs";

const json = (o) => `${litteral(JSON.stringify(o))}::jsonb`;

const vendre = (reference, { mode = "stripe", qui = "camille", e = PELVARIN } = {}) => ({
  qui,
  sql: `select public.caisse_encaisser(e => '${e}', lignes => ${json([{ nom: "Baume", qte: 1, prix: 12.3, tva: 20 }])},
    remise => ${json({ type: "pourcent", valeur: 0 })}, mode => ${litteral(mode)}, client => null, donne => null,
    caisse => 'ordinateur', reference => ${litteral(reference)}, mode_detail => '') as v`,
});
const numero = (etape) => {
  assert.ok(!etape.erreur, etape.erreur);
  return etape.lignes[0].v.details.numero;
};

test("a second ticket for the same payment is refused with the first ticket's number", async () => {
  const [premier, second] = await scenario([vendre("pi_1"), vendre("pi_1", { qui: "nora" })]);
  assert.equal(second.erreur, `Ce paiement est déjà enregistré : ticket n° ${String(numero(premier)).padStart(6, "0")}.`);
  assert.equal(second.code, "23505");
});

test("only the same payment of the same firm counts as recorded", async () => {
  const cas = [
    ["two link payments without a reference", [vendre(""), vendre("")]],
    ["two link payments with different references", [vendre("pi_1"), vendre("pi_2")]],
    ["the same reference on a card terminal sale", [vendre("pi_1", { mode: "carte" }), vendre("pi_1", { mode: "carte" })]],
    ["the same reference in two firms", [vendre("pi_1"), vendre("pi_1", { qui: "ines", e: ATELIER })]],
  ];
  for (const [description, etapes] of cas) {
    const resultats = await scenario(etapes);
    for (const r of resultats) assert.ok(!r.erreur, `${description}: ${r.erreur}`);
  }
});

test("cancelling a link payment leaves it recorded, and the cancellation is no second recording", async () => {
  const [vente, annulation, encore] = await scenario([
    vendre("pi_1"),
    {
      qui: "camille",
      sql:
        `select public.caisse_annuler('${PELVARIN}', (select id from public.ventes where details ->> 'reference' = ` +
        `'pi_1'), 'Erreur') as v`,
    },
    vendre("pi_1"),
  ]);
  numero(vente);
  assert.ok(!annulation.erreur, annulation.erreur);
  assert.match(encore.erreur, /^Ce paiement est déjà enregistré : ticket n° \d{6}\.$/);
});
