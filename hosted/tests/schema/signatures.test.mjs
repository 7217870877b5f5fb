// Signature requests as the server keeps them: read by the signatures module of their firm, never
// created nor advanced by a member, cancelled only while waiting for the signer, deleted only when
// not signed and once their stored files are gone; the files of the signatures folder are the
// service's to write, and a member removes them exactly when the request could be deleted.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, litteral, PELVARIN, ATELIER } from "./base-essai.mjs";

const DEMANDE = "51900000-0000-4000-8000-000000000001";
const AUTRE = "51900000-0000-4000-8000-000000000002";
const CHEMIN = `${PELVARIN}/signatures/${DEMANDE}/devis.pdf`;

const demande = (statut, { id = DEMANDE, entreprise = PELVARIN, fichier = CHEMIN, facture = null } = {}) => ({
  qui: "proprietaire",
  sql: `insert into public.signatures (id, entreprise_id, titre, type_document, statut, fichier, facture_id, envoye_le, expire_le)
    values ('${id}', '${entreprise}', 'Devis D-2026-001', 'devis', '${statut}', ${fichier ? litteral(fichier) : "null"},
            ${facture ? `'${facture}'` : "null"}, now(), now() + interval '30 days') returning 1`,
});
const objet = (nom) => `insert into storage.objects (bucket_id, name) values ('ostrel', ${litteral(nom)}) returning name`;
const depot = (nom = CHEMIN) => ({ qui: "proprietaire", sql: objet(nom) });
const lire = (qui) => ({ qui, sql: `select id from public.signatures` });
const statut = { qui: "proprietaire", sql: `select statut from public.signatures where id = '${DEMANDE}'` };
const fichiers = { qui: "proprietaire", sql: `select name from storage.objects where bucket_id = 'ostrel' and name like '%/signatures/%'` };
const retirerFichiers = (qui) => ({
  qui,
  sql: `delete from storage.objects where bucket_id = 'ostrel' and name like '%/signatures/${DEMANDE}/%' returning name`,
});
const supprimer = (qui) => ({ qui, sql: `delete from public.signatures where id = '${DEMANDE}' returning 1` });

test("the requests of a firm are read by its members with the signatures module only", async () => {
  const cas = [
    ["a member with every module", "nora", 1],
    ["the admin", "camille", 1],
    ["a member without the signatures module", "lucas", 0],
    ["the admin of another firm", "ines", 0],
    ["an anonymous caller", "anon", 0],
  ];
  for (const [description, qui, attendu] of cas) {
    const r = (await scenario([demande("envoye"), lire(qui)])).at(-1);
    assert.equal(r.lignes?.length ?? 0, attendu, `${description} : ${JSON.stringify(r)}`);
  }
});

test("a member creates no request and changes nothing of one but its cancellation while it waits", async () => {
  const [cree] = await scenario([
    { qui: "camille", sql: `insert into public.signatures (entreprise_id, titre) values ('${PELVARIN}', 'Contrat') returning 1` },
  ]);
  assert.match(cree.erreur ?? "", /permission denied/, "a request is the service's to create");
  const cas = [
    ["a sent request is cancelled", "envoye", "annule", "nora", null],
    ["an opened request is cancelled", "vu", "annule", "camille", null],
    ["a signed request is not cancelled", "signe", "annule", "camille", /Seule une demande en attente/],
    ["a refused request is not cancelled", "refuse", "annule", "camille", /Seule une demande en attente/],
    ["a member does not sign for the client", "vu", "signe", "camille", /Seule une demande en attente/],
    ["a cancelled request does not come back", "annule", "envoye", "camille", /Seule une demande en attente/],
  ];
  for (const [description, avant, apres, qui, refus] of cas) {
    const [, r, lu] = await scenario([
      demande(avant),
      { qui, sql: `update public.signatures set statut = '${apres}' where id = '${DEMANDE}' returning statut` },
      statut,
    ]);
    if (refus) {
      assert.match(r.erreur ?? "", refus, description);
      assert.deepEqual(lu.lignes, [{ statut: avant }], description);
    } else {
      assert.ok(!r.erreur, `${description} : ${r.erreur}`);
      assert.deepEqual(lu.lignes, [{ statut: apres }], description);
    }
  }
  const champs = [
    ["titre", `'Autre titre'`],
    ["signe_le", "now()"],
    ["empreinte_verifiee", "true"],
    ["journal", `'[]'`],
  ];
  for (const [colonne, valeur] of champs) {
    const [, r] = await scenario([
      demande("envoye"),
      { qui: "camille", sql: `update public.signatures set ${colonne} = ${valeur} returning 1` },
    ]);
    assert.match(r.erreur ?? "", /permission denied/, `${colonne} is the service's`);
  }
  const [, ailleurs] = await scenario([
    demande("envoye"),
    { qui: "lucas", sql: `update public.signatures set statut = 'annule' returning 1` },
  ]);
  assert.deepEqual(ailleurs.lignes, [], "without the module, nothing is cancelled");
});

test("a request goes once its files are gone; a signed one and its files stay", async () => {
  const cas = [
    ["a draft without a file", [demande("brouillon", { fichier: null }), supprimer("nora")], "supprime"],
    ["a refused request whose file is still stored", [demande("refuse"), depot(), supprimer("nora")], /encore stocké/],
    [
      "a refused request once its files are removed",
      [demande("refuse"), depot(), depot(`${PELVARIN}/signatures/${DEMANDE}/signe.pdf`), retirerFichiers("nora"), supprimer("nora")],
      "supprime",
    ],
    ["a signed request", [demande("signe", { fichier: null }), supprimer("camille")], /signée ne se supprime pas/],
    ["a member without the signatures module", [demande("envoye", { fichier: null }), supprimer("lucas")], "rien"],
    ["the admin of another firm", [demande("envoye", { fichier: null }), supprimer("ines")], "rien"],
  ];
  for (const [description, etapes, attendu] of cas) {
    const r = await scenario([...etapes, statut]);
    const [suppression, lu] = r.slice(-2);
    if (attendu === "supprime") {
      assert.ok(!suppression.erreur, `${description} : ${suppression.erreur}`);
      assert.deepEqual(lu.lignes, [], `${description} : the row stays`);
    } else if (attendu === "rien") {
      assert.deepEqual(suppression.lignes, [], description);
      assert.equal(lu.lignes.length, 1, description);
    } else {
      assert.match(suppression.erreur ?? "", attendu, description);
      assert.equal(lu.lignes.length, 1, description);
    }
  }
});

test("the files of the signatures folder: written by the service only, removed exactly when their request could be", async () => {
  const ecrire = (qui, nom = CHEMIN) => ({ qui, sql: objet(nom) });
  for (const qui of ["camille", "nora"]) {
    const [r] = await scenario([ecrire(qui)]);
    assert.equal(r.code, "42501", `${qui} files nothing in the signatures folder : ${JSON.stringify(r)}`);
    const [, , deplace] = await scenario([
      depot(`${PELVARIN}/notes/a.pdf`),
      demande("refuse"),
      { qui, sql: `update storage.objects set name = ${litteral(CHEMIN)} where name = '${PELVARIN}/notes/a.pdf' returning name` },
    ]);
    assert.equal(deplace.code, "42501", `${qui} moves nothing into it : ${JSON.stringify(deplace)}`);
  }
  const cas = [
    ["the file of a refused request", "refuse", "nora", 1],
    ["the file of a cancelled request", "annule", "camille", 1],
    ["the file of a signed request", "signe", "camille", 0],
    ["by a member without the signatures module", "refuse", "lucas", 0],
    ["by the admin of another firm", "refuse", "ines", 0],
  ];
  for (const [description, etat, qui, attendu] of cas) {
    const [, , retire, restants] = await scenario([demande(etat), depot(), retirerFichiers(qui), fichiers]);
    assert.ok(!retire.erreur, `${description} : ${retire.erreur}`);
    assert.equal(retire.lignes.length, attendu, description);
    assert.equal(restants.lignes.length, 1 - attendu, description);
  }
  const orphelin = `${PELVARIN}/signatures/${AUTRE}/devis.pdf`;
  const [, seul] = await scenario([
    depot(orphelin),
    { qui: "nora", sql: `delete from storage.objects where name = ${litteral(orphelin)} returning name` },
  ]);
  assert.deepEqual(seul.lignes, [{ name: orphelin }], "a file left without its request is removed");
  const lecture = (qui) => ({ qui, sql: `select name from storage.objects where name like '%/signatures/%'` });
  const [, , nora, lucas] = await scenario([demande("signe"), depot(), lecture("nora"), lecture("lucas")]);
  assert.deepEqual([nora.lignes.length, lucas.lignes.length], [1, 0], "the folder is read with the module");
});

test("a request keeps its file in its own folder and its quote in its own firm", async () => {
  const facture = (id, entreprise) => ({
    qui: "proprietaire",
    sql: `insert into public.factures (id, entreprise_id, type) values ('${id}', '${entreprise}', 'devis') returning 1`,
  });
  const ICI = "51910000-0000-4000-8000-000000000001";
  const AILLEURS = "51910000-0000-4000-8000-000000000002";
  const cas = [
    ["a file of its folder", { fichier: CHEMIN }, null],
    ["a file of another request", { fichier: `${PELVARIN}/signatures/${AUTRE}/devis.pdf` }, /signatures_fichier_dans_son_dossier/],
    ["a file of another firm", { fichier: `${ATELIER}/signatures/${DEMANDE}/devis.pdf` }, /signatures_fichier_dans_son_dossier/],
    ["a quote of its firm", { facture: ICI }, null],
    ["a quote of another firm", { facture: AILLEURS }, /foreign key/],
  ];
  for (const [description, champs, refus] of cas) {
    const r = (await scenario([facture(ICI, PELVARIN), facture(AILLEURS, ATELIER), demande("envoye", champs)])).at(-1);
    if (refus) assert.match(r.erreur ?? "", refus, description);
    else assert.ok(!r.erreur, `${description} : ${r.erreur}`);
  }
  const [, , , efface] = await scenario([
    facture(ICI, PELVARIN),
    demande("envoye", { facture: ICI }),
    { qui: "proprietaire", sql: `delete from public.factures where id = '${ICI}' returning 1` },
    { qui: "proprietaire", sql: `select facture_id, entreprise_id::text from public.signatures where id = '${DEMANDE}'` },
  ]);
  assert.deepEqual(efface.lignes, [{ facture_id: null, entreprise_id: PELVARIN }], "a deleted quote only clears the reference");
});
