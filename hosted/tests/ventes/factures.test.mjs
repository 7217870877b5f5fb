// Sales documents on the hosted side: numbering per firm, kind and year, the taken or missing
// number on save, two saves racing, the finance right, server-only columns and the finance settings.
import { test, beforeEach } from "node:test";
import assert from "node:assert/strict";
import { scenario, scenarioEnParallele, comme, sql, PELVARIN, ATELIER } from "./essai.mjs";

const ANNEE = scenario([{ qui: "proprietaire", requete: `select extract(year from now() at time zone 'Europe/Paris')::int as a` }])[0]
  .lignes[0].a;

const inserer = (e, type, numero, date = `${ANNEE}-03-01`) =>
  `insert into public.factures (entreprise_id, type, numero, date_emission) values ('${e}', '${type}', ` +
  `${sql(numero)}, '${date}') returning numero`;
const prochain = (e, t) => `select public.prochain_numero('${e}', '${t}') as numero`;
const numeros = (etapes) => etapes.map((r) => r.erreur ?? r.lignes[0]?.numero);

beforeEach(() => {
  scenario(
    [
      { qui: "proprietaire", requete: "delete from public.factures returning 1" },
      { qui: "proprietaire", requete: "delete from public.finances_reglages returning 1" },
      { qui: "proprietaire", requete: `update public.entreprises set prefixe_facture = 'F{AAAA}-', prefixe_devis = null returning 1` },
    ],
    { garder: true },
  );
});

test("numéros par firme, type et année", () => {
  // steps, then the number each one gives
  const cas = [
    { nom: "première facture", etapes: [{ qui: "chloe", requete: prochain(PELVARIN, "facture") }], attendu: [`F${ANNEE}-001`] },
    {
      nom: "la suite après les factures enregistrées",
      etapes: [
        { qui: "chloe", requete: inserer(PELVARIN, "facture", `F${ANNEE}-001`) },
        { qui: "chloe", requete: inserer(PELVARIN, "facture", `F${ANNEE}-002`) },
        { qui: "chloe", requete: prochain(PELVARIN, "facture") },
        { qui: "chloe", requete: prochain(PELVARIN, "devis") },
        { qui: "ines", requete: prochain(ATELIER, "facture") },
      ],
      attendu: [`F${ANNEE}-001`, `F${ANNEE}-002`, `F${ANNEE}-003`, `D${ANNEE}-001`, `F${ANNEE}-001`],
    },
    {
      nom: "préfixe d'avoir des réglages, et par défaut",
      etapes: [
        { qui: "chloe", requete: prochain(PELVARIN, "avoir") },
        {
          qui: "chloe",
          requete:
            `insert into public.finances_reglages (entreprise_id, prefixe_avoir) values ('${PELVARIN}', 'AVR{AAAA}/') ` +
            `returning prefixe_avoir as numero`,
        },
        { qui: "chloe", requete: prochain(PELVARIN, "avoir") },
      ],
      attendu: [`AV-${ANNEE}-001`, "AVR{AAAA}/", `AVR${ANNEE}/001`],
    },
    {
      nom: "chaque année repart à 1 et la suite dépasse 999",
      etapes: [
        { qui: "chloe", requete: inserer(PELVARIN, "facture", "", "2025-06-30") },
        { qui: "chloe", requete: inserer(PELVARIN, "facture", `F${ANNEE}-999`) },
        { qui: "chloe", requete: prochain(PELVARIN, "facture") },
      ],
      attendu: ["F2025-001", `F${ANNEE}-999`, `F${ANNEE}-1000`],
    },
    {
      nom: "un numéro pris ou vide prend le suivant",
      etapes: [
        { qui: "chloe", requete: inserer(PELVARIN, "devis", `D${ANNEE}-001`) },
        { qui: "camille", requete: inserer(PELVARIN, "devis", `D${ANNEE}-001`) },
        { qui: "camille", requete: inserer(PELVARIN, "devis", "") },
        { qui: "ines", requete: inserer(ATELIER, "devis", `D${ANNEE}-001`) },
      ],
      attendu: [`D${ANNEE}-001`, `D${ANNEE}-002`, `D${ANNEE}-003`, `D${ANNEE}-001`],
    },
    {
      nom: "le document qui tient le plus haut numéro, supprimé, rend son numéro ; un autre, non",
      etapes: [
        { qui: "chloe", requete: inserer(PELVARIN, "facture", "") },
        { qui: "chloe", requete: inserer(PELVARIN, "facture", "") },
        { qui: "chloe", requete: inserer(PELVARIN, "facture", "") },
        { qui: "chloe", requete: `delete from public.factures where numero = 'F${ANNEE}-003' returning numero` },
        { qui: "chloe", requete: prochain(PELVARIN, "facture") },
        { qui: "chloe", requete: `delete from public.factures where numero = 'F${ANNEE}-001' returning numero` },
        { qui: "chloe", requete: inserer(PELVARIN, "facture", "") },
      ],
      attendu: [`F${ANNEE}-001`, `F${ANNEE}-002`, `F${ANNEE}-003`, `F${ANNEE}-003`, `F${ANNEE}-003`, `F${ANNEE}-001`, `F${ANNEE}-003`],
    },
    {
      nom: "un numéro tapé plus haut fait la suite",
      etapes: [
        { qui: "chloe", requete: inserer(PELVARIN, "facture", "") },
        { qui: "chloe", requete: inserer(PELVARIN, "facture", `F${ANNEE}-050`) },
        { qui: "chloe", requete: inserer(PELVARIN, "facture", "") },
        { qui: "chloe", requete: prochain(PELVARIN, "facture") },
      ],
      attendu: [`F${ANNEE}-001`, `F${ANNEE}-050`, `F${ANNEE}-051`, `F${ANNEE}-052`],
    },
    {
      nom: "cent documents d'un seul envoi prennent cent numéros qui se suivent",
      etapes: [
        {
          qui: "chloe",
          requete: `insert into public.factures (entreprise_id, type, numero, date_emission)
          select '${PELVARIN}', 'facture', '', '${ANNEE}-03-01' from generate_series(1, 100) returning numero`,
        },
        {
          qui: "proprietaire",
          requete:
            `select count(distinct numero) || ' ' || min(numero) || ' ' || max(numero) as numero from public.factures ` +
            `where entreprise_id = '${PELVARIN}'`,
        },
        { qui: "chloe", requete: prochain(PELVARIN, "facture") },
      ],
      attendu: [`F${ANNEE}-001`, `100 F${ANNEE}-001 F${ANNEE}-100`, `F${ANNEE}-101`],
    },
    {
      nom: "un seul envoi qui mêle les types, les années et un numéro tapé suit chaque suite",
      etapes: [
        {
          qui: "chloe",
          requete:
            `insert into public.factures (entreprise_id, type, numero, date_emission)
            select '${PELVARIN}', t, n, d::date from (values
              (1, 'facture', '', '${ANNEE}-03-01'), (2, 'devis', '', '${ANNEE}-03-01'), (3, 'facture', '', '${ANNEE - 1}-12-30'),
              (4, 'facture', 'F${ANNEE}-050', '${ANNEE}-03-02'), (5, 'facture', '', '${ANNEE}-03-02'), (6, ` +
            `'devis', '', '${ANNEE - 1}-12-30'),
              (7, 'facture', '', '${ANNEE - 1}-12-31')) v (i, t, n, d) order by i
            returning numero`,
        },
        {
          qui: "proprietaire",
          requete: `select string_agg(numero, ' ' order by numero) as numero from public.factures where entreprise_id = '${PELVARIN}'`,
        },
        { qui: "chloe", requete: prochain(PELVARIN, "facture") },
        { qui: "chloe", requete: inserer(PELVARIN, "devis", "") },
      ],
      attendu: [
        `F${ANNEE}-001`,
        `D${ANNEE - 1}-001 D${ANNEE}-001 F${ANNEE - 1}-001 F${ANNEE - 1}-002 F${ANNEE}-001 F${ANNEE}-050 F${ANNEE}-051`,
        `F${ANNEE}-052`,
        `D${ANNEE}-002`,
      ],
    },
    {
      nom: "des documents enregistrés avant que leur suite soit tenue comptent",
      etapes: [
        { qui: "chloe", requete: inserer(PELVARIN, "facture", `F${ANNEE}-007`) },
        { qui: "proprietaire", requete: `delete from interne.suites_documents returning 'oubliée' as numero` },
        { qui: "chloe", requete: prochain(PELVARIN, "facture") },
        { qui: "chloe", requete: inserer(PELVARIN, "facture", "") },
      ],
      attendu: [`F${ANNEE}-007`, "oubliée", `F${ANNEE}-008`, `F${ANNEE}-008`],
    },
    {
      nom: "un type inconnu est refusé",
      etapes: [{ qui: "chloe", requete: prochain(PELVARIN, "bon") }],
      attendu: ["Type de document inconnu : facture, devis ou avoir."],
    },
  ];
  for (const { nom, etapes, attendu } of cas) {
    assert.deepEqual(numeros(scenario(etapes)), attendu, nom);
  }
});

test("deux enregistrements en même temps sur le même numéro donnent deux numéros", async () => {
  const enregistrement = (qui) => [
    { qui, requete: inserer(PELVARIN, "facture", `F${ANNEE}-001`) },
    { qui: "proprietaire", requete: "select pg_sleep(0.3) is null as attente" },
  ];
  const resultats = await Promise.all([scenarioEnParallele(enregistrement("chloe")), scenarioEnParallele(enregistrement("camille"))]);
  const donnes = resultats.map((r) => r[0].lignes[0].numero).sort();
  assert.deepEqual(donnes, [`F${ANNEE}-001`, `F${ANNEE}-002`]);
});

test("le module compta ouvre les documents et les numéros, et rien hors de la firme", () => {
  const apres = [{ qui: "proprietaire", requete: inserer(PELVARIN, "facture", `F${ANNEE}-010`) }];
  // caller, then whether they read, add, change, delete, and get a number
  const cas = [
    ["camille", true],
    ["chloe", true],
    ["lucas", false],
    ["ines", false],
  ];
  for (const [qui, ouvert] of cas) {
    const [, lecture, ajout, modification, suppression, numero] = scenario([
      ...apres,
      { qui, requete: `select numero from public.factures where entreprise_id = '${PELVARIN}'` },
      { qui, requete: inserer(PELVARIN, "facture", "") },
      { qui, requete: `update public.factures set objet = 'Changé' where numero = 'F${ANNEE}-010' returning numero` },
      { qui, requete: `delete from public.factures where numero = 'F${ANNEE}-010' returning numero` },
      { qui, requete: prochain(PELVARIN, "facture") },
    ]);
    assert.equal(lecture.lignes.length, ouvert ? 1 : 0, `${qui} lit`);
    assert.equal(ajout.erreur === undefined, ouvert, `${qui} ajoute`);
    assert.equal(modification.lignes?.length ?? 0, ouvert ? 1 : 0, `${qui} modifie`);
    assert.equal(suppression.lignes?.length ?? 0, ouvert ? 1 : 0, `${qui} supprime`);
    assert.equal(numero.erreur === undefined, ouvert, `${qui} obtient un numéro`);
    if (!ouvert) assert.equal(ajout.code, "42501");
  }
});

test("ce qui est au serveur ne se change pas du poste", () => {
  const [ajout, lien, renumerotation, retard, auteur, etranger] = scenario([
    { qui: "chloe", requete: inserer(PELVARIN, "facture", `F${ANNEE}-020`) },
    { qui: "chloe", requete: `update public.factures set lien_paiement = 'https://x' where numero = 'F${ANNEE}-020' returning 1` },
    { qui: "chloe", requete: `update public.factures set numero = 'F${ANNEE}-021' where numero = 'F${ANNEE}-020' returning 1` },
    { qui: "chloe", requete: `update public.factures set statut = 'en_retard' where numero = 'F${ANNEE}-020' returning 1` },
    {
      qui: "proprietaire",
      requete: `select p.nom from public.factures f join public.profils p on p.id = f.cree_par where numero = 'F${ANNEE}-020'`,
    },
    {
      qui: "ines",
      requete:
        `insert into public.factures (entreprise_id, type, liee_a) select '${ATELIER}', 'avoir', id from ` +
        `public.factures where false returning 1`,
    },
  ]);
  assert.equal(ajout.lignes[0].numero, `F${ANNEE}-020`);
  assert.equal(lien.code, "42501");
  assert.equal(renumerotation.erreur, "Le numéro, le type et l'entreprise d'un document ne changent plus.");
  assert.equal(retard.code, "23514");
  assert.deepEqual(auteur.lignes, [{ nom: "Chloé Compta" }]);
  assert.deepEqual(etranger.lignes, []);

  const [, avoirAilleurs] = scenario([
    {
      qui: "proprietaire",
      requete:
        `insert into public.factures (id, entreprise_id, type) values ('f0000000-0000-4000-8000-000000000001', ` +
        `'${PELVARIN}', 'facture') returning 1`,
    },
    {
      qui: "ines",
      requete:
        `insert into public.factures (entreprise_id, type, liee_a) values ('${ATELIER}', 'avoir', ` +
        `'f0000000-0000-4000-8000-000000000001') returning 1`,
    },
  ]);
  assert.equal(avoirAilleurs.erreur, "Document lié introuvable.");
});

test("réglages de finances : une ligne par firme, valeurs par défaut, écrits par le module compta", () => {
  const upsert = (patch) =>
    `insert into public.finances_reglages (entreprise_id, periodicite_urssaf) values ('${PELVARIN}', ${sql(patch)})
     on conflict (entreprise_id) do update set periodicite_urssaf = excluded.periodicite_urssaf
     returning relances_actif, relances_etapes, comptable_email, periodicite_urssaf, prefixe_avoir, maj_le is not null as date`;
  const [creation, miseAJour, refus, invalide, lecture] = scenario([
    { qui: "chloe", requete: upsert("trimestrielle") },
    { qui: "camille", requete: upsert("mensuelle") },
    { qui: "lucas", requete: upsert("mensuelle") },
    { qui: "chloe", requete: upsert("annuelle") },
    { qui: "ines", requete: "select * from public.finances_reglages" },
  ]);
  assert.deepEqual(creation.lignes, [
    {
      relances_actif: false,
      relances_etapes: null,
      comptable_email: "",
      periodicite_urssaf: "trimestrielle",
      prefixe_avoir: "AV-{AAAA}-",
      date: true,
    },
  ]);
  assert.equal(miseAJour.lignes[0].periodicite_urssaf, "mensuelle");
  assert.equal(refus.code, "42501");
  assert.equal(invalide.code, "23514");
  assert.deepEqual(lecture.lignes, []);
});

test("un membre sans le module compta ne lit pas les réglages de finances", () => {
  const [, lu] = scenario([
    { qui: "chloe", requete: `insert into public.finances_reglages (entreprise_id) values ('${PELVARIN}') returning 1` },
    { qui: "lucas", requete: "select * from public.finances_reglages" },
  ]);
  assert.deepEqual(lu.lignes, []);
  assert.equal(comme("chloe", "select count(*)::int as n from public.finances_reglages").lignes[0].n, 0);
});
