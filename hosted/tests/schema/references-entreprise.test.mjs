// References between firm tables stay inside the firm: a row of another firm is refused exactly like
// an id that exists nowhere, and assignees are members of the row's firm.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, PELVARIN, ATELIER, UTILISATEURS } from "./base-essai.mjs";

const { lucas, ines, hugo } = UTILISATEURS;
const NULLE_PART = "0bad0000-0000-4000-8000-000000000000";

// Rows of both firms with known ids, beside the seed's contacts, posts and codes.
const ICI = (n) => `a9${n}00000-0000-4000-8000-000000000001`;
const AILLEURS = (n) => `a9${n}00000-0000-4000-8000-000000000002`;
const FIXTURES = [
  `insert into public.pages (id, entreprise_id, titre) values ('${ICI(0)}', '${PELVARIN}', 'Ici'), ` +
    `('${AILLEURS(0)}', '${ATELIER}', 'Ailleurs') returning 1`,
  `insert into public.chat_messages (id, entreprise_id, salon_id, texte) values
     ('${ICI(1)}', '${PELVARIN}', '5a100000-0000-4000-8000-000000000001', 'Ici'),
     ('${AILLEURS(1)}', '${ATELIER}', '5a200000-0000-4000-8000-000000000001', 'Ailleurs') returning 1`,
  `insert into public.produits (id, entreprise_id, nom) values ('${ICI(2)}', '${PELVARIN}', 'Ici'), ` +
    `('${AILLEURS(2)}', '${ATELIER}', 'Ailleurs') returning 1`,
  `insert into public.factures (id, entreprise_id, type) values ('${ICI(3)}', '${PELVARIN}', 'facture'), ` +
    `('${AILLEURS(3)}', '${ATELIER}', 'facture') returning 1`,
].map((sql) => ({ qui: "proprietaire", sql }));

const CONTACTS = ["f1000000-0000-4000-8000-000000000002", "f2000000-0000-4000-8000-000000000001"];
const POSTS = ["b1000000-0000-4000-8000-000000000001", "b2000000-0000-4000-8000-000000000001"];
const CODES = ["c1000000-0000-4000-8000-000000000001", "c2000000-0000-4000-8000-000000000001"];

// Each case: the reference, the caller, the statement with $ref, and an id of the caller's firm and
// one of the other firm.
const CAS = [
  [
    "evenements.contact_id",
    "nora",
    `insert into public.evenements (entreprise_id, titre, debut, contact_id) values ('${PELVARIN}', 'Visite', now(), $ref)`,
    CONTACTS,
  ],
  [
    "evenements.post_id",
    "nora",
    `insert into public.evenements (entreprise_id, titre, debut, post_id) values ('${PELVARIN}', 'Tournage', now(), $ref)`,
    POSTS,
  ],
  [
    "documents.contact_id",
    "nora",
    `insert into public.documents (entreprise_id, nom, contact_id) values ('${PELVARIN}', 'Devis', $ref)`,
    CONTACTS,
  ],
  [
    "produits.fournisseur_id",
    "nora",
    `insert into public.produits (entreprise_id, nom, fournisseur_id) values ('${PELVARIN}', 'Huile', $ref)`,
    CONTACTS,
  ],
  [
    "demandes_posts.post_id",
    "nora",
    `insert into public.demandes_posts (entreprise_id, idee, post_id) values ('${PELVARIN}', 'Refaire', $ref)`,
    POSTS,
  ],
  [
    "chat_messages.reponse_a",
    "nora",
    `insert into public.chat_messages (entreprise_id, salon_id, texte, reponse_a) values ('${PELVARIN}', ` +
      `'5a100000-0000-4000-8000-000000000001', 'Oui', $ref)`,
    [ICI(1), AILLEURS(1)],
  ],
  [
    "pages.parent_id",
    "nora",
    `insert into public.pages (entreprise_id, titre, parent_id) values ('${PELVARIN}', 'Sous-page', $ref)`,
    [ICI(0), AILLEURS(0)],
  ],
  [
    "contact_notes.contact_id",
    "nora",
    `insert into public.contact_notes (entreprise_id, contact_id, texte) values ('${PELVARIN}', $ref, 'Rappeler')`,
    CONTACTS,
  ],
  [
    "produit_variantes.produit_id",
    "nora",
    `insert into public.produit_variantes (entreprise_id, produit_id, nom) values ('${PELVARIN}', $ref, 'Grand')`,
    [ICI(2), AILLEURS(2)],
  ],
  [
    "mouvements_stock.produit_id",
    "nora",
    `insert into public.mouvements_stock (entreprise_id, produit_id, quantite) values ('${PELVARIN}', $ref, 3)`,
    [ICI(2), AILLEURS(2)],
  ],
  [
    "factures.contact_id",
    "nora",
    `insert into public.factures (entreprise_id, type, contact_id) values ('${PELVARIN}', 'devis', $ref)`,
    CONTACTS,
  ],
  [
    "factures.liee_a",
    "nora",
    `insert into public.factures (entreprise_id, type, liee_a) values ('${PELVARIN}', 'avoir', $ref)`,
    [ICI(3), AILLEURS(3)],
  ],
  [
    "demandes_adhesion.code_id",
    "proprietaire",
    `insert into public.demandes_adhesion (user_id, entreprise_id, code_id) values ('${hugo}', '${PELVARIN}', $ref)`,
    CODES,
  ],
  [
    "an event moved onto another firm's contact",
    "nora",
    `update public.evenements set contact_id = $ref where entreprise_id = '${PELVARIN}'`,
    CONTACTS,
  ],
  [
    "taches.assigne",
    "nora",
    `insert into public.taches (entreprise_id, titre, assigne) values ('${PELVARIN}', 'Emballer', $ref)`,
    [lucas, ines],
  ],
  [
    "posts.assigne",
    "nora",
    `insert into public.posts (entreprise_id, titre, assigne) values ('${PELVARIN}', 'Vitrine', $ref)`,
    [lucas, ines],
  ],
  [
    "evenements.assigne",
    "nora",
    `insert into public.evenements (entreprise_id, titre, debut, assigne) values ('${PELVARIN}', 'Salon', now(), $ref)`,
    [lucas, ines],
  ],
  [
    "a task handed to someone outside the firm",
    "nora",
    `update public.taches set assigne = $ref where entreprise_id = '${PELVARIN}'`,
    [lucas, ines],
  ],
];

test("a reference into another firm is refused like an id that exists nowhere; one inside the firm is kept", async () => {
  for (const [reference, qui, modele, [ici, ailleurs]] of CAS) {
    const avec = (id) => ({ qui, sql: `${modele.replace("$ref", `'${id}'`)} returning 1` });
    const [dansLaFirme, autreFirme, nullePart] = (await scenario([...FIXTURES, avec(ici), avec(ailleurs), avec(NULLE_PART)])).slice(
      FIXTURES.length,
    );
    assert.ok(!dansLaFirme.erreur, `${reference}, inside the firm : ${dansLaFirme.erreur}`);
    assert.ok(dansLaFirme.lignes.length > 0, `${reference}, inside the firm : nothing written`);
    assert.ok(nullePart.erreur, `${reference}, an id of nothing : accepted`);
    assert.deepEqual(autreFirme, nullePart, `${reference} : another firm's row and an id of nothing differ`);
  }
});

test("removing what a row points at clears only the reference", async () => {
  const [evenement, page, tache] = (
    await scenario([
      ...FIXTURES,
      {
        qui: "proprietaire",
        sql:
          `insert into public.evenements (id, entreprise_id, titre, debut, contact_id, assigne) values ('${ICI(4)}', ` +
          `'${PELVARIN}', 'Visite', now(), '${CONTACTS[0]}', '${lucas}') returning 1`,
      },
      {
        qui: "proprietaire",
        sql:
          `insert into public.pages (id, entreprise_id, titre, parent_id) values ('${ICI(5)}', '${PELVARIN}', ` +
          `'Sous-page', '${ICI(0)}') returning 1`,
      },
      { qui: "camille", sql: `delete from public.contacts where id = '${CONTACTS[0]}' returning 1` },
      { qui: "camille", sql: `select public.retirer_membre('${PELVARIN}', '${lucas}')` },
      { qui: "camille", sql: `delete from public.pages where id = '${ICI(0)}' returning 1` },
      { qui: "proprietaire", sql: `select entreprise_id::text, contact_id, assigne from public.evenements where id = '${ICI(4)}'` },
      { qui: "proprietaire", sql: `select id from public.pages where id = '${ICI(5)}'` },
      { qui: "proprietaire", sql: `select count(*)::int as n from public.taches where assigne = '${lucas}'` },
    ])
  ).slice(-3);
  assert.deepEqual(evenement.lignes, [{ entreprise_id: PELVARIN, contact_id: null, assigne: null }]);
  assert.deepEqual(page.lignes, [], "a sub-page goes with its parent");
  assert.deepEqual(tache.lignes, [{ n: 0 }], "a member who leaves is unassigned from the firm's tasks");
});
