// Appointments on the server: the booking settings are read by the appointments module and written
// by admins; the answer token of an appointment is the server's; a service stays in its firm; the
// free slots follow the opening hours, the notice and the appointments already taken; a booking
// from the public page lands only on a free slot.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, litteral, PELVARIN, ATELIER } from "./base-essai.mjs";

const PRESTATION = "70100000-0000-4000-8000-000000000001";
const AILLEURS = "70100000-0000-4000-8000-000000000002";
const LUNDI = `(current_date + 8 - extract(isodow from current_date)::int)`;
const aLundi = (heure) => `((${LUNDI} + time '${heure}') at time zone 'Europe/Paris')`;

const horaires = (h) => ({
  qui: "proprietaire",
  sql: `update public.entreprises set horaires = ${litteral(JSON.stringify(h))}::jsonb where id = '${PELVARIN}' returning 1`,
});
const JOURNEE = horaires({ lun: ["09:00", "12:00", "14:00", "18:00"] });
const reglages = (actif = true, delai = 2, confirmation = "manuelle") => ({
  qui: "proprietaire",
  sql: `insert into public.reservation_reglages
  (entreprise_id, actif, delai_min_heures, confirmation) values ('${PELVARIN}', ${actif}, ${delai}, '${confirmation}') returning 1`,
});
const prestation = (duree = 45) => ({
  qui: "proprietaire",
  sql: `insert into public.produits (id, entreprise_id, nom, type, duree_min, prix_ht, tva)
  values ('${PRESTATION}', '${PELVARIN}', 'Bain', 'prestation', ${duree}, 25, 20),
         ('${AILLEURS}', '${ATELIER}', 'Atelier', 'prestation', 60, 20, 0) returning 1`,
});
const rdv = (debut, fin, statut = "prevu") => ({
  qui: "proprietaire",
  sql: `insert into public.evenements (entreprise_id, titre, type, debut, fin, statut)
  values ('${PELVARIN}', 'Pris', 'rdv', ${aLundi(debut)}, ${fin ? aLundi(fin) : "null"}, '${statut}') returning 1`,
});
const creneaux = (duree = 45) => ({
  qui: "proprietaire",
  sql: `select to_char(t at time zone 'Europe/Paris', 'HH24:MI') as h
  from public.reservation_creneaux('${PELVARIN}', ${duree}, ${LUNDI}) t`,
});
const heures = (r) => (r.lignes ?? []).map((l) => l.h);
const reserver = (heure, { slug = "pelvarin", produit = PRESTATION, nom = "Jeanne Roux", email = "jeanne@exemple.test" } = {}) => ({
  qui: "proprietaire",
  sql:
    `select public.reservation_reserver(${litteral(slug)}, '${produit}', ${aLundi(heure)}, ${litteral(nom)}, null, ` +
    `${litteral(email)}, 'rien') as reponse`,
});
const reponse = (r) => r.lignes?.[0]?.reponse;

test("the booking settings are read by the appointments module and written by the admins only", async () => {
  const lire = (qui) => ({ qui, sql: `select actif from public.reservation_reglages` });
  for (const [qui, attendu] of [
    ["camille", 1],
    ["nora", 1],
    ["lucas", 0],
    ["ines", 0],
    ["anon", 0],
  ]) {
    const r = (await scenario([reglages(), lire(qui)])).at(-1);
    assert.equal(r.lignes?.length ?? 0, attendu, `${qui} : ${JSON.stringify(r)}`);
  }
  const ecrire = (qui) => ({
    qui,
    sql: `insert into public.reservation_reglages (entreprise_id, actif) values ('${PELVARIN}', true) returning 1`,
  });
  assert.ok(!(await scenario([ecrire("camille")]))[0].erreur, "the admin opens booking");
  for (const qui of ["nora", "ines", "anon"]) {
    assert.ok((await scenario([ecrire(qui)]))[0].erreur, `${qui} does not`);
  }
  const [, modifie] = await scenario([
    reglages(),
    { qui: "nora", sql: `update public.reservation_reglages set actif = false returning 1` },
  ]);
  assert.deepEqual(modifie.lignes, [], "a member changes nothing");
  const [, horsBornes] = await scenario([
    reglages(),
    { qui: "camille", sql: `update public.reservation_reglages set jours_max = 45 returning 1` },
  ]);
  assert.match(horsBornes.erreur ?? "", /check/, "the horizon is one of the offered values");
});

test("the answer token of an appointment is made by the server and never set by a member", async () => {
  const inserer = {
    qui: "camille",
    sql: `insert into public.evenements (entreprise_id, titre, type, debut, rappel_jeton, rappel_reponse)
    values ('${PELVARIN}', 'Coupe', 'rdv', now(), 'jeton-choisi', 'confirme') returning rappel_jeton, rappel_reponse`,
  };
  const [cree] = await scenario([inserer]);
  assert.match(cree.lignes[0].rappel_jeton, /^[0-9a-f]{64}$/);
  assert.equal(cree.lignes[0].rappel_reponse, null);
  for (const champ of [`rappel_jeton = 'autre'`, `rappel_reponse = 'annule'`]) {
    const [, r] = await scenario([
      inserer,
      { qui: "camille", sql: `update public.evenements set ${champ} where titre = 'Coupe' returning 1` },
    ]);
    assert.match(r.erreur ?? "", /affaire du serveur/, champ);
  }
  const [, autre] = await scenario([
    inserer,
    { qui: "camille", sql: `update public.evenements set note = 'ok' where titre = 'Coupe' returning note` },
  ]);
  assert.deepEqual(autre.lignes, [{ note: "ok" }], "the rest of the appointment is the member's");
});

test("an appointment names a service of its own firm only", async () => {
  const avec = (produit) => ({
    qui: "camille",
    sql: `insert into public.evenements (entreprise_id, titre, type, debut, produit_id)
    values ('${PELVARIN}', 'Bain', 'rdv', now(), '${produit}') returning 1`,
  });
  assert.ok(!(await scenario([prestation(), avec(PRESTATION)]))[1].erreur);
  assert.match((await scenario([prestation(), avec(AILLEURS)]))[1].erreur ?? "", /foreign key/);
});

test("the free slots follow the opening pairs, the duration, the appointments taken and the notice", async () => {
  const apresMidi = [
    "14:00",
    "14:15",
    "14:30",
    "14:45",
    "15:00",
    "15:15",
    "15:30",
    "15:45",
    "16:00",
    "16:15",
    "16:30",
    "16:45",
    "17:00",
    "17:15",
  ];
  const cas = [
    [
      "a free day with a midday break",
      [JOURNEE],
      45,
      ["09:00", "09:15", "09:30", "09:45", "10:00", "10:15", "10:30", "10:45", "11:00", "11:15", ...apresMidi],
    ],
    ["an appointment from 10:00 to 11:00", [JOURNEE, rdv("10:00", "11:00")], 45, ["09:00", "09:15", "11:00", "11:15", ...apresMidi]],
    ["an appointment without end blocks one hour", [JOURNEE, rdv("10:00", null)], 45, ["09:00", "09:15", "11:00", "11:15", ...apresMidi]],
    [
      "a cancelled appointment blocks nothing",
      [JOURNEE, rdv("10:00", "11:00", "annule")],
      180,
      ["09:00", "14:00", "14:15", "14:30", "14:45", "15:00"],
    ],
    ["a duration longer than any pair", [JOURNEE], 300, []],
    ["a lone third time is dropped", [horaires({ lun: ["09:00", "10:00", "11:00"] })], 30, ["09:00", "09:15", "09:30"]],
    ["a closed day", [horaires({ mar: ["09:00", "18:00"] })], 30, []],
    ["an unreadable list", [horaires({ lun: "toute la journée" })], 30, []],
  ];
  for (const [description, etapes, duree, attendu] of cas) {
    const r = (await scenario([reglages(), ...etapes, creneaux(duree)])).at(-1);
    assert.deepEqual(heures(r), attendu, description);
  }
  const [, , , sansReglages] = await scenario([JOURNEE, prestation(), rdv("10:00", "11:00"), creneaux()]);
  assert.deepEqual(heures(sansReglages), [], "a firm without booking settings offers nothing");
  const trop = await scenario([
    {
      qui: "proprietaire",
      sql: `insert into public.reservation_reglages (entreprise_id, actif, delai_min_heures)
    values ('${PELVARIN}', true, 72) returning 1`,
    },
    JOURNEE,
    {
      qui: "proprietaire",
      sql: `select count(*)::int as n
    from public.reservation_creneaux('${PELVARIN}', 30, current_date + 1) t`,
    },
  ]);
  assert.equal(trop.at(-1).lignes[0].n, 0, "tomorrow is within a 72-hour notice");
});

test("opening hours are Paris times, on either side of a clock change", async () => {
  const cas = [
    ["2027-03-27", "sam", "08:00", "11:00"],
    ["2027-03-28", "dim", "07:00", "10:00"],
    ["2027-10-30", "sam", "07:00", "10:00"],
    ["2027-10-31", "dim", "08:00", "11:00"],
  ];
  for (const [jour, cle, ouverture, fermeture] of cas) {
    const [, r] = await scenario([
      horaires({ [cle]: ["09:00", "12:00"] }),
      {
        qui: "proprietaire",
        sql: `select
      to_char(ouverture at time zone 'UTC', 'HH24:MI') as o, to_char(fermeture at time zone 'UTC', 'HH24:MI') as f
      from public.ouvertures_du_jour('${PELVARIN}', '${jour}')`,
      },
    ]);
    assert.deepEqual(r.lignes, [{ o: ouverture, f: fermeture }], jour);
  }
});

test("a booking lands on a free slot only, and a slot taken is refused to the next one", async () => {
  const base = [reglages(), JOURNEE, prestation()];
  const [, , , premiere, seconde, lu] = await scenario([
    ...base,
    reserver("09:00"),
    reserver("09:30", { nom: "Paul", email: "paul@exemple.test" }),
    {
      qui: "proprietaire",
      sql: `select e.titre, e.statut, e.source, to_char(e.fin - e.debut, 'HH24:MI') as duree, c.nom, c.email
      from public.evenements e join public.contacts c on c.id = e.contact_id where e.titre like 'Bain%'`,
    },
  ]);
  assert.equal(reponse(premiere)?.statut, "a_confirmer", JSON.stringify(premiere));
  assert.deepEqual(reponse(seconde), { erreur: "Ce créneau n'est plus libre : choisis-en un autre." }, "overlaps 09:00–09:45");
  assert.deepEqual(lu.lignes, [
    {
      titre: "Bain · Jeanne Roux",
      statut: "a_confirmer",
      source: "reservation",
      duree: "00:45",
      nom: "Jeanne Roux",
      email: "jeanne@exemple.test",
    },
  ]);
  const cas = [
    ["outside the opening hours", [...base], "12:30", {}, /plus libre/],
    ["not on a quarter hour", [...base], "09:10", {}, /plus libre/],
    ["a slug that does not exist", [...base], "09:00", { slug: "nulle-part" }, /n'existe pas/],
    ["booking closed", [reglages(false), JOURNEE, prestation()], "09:00", {}, /fermée/],
    ["a service of another firm", [...base], "09:00", { produit: AILLEURS }, /pas proposée/],
    ["no name", [...base], "09:00", { nom: "   " }, /ton nom/],
    ["a broken e-mail", [...base], "09:00", { email: "jeanne@" }, /pas valable/],
  ];
  for (const [description, etapes, heure, options, refus] of cas) {
    const r = (await scenario([...etapes, reserver(heure, options)])).at(-1);
    assert.match(reponse(r)?.erreur ?? "", refus, description);
  }
  const passe = (
    await scenario([
      ...base,
      {
        qui: "proprietaire",
        sql: `select public.reservation_reserver('pelvarin', '${PRESTATION}',
    date_trunc('hour', now()) - interval '1 day', 'Jeanne', null, 'j@exemple.test', null) as reponse`,
      },
    ])
  ).at(-1);
  assert.match(reponse(passe).erreur, /plus libre/, "a slot in the past");
});

test("a booking keeps names and notes as typed, reuses the customer by e-mail and confirms itself when the firm says so", async () => {
  const nom = '"><script>alert(1)</script>';
  const [, , , , , , lu] = await scenario([
    reglages(true, 2, "auto"),
    JOURNEE,
    prestation(),
    {
      qui: "proprietaire",
      sql: `insert into public.contacts (entreprise_id, nom, email) values ('${PELVARIN}', 'Jeanne R.', 'JEANNE@exemple.test') returning 1`,
    },
    reserver("09:00", { nom }),
    reserver("14:00", { nom }),
    {
      qui: "proprietaire",
      sql: `select e.statut, e.titre, c.nom from public.evenements e join public.contacts c on c.id = e.contact_id
      where e.titre like 'Bain%' order by e.debut`,
    },
  ]);
  assert.deepEqual(lu.lignes, [
    { statut: "confirme", titre: `Bain · ${nom}`, nom: "Jeanne R." },
    { statut: "confirme", titre: `Bain · ${nom}`, nom: "Jeanne R." },
  ]);
  const anonyme = await scenario([
    { qui: "anon", sql: `select public.reservation_reserver('pelvarin', '${PRESTATION}', now(), 'x', null, null, null)` },
  ]);
  assert.equal(anonyme[0].code, "42501", "the public page books, not the publishable key");
});
