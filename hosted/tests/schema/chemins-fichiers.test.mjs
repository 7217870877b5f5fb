// The stored-file paths of documents, received invoices and posts stay inside the row's own firm and
// folder: a path into another firm's folders, or climbing out of its own, is never stored.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, litteral, PELVARIN, ATELIER } from "./base-essai.mjs";

const TABLES = [
  {
    table: "documents",
    colonne: "chemin",
    dossier: "documents",
    ajout: (v) => `insert into public.documents (entreprise_id, nom, chemin) values ('${PELVARIN}', 'kbis.pdf', ${v}) returning id`,
    changement: (v) => `update public.documents set chemin = ${v} where entreprise_id = '${PELVARIN}' returning id`,
    ligne:
      `insert into public.documents (entreprise_id, nom, chemin) values ('${PELVARIN}', 'kbis.pdf', ` +
      `'${PELVARIN}/documents/1-a.pdf') returning id`,
  },
  {
    table: "factures_recues",
    colonne: "fichier",
    dossier: "recues",
    ajout: (v) =>
      `insert into public.factures_recues (entreprise_id, fournisseur_nom, fichier) values ('${PELVARIN}', 'Bio Plus', ${v}) returning id`,
    changement: (v) => `update public.factures_recues set fichier = ${v} where entreprise_id = '${PELVARIN}' returning id`,
    ligne:
      `insert into public.factures_recues (entreprise_id, fournisseur_nom, fichier) values ('${PELVARIN}', 'Bio ` +
      `Plus', '${PELVARIN}/recues/1-a.pdf') returning id`,
  },
  {
    table: "posts",
    colonne: "images",
    dossier: "posts",
    ajout: (v) => `insert into public.posts (entreprise_id, titre, images) values ('${PELVARIN}', 'Essai', array[${v}]) returning id`,
    changement: (v) => `update public.posts set images = array[${v}] where entreprise_id = '${PELVARIN}' returning id`,
    ligne: `insert into public.posts (entreprise_id, titre, images) values ('${PELVARIN}', 'Essai', '{}') returning id`,
  },
];

const CHEMINS = (dossier) => [
  ["a file of its own folder", `${PELVARIN}/${dossier}/1718000000000-ab12.pdf`, true],
  ["a file of another firm", `${ATELIER}/${dossier}/1718000000000-ab12.pdf`, false],
  ["a file of another folder of the firm", `${PELVARIN}/compta/1718000000000-ab12.pdf`, false],
  ["a path climbing out of its folder", `${PELVARIN}/${dossier}/../../${ATELIER}/${dossier}/f.pdf`, false],
];

// The suite's kinds of caller, none of whom stores a path outside the firm's folder.
const APPELANTS = ["anon", "hugo", "lucas", "ines", "camille", "nora"];

for (const t of TABLES) {
  test(`${t.table}.${t.colonne} names a file of the row's own firm and folder, or nothing`, async () => {
    for (const [description, chemin, accepte] of CHEMINS(t.dossier)) {
      for (const qui of APPELANTS) {
        const [ajout] = await scenario([{ qui, sql: t.ajout(litteral(chemin)) }]);
        const [, changement, stocke] = await scenario([
          { qui: "proprietaire", sql: t.ligne },
          { qui, sql: t.changement(litteral(chemin)) },
          {
            qui: "proprietaire",
            sql:
              `select count(*)::int as n from public.${t.table} where ${litteral(chemin)} = ` +
              `any(${t.table === "posts" ? t.colonne : `array[${t.colonne}]`})`,
          },
        ]);
        if (accepte && (qui === "camille" || qui === "nora")) {
          assert.equal(ajout.lignes?.length, 1, `${description}, ${qui} adds : ${ajout.erreur}`);
          assert.ok(
            !changement.erreur || /permission denied/.test(changement.erreur),
            `${description}, ${qui} changes : ${changement.erreur}`,
          );
        } else if (!accepte) {
          assert.ok(!ajout.lignes?.length, `${description}, ${qui} adds`);
          assert.equal(stocke.lignes[0].n, 0, `${description}, ${qui} changes : ${JSON.stringify(changement)}`);
          if (qui === "nora") assert.equal(ajout.code, "23514", `${description} : ${JSON.stringify(ajout)}`);
        }
      }
    }
    const [vide] = await scenario([
      {
        qui: "nora",
        sql:
          t.table === "posts"
            ? `insert into public.posts (entreprise_id, titre, images) values ('${PELVARIN}', 'Essai', ` +
              `array['https://exemple.test/photo.png']) returning id`
            : t.ajout("null"),
      },
    ]);
    assert.equal(vide.lignes?.length, 1, `no file, or a remote address for a post : ${vide.erreur}`);
  });
}
