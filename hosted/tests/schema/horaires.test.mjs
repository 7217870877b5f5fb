// The weekly schedule: admins plan the slots of the firm's members, each person reads his own, and
// the server refuses a slot that ends before it starts or overlaps another of that person's day.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, PELVARIN, ATELIER, UTILISATEURS } from "./base-essai.mjs";

const { camille, nora, ines } = UTILISATEURS;
const JOUR = "2027-01-11";
const creneau = (qui, { user = nora, jour = JOUR, debut = "09:00", fin = "12:00", entreprise = PELVARIN } = {}) => ({
  qui,
  sql: `insert into public.temps_creneaux (entreprise_id, user_id, jour, debut, fin, pause_min)
             values ('${entreprise}', '${user}', '${jour}', '${debut}', '${fin}', 0) returning id`,
});
const plusieurs = (qui, plages) => ({
  qui,
  sql: `insert into public.temps_creneaux (entreprise_id, user_id, jour, debut, fin)
             values ${plages.map(([debut, fin]) => `('${PELVARIN}', '${nora}', '${JOUR}', '${debut}', '${fin}')`).join(", ")} returning id`,
});
const lignes = {
  qui: "proprietaire",
  sql: `select user_id, to_char(debut, 'HH24:MI') || '–' || to_char(fin, 'HH24:MI') as plage, pause_min
                                            from public.temps_creneaux order by user_id, debut`,
};
const sansErreur = (etapes) => etapes.forEach((e, i) => assert.ok(!e.erreur, `étape ${i} : ${e.erreur}`));

test("only an admin of the firm plans a slot; the five kinds of caller", async () => {
  const cas = [
    ["the publishable key", "anon", PELVARIN, "42501"],
    ["a signed-in person of no firm", "hugo", PELVARIN, "42501"],
    ["a member of the firm", "nora", PELVARIN, "42501"],
    ["the admin of another firm", "ines", PELVARIN, "42501"],
    ["the admin of another firm, naming his own firm", "ines", ATELIER, "23503"],
  ];
  for (const [description, qui, entreprise, code] of cas) {
    const [r, apres] = await scenario([creneau(qui, { entreprise }), lignes]);
    assert.equal(r.code, code, `${description} : ${JSON.stringify(r)}`);
    assert.deepEqual(apres.lignes, [], `${description} : nothing is stored`);
  }
  const etapes = await scenario([creneau("camille"), lignes]);
  sansErreur(etapes);
  assert.deepEqual(etapes[1].lignes, [{ user_id: nora, plage: "09:00–12:00", pause_min: 0 }]);
});

test("a member neither changes nor removes his own slot, and reads only his own", async () => {
  const lire = (qui) => ({ qui, sql: `select user_id from public.temps_creneaux order by user_id` });
  const etapes = await scenario([
    creneau("camille"),
    creneau("camille", { user: camille }),
    { qui: "nora", sql: `update public.temps_creneaux set fin = '18:00' returning id` },
    { qui: "nora", sql: `delete from public.temps_creneaux returning id` },
    lire("nora"),
    lire("camille"),
    lire("lucas"),
    lire("ines"),
    lire("hugo"),
    lignes,
  ]);
  sansErreur(etapes);
  const [, , change, retire, deNora, deCamille, deLucas, dInes, deHugo, restent] = etapes;
  assert.deepEqual([change.lignes, retire.lignes], [[], []]);
  assert.deepEqual(
    deNora.lignes.map((l) => l.user_id),
    [nora],
  );
  assert.deepEqual(deCamille.lignes.map((l) => l.user_id).sort(), [camille, nora].sort());
  assert.deepEqual([deLucas.lignes, dInes.lignes, deHugo.lignes], [[], [], []]);
  assert.deepEqual(
    restent.lignes.map((l) => l.plage),
    ["09:00–12:00", "09:00–12:00"],
  );
});

test("a slot is planned for a member of the firm only, and never moves to another firm", async () => {
  const [ailleurs] = await scenario([creneau("camille", { user: ines })]);
  assert.equal(ailleurs.code, "23503", JSON.stringify(ailleurs));
  const [, deplace] = await scenario([
    creneau("camille"),
    { qui: "camille", sql: `update public.temps_creneaux set entreprise_id = '${ATELIER}' returning id` },
  ]);
  assert.equal(deplace.code, "42501", JSON.stringify(deplace));
});

test("a slot that ends before it starts, or overlaps one of the same person and day, is refused in French", async () => {
  const cas = [
    ["a slot from 17:00 to 09:00", [], creneau("camille", { debut: "17:00", fin: "09:00" }), "23514", /doit finir après son début/],
    ["a slot over midnight, 22:00 to 02:00", [], creneau("camille", { debut: "22:00", fin: "02:00" }), "23514", /passe minuit/],
    ["a slot ending when it starts", [], creneau("camille", { debut: "09:00", fin: "09:00" }), "23514", /doit finir après son début/],
    [
      "a slot inside another",
      [creneau("camille")],
      creneau("camille", { debut: "10:00", fin: "11:00" }),
      "23P01",
      /chevauche celui de 09:00–12:00/,
    ],
    [
      "a slot across the end of another",
      [creneau("camille")],
      creneau("camille", { debut: "11:30", fin: "14:00" }),
      "23P01",
      /chevauche celui de 09:00–12:00/,
    ],
    [
      "a slot around another",
      [creneau("camille", { debut: "10:00", fin: "11:00" })],
      creneau("camille"),
      "23P01",
      /chevauche celui de 10:00–11:00/,
    ],
    [
      "two overlapping slots in one insert",
      [],
      plusieurs("camille", [
        ["09:00", "12:00"],
        ["11:00", "13:00"],
      ]),
      "23P01",
      /chevauche/,
    ],
  ];
  for (const [description, avant, etape, code, message] of cas) {
    const etapes = await scenario([...avant, etape, lignes]);
    const r = etapes.at(-2);
    assert.equal(r.code, code, `${description} : ${JSON.stringify(r)}`);
    assert.match(r.erreur ?? "", message, description);
    assert.equal(etapes.at(-1).lignes.length, avant.length, `${description} : nothing more is stored`);
  }
});

test("slots touching each other, of another person or another day, and a slot changed in place are accepted", async () => {
  const etapes = await scenario([
    creneau("camille"),
    creneau("camille", { debut: "12:00", fin: "13:00" }),
    creneau("camille", { debut: "13:30", fin: "17:00" }),
    creneau("camille", { user: camille }),
    creneau("camille", { jour: "2027-01-12" }),
    {
      qui: "camille",
      sql:
        `update public.temps_creneaux set pause_min = 30, fin = '12:30' where user_id = '${nora}' and jour = '${JOUR}' ` +
        `and debut = '13:30' returning id`,
    },
    {
      qui: "camille",
      sql: `update public.temps_creneaux set fin = '14:00' where user_id = '${nora}' and jour = '${JOUR}' and debut = '12:00' returning id`,
    },
    lignes,
  ]);
  sansErreur(etapes.slice(0, 5));
  assert.match(etapes[5].erreur ?? "", /doit finir après son début/, "a change that ends before the start");
  assert.match(etapes[6].erreur ?? "", /chevauche celui de 13:30–17:00/, "a change into the next slot");
});

test("a change of one slot that keeps it clear of the others is saved", async () => {
  const etapes = await scenario([
    creneau("camille"),
    creneau("camille", { debut: "13:00", fin: "17:00" }),
    { qui: "camille", sql: `update public.temps_creneaux set debut = '08:00', pause_min = 15 where debut = '09:00' returning id` },
    lignes,
  ]);
  sansErreur(etapes);
  assert.deepEqual(
    etapes[3].lignes.map((l) => [l.plage, l.pause_min]),
    [
      ["08:00–12:00", 15],
      ["13:00–17:00", 0],
    ],
  );
});
