// Appointment reminders on the server: settings written by admins; the journal written by members
// only for reminders sent by hand; the due rows made once per kind and handed to one caller; the
// customer's answer and refusal of messages recorded once, through the tokens the server made.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, litteral, PELVARIN } from "./base-essai.mjs";

const RDV = "72100000-0000-4000-8000-000000000001";
const CLIENT = "72100000-0000-4000-8000-000000000002";
const JETON = "ab".repeat(32);
const JETON_CLIENT = "cd".repeat(32);

const reglages = (champs = "actif, veille, veille_heure", valeurs = "true, true, 18") => ({
  qui: "proprietaire",
  sql: `insert into public.rappels_reglages
  (entreprise_id, ${champs}) values ('${PELVARIN}', ${valeurs}) returning 1`,
});
const client = (email = "jeanne@exemple.test", accepte = null) => ({
  qui: "proprietaire",
  sql:
    `insert into public.contacts
  (id, entreprise_id, nom, email, accepte_messages, jeton_messages) values ('${CLIENT}', '${PELVARIN}', ` +
    `'Jeanne', ${email ? litteral(email) : "null"}, ${accepte}, '${JETON_CLIENT}') returning 1`,
});
const rdv = (debut, { statut = "prevu", repetition = null } = {}) => ({
  qui: "proprietaire",
  sql:
    `insert into public.evenements
  (id, entreprise_id, titre, type, debut, statut, contact_id, rappel_jeton, repetition)
  values ('${RDV}', '${PELVARIN}', 'Bain · Jeanne', 'rdv', ${debut}, '${statut}', '${CLIENT}', '${JETON}', ` +
    `${repetition ? litteral(repetition) : "null"}) returning 1`,
});
const prendre = (qui = "camille") => ({ qui, sql: `select type, statut, destinataire from public.rappels_prendre('${PELVARIN}')` });
const lignes = {
  qui: "proprietaire",
  sql: `select type, statut, erreur from public.rappels_envois where evenement_id = '${RDV}' order by type`,
};
// Tomorrow at 11:00 Paris, so that the reminder of the eve at the given hour is due when that hour is past.
const DEMAIN = `(((now() at time zone 'Europe/Paris')::date + 1 + time '11:00') at time zone 'Europe/Paris')`;
const heureParis = `extract(hour from now() at time zone 'Europe/Paris')::int`;

test("the reminder settings are read by the appointments module and written by the admins", async () => {
  for (const [qui, attendu] of [
    ["camille", 1],
    ["nora", 1],
    ["lucas", 0],
    ["ines", 0],
  ]) {
    const r = (await scenario([reglages(), { qui, sql: "select actif from public.rappels_reglages" }])).at(-1);
    assert.equal(r.lignes?.length ?? 0, attendu, qui);
  }
  const ecrire = (qui) => ({
    qui,
    sql: `insert into public.rappels_reglages (entreprise_id, actif) values ('${PELVARIN}', true) returning 1`,
  });
  assert.ok(!(await scenario([ecrire("camille")]))[0].erreur);
  assert.ok((await scenario([ecrire("nora")]))[0].erreur, "a member does not switch reminders on");
  const [, fournisseur] = await scenario([
    reglages(),
    { qui: "camille", sql: `update public.rappels_reglages set sms_fournisseur = 'x' returning 1` },
  ]);
  assert.match(fournisseur.erreur ?? "", /permission denied/, "the SMS service is connected elsewhere");
  const [, heure] = await scenario([
    reglages(),
    { qui: "camille", sql: `update public.rappels_reglages set veille_heure = 23 returning 1` },
  ]);
  assert.match(heure.erreur ?? "", /check/);
});

test("a member writes reminders sent by hand only, and ends one being sent", async () => {
  const base = [client(), rdv(DEMAIN)];
  const inserer = (champs, valeurs) => ({
    qui: "nora",
    sql: `insert into public.rappels_envois (entreprise_id, evenement_id, contact_id, ${champs})
    values ('${PELVARIN}', '${RDV}', '${CLIENT}', ${valeurs}) returning par is not null as par`,
  });
  const cas = [
    ["a mail sent by hand", inserer("type, canal, statut", `'manuel', 'mail', 'en_cours'`), null],
    ["an SMS prepared by hand", inserer("type, canal, statut", `'manuel', 'sms', 'prepare'`), null],
    ["an automatic row", inserer("type, statut, auto", `'veille', 'a_envoyer', true`), /à la main/],
    ["an answer of the customer", inserer("type, canal, statut", `'reponse', 'lien', 'envoye'`), /à la main/],
    ["a row already sent", inserer("type, statut", `'manuel', 'envoye'`), /à la main/],
    ["without the appointments module", { ...inserer("type, statut", `'manuel', 'en_cours'`), qui: "lucas" }, /row-level security/],
  ];
  for (const [description, etape, refus] of cas) {
    const r = (await scenario([...base, etape])).at(-1);
    if (refus) assert.match(r.erreur ?? "", refus, description);
    else assert.deepEqual(r.lignes, [{ par: true }], `${description} : ${r.erreur}`);
  }
  const enCours = inserer("type, statut", `'manuel', 'en_cours'`);
  const fin = (statut) => ({
    qui: "nora",
    sql: `update public.rappels_envois set statut = '${statut}', envoye_le = now() returning statut`,
  });
  assert.deepEqual((await scenario([...base, enCours, fin("envoye")])).at(-1).lignes, [{ statut: "envoye" }]);
  assert.match((await scenario([...base, enCours, fin("envoye"), fin("a_envoyer")])).at(-1).erreur ?? "", /affaire du serveur/);
});

test(
  "the reminder of the eve is made once the set hour is past, once per appointment, and only " + "for a reminder that can leave",
  async () => {
    const passee = `greatest(8, least(21, ${heureParis}))`;
    const veille = (h) => reglages("actif, veille, veille_heure", `true, true, ${h}`);
    const cas = [
      [
        "an appointment tomorrow, the hour past",
        [client(), rdv(DEMAIN), veille(passee)],
        [{ type: "veille", statut: "en_cours", erreur: null }],
      ],
      ["reminders off", [client(), rdv(DEMAIN), reglages("actif", "false")], []],
      ["an appointment to be confirmed", [client(), rdv(DEMAIN, { statut: "a_confirmer" }), veille(passee)], []],
      ["a cancelled appointment", [client(), rdv(DEMAIN, { statut: "annule" }), veille(passee)], []],
      ["a repeating appointment", [client(), rdv(DEMAIN, { repetition: '{"freq":"semaine"}' }), veille(passee)], []],
      ["an appointment in a week", [client(), rdv(`${DEMAIN} + interval '6 days'`), veille(passee)], []],
      [
        "a customer without e-mail",
        [client(null), rdv(DEMAIN), veille(passee)],
        [{ type: "veille", statut: "ignore", erreur: "Pas d'e-mail : envoie le rappel par SMS" }],
      ],
      [
        "a customer who refused messages",
        [client("j@exemple.test", false), rdv(DEMAIN), veille(passee)],
        [{ type: "veille", statut: "ignore", erreur: "Ne veut plus de messages" }],
      ],
    ];
    for (const [description, etapes, attendu] of cas) {
      const r = await scenario([
        ...etapes,
        { qui: "proprietaire", sql: `select ${heureParis} >= 8 and ${heureParis} <= 21 as jour` },
        prendre(),
        lignes,
      ]);
      if (!r.at(-3).lignes[0].jour) continue; // between 22 h and 8 h no hour of the eve is past yet today
      assert.deepEqual(r.at(-1).lignes, attendu, description);
    }
  },
);

test("the reminder shortly before is made a set number of hours before, never at night", async () => {
  const avant = (h) => reglages("actif, veille, avant, avant_heures", `true, false, true, ${h}`);
  // Twelve hours before an appointment in 90 minutes is 10 h 30 ago: past whatever the hour now,
  // even when that moment fell in the night and so moved to 7 h.
  const [, , , pris, , lu] = await scenario([
    client(),
    rdv(`now() + interval '90 minutes'`),
    avant(12),
    prendre(),
    prendre("nora"),
    lignes,
  ]);
  assert.deepEqual(pris.lignes, [{ type: "avant", statut: "en_cours", destinataire: "jeanne@exemple.test" }]);
  assert.deepEqual(lu.lignes, [{ type: "avant", statut: "en_cours", erreur: null }], "made once, taken once");
  const [, , , pasEncore] = await scenario([client(), rdv(`now() + interval '3 hours'`), avant(2), prendre()]);
  assert.deepEqual(pasEncore.lignes, [], "three hours before, the two-hour reminder is not due");
  const nuit = await scenario([
    {
      qui: "proprietaire",
      sql: `select
    to_char(public.hors_nuit('2027-02-02 23:30+01') at time zone 'Europe/Paris', 'DD HH24:MI') as soir,
    to_char(public.hors_nuit('2027-02-02 05:00+01') at time zone 'Europe/Paris', 'DD HH24:MI') as matin,
    to_char(public.hors_nuit('2027-02-02 15:00+01') at time zone 'Europe/Paris', 'DD HH24:MI') as jour`,
    },
  ]);
  assert.deepEqual(nuit[0].lignes, [{ soir: "03 07:00", matin: "02 07:00", jour: "02 15:00" }]);
});

test("a computer gives back the reminders it took; nobody else gives them back", async () => {
  const rendre = (qui) => ({
    qui,
    sql: `select public.rappels_rendre('${PELVARIN}', array(select id from public.rappels_envois where evenement_id = '${RDV}')) as n`,
  });
  const avant = [
    client(),
    rdv(DEMAIN),
    reglages(),
    {
      qui: "proprietaire",
      sql: `insert into public.rappels_envois (entreprise_id, evenement_id, contact_id, type, statut, auto)
      values ('${PELVARIN}', '${RDV}', '${CLIENT}', 'veille', 'a_envoyer', true) returning 1`,
    },
    prendre(),
  ];
  const r = await scenario([...avant, rendre("nora"), lignes, rendre("camille"), lignes, prendre()]);
  assert.deepEqual(r.at(-5).lignes, [{ n: 0 }], "another member gives back nothing");
  assert.equal(r.at(-4).lignes[0].statut, "en_cours");
  assert.deepEqual(r.at(-3).lignes, [{ n: 1 }]);
  assert.equal(r.at(-2).lignes[0].statut, "a_envoyer");
  assert.equal(r.at(-1).lignes.length, 1, "the next pass takes it again");
  assert.equal((await scenario([rendre("lucas")]))[0].code, "42501", "without the appointments module");
});

test("a reminder left unsent when its appointment starts is ended as not sent", async () => {
  const r = await scenario([
    client(),
    rdv(`now() + interval '1 hour'`),
    reglages(),
    {
      qui: "proprietaire",
      sql: `insert into public.rappels_envois (entreprise_id, evenement_id, contact_id, type, statut, auto)
      values ('${PELVARIN}', '${RDV}', '${CLIENT}', 'veille', 'a_envoyer', true) returning 1`,
    },
    { qui: "proprietaire", sql: `update public.evenements set debut = now() - interval '5 minutes' where id = '${RDV}' returning 1` },
    prendre(),
    lignes,
  ]);
  assert.deepEqual(r.at(-2).lignes, []);
  assert.equal(r.at(-1).lignes[0].statut, "expire");
  assert.equal((await scenario([prendre("lucas")]))[0].code, "42501", "without the appointments module");
});

test("the customer answers once through the token the server made; a cancellation frees the slot", async () => {
  const repondre = (t, r) => ({ qui: "proprietaire", sql: `select public.rdv_repondre(${litteral(t)}, ${r ? litteral(r) : "null"}) as e` });
  const etat = {
    qui: "proprietaire",
    sql: `select e.statut, e.rappel_reponse, (select string_agg(objet, ', ') from public.rappels_envois r
    where r.evenement_id = e.id and r.type = 'reponse') as reponses from public.evenements e where e.id = '${RDV}'`,
  };
  const base = [client(), rdv(DEMAIN)];
  const cas = [
    ["a confirmation", [repondre(JETON, "oui")], { statut: "confirme", rappel_reponse: "confirme", reponses: "A confirmé sa venue" }],
    ["a cancellation", [repondre(JETON, "non")], { statut: "annule", rappel_reponse: "annule", reponses: "A annulé le rendez-vous" }],
    [
      "the first answer holds",
      [repondre(JETON, "oui"), repondre(JETON, "non")],
      { statut: "confirme", rappel_reponse: "confirme", reponses: "A confirmé sa venue" },
    ],
    ["opening the page answers nothing", [repondre(JETON, null)], { statut: "prevu", rappel_reponse: null, reponses: null }],
  ];
  for (const [description, etapes, attendu] of cas) {
    const r = await scenario([...base, ...etapes, etat]);
    assert.deepEqual(r.at(-1).lignes, [attendu], description);
  }
  const [, , , deuxieme] = await scenario([...base, repondre(JETON, "oui"), repondre(JETON, "non")]);
  assert.equal(deuxieme.lignes[0].e.deja, true, "the second answer is told it was already recorded");
  for (const jeton of ["ef".repeat(32), "pas-un-jeton", "", `${JETON}' or 1=1 --`]) {
    const r = (await scenario([...base, repondre(jeton, "non"), etat])).slice(-2);
    assert.deepEqual(r[0].lignes, [{ e: null }], `unknown token ${jeton}`);
    assert.equal(r[1].lignes[0].statut, "prevu");
  }
  assert.equal((await scenario([...base, { qui: "anon", sql: `select public.rdv_repondre('${JETON}', 'non')` }])).at(-1).code, "42501");
});

test("a booking request still waiting for the firm takes no confirmation from the customer, only a cancellation", async () => {
  const repondre = (r) => ({ qui: "proprietaire", sql: `select public.rdv_repondre('${JETON}', '${r}') as e` });
  const etat = { qui: "proprietaire", sql: `select statut, rappel_reponse from public.evenements where id = '${RDV}'` };
  const [, , oui, apresOui] = await scenario([client(), rdv(DEMAIN, { statut: "a_confirmer" }), repondre("oui"), etat]);
  assert.deepEqual(apresOui.lignes, [{ statut: "a_confirmer", rappel_reponse: null }]);
  assert.equal(oui.lignes[0].e.en_attente, true);
  const [, , , apresNon] = await scenario([client(), rdv(DEMAIN, { statut: "a_confirmer" }), repondre("non"), etat]);
  assert.deepEqual(apresNon.lignes, [{ statut: "annule", rappel_reponse: "annule" }]);
  for (const statut of ["prevu", "confirme"]) {
    const [, , r, apres] = await scenario([client(), rdv(DEMAIN, { statut }), repondre("oui"), etat]);
    assert.deepEqual(apres.lignes, [{ statut: "confirme", rappel_reponse: "confirme" }], statut);
    assert.equal(r.lignes[0].e.en_attente, false, statut);
  }
});

test("the unsubscribe link records the refusal of the one customer it names, once in the loyalty journal", async () => {
  const desinscrire = (t, oui) => ({ qui: "proprietaire", sql: `select public.desinscrire_messages(${litteral(t)}, ${oui}) as e` });
  const lu = {
    qui: "proprietaire",
    sql: `select accepte_messages, messages_maj_le is not null as date from public.contacts where id = '${CLIENT}'`,
  };
  const [, ouvert, apresOuverture] = await scenario([client(), desinscrire(JETON_CLIENT, false), lu]);
  assert.deepEqual(ouvert.lignes, [{ e: { entreprise: "Pelvarin", deja: false, fait: false } }]);
  assert.deepEqual(apresOuverture.lignes, [{ accepte_messages: null, date: false }], "opening the page changes nothing");
  const journal = {
    qui: "proprietaire",
    sql: `select type, canal, statut, objet from public.fidelite_envois where contact_id = '${CLIENT}'`,
  };
  const [, fait, encore, apres, note] = await scenario([
    client(),
    desinscrire(JETON_CLIENT, true),
    desinscrire(JETON_CLIENT, true),
    lu,
    journal,
  ]);
  assert.equal(fait.lignes[0].e.fait, true);
  assert.deepEqual(encore.lignes[0].e, { entreprise: "Pelvarin", deja: true, fait: false });
  assert.deepEqual(apres.lignes, [{ accepte_messages: false, date: true }]);
  assert.deepEqual(
    note.lignes,
    [{ type: "desinscription", canal: "lien", statut: "envoye", objet: "Ne veut plus de messages" }],
    "noted once in the loyalty journal",
  );
  const [, inconnu] = await scenario([client(), desinscrire("00".repeat(32), true)]);
  assert.deepEqual(inconnu.lignes, [{ e: null }]);
});
