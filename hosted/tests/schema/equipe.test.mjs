// The team's rules kept by the server: invitations and codes by admins only, memberships changed by
// admins only, the general room, chat attachments, messages edited by their author, and the wiki's
// image links and author columns.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, litteral, PELVARIN, ATELIER, UTILISATEURS } from "./base-essai.mjs";

const { camille, lucas, hugo } = UTILISATEURS;
const GENERAL = "5a100000-0000-4000-8000-000000000001";
const refuse = (r, description, code = "42501") => assert.equal(r.code, code, `${description} : ${JSON.stringify(r)}`);

// The five kinds of caller of an admin's action on Pelvarin: only its admin may.
const APPELANTS = [
  ["anonymous", "anon"],
  ["signed in, of no firm", "hugo"],
  ["a member", "lucas"],
  ["a member with every module", "nora"],
  ["an admin of another firm", "ines"],
];

test("inviter and creer_code are refused to every caller but an admin of the firm", async () => {
  const appels = [
    `public.inviter('${PELVARIN}', 'zoe@exemple.test', 'membre')`,
    `public.inviter('${PELVARIN}', 'zoe@exemple.test', 'admin')`,
    `public.creer_code('${PELVARIN}', 'membre', 7, 1)`,
  ];
  for (const appel of appels) {
    for (const [description, qui] of APPELANTS) {
      const [r, traces] = await scenario([
        { qui, sql: `select ${appel} as reponse` },
        {
          qui: "proprietaire",
          sql:
            `select (select count(*) from public.invitations)::int + (select count(*) from public.codes_entreprise where ` +
            `entreprise_id = '${PELVARIN}')::int as n`,
        },
      ]);
      refuse(r, `${description} : ${appel}`);
      assert.equal(traces.lignes[0].n, 1, `${description} leaves no row (the seed's one code only)`);
    }
  }
});

test("inviter keeps an invitation, for an address with an account as for an unknown one, and adds nobody", async () => {
  const cas = [
    ["an address with an account", " Hugo@Exemple.test ", "invitation", [{ email: "hugo@exemple.test", role: "membre" }], []],
    ["an unknown address", "zoe@exemple.test", "invitation", [{ email: "zoe@exemple.test", role: "membre" }], []],
  ];
  for (const [description, adresse, reponse, invitations, membres] of cas) {
    const [r, inv, m] = await scenario([
      { qui: "camille", sql: `select public.inviter('${PELVARIN}', ${litteral(adresse)}, 'membre') as reponse` },
      { qui: "camille", sql: `select email, role from public.invitations` },
      { qui: "camille", sql: `select role from public.membres where user_id = '${hugo}'` },
    ]);
    assert.equal(r.lignes?.[0].reponse, reponse, `${description} : ${JSON.stringify(r)}`);
    assert.deepEqual(inv.lignes, invitations, description);
    assert.deepEqual(m.lignes, membres, description);
  }
  const erreurs = [
    ["a member already there", "lucas@pelvarin.test", "membre", "Cette personne fait déjà partie de l'équipe."],
    ["no at sign", "zoe.exemple.test", "membre", "Cette adresse e-mail n'est pas valable."],
    ["no dot after the at sign", "zoe@exemple", "membre", "Cette adresse e-mail n'est pas valable."],
    ["an unknown role", "zoe@exemple.test", "patron", "Rôle inconnu : admin ou membre."],
  ];
  for (const [description, adresse, role, message] of erreurs) {
    const [r] = await scenario([
      { qui: "camille", sql: `select public.inviter('${PELVARIN}', ${litteral(adresse)}, ${litteral(role)}) as reponse` },
    ]);
    assert.match(r.erreur ?? "", new RegExp(message.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")), description);
  }
});

test("an invitation becomes a membership when an account with its address is confirmed, not before", async () => {
  const compte = "a4000000-0000-4000-8000-000000000001";
  const [, , avant, , apres, invitations] = await scenario([
    { qui: "camille", sql: `select public.inviter('${PELVARIN}', 'Zoe@Exemple.test', 'admin')` },
    {
      qui: "proprietaire",
      sql: `insert into auth.users (id, email, email_confirmed_at) values ('${compte}', 'zoe@exemple.test', null) returning id`,
    },
    { qui: "proprietaire", sql: `select role from public.membres where user_id = '${compte}'` },
    { qui: "proprietaire", sql: `update auth.users set email_confirmed_at = now() where id = '${compte}' returning id` },
    { qui: "proprietaire", sql: `select entreprise_id::text, role, droits from public.membres where user_id = '${compte}'` },
    { qui: "proprietaire", sql: `select count(*)::int as n from public.invitations` },
  ]);
  assert.deepEqual(avant.lignes, [], "an unconfirmed address opens nothing");
  assert.deepEqual(apres.lignes, [{ entreprise_id: PELVARIN, role: "admin", droits: null }]);
  assert.equal(invitations.lignes[0].n, 0);
});

test("invitations are read and cancelled by the admins of their firm only", async () => {
  const inviter = { qui: "camille", sql: `select public.inviter('${PELVARIN}', 'zoe@exemple.test', 'membre')` };
  const cas = [
    ["camille", 1],
    ["lucas", 0],
    ["nora", 0],
    ["ines", 0],
    ["hugo", 0],
  ];
  for (const [qui, attendu] of cas) {
    const [, lecture, suppression] = await scenario([
      inviter,
      { qui, sql: "select email from public.invitations" },
      { qui, sql: "delete from public.invitations returning email" },
    ]);
    assert.equal(lecture.lignes.length, attendu, `${qui} reads`);
    assert.equal(suppression.lignes.length, attendu, `${qui} cancels`);
  }
  const [, ajout] = await scenario([
    inviter,
    { qui: "camille", sql: `insert into public.invitations (entreprise_id, email) values ('${PELVARIN}', 'x@y.fr') returning id` },
  ]);
  refuse(ajout, "rows are made by inviter only");
});

test("a membership is changed by an admin of its firm only: nobody changes his own rights", async () => {
  const cas = [
    [
      "a member gives himself every module",
      "lucas",
      `update public.membres set droits = null where user_id = '${lucas}' returning user_id`,
      0,
    ],
    ["a member makes himself admin", "lucas", `update public.membres set role = 'admin' where user_id = '${lucas}' returning user_id`, 0],
    [
      "a member with every module changes another",
      "nora",
      `update public.membres set droits = '{}' where user_id = '${lucas}' returning user_id`,
      0,
    ],
    ["an admin of another firm", "ines", `update public.membres set droits = '{}' where user_id = '${lucas}' returning user_id`, 0],
    ["a member removes another", "nora", `delete from public.membres where user_id = '${lucas}' returning user_id`, 0],
    [
      "the admin narrows a member",
      "camille",
      `update public.membres set droits = '{planning}' where user_id = '${lucas}' returning user_id`,
      1,
    ],
  ];
  for (const [description, qui, sql, attendu] of cas) {
    const [r, apres] = await scenario([
      { qui, sql },
      {
        qui: "proprietaire",
        sql:
          `select count(*)::int as n from public.membres where user_id = '${lucas}' and role = 'membre' and droits = ` +
          `'{planning,taches,chat}'`,
      },
    ]);
    assert.equal((r.lignes ?? []).length, attendu, `${description} : ${JSON.stringify(r)}`);
    assert.equal(apres.lignes[0].n, 1 - attendu, description);
  }
  const [deplacement] = await scenario([
    { qui: "camille", sql: `update public.membres set entreprise_id = '${ATELIER}' where user_id = '${lucas}' returning user_id` },
  ]);
  refuse(deplacement, "a membership never moves to another firm");
});

test("the general room is never deleted nor renamed; other rooms are", async () => {
  const salon = {
    qui: "proprietaire",
    sql:
      `insert into public.chat_salons (id, entreprise_id, nom) values ('5a100000-0000-4000-8000-0000000000aa', ` +
      `'${PELVARIN}', 'boutique') returning id`,
  };
  const cas = [
    [
      "deleting the general room",
      [],
      `delete from public.chat_salons where id = '${GENERAL}' returning id`,
      "Le salon « général » ne se supprime pas.",
    ],
    [
      "renaming the general room",
      [],
      `update public.chat_salons set nom = 'annonces' where id = '${GENERAL}' returning id`,
      "Le salon « général » garde son nom.",
    ],
    [
      "a general room in capitals without accents",
      [{ qui: "proprietaire", sql: `update public.chat_salons set nom = 'GENERAL' where id = '${GENERAL}' returning id` }],
      `delete from public.chat_salons where id = '${GENERAL}' returning id`,
      "Le salon « général » ne se supprime pas.",
    ],
  ];
  for (const [description, avant, sql, message] of cas) {
    const r = (await scenario([...avant, { qui: "camille", sql }])).at(-1);
    assert.equal(r.erreur, message, description);
  }
  const [, description, suppression, messages] = await scenario([
    salon,
    { qui: "camille", sql: `update public.chat_salons set description = 'Ventes du jour' where id = '${GENERAL}' returning nom` },
    { qui: "lucas", sql: `delete from public.chat_salons where nom = 'boutique' returning nom` },
    { qui: "proprietaire", sql: `select count(*)::int as n from public.chat_messages where salon_id = '${GENERAL}'` },
  ]);
  assert.deepEqual(description.lignes, [{ nom: "Général" }], "its description changes");
  assert.deepEqual(suppression.lignes, [{ nom: "boutique" }]);
  assert.equal(messages.lignes[0].n, 2);
  const [firme] = await scenario([{ qui: "proprietaire", sql: `delete from public.entreprises where id = '${ATELIER}' returning nom` }]);
  assert.ok(!firme.erreur, `a firm is deleted with its general room : ${firme.erreur}`);
});

test("attachments are files of the room folder of at most 50 MB, with a name and a type", async () => {
  const dossier = `${PELVARIN}/chat/${GENERAL}/`;
  const piece = (chemin, taille) => JSON.stringify([{ nom: "f.pdf", chemin, type: "application/pdf", taille }]);
  const cas = [
    ["exactly 50 MB", piece(`${dossier}1-abcdef.pdf`, 52428800), null],
    ["one byte over 50 MB", piece(`${dossier}1-abcdef.pdf`, 52428801), "Une pièce jointe fait 50 Mo au plus."],
    ["a size that is not a number", piece(`${dossier}1-abcdef.pdf`, "12"), "Une pièce jointe fait 50 Mo au plus."],
    [
      "a file of another room",
      piece(`${PELVARIN}/chat/5a100000-0000-4000-8000-0000000000bb/1.pdf`, 10),
      "Une pièce jointe doit être rangée dans le dossier du salon.",
    ],
    [
      "a file of another firm",
      piece(`${ATELIER}/chat/${GENERAL}/1.pdf`, 10),
      "Une pièce jointe doit être rangée dans le dossier du salon.",
    ],
    [
      "a path climbing out of the folder",
      piece(`${dossier}../../compta/f.pdf`, 10),
      "Une pièce jointe doit être rangée dans le dossier du salon.",
    ],
    ["not a list", '{"nom": "f"}', "Les pièces jointes sont une liste."],
    [
      "without a name",
      JSON.stringify([{ chemin: `${dossier}1.pdf`, type: "application/pdf", taille: 10 }]),
      "Une pièce jointe a un nom de 255 caractères au plus.",
    ],
    [
      "a blank name",
      JSON.stringify([{ nom: " ", chemin: `${dossier}1.pdf`, type: "application/pdf", taille: 10 }]),
      "Une pièce jointe a un nom de 255 caractères au plus.",
    ],
    [
      "a name that is not text",
      JSON.stringify([{ nom: 12, chemin: `${dossier}1.pdf`, type: "application/pdf", taille: 10 }]),
      "Une pièce jointe a un nom de 255 caractères au plus.",
    ],
    [
      "a name of 256 characters",
      JSON.stringify([{ nom: "a".repeat(256), chemin: `${dossier}1.pdf`, type: "application/pdf", taille: 10 }]),
      "Une pièce jointe a un nom de 255 caractères au plus.",
    ],
    [
      "without a size",
      JSON.stringify([{ nom: "f.pdf", chemin: `${dossier}1.pdf`, type: "application/pdf" }]),
      "Une pièce jointe fait 50 Mo au plus.",
    ],
    [
      "without a file",
      JSON.stringify([{ nom: "f.pdf", type: "application/pdf", taille: 10 }]),
      "Une pièce jointe doit être rangée dans le dossier du salon.",
    ],
    [
      "without a type",
      JSON.stringify([{ nom: "f.pdf", chemin: `${dossier}1.pdf`, taille: 10 }]),
      "Une pièce jointe dit son type de fichier.",
    ],
    [
      "a type that is not text",
      JSON.stringify([{ nom: "f.pdf", chemin: `${dossier}1.pdf`, type: ["image/png"], taille: 10 }]),
      "Une pièce jointe dit son type de fichier.",
    ],
    ["an unknown type, empty", JSON.stringify([{ nom: "f", chemin: `${dossier}1.bin`, type: "", taille: 10 }]), null],
  ];
  for (const [description, pieces, message] of cas) {
    const [r] = await scenario([
      {
        qui: "lucas",
        sql:
          `insert into public.chat_messages (entreprise_id, salon_id, texte, pieces) values ('${PELVARIN}', ` +
          `'${GENERAL}', 'pj', ${litteral(pieces)}::jsonb) returning auteur::text`,
      },
    ]);
    if (message) assert.equal(r.erreur, message, description);
    else assert.deepEqual(r.lignes, [{ auteur: lucas }], `${description} : ${r.erreur}`);
  }
});

test("a message is edited by its author only; an admin may delete it", async () => {
  const cible = `select id from public.chat_messages where auteur = '${lucas}'`;
  const cas = [
    [
      "its author edits the text",
      "lucas",
      `update public.chat_messages set texte = 'corrigé', modifie_le = now() where id in (${cible}) returning texte`,
      1,
    ],
    ["an admin does not edit it", "camille", `update public.chat_messages set texte = 'corrigé' where id in (${cible}) returning texte`, 0],
    [
      "another member does not edit it",
      "nora",
      `update public.chat_messages set texte = 'corrigé' where id in (${cible}) returning texte`,
      0,
    ],
    ["an admin deletes it", "camille", `delete from public.chat_messages where id in (${cible}) returning id`, 1],
    ["another member does not delete it", "nora", `delete from public.chat_messages where id in (${cible}) returning id`, 0],
  ];
  for (const [description, qui, sql, attendu] of cas) {
    const [r] = await scenario([{ qui, sql }]);
    assert.equal((r.lignes ?? []).length, attendu, `${description} : ${JSON.stringify(r)}`);
  }
  const [auteur] = await scenario([
    { qui: "lucas", sql: `update public.chat_messages set auteur = '${camille}' where id in (${cible}) returning id` },
  ]);
  refuse(auteur, "the author never changes");
});

test("wiki image blocks link to a web address or to the firm wiki folder only", async () => {
  const bloc = (url) =>
    JSON.stringify([
      { id: "b0", type: "texte", texte: "" },
      { id: "b1", type: "image", texte: "", url },
    ]);
  const cas = [
    ["an https link", "https://exemple.test/photo.png", true],
    ["an http link in capitals", "HTTP://exemple.test/photo.png", true],
    ["no link yet", "", true],
    ["a file of the wiki folder", `${PELVARIN}/pages/p1/1700000000000-photo.png`, true],
    ["a javascript: address", "javascript:alert(1)", false],
    ["a data: address", "data:text/html,<script>alert(1)</script>", false],
    ["a file of another firm", `${ATELIER}/pages/p1/photo.png`, false],
    ["a path climbing out of the folder", `${PELVARIN}/pages/../compta/facture.pdf`, false],
    ["a link that is not a text", 12, false],
  ];
  for (const [description, url, accepte] of cas) {
    for (const sql of [
      `insert into public.pages (entreprise_id, titre, contenu) values ('${PELVARIN}', 'Essai', ` +
        `${litteral(bloc(url))}::jsonb) returning titre`,
      `update public.pages set contenu = ${litteral(bloc(url))}::jsonb where entreprise_id = '${PELVARIN}' returning titre`,
    ]) {
      const [r] = await scenario([{ qui: "nora", sql }]);
      if (accepte) assert.equal(r.lignes?.length, 1, `${description} : ${r.erreur}`);
      else assert.equal(r.erreur, "Colle un lien qui commence par https://", description);
    }
  }
});

test("a wiki page keeps its last editor and its source as the server sets them", async () => {
  const [ajout, , lecture] = await scenario([
    {
      qui: "nora",
      sql:
        `insert into public.pages (entreprise_id, titre, source, maj_par, cree_par) values ('${PELVARIN}', 'Essai', ` +
        `'notion', '${camille}', '${camille}') returning id`,
    },
    { qui: "proprietaire", sql: `update public.pages set source = 'notion' where titre = 'Essai' returning id` },
    {
      qui: "camille",
      sql:
        `update public.pages set titre = 'Essai 2', source = '', maj_par = '${lucas}' where titre = 'Essai' returning ` +
        `source, maj_par::text, cree_par::text`,
    },
  ]);
  assert.ok(!ajout.erreur, ajout.erreur);
  assert.deepEqual(lecture.lignes, [{ source: "notion", maj_par: camille, cree_par: UTILISATEURS.nora }]);
});

test("the chat and wiki folders of the bucket follow the modules of the same name", async () => {
  const objet = (nom) => `insert into storage.objects (bucket_id, name) values ('ostrel', '${nom}') returning name`;
  const cas = [
    ["a member with the chat files in the chat folder", "lucas", objet(`${PELVARIN}/chat/${GENERAL}/1-abcdef.pdf`), 1],
    ["a member without the wiki files no wiki image", "lucas", objet(`${PELVARIN}/pages/p1/1-photo.png`), "refus"],
    ["a member with the wiki files a wiki image", "nora", objet(`${PELVARIN}/pages/p1/1-photo.png`), 1],
    ["the wiki folder takes pictures only", "nora", objet(`${PELVARIN}/pages/p1/1-page.html`), "refus"],
    ["another firm files nothing in the chat folder", "ines", objet(`${PELVARIN}/chat/${GENERAL}/1.pdf`), "refus"],
  ];
  for (const [description, qui, sql, attendu] of cas) {
    const [r] = await scenario([{ qui, sql }]);
    if (attendu === "refus") refuse(r, description);
    else assert.equal(r.lignes?.length, attendu, `${description} : ${r.erreur}`);
  }
  const depot = { qui: "proprietaire", sql: objet(`${PELVARIN}/pages/p1/1-photo.png`) };
  const lectures = [
    ["lucas", 0],
    ["nora", 1],
    ["ines", 0],
  ];
  for (const [qui, attendu] of lectures) {
    const [, r] = await scenario([depot, { qui, sql: `select name from storage.objects where name like '%/pages/%'` }]);
    assert.equal(r.lignes.length, attendu, `${qui} reads the wiki folder`);
  }
});
