// Firm isolation and module rights on the firm-scoped tables, for every kind of caller: what each
// may read, add, change and delete among the rows of Pelvarin.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, litteral, PELVARIN, UTILISATEURS } from "./base-essai.mjs";

const CIBLE = "ee000000-0000-4000-8000-0000000000c1";
const SALON = "5a100000-0000-4000-8000-000000000001";

// lecture / ecriture: the modules that open the table (null: any member); ecriture null: written by
// the server only. ligne: a new row; patch: a change.
const TABLES = [
  { table: "posts", lecture: ["posts"], ecriture: ["posts"], ligne: { titre: "Essai" }, patch: { titre: "Changé" } },
  { table: "demandes_posts", lecture: ["posts"], ecriture: ["posts"], ligne: { idee: "Essai" }, patch: { statut: "annulee" } },
  {
    table: "contacts",
    lecture: ["contacts", "compta", "rdv", "caisse"],
    ecriture: ["contacts"],
    ligne: { nom: "Essai" },
    patch: { nom: "Changé" },
  },
  {
    table: "evenements",
    lecture: ["planning", "rdv"],
    ecriture: ["planning", "rdv"],
    ligne: { titre: "Essai", debut: "2026-12-20T10:00:00Z" },
    patch: { lieu: "Lyon" },
  },
  { table: "taches", lecture: ["taches"], ecriture: ["taches"], ligne: { titre: "Essai" }, patch: { statut: "fait" } },
  { table: "chat_salons", lecture: ["chat"], ecriture: ["chat"], ligne: { nom: "Essai" }, patch: { nom: "Changé" } },
  {
    table: "chat_messages",
    lecture: ["chat"],
    ecriture: ["chat"],
    ligne: { salon_id: SALON, texte: "Essai" },
    patch: { texte: "Changé" },
    auteur: "auteur",
  },
  { table: "pages", lecture: ["pages"], ecriture: ["pages"], ligne: { titre: "Essai" }, patch: { titre: "Changé" } },
  { table: "documents", lecture: ["documents"], ecriture: ["documents"], ligne: { nom: "Essai" }, patch: { nom: "Changé" } },
  {
    table: "produits",
    lecture: ["produits", "caisse", "compta", "rdv"],
    ecriture: ["produits"],
    ligne: { nom: "Essai" },
    patch: { prix_ht: 10 },
  },
  { table: "depenses", lecture: ["compta"], ecriture: ["compta"], ligne: { libelle: "Essai" }, patch: { montant_ttc: 12 } },
  { table: "ventes", lecture: ["compta", "caisse"], ecriture: null, ligne: { source: "caisse", libelle: "Essai" }, patch: { brut: 1 } },
  {
    table: "banque_mouvements",
    lecture: ["compta"],
    ecriture: null,
    ligne: { date: "2026-12-01T00:00:00Z", libelle: "Essai" },
    patch: { montant: 1 },
  },
  { table: "connexions", lecture: null, ecriture: null, ligne: { type: "stripe" }, patch: { etat: "connecte" } },
  { table: "journal", lecture: null, ecriture: "ajout seul", ligne: { action: "a essayé" }, patch: { cible: "changé" }, cle: "action" },
];

const DROITS_LUCAS = ["planning", "taches", "chat"];
const APPELANTS = {
  anon: "anonyme",
  camille: "admin de la firme",
  nora: "membre avec tous les modules",
  lucas: "membre aux modules limités",
  ines: "membre d'une autre firme",
};

function ouvert(qui, modules) {
  if (qui === "anon" || qui === "ines") return false;
  if (modules === null || qui !== "lucas") return true;
  return modules.some((m) => DROITS_LUCAS.includes(m));
}

const colonnes = (o) => Object.keys(o).join(", ");
const valeurs = (t, o) => `select ${colonnes(o)} from jsonb_populate_record(null::public.${t}, ${litteral(JSON.stringify(o))}::jsonb)`;

// The row each change targets, made beforehand by the owner (as written by the caller where the
// table keeps an author).
function preparer(t, qui) {
  const ligne = { ...t.ligne, entreprise_id: PELVARIN };
  if (t.cle === "action") ligne.action = "cible du essai";
  else ligne.id = CIBLE;
  if (t.auteur && UTILISATEURS[qui]) ligne[t.auteur] = UTILISATEURS[qui];
  return { qui: "proprietaire", sql: `insert into public.${t.table} (${colonnes(ligne)}) ${valeurs(t.table, ligne)} returning 1 as fait` };
}
const condition = (t) => (t.cle === "action" ? `action = 'cible du essai'` : `id = '${CIBLE}'`);
const nombre = (r) => (r.erreur ? 0 : r.lignes.length);
const refuse = (r) => r.erreur !== undefined && r.code === "42501";

for (const t of TABLES) {
  for (const [qui, role] of Object.entries(APPELANTS)) {
    const lit = ouvert(qui, t.lecture);
    const ajoute = t.ecriture !== null && (t.ecriture === "ajout seul" ? ouvert(qui, null) : ouvert(qui, t.ecriture));
    const change = t.ecriture !== null && t.ecriture !== "ajout seul" && ouvert(qui, t.ecriture);

    test(
      `${t.table}, ${role} : ${lit ? "lit" : "ne lit pas"}, ${ajoute ? "ajoute" : "n'ajoute pas"}, ` +
        `${change ? "change et supprime" : "ne change ni ne supprime"}`,
      async () => {
        const [lecture] = await scenario([{ qui, sql: `select id from public.${t.table} where entreprise_id = '${PELVARIN}'` }]);
        assert.equal(nombre(lecture) > 0, lit, JSON.stringify(lecture));
        if (!lit && lecture.erreur) assert.ok(refuse(lecture), lecture.erreur);

        const ligne = { ...t.ligne, entreprise_id: PELVARIN };
        const [ajout] = await scenario([
          { qui, sql: `insert into public.${t.table} (${colonnes(ligne)}) ${valeurs(t.table, ligne)} returning 1 as fait` },
        ]);
        if (ajoute) assert.deepEqual(ajout.lignes, [{ fait: 1 }], JSON.stringify(ajout));
        else assert.ok(refuse(ajout), JSON.stringify(ajout));

        const ensemble = Object.entries(t.patch)
          .map(([c, v]) => `${c} = ${litteral(v)}`)
          .join(", ");
        const [, modification] = await scenario([
          preparer(t, qui),
          { qui, sql: `update public.${t.table} set ${ensemble} where ${condition(t)} returning 1 as fait` },
        ]);
        assert.equal(nombre(modification), change ? 1 : 0, JSON.stringify(modification));
        const [, suppression] = await scenario([
          preparer(t, qui),
          { qui, sql: `delete from public.${t.table} where ${condition(t)} returning 1 as fait` },
        ]);
        assert.equal(nombre(suppression), change ? 1 : 0, JSON.stringify(suppression));
      },
    );
  }
}

test("the other firm's rows stay out of reach of Pelvarin's admin", async () => {
  const cas = [
    ["taches", `update public.taches set titre = 'x' where entreprise_id = '${"e2000000-0000-4000-8000-000000000001"}' returning 1`],
    ["contacts", `delete from public.contacts where entreprise_id = '${"e2000000-0000-4000-8000-000000000001"}' returning 1`],
    ["ventes", `select 1 from public.ventes where entreprise_id = '${"e2000000-0000-4000-8000-000000000001"}'`],
    ["connexions", `select 1 from public.connexions where entreprise_id = '${"e2000000-0000-4000-8000-000000000001"}'`],
  ];
  for (const [table, sql] of cas) {
    const [r] = await scenario([{ qui: "camille", sql }]);
    assert.equal(nombre(r), 0, `${table} : ${JSON.stringify(r)}`);
  }
});
