// Received invoices as the server keeps them: one file and one supplier's number once per firm,
// the columns a member may write, status changes only through `changer_statut_recue` with the
// expense it makes and removes, deletion only before the accounts, admin-only settings, the
// documents' author, and the storage folders of both modules.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, litteral, PELVARIN, ATELIER, UTILISATEURS } from "./base-essai.mjs";

const FACTURE = "fa000000-0000-4000-8000-000000000001";

function recue(qui, champs = {}, entreprise = PELVARIN) {
  const ligne = {
    entreprise_id: entreprise,
    fournisseur_nom: "Olivades Essai",
    numero: "HS-12",
    montant_ht: 100,
    tva: 20,
    montant_ttc: 120,
    ...champs,
  };
  const colonnes = Object.keys(ligne);
  const valeurs = colonnes.map((c) =>
    ligne[c] === null ? "null" : litteral(typeof ligne[c] === "object" ? JSON.stringify(ligne[c]) : ligne[c]),
  );
  return {
    qui,
    sql:
      `insert into public.factures_recues (${colonnes.join(", ")}) values (${valeurs.join(", ")}) returning ` +
      `id::text, statut, cree_par::text`,
  };
}

const nouvelle = (champs = {}) => recue("proprietaire", { id: FACTURE, ...champs });
const changer = (qui, s, args = "") => ({
  qui,
  sql:
    `select statut, motif, payee_le::text, depense_id is not null as depense, historique from ` +
    `public.changer_statut_recue(f => '${FACTURE}', s => '${s}'${args})`,
});
const depenses = {
  qui: "proprietaire",
  sql:
    `select libelle, categorie, montant_ttc::float8 as ttc, tva::float8 as tva, fournisseur, date::text from ` +
    `public.depenses where entreprise_id = '${PELVARIN}' and fournisseur = 'Olivades Essai'`,
};

test("a firm files one file and one number of a supplier once; the refusal names the duplicate", async () => {
  const cas = [
    ["the same fingerprint", { empreinte: "ab12" }, { empreinte: "ab12", numero: "HS-13" }, true],
    ["the same number of the same supplier, written otherwise", {}, { numero: " hs-12 ", fournisseur_nom: " OLIVADES essai" }, true],
    [
      "the same number under the same SIREN, the name differing",
      { fournisseur_siren: "732829320" },
      { fournisseur_siren: "732829320", fournisseur_nom: "HDS" },
      true,
    ],
    ["the same number of another supplier", {}, { fournisseur_nom: "Papeterie Morel" }, false],
    ["two invoices without a number", { numero: "" }, { numero: " " }, false],
  ];
  for (const [description, premiere, seconde, refusee] of cas) {
    const [a, b] = await scenario([recue("nora", premiere), recue("nora", seconde)]);
    assert.ok(!a.erreur, `${description} : ${a.erreur}`);
    if (refusee) {
      assert.equal(b.code, "23505", `${description} : ${JSON.stringify(b)}`);
      assert.match(b.erreur, /duplicate/, description);
    } else assert.ok(!b.erreur, `${description} : ${b.erreur}`);
  }
  const [, autre] = await scenario([recue("nora", { empreinte: "ab12" }), recue("ines", { empreinte: "ab12" }, ATELIER)]);
  assert.ok(!autre.erreur, `another firm files the same file : ${autre.erreur}`);
});

test("a member files and corrects an invoice; its status, history, expense and author are the server's", async () => {
  const [r] = await scenario([recue("nora", { cree_par: UTILISATEURS.camille })]);
  assert.match(r.erreur ?? "", /permission denied/, "the author is not a member's to set");
  const [ok] = await scenario([recue("nora")]);
  assert.deepEqual([ok.lignes[0].statut, ok.lignes[0].cree_par], ["a_verifier", UTILISATEURS.nora]);
  const interdits = [
    ["statut", recue("nora", { statut: "payee" })],
    ["historique", recue("nora", { historique: [] })],
    ["payee_le", recue("nora", { payee_le: "2026-01-01" })],
    [
      "a status change by update",
      { qui: "nora", sql: `update public.factures_recues set statut = 'validee' where id = '${FACTURE}' returning 1` },
    ],
    [
      "an expense by update",
      { qui: "camille", sql: `update public.factures_recues set depense_id = null where id = '${FACTURE}' returning 1` },
    ],
  ];
  for (const [description, etape] of interdits) {
    const [, e] = await scenario([nouvelle(), etape]);
    assert.match(e.erreur ?? "", /permission denied/, `${description} : ${JSON.stringify(e)}`);
  }
  const [, corrige] = await scenario([
    nouvelle(),
    {
      qui: "nora",
      sql: `update public.factures_recues set montant_ttc = 121, note = 'vu' where id = '${FACTURE}' returning montant_ttc::float8 as ttc`,
    },
  ]);
  assert.deepEqual(corrige.lignes, [{ ttc: 121 }]);
  for (const qui of ["lucas", "ines"]) {
    const [, lue, ajout] = await scenario([nouvelle(), { qui, sql: "select id from public.factures_recues" }, recue(qui)]);
    assert.deepEqual(lue.lignes, [], `${qui} reads nothing`);
    assert.equal(ajout.code, "42501", `${qui} files nothing : ${JSON.stringify(ajout)}`);
  }
});

test("validating makes the expense, going back to check removes it, paying validates on the way", async () => {
  const [, valide, apres, retour, vide] = await scenario([
    nouvelle({ date_facture: "2026-11-02" }),
    changer("nora", "validee", ", cat => 'Achats'"),
    depenses,
    changer("nora", "a_verifier"),
    depenses,
  ]);
  assert.deepEqual([valide.lignes[0].statut, valide.lignes[0].depense], ["validee", true], JSON.stringify(valide));
  assert.deepEqual(apres.lignes, [
    {
      libelle: "Facture HS-12 · Olivades Essai",
      categorie: "Achats",
      ttc: 120,
      tva: 20,
      fournisseur: "Olivades Essai",
      date: "2026-11-02",
    },
  ]);
  assert.deepEqual([retour.lignes[0].statut, retour.lignes[0].depense], ["a_verifier", false]);
  assert.deepEqual(vide.lignes, []);

  const [, payee, faite] = await scenario([nouvelle(), changer("nora", "payee", ", paye_le => '2026-12-01'"), depenses]);
  assert.deepEqual([payee.lignes[0].statut, payee.lignes[0].payee_le, payee.lignes[0].depense], ["payee", "2026-12-01", true]);
  assert.equal(faite.lignes.length, 1);

  const [, , , avoir] = await scenario([
    { qui: "proprietaire", sql: `update public.entreprises set tva_applicable = false where id = '${PELVARIN}' returning 1` },
    nouvelle({ type_document: "avoir", libelle: "Retour de bidons" }),
    changer("nora", "validee"),
    depenses,
  ]);
  assert.deepEqual(
    avoir.lignes.map((l) => [l.libelle, l.ttc, l.tva]),
    [["Retour de bidons", -120, 0]],
    "a credit note counts negative; no VAT without recovery",
  );
});

test("refusing and disputing need a reason; each change is in the history with its author; wrong moves are refused", async () => {
  const [, sansMotif, litige, regle] = await scenario([
    nouvelle(),
    changer("nora", "litige", ", motif => '  '"),
    changer("nora", "litige", ", motif => ' Livré abîmé '"),
    changer("camille", "validee"),
  ]);
  assert.match(sansMotif.erreur ?? "", /Il faut un motif/);
  assert.deepEqual([litige.lignes[0].statut, litige.lignes[0].motif], ["litige", "Livré abîmé"]);
  assert.deepEqual(
    regle.lignes[0].historique.map((h) => [h.statut, h.par, h.motif]),
    [
      ["litige", UTILISATEURS.nora, "Livré abîmé"],
      ["validee", UTILISATEURS.camille, undefined],
    ],
  );
  const mouvements = [
    ["refused to paid", ["refusee", ", motif => 'Pas pour nous'"], "payee"],
    ["paid to disputed", ["payee"], "litige"],
    ["an unknown status", null, "perdue"],
  ];
  for (const [description, avant, s] of mouvements) {
    const etapes = [nouvelle(), ...(avant ? [changer("nora", avant[0], avant[1] ?? "")] : []), changer("nora", s, ", motif => 'x'")];
    const r = (await scenario(etapes)).at(-1);
    assert.equal(r.code, "22023", `${description} : ${JSON.stringify(r)}`);
  }
  const [, vide] = await scenario([nouvelle({ montant_ttc: 0 }), changer("nora", "validee")]);
  assert.match(vide.erreur ?? "", /fournisseur et le montant/);
  for (const qui of ["lucas", "ines", "anon"]) {
    const [, r] = await scenario([nouvelle(), changer(qui, "validee")]);
    assert.equal(r.code, "42501", `${qui} : ${JSON.stringify(r)}`);
  }
});

test("an invoice is deleted only before it reaches the accounts", async () => {
  const supprimer = { qui: "nora", sql: `delete from public.factures_recues where id = '${FACTURE}' returning 1` };
  const cas = [
    ["to check", [], 1],
    ["refused", [changer("nora", "refusee", ", motif => 'Reçue deux fois'")], 1],
    ["validated", [changer("nora", "validee")], 0],
    ["disputed after validation", [changer("nora", "validee"), changer("nora", "litige", ", motif => 'Montant faux'")], 0],
  ];
  for (const [description, avant, attendu] of cas) {
    const r = (await scenario([nouvelle(), ...avant, supprimer])).at(-1);
    assert.equal(r.lignes?.length, attendu, `${description} : ${JSON.stringify(r)}`);
  }
});

test("the settings are written by admins only; their link status is the server's", async () => {
  const reglages = (qui, plus = "") => ({
    qui,
    sql:
      `insert into public.recues_reglages (entreprise_id, plateforme, delai_defaut${plus ? ", statut" : ""}) values ` +
      `('${PELVARIN}', 'Plateforme A', 45${plus}) returning plateforme, statut`,
  });
  const [admin] = await scenario([reglages("camille")]);
  assert.deepEqual(admin.lignes, [{ plateforme: "Plateforme A", statut: "pas_reliee" }]);
  const [membre] = await scenario([reglages("nora")]);
  assert.match(membre.erreur ?? "", /row-level security/);
  const [statut] = await scenario([reglages("camille", ", 'reliee'")]);
  assert.match(statut.erreur ?? "", /permission denied/);
  const [, lu, change] = await scenario([
    reglages("camille"),
    { qui: "nora", sql: "select plateforme from public.recues_reglages" },
    { qui: "nora", sql: `update public.recues_reglages set delai_defaut = 1 returning 1` },
  ]);
  assert.deepEqual([lu.lignes, change.lignes], [[{ plateforme: "Plateforme A" }], []]);
  const [, autre] = await scenario([reglages("camille"), { qui: "ines", sql: "select plateforme from public.recues_reglages" }]);
  assert.deepEqual(autre.lignes, []);
});

test("a document's author is the server's; the two folders need their module", async () => {
  const [doc] = await scenario([
    {
      qui: "nora",
      sql:
        `insert into public.documents (entreprise_id, nom, dossier, chemin, type, taille, ajoute_par)
    values ('${PELVARIN}', 'kbis.pdf', 'Administratif', '${PELVARIN}/documents/1-abcd.pdf', 'application/pdf', ` +
        `1500, '${UTILISATEURS.camille}') returning ajoute_par::text, taille`,
    },
  ]);
  assert.deepEqual(doc.lignes, [{ ajoute_par: UTILISATEURS.nora, taille: 1500 }]);
  const objet = (nom) => `insert into storage.objects (bucket_id, name) values ('ostrel', '${PELVARIN}/${nom}') returning name`;
  const cas = [
    ["a member with every right files an invoice", "nora", "recues/1-abcd.pdf", 1],
    ["a member files a document", "nora", "documents/1-abcd.pdf", 1],
    ["a member without the invoices module files no invoice", "lucas", "recues/1-abcd.pdf", "refus"],
    ["a member without the documents module files no document", "lucas", "documents/1-abcd.pdf", "refus"],
    ["the other folders stay the firm members'", "lucas", "chat/s1/photo.jpg", 1],
  ];
  for (const [description, qui, nom, attendu] of cas) {
    const [r] = await scenario([{ qui, sql: objet(nom) }]);
    if (attendu === "refus") assert.equal(r.code, "42501", `${description} : ${JSON.stringify(r)}`);
    else assert.equal(r.lignes?.length, attendu, `${description} : ${JSON.stringify(r)}`);
  }
  const depot = { qui: "proprietaire", sql: objet("recues/2-efgh.pdf") };
  const [, lu] = await scenario([depot, { qui: "lucas", sql: `select name from storage.objects where name like '%/recues/%'` }]);
  assert.deepEqual(lu.lignes, []);
});
