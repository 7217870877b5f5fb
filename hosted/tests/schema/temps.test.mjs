// Time and leave: clock entries only through the two functions, corrections by admins, members
// reading their own rows, leave requests and their answers, contracts and bonuses by admins.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, litteral, PELVARIN, ATELIER, UTILISATEURS } from "./base-essai.mjs";

const { camille, nora, lucas } = UTILISATEURS;
const pointer = (qui, type, entreprise = PELVARIN, source = "ordinateur") => ({
  qui,
  sql: `select id, type, source, user_id, annule, abs(extract(epoch from quand - clock_timestamp())) < 60 as maintenant
             from public.pointer('${entreprise}', '${type}', '${source}')`,
});
const corriger = (
  qui,
  { u = nora, p = null, t = "depart", q = "date_trunc('day', now()) + interval '17 hours'", m = "Oubli du soir" } = {},
) => ({
  qui,
  sql: `select id, type, source, corrige_par, motif, annule from public.corriger_pointage('${PELVARIN}', '${u}',
             ${p ? `'${p}'` : "null"}, ${t ? `'${t}'` : "null"}, ${q ?? "null"}, ${m === null ? "null" : litteral(m)})`,
});
const entrees = {
  qui: "proprietaire",
  sql: `select type, source, annule, motif, corrige_par from public.temps_pointages order by quand, created_at`,
};
const sansErreur = (etapes) => etapes.forEach((e, i) => assert.ok(!e.erreur, `étape ${i} : ${e.erreur}`));

test("a member clocks in and out at the server's time; the five kinds of caller", async () => {
  const cas = [
    ["the publishable key", "anon", PELVARIN, "42501"],
    ["a signed-in person of no firm", "hugo", PELVARIN, "42501"],
    ["the admin of another firm", "ines", PELVARIN, "42501"],
    ["a member without the time module", "lucas", PELVARIN, "42501"],
  ];
  for (const [description, qui, entreprise, code] of cas) {
    const [r] = await scenario([pointer(qui, "arrivee", entreprise)]);
    assert.equal(r.code, code, `${description} : ${JSON.stringify(r)}`);
  }
  for (const qui of ["nora", "camille"]) {
    const etapes = await scenario([
      pointer(qui, "arrivee"),
      pointer(qui, "pause"),
      pointer(qui, "reprise"),
      pointer(qui, "depart", PELVARIN, "mobile"),
    ]);
    sansErreur(etapes);
    assert.deepEqual(
      etapes.map((e) => [e.lignes[0].type, e.lignes[0].source, e.lignes[0].user_id, e.lignes[0].maintenant]),
      [
        ["arrivee", "ordinateur", UTILISATEURS[qui], true],
        ["pause", "ordinateur", UTILISATEURS[qui], true],
        ["reprise", "ordinateur", UTILISATEURS[qui], true],
        ["depart", "mobile", UTILISATEURS[qui], true],
      ],
      qui,
    );
  }
  const [ailleurs] = await scenario([pointer("ines", "arrivee", ATELIER)]);
  assert.ok(!ailleurs.erreur, `an admin clocks in his own firm : ${ailleurs.erreur}`);
});

test("a clock entry out of order, or a second one within the minute, is refused with its reason", async () => {
  const cas = [
    ["a departure without an arrival", [], "depart", /Pointe d'abord ton arrivée/],
    ["a pause without an arrival", [], "pause", /Pointe d'abord ton arrivée/],
    ["a second arrival within the minute, from another computer", ["arrivee"], "arrivee", /Déjà pointé à \d\d:\d\d/],
    ["a resumption without a pause", ["arrivee"], "reprise", /pas en pause/],
    ["a second pause", ["arrivee", "pause"], "pause", /Déjà pointé|déjà en pause/],
    ["an entry typed as a correction", [], "arrivee", /Origine du pointage inconnue/, "correction"],
    ["an unknown type", [], "sieste", /Type de pointage inconnu/],
  ];
  for (const [description, avant, type, message, source] of cas) {
    const etapes = await scenario([...avant.map((t) => pointer("nora", t)), pointer("nora", type, PELVARIN, source), entrees]);
    const r = etapes.at(-2);
    assert.match(r.erreur ?? "", message, `${description} : ${JSON.stringify(r)}`);
    assert.equal(etapes.at(-1).lignes.length, avant.length, `${description} : nothing more is stored`);
  }
  const [, , apres] = await scenario([pointer("nora", "arrivee"), pointer("nora", "depart"), pointer("nora", "arrivee")]);
  assert.ok(!apres.erreur, `a new arrival after a departure : ${apres.erreur}`);
});

test("nobody writes clock entries directly, and a member reads only his own", async () => {
  const direct = [
    `insert into public.temps_pointages (entreprise_id, user_id, type, quand) values ('${PELVARIN}', '${nora}', ` +
      `'arrivee', now()) returning id`,
    `update public.temps_pointages set quand = quand - interval '1 hour' returning id`,
    `delete from public.temps_pointages returning id`,
  ];
  for (const qui of ["nora", "camille"]) {
    for (const sql of direct) {
      const r = (await scenario([pointer("nora", "arrivee"), { qui, sql }])).at(-1);
      assert.equal(r.code, "42501", `${qui} : ${sql} : ${JSON.stringify(r)}`);
    }
  }
  const lire = (qui) => ({ qui, sql: `select user_id from public.temps_pointages order by user_id` });
  const etapes = await scenario([
    pointer("nora", "arrivee"),
    pointer("camille", "arrivee"),
    lire("nora"),
    lire("camille"),
    lire("lucas"),
    lire("ines"),
  ]);
  sansErreur(etapes);
  const [, , deNora, deCamille, deLucas, dInes] = etapes;
  assert.deepEqual(
    deNora.lignes.map((l) => l.user_id),
    [nora],
  );
  assert.deepEqual(deCamille.lignes.map((l) => l.user_id).sort(), [camille, nora].sort());
  assert.deepEqual(deLucas.lignes, []);
  assert.deepEqual(dInes.lignes, []);
});

test("an admin adds, corrects and removes an entry with a reason; the old entry stays, struck", async () => {
  const [arrivee] = await scenario([pointer("nora", "arrivee")]);
  assert.ok(!arrivee.erreur, arrivee.erreur);
  const premier = `(select id from public.temps_pointages where user_id = '${nora}' and not annule order by quand limit 1)`;
  const refus = [
    ["a member", "nora", {}, "42501"],
    ["the admin of another firm", "ines", {}, "42501"],
    ["a signed-in person of no firm", "hugo", {}, "42501"],
    ["the publishable key", "anon", {}, "42501"],
    ["a reason of two characters", "camille", { m: " ok " }, "22023"],
    ["no reason", "camille", { m: null }, "22023"],
    ["a time in the future", "camille", { q: "now() + interval '2 days'" }, "22023"],
    ["a person of another firm", "camille", { u: UTILISATEURS.ines }, "22023"],
    ["a type without a time", "camille", { q: null }, "22023"],
  ];
  for (const [description, qui, champs, code] of refus) {
    const r = (await scenario([pointer("nora", "arrivee"), corriger(qui, champs)])).at(-1);
    assert.equal(r.code, code, `${description} : ${JSON.stringify(r)}`);
  }

  const ajout = await scenario([pointer("nora", "arrivee"), corriger("camille"), entrees]);
  sansErreur(ajout);
  assert.deepEqual(ajout[1].lignes[0], {
    id: ajout[1].lignes[0].id,
    type: "depart",
    source: "correction",
    corrige_par: camille,
    motif: "Oubli du soir",
    annule: false,
  });

  const correction = await scenario([
    pointer("nora", "arrivee"),
    { qui: "proprietaire", sql: `select ${premier} as id` },
    {
      qui: "camille",
      sql:
        `select type, source, motif from public.corriger_pointage('${PELVARIN}', '${nora}', ${premier}, 'arrivee', ` +
        `date_trunc('day', now()) + interval '8 hours', 'Badge oublié')`,
    },
    entrees,
  ]);
  sansErreur(correction);
  assert.deepEqual(
    correction[3].lignes.map((l) => [l.type, l.source, l.annule, l.motif, l.corrige_par]).sort(),
    [
      ["arrivee", "correction", false, "Badge oublié", camille],
      ["arrivee", "ordinateur", true, "Badge oublié", camille],
    ].sort(),
  );

  const retrait = await scenario([
    pointer("nora", "arrivee"),
    {
      qui: "camille",
      sql: `select type, annule from public.corriger_pointage('${PELVARIN}', '${nora}', ${premier}, null, null, 'En double')`,
    },
    {
      qui: "camille",
      sql:
        `select annule from public.corriger_pointage('${PELVARIN}', '${nora}', (select id from public.temps_pointages ` +
        `where annule limit 1), null, null, 'Encore')`,
    },
    entrees,
  ]);
  assert.deepEqual(retrait[1].lignes, [{ type: "arrivee", annule: true }], "removing needs no time");
  assert.equal(retrait[2].code, "P0002", "a removed entry is not removed twice");
  assert.deepEqual(
    retrait[3].lignes.map((l) => l.annule),
    [true],
  );
});

const absence = (qui, { pour = nora, statut = "en_attente", debut = "2026-07-06", fin = "2026-07-10", type = "cp" } = {}) => ({
  qui,
  sql: `insert into public.temps_absences (entreprise_id, user_id, type, debut, fin, jours, statut)
             values ('${PELVARIN}', '${pour}', '${type}', '${debut}', '${fin}', 6, '${statut}') returning id, statut, traite_par`,
});
const DERNIERE = `(select id from public.temps_absences order by created_at desc limit 1)`;

test("a member asks for leave, an admin answers it; the server stamps who answered", async () => {
  const cas = [
    ["a member asks for himself", absence("nora"), "ok"],
    ["a request across the new year", absence("nora", { debut: "2026-12-28", fin: "2027-01-04" }), "ok"],
    ["a member cannot grant himself leave", absence("nora", { statut: "acceptee" }), "42501"],
    ["a member cannot ask for somebody else", absence("nora", { pour: camille }), "42501"],
    ["a member without the time module", absence("lucas", { pour: lucas }), "42501"],
    ["the admin of another firm", absence("ines"), "42501"],
    ["an end before the start", absence("nora", { debut: "2026-07-10", fin: "2026-07-06" }), "23514"],
    ["an unknown type", absence("nora", { type: "sieste" }), "23514"],
  ];
  for (const [description, etape, attendu] of cas) {
    const [r] = await scenario([etape]);
    if (attendu === "ok") assert.ok(!r.erreur && r.lignes[0].statut === "en_attente", `${description} : ${JSON.stringify(r)}`);
    else assert.equal(r.code, attendu, `${description} : ${JSON.stringify(r)}`);
  }
  const [pose] = await scenario([absence("camille", { statut: "acceptee" })]);
  assert.deepEqual([pose.lignes[0].statut, pose.lignes[0].traite_par], ["acceptee", camille], "an admin posts an absence accepted at once");

  const repondre = (qui) => ({
    qui,
    sql:
      `update public.temps_absences set statut = 'acceptee', reponse = 'Bonnes vacances' where id = ` +
      `${DERNIERE} returning statut, traite_par, traite_le is not null as le`,
  });
  const [, parNora] = await scenario([absence("nora"), repondre("nora")]);
  assert.deepEqual(parNora.lignes, [], "a member cannot answer his own request");
  const [, parCamille] = await scenario([absence("nora"), repondre("camille")]);
  assert.deepEqual(parCamille.lignes, [{ statut: "acceptee", traite_par: camille, le: true }]);
  const [, changerDates] = await scenario([
    absence("nora"),
    { qui: "camille", sql: `update public.temps_absences set debut = '2026-01-01' returning id` },
  ]);
  assert.equal(changerDates.code, "42501", "the dates of a request are not rewritten");
});

test("only the requester cancels his own pending request", async () => {
  const annuler = (qui) => ({ qui, sql: `select public.annuler_absence(${DERNIERE}) as fait` });
  const statut = { qui: "proprietaire", sql: `select statut from public.temps_absences order by created_at desc limit 1` };
  const [, , fait] = await scenario([absence("nora"), annuler("nora"), statut]);
  assert.equal(fait.lignes[0].statut, "annulee");
  const cas = [
    ["the admin", [absence("nora")], "camille", "42501"],
    ["the publishable key", [absence("nora")], "anon", "42501"],
    ["a person of no firm", [absence("nora")], "hugo", "42501"],
    ["an answered request", [absence("camille", { statut: "acceptee" })], "nora", "22023"],
  ];
  for (const [description, avant, qui, code] of cas) {
    const r = (await scenario([...avant, annuler(qui)])).at(-1);
    assert.equal(r.code, code, `${description} : ${JSON.stringify(r)}`);
  }
});

test("a cancelled request carries no answer: nobody is stamped as having validated it", async () => {
  const lu = {
    qui: "proprietaire",
    sql: `select statut, traite_par, traite_le from public.temps_absences order by created_at desc limit 1`,
  };
  const [, , annulee] = await scenario([absence("nora"), { qui: "nora", sql: `select public.annuler_absence(${DERNIERE})` }, lu]);
  assert.deepEqual(annulee.lignes, [{ statut: "annulee", traite_par: null, traite_le: null }]);
  const [, refusee] = await scenario([
    absence("nora"),
    { qui: "camille", sql: `update public.temps_absences set statut = 'refusee' where id = ${DERNIERE} returning traite_par` },
  ]);
  assert.deepEqual(refusee.lignes, [{ traite_par: camille }], "a refusal is stamped");
});

test("the server counts the leave days of a request, whatever the page sent", async () => {
  const cas = [
    ["paid leave Monday to Friday runs to the Saturday", { debut: "2026-07-06", fin: "2026-07-10" }, 6],
    ["other leave Monday to Friday", { debut: "2026-07-06", fin: "2026-07-10", type: "rtt" }, 5],
    ["a week holding 14 July", { debut: "2026-07-13", fin: "2026-07-18" }, 5],
    ["Easter Monday and Ascension Day are holidays", { debut: "2027-03-29", fin: "2027-03-29", type: "rtt" }, 0],
    ["Whit Monday 2027", { debut: "2027-05-17", fin: "2027-05-17", type: "rtt" }, 0],
    ["a Sunday alone", { debut: "2026-07-12", fin: "2026-07-12" }, 0],
    ["an afternoon, then a morning", { debut: "2026-07-07", fin: "2026-07-08", type: "rtt", demi: ["true", "true"] }, 1],
    ["one half day", { debut: "2026-07-07", fin: "2026-07-07", type: "rtt", demi: ["true", "true"] }, 0.5],
  ];
  for (const [description, { debut, fin, type = "cp", demi = ["false", "false"] }, attendu] of cas) {
    const [r] = await scenario([
      {
        qui: "nora",
        sql: `insert into public.temps_absences (entreprise_id, user_id, type, debut, fin, demi_debut, demi_fin, jours)
      values ('${PELVARIN}', '${nora}', '${type}', '${debut}', '${fin}', ${demi[0]}, ${demi[1]}, 0.5) returning jours`,
      },
    ]);
    assert.ok(!r.erreur, `${description} : ${r.erreur}`);
    assert.equal(Number(r.lignes[0].jours), attendu, description);
  }
});

test("contracts, slots, bonuses and settings are written by admins and read by their person", async () => {
  const contrat = (qui, heures = 24) => ({
    qui,
    sql:
      `insert into public.temps_salaries (entreprise_id, user_id, heures_semaine, jours_semaine) values ` +
      `('${PELVARIN}', '${nora}', ${heures}, 4) returning heures_semaine::float8 as h`,
  });
  const creneau = (qui, debut = "09:00", fin = "17:00", pause = 60) => ({
    qui,
    sql:
      `insert into public.temps_creneaux (entreprise_id, user_id, jour, debut, fin, pause_min) values ` +
      `('${PELVARIN}', '${nora}', '2026-07-06', '${debut}', '${fin}', ${pause}) returning id`,
  });
  const prime = (qui, montant = 150) => ({
    qui,
    sql:
      `insert into public.temps_primes (entreprise_id, user_id, mois, libelle, montant) values ('${PELVARIN}', ` +
      `'${nora}', '2026-07', 'Prime', ${montant}) returning id`,
  });
  const reglages = (qui) => ({
    qui,
    sql:
      `insert into public.temps_reglages (entreprise_id, comptable_email) values ('${PELVARIN}', ` +
      `'cabinet@exemple.test') returning entreprise_id`,
  });
  const cas = [
    ["a member writes no contract", contrat("nora"), "42501"],
    ["a member plans no slot", creneau("nora"), "42501"],
    ["a member adds no bonus", prime("nora"), "42501"],
    ["a member changes no settings", reglages("nora"), "42501"],
    ["the admin of another firm writes no contract", contrat("ines"), "42501"],
    ["49 hours a week", contrat("camille", 49), "23514"],
    ["0 hours a week", contrat("camille", 0), "23514"],
    ["a slot ending before it starts", creneau("camille", "17:00", "09:00"), "23514"],
    ["a pause above 600 minutes", creneau("camille", "09:00", "17:00", 900), "23514"],
    ["a bonus of 0", prime("camille", 0), "23514"],
    [
      "a contract for a person of another firm",
      {
        qui: "camille",
        sql: `insert into public.temps_salaries (entreprise_id, user_id) values ('${PELVARIN}', '${UTILISATEURS.ines}') returning 1`,
      },
      "23503",
    ],
  ];
  for (const [description, etape, code] of cas) {
    const [r] = await scenario([etape]);
    assert.equal(r.code, code, `${description} : ${JSON.stringify(r)}`);
  }
  const lire = (qui, table) => ({ qui, sql: `select user_id from public.${table}` });
  const etapes = await scenario([
    contrat("camille"),
    creneau("camille"),
    prime("camille"),
    reglages("camille"),
    lire("nora", "temps_salaries"),
    lire("nora", "temps_creneaux"),
    lire("nora", "temps_primes"),
    { qui: "nora", sql: `select comptable_email from public.temps_reglages` },
    lire("lucas", "temps_primes"),
    lire("ines", "temps_salaries"),
  ]);
  sansErreur(etapes);
  assert.deepEqual(
    etapes.slice(4, 7).map((e) => e.lignes.map((l) => l.user_id)),
    [[nora], [nora], [nora]],
  );
  assert.deepEqual(etapes[7].lignes, [{ comptable_email: "cabinet@exemple.test" }]);
  assert.deepEqual([etapes[8].lignes, etapes[9].lignes], [[], []]);
});
