// Expense reports: the author's own notes, validation by the validators but never of one's own note,
// refusal with a reason, reimbursement and its undoing, the mileage scale, and the receipts' folders.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, litteral, PELVARIN, UTILISATEURS } from "./base-essai.mjs";

const { camille, nora } = UTILISATEURS;
const note = (
  qui,
  { statut = "envoyee", montant = 42.5, tva = 3.86, type = "depense", km = null, date = "2026-03-12", justificatif = null } = {},
) => ({
  qui,
  sql:
    `insert into public.notes_frais (entreprise_id, type, date, categorie, motif, marchand, montant_ttc, tva, km, statut, justificatif)
             values ('${PELVARIN}', '${type}', '${date}', '${type === "km" ? "km" : "repas"}', 'Déjeuner ` +
    `client', 'Le Bistrot', ${montant}, ${tva},
                     ${km ?? "null"}, '${statut}', ${justificatif ? litteral(justificatif) : "null"})
             returning id, user_id, statut, envoyee_le is not null as envoyee`,
});
// Validation cases work on notes of known ids, made by the owner, so that a caller who cannot read
// a note still names it.
const NOTES = { [nora]: "f4a00000-0000-4000-8000-000000000001", [camille]: "f4a00000-0000-4000-8000-000000000002" };
const noteDe = (auteur) => ({
  qui: "proprietaire",
  sql:
    `insert into public.notes_frais (id, entreprise_id, user_id, type, date, categorie, motif, montant_ttc, tva, statut)
        values ('${NOTES[auteur]}', '${PELVARIN}', '${auteur}', 'depense', '2026-03-12', 'repas', 'Déjeuner ` +
    `client', 42.5, 3.86, 'envoyee') returning id`,
});
const de = (auteur) => `'{${NOTES[auteur]}}'::uuid[]`;
const valider = (qui, auteur) => ({ qui, sql: `select public.frais_valider(${de(auteur)}) as n` });
const valideurs = (liste) => ({
  qui: "proprietaire",
  sql: `insert into public.frais_reglages (entreprise_id, valideurs) values ('${PELVARIN}', '{${liste.join(",")}}') returning 1`,
});
const etat = {
  qui: "proprietaire",
  sql:
    `select n.statut, n.traitee_par, n.refus_motif, n.rembourse_moyen, n.depense_id is not null as en_compta,
  (select count(*)::int from public.depenses d where d.note like 'Note de frais de %') as depenses from ` +
    `public.notes_frais n order by n.created_at`,
};
const sansErreur = (etapes) => etapes.forEach((e, i) => assert.ok(!e.erreur, `étape ${i} : ${e.erreur}`));

test("a member files his own notes as drafts or sent, never in another state nor for somebody else", async () => {
  const [brouillon] = await scenario([note("nora", { statut: "brouillon" })]);
  assert.deepEqual([brouillon.lignes?.[0]?.user_id, brouillon.lignes?.[0]?.statut], [nora, "brouillon"], JSON.stringify(brouillon));
  const [envoyee] = await scenario([note("nora")]);
  assert.equal(envoyee.lignes[0].envoyee, true, "the server stamps when it was sent");
  const cas = [
    ["a note filed validated", note("nora", { statut: "validee" }), "42501"],
    [
      "a note for somebody else",
      {
        qui: "nora",
        sql: `insert into public.notes_frais (entreprise_id, user_id, type) values ('${PELVARIN}', '${camille}', 'depense') returning id`,
      },
      "42501",
    ],
    ["a member without the expense module", note("lucas"), "42501"],
    ["the admin of another firm", note("ines"), "42501"],
    ["a person of no firm", note("hugo"), "42501"],
    ["the publishable key", note("anon"), "42501"],
    ["a receipt in another person's folder", note("nora", { justificatif: `${PELVARIN}/frais/${camille}/1.jpg` }), "23514"],
    ["a trip of 0 km", note("nora", { type: "km", km: 0, tva: 0 }), "23514"],
    ["a trip of negative km", note("nora", { type: "km", km: -12, tva: 0 }), "23514"],
    ["a VAT above the amount", note("nora", { montant: 10, tva: 12 }), "23514"],
  ];
  for (const [description, etape, code] of cas) {
    const [r] = await scenario([etape]);
    assert.equal(r.code, code, `${description} : ${JSON.stringify(r)}`);
  }
  const [, auto] = await scenario([note("nora"), { qui: "nora", sql: `update public.notes_frais set statut = 'validee' returning id` }]);
  assert.equal(auto.code, "42501", `the author does not validate by writing : ${JSON.stringify(auto)}`);
  const [, argent] = await scenario([
    note("nora"),
    { qui: "nora", sql: `update public.notes_frais set depense_id = null, traitee_par = '${nora}' returning id` },
  ]);
  assert.equal(argent.code, "42501", "the server's columns are not the author's");
});

const deuxiemeAdmin = {
  qui: "proprietaire",
  sql: `update public.membres set role = 'admin' where entreprise_id = '${PELVARIN}' and user_id = '${nora}' returning 1`,
};

test("validators see every note, others their own; nobody validates his own note, save a firm's only admin", async () => {
  const lire = (qui) => ({ qui, sql: `select user_id from public.notes_frais order by user_id` });
  const [, , parNora, parCamille] = await scenario([note("nora"), note("camille"), lire("nora"), lire("camille")]);
  assert.deepEqual(
    parNora.lignes.map((l) => l.user_id),
    [nora],
  );
  assert.equal(parCamille.lignes.length, 2);

  const cas = [
    ["an admin validates a member's note", [], valider("camille", nora), 1],
    ["an admin does not validate his own note while the firm has another admin", [deuxiemeAdmin], valider("camille", camille), "42501"],
    ["the only admin of the firm validates his own note", [], valider("camille", camille), 1],
    ["a member who is not a validator", [], valider("nora", camille), "42501"],
    ["a listed validator validates the admin's note", [valideurs([nora])], valider("nora", camille), 1],
    ["a listed validator does not validate his own", [valideurs([nora])], valider("nora", nora), "42501"],
    ["the admin of another firm", [], valider("ines", nora), "42501"],
    ["a person of no firm", [], valider("hugo", nora), "42501"],
    ["the publishable key", [], valider("anon", nora), "42501"],
  ];
  for (const [description, avant, etape, attendu] of cas) {
    const r = (await scenario([noteDe(nora), noteDe(camille), ...avant, etape])).at(-1);
    if (typeof attendu === "number") assert.equal(r.lignes?.[0]?.n, attendu, `${description} : ${JSON.stringify(r)}`);
    else assert.equal(r.code, attendu, `${description} : ${JSON.stringify(r)}`);
  }
});

test("the only admin's validation of his own note is written in the journal; another's is not", async () => {
  const journal = { qui: "proprietaire", sql: `select user_id, action, cible from public.journal where action like '%propre note%'` };
  const [, , propre] = await scenario([noteDe(camille), valider("camille", camille), journal]);
  assert.deepEqual(propre.lignes, [
    { user_id: camille, action: "a validé sa propre note de frais (seul admin)", cible: "Déjeuner client · 42,50 €" },
  ]);
  const [, , autre] = await scenario([noteDe(nora), valider("camille", nora), journal]);
  assert.deepEqual(autre.lignes, []);
});

test("validation makes the accounting expense; reimbursement and its undoing walk the states back", async () => {
  const rembourser = (qui, le = "current_date", moyen = "virement") => ({
    qui,
    sql: `select public.frais_rembourser(${de(nora)}, ${le}, '${moyen}') as n`,
  });
  const annuler = (qui) => ({ qui, sql: `select public.frais_annuler((select id from public.notes_frais limit 1)) as fait` });
  const etapes = await scenario([
    noteDe(nora),
    valider("camille", nora),
    etat,
    rembourser("camille"),
    etat,
    annuler("camille"),
    etat,
    annuler("camille"),
    etat,
  ]);
  sansErreur(etapes);
  assert.deepEqual(etapes[2].lignes, [
    { statut: "validee", traitee_par: camille, refus_motif: "", rembourse_moyen: null, en_compta: true, depenses: 1 },
  ]);
  assert.equal(etapes[3].lignes[0].n, 1);
  assert.deepEqual([etapes[4].lignes[0].statut, etapes[4].lignes[0].rembourse_moyen], ["remboursee", "virement"]);
  assert.deepEqual([etapes[6].lignes[0].statut, etapes[6].lignes[0].en_compta], ["validee", true]);
  assert.deepEqual([etapes[8].lignes[0].statut, etapes[8].lignes[0].en_compta, etapes[8].lignes[0].depenses], ["envoyee", false, 0]);

  const cas = [
    ["a reimbursement in the future", [valider("camille", nora)], rembourser("camille", "current_date + 3"), "22023"],
    ["an unknown means", [valider("camille", nora)], rembourser("camille", "current_date", "bitcoin"), "22023"],
    ["a note not validated yet", [], rembourser("camille"), "22023"],
    ["a member who is not a validator", [valider("camille", nora)], rembourser("nora"), "42501"],
    ["undoing by a member", [valider("camille", nora)], annuler("nora"), "42501"],
    ["validating twice", [valider("camille", nora)], valider("camille", nora), "22023"],
  ];
  for (const [description, avant, etape, code] of cas) {
    const r = (await scenario([noteDe(nora), ...avant, etape])).at(-1);
    assert.equal(r.code, code, `${description} : ${JSON.stringify(r)}`);
  }
});

test("a refusal needs a reason of three characters and is never of one's own note", async () => {
  const refuser = (qui, motif, auteur = nora) => ({
    qui,
    sql: `select public.frais_refuser('${NOTES[auteur]}', ${litteral(motif)}) as fait`,
  });
  const etapes = await scenario([noteDe(nora), refuser("camille", "  Il manque le ticket.  "), etat]);
  sansErreur(etapes);
  assert.deepEqual(
    [etapes[2].lignes[0].statut, etapes[2].lignes[0].refus_motif, etapes[2].lignes[0].traitee_par],
    ["refusee", "Il manque le ticket.", camille],
  );
  const cas = [
    ["a reason of two characters", refuser("camille", " no "), "22023"],
    ["one's own note", refuser("camille", "Pas bon", camille), "42501"],
    ["a member", refuser("nora", "Pas bon", camille), "42501"],
  ];
  for (const [description, etape, code] of cas) {
    const r = (await scenario([noteDe(nora), noteDe(camille), etape])).at(-1);
    assert.equal(r.code, code, `${description} : ${JSON.stringify(r)}`);
  }
  const [, , renvoi] = await scenario([
    noteDe(nora),
    refuser("camille", "Il manque le ticket."),
    { qui: "nora", sql: `update public.notes_frais set motif = 'Corrigé', statut = 'refusee' returning statut` },
  ]);
  assert.deepEqual(renvoi.lignes, [{ statut: "refusee" }], "the author corrects a refused note and it stays refused");
});

test("the mileage allowance follows the scale and the km already declared in the year", async () => {
  const apercu = (qui, distance, chevaux = 5, elec = false, jour = "2026-03-12") => ({
    qui,
    sql: `select (r->>'montant')::float8 as montant, r->>'libelle' as libelle, (r->>'cumul_avant')::float8 as cumul
               from public.frais_apercu_km('${PELVARIN}', '${jour}', ${distance}, ${chevaux}, ${elec}, null) r`,
  });
  const cas = [
    ["100 km with 5 CV", [], apercu("nora", 100), { montant: 63.6, libelle: "barème 5 CV", cumul: 0 }],
    ["100 km electric", [], apercu("nora", 100, 5, true), { montant: 76.32, libelle: "barème 5 CV, électrique +20 %", cumul: 0 }],
    ["3 CV and less", [], apercu("nora", 10, 2), { montant: 5.29, libelle: "barème 3 CV", cumul: 0 }],
    [
      "across the 5,000 km step",
      [note("nora", { type: "km", km: 4950, tva: 0, montant: 0 })],
      apercu("nora", 100),
      { montant: 49.65, libelle: "barème 5 CV", cumul: 4950 },
    ],
    [
      "another year starts again",
      [note("nora", { type: "km", km: 4950, tva: 0, montant: 0 })],
      apercu("nora", 100, 5, false, "2027-01-04"),
      { montant: 63.6, libelle: "barème 5 CV", cumul: 0 },
    ],
    [
      "somebody else's km do not count",
      [note("camille", { type: "km", km: 4950, tva: 0, montant: 0 })],
      apercu("nora", 100),
      { montant: 63.6, libelle: "barème 5 CV", cumul: 0 },
    ],
  ];
  for (const [description, avant, etape, attendu] of cas) {
    const r = (await scenario([...avant, etape])).at(-1);
    assert.deepEqual(r.lignes?.[0], attendu, `${description} : ${JSON.stringify(r)}`);
  }
  for (const [description, etape, code] of [
    ["0 km", apercu("nora", 0), "22023"],
    ["negative km", apercu("nora", -5), "22023"],
    ["a member without the module", apercu("lucas", 10), "42501"],
    ["the admin of another firm", apercu("ines", 10), "42501"],
    ["the publishable key", apercu("anon", 10), "42501"],
  ]) {
    const [r] = await scenario([etape]);
    assert.equal(r.code, code, `${description} : ${JSON.stringify(r)}`);
  }
  const trajet = {
    qui: "proprietaire",
    sql: `insert into public.notes_frais (id, entreprise_id, user_id, type, categorie, km, cv, montant_ttc, statut)
    values ('${NOTES[nora]}', '${PELVARIN}', '${nora}', 'km', 'km', 100, 5, 999, 'envoyee') returning id`,
  };
  const [, valide, apres] = await scenario([
    trajet,
    valider("camille", nora),
    { qui: "proprietaire", sql: `select montant_ttc::float8 as m, bareme from public.notes_frais` },
  ]);
  assert.equal(valide.lignes[0].n, 1);
  assert.equal(apres.lignes[0].m, 63.6, "validation takes the scale's amount, not the typed one");
  assert.match(apres.lignes[0].bareme, /barème 5 CV · 100 km/);
});

test("receipts: a member files only in his own folder; validators read the whole firm's", async () => {
  const objet = (nom) => `insert into storage.objects (bucket_id, name) values ('ostrel', '${nom}') returning name`;
  const depot = { qui: "proprietaire", sql: objet(`${PELVARIN}/frais/${nora}/1718000000000.jpg`) };
  const lire = `select name from storage.objects where name like '%/frais/%'`;
  const cas = [
    ["a member files in his own folder", [], "nora", objet(`${PELVARIN}/frais/${nora}/1.jpg`), 1],
    ["a member files nothing in another's folder", [], "nora", objet(`${PELVARIN}/frais/${camille}/1.jpg`), "refus"],
    ["nor at the folder's root", [], "nora", objet(`${PELVARIN}/frais/1.jpg`), "refus"],
    ["a member without the module files nothing", [], "lucas", objet(`${PELVARIN}/frais/${UTILISATEURS.lucas}/1.jpg`), "refus"],
    ["the admin of another firm files nothing", [], "ines", objet(`${PELVARIN}/frais/${UTILISATEURS.ines}/1.jpg`), "refus"],
    ["the author reads his receipt", [depot], "nora", lire, 1],
    ["the admin reads it", [depot], "camille", lire, 1],
    [
      "a member who is not a validator does not",
      [depot, { qui: "proprietaire", sql: `update public.membres set droits = null where user_id = '${UTILISATEURS.lucas}' returning 1` }],
      "lucas",
      lire,
      0,
    ],
    [
      "a listed validator reads it",
      [
        depot,
        {
          qui: "proprietaire",
          sql: `insert into public.membres (entreprise_id, user_id) values ('${PELVARIN}', '${UTILISATEURS.hugo}') returning 1`,
        },
        valideurs([UTILISATEURS.hugo]),
      ],
      "hugo",
      lire,
      1,
    ],
    ["nobody else deletes it", [depot], "camille", `delete from storage.objects where name like '%/frais/%' returning name`, 0],
  ];
  for (const [description, avant, qui, sql, attendu] of cas) {
    const r = (await scenario([...avant, { qui, sql }])).at(-1);
    if (attendu === "refus") assert.equal(r.code, "42501", `${description} : ${JSON.stringify(r)}`);
    else assert.equal(r.lignes?.length, attendu, `${description} : ${JSON.stringify(r)}`);
  }
});

test("only admins choose the validators", async () => {
  const reglage = (qui) => ({
    qui,
    sql: `insert into public.frais_reglages (entreprise_id, valideurs) values ('${PELVARIN}', '{${nora}}') returning valideurs`,
  });
  for (const qui of ["nora", "ines", "hugo", "anon"]) {
    const [r] = await scenario([reglage(qui)]);
    assert.equal(r.code, "42501", `${qui} : ${JSON.stringify(r)}`);
  }
  const [fait, lu] = await scenario([reglage("camille"), { qui: "nora", sql: `select valideurs from public.frais_reglages` }]);
  assert.ok(!fait.erreur, fait.erreur);
  assert.deepEqual(lu.lignes, [{ valideurs: [nora] }], "members read who validates");
});
