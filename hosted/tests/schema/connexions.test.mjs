// The `connexions` edge function's actions over an in-memory firm: membership, rights, the maker's
// own figures and unknown actions.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';

const racine = new URL('../../../', import.meta.url);
const ts = createRequire(new URL('ui/package.json', racine))('typescript');

/** A TypeScript module as a data address, its own relative imports made data addresses too. */
async function adresseTs(url) {
  const { outputText } = ts.transpileModule(await readFile(url, 'utf8'), {
    compilerOptions: { module: ts.ModuleKind.ESNext, target: ts.ScriptTarget.ES2022 },
  });
  let code = outputText;
  for (const [, relatif] of outputText.matchAll(/from "(\.\.?\/[^"]+\.ts)"/g)) {
    code = code.replace(`"${relatif}"`, JSON.stringify(await adresseTs(new URL(relatif, url))));
  }
  return `data:text/javascript;base64,${Buffer.from(code).toString('base64')}`;
}
const chargerTs = async (chemin) => import(await adresseTs(new URL(chemin, racine)));
const { traiter } = await chargerTs('hosted/fonctions/connexions/actions.ts');

function firmes() {
  const etat = {
    membres: { 'f1:admin': { role: 'admin', droits: null }, 'f1:vendeur': { role: 'membre', droits: ['caisse'] }, 'f2:maker': { role: 'membre', droits: [] },
      'f1:double': { role: 'membre', droits: null }, 'f2:double': { role: 'membre', droits: null } },
    slugs: { f1: 'pelvarin', f2: 'brenmoor' },
    factures: {
      'f1:fa1': { id: 'fa1', numero: 'F-2026-001', total_ttc: 120, type: 'facture', statut: 'envoyee', lien_paiement: null, lien_paiement_id: null },
      'f1:fa2': { id: 'fa2', numero: 'F-2026-002', total_ttc: 10, type: 'facture', statut: 'brouillon', lien_paiement: null, lien_paiement_id: null },
      'f1:fa3': { id: 'fa3', numero: 'F-2026-003', total_ttc: 10, type: 'facture', statut: 'payee', lien_paiement: null, lien_paiement_id: null },
      'f1:de1': { id: 'de1', numero: 'D-2026-001', total_ttc: 10, type: 'devis', statut: 'envoyee', lien_paiement: null, lien_paiement_id: null },
    },
    connexions: { f1: [{ type: 'qonto', etat: 'connecte' }, { type: 'stripe', etat: 'deconnecte' }], f2: [] },
    synchros: [],
    liens: [],
    motsDePasse: [],
  };
  const donnees = {
    membre: async (e, u) => etat.membres[`${e}:${u}`] ?? null,
    membreAilleurs: async (e, u) => Object.keys(etat.membres).some((cle) => cle.endsWith(`:${u}`) && !cle.startsWith(`${e}:`)),
    slug: async (e) => etat.slugs[e] ?? null,
    facture: async (e, id) => etat.factures[`${e}:${id}`] ?? null,
    enregistrerLien: async (e, f, url, lienId) => {
      etat.liens.push([e, f, lienId]);
      Object.assign(etat.factures[`${e}:${f}`], { lien_paiement: url, lien_paiement_id: lienId });
    },
    connexions: async (e) => etat.connexions[e] ?? [],
    noterSynchro: async (e, t) => { etat.synchros.push(`${e}:${t}`); },
    compterInscrits: async (depuis) => (depuis ? 1 : 42),
    changerMotDePasse: async (u, mdp) => { etat.motsDePasse.push([u, mdp]); },
  };
  return { etat, donnees };
}

test('connexions refuses callers who are not signed in or not members of the firm', async () => {
  const cas = [
    ['no session', null, { action: 'synchroniser', entreprise: 'f1' }, 401, "Connecte-toi d'abord."],
    ['not a member', { id: 'maker' }, { action: 'synchroniser', entreprise: 'f1' }, 403, 'Tu ne fais pas partie de cette entreprise.'],
    ['no firm named', { id: 'admin' }, { action: 'synchroniser' }, 400, 'Entreprise manquante.'],
    ['a body that is not an object', { id: 'admin' }, [1], 400, 'Requête invalide.'],
    ['an unknown action', { id: 'admin' }, { action: 'pirater', entreprise: 'f1' }, 400, 'Action inconnue'],
  ];
  for (const [description, utilisateur, corps, statut, erreur] of cas) {
    const { donnees, etat } = firmes();
    assert.deepEqual(await traiter(donnees, utilisateur, corps), { statut, corps: { erreur } }, description);
    assert.deepEqual(etat.synchros, [], description);
  }
});

test('lien_paiement gives the invoice a payment link once, for members with the finance right', async () => {
  const { donnees, etat } = firmes();
  const premier = await traiter(donnees, { id: 'admin' }, { action: 'lien_paiement', entreprise: 'f1', facture: 'fa1' });
  assert.equal(premier.statut, 200);
  assert.match(premier.corps.url, /^https:\/\/paiement\.vestrio\.test\/lien_[0-9a-f]{32}$/);
  const second = await traiter(donnees, { id: 'admin' }, { action: 'lien_paiement', entreprise: 'f1', facture: 'fa1' });
  assert.deepEqual(second, premier, 'the stored link is given again');
  assert.equal(etat.liens.length, 1);
  assert.equal(etat.factures['f1:fa1'].lien_paiement, premier.corps.url);
  const fourni = await traiter(firmes().donnees, { id: 'admin' }, { action: 'lien_paiement', entreprise: 'f1', facture: 'fa1' }, {
    creerLien: async (f) => ({ url: `https://fournisseur.test/${f.id}/${f.total_ttc}`, id: 'p1' }),
  });
  assert.deepEqual(fourni, { statut: 200, corps: { url: 'https://fournisseur.test/fa1/120' } }, 'a provider given in place of the simulation');
  const cas = [
    ['a member without the finance right', 'vendeur', { facture: 'fa1' }, 403, "Tu n'as pas accès aux factures."],
    ['an unknown invoice', 'admin', { facture: 'fa9' }, 404, 'Facture introuvable.'],
    ['no invoice named', 'admin', {}, 400, 'Facture manquante.'],
    ['a draft', 'admin', { facture: 'fa2' }, 400, "Cette facture n'attend pas de paiement : envoie-la d'abord, ou elle est déjà réglée ou annulée."],
    ['a paid invoice', 'admin', { facture: 'fa3' }, 400, "Cette facture n'attend pas de paiement : envoie-la d'abord, ou elle est déjà réglée ou annulée."],
    ['a quote', 'admin', { facture: 'de1' }, 400, 'Seule une facture se paie en ligne.'],
  ];
  for (const [description, qui, corps, statut, erreur] of cas) {
    const r = await traiter(firmes().donnees, { id: qui }, { action: 'lien_paiement', entreprise: 'f1', ...corps });
    assert.deepEqual(r, { statut, corps: { erreur } }, description);
  }
});

test('synchroniser reports each connected integration, and an error for one that is not connected', async () => {
  const cas = [
    ['every connected integration', {}, { qonto: 0 }, ['f1:qonto']],
    ['the bank only', { type: 'qonto' }, { qonto: 0 }, ['f1:qonto']],
    ['an integration that is not connected', { type: 'stripe' }, { stripe: { erreur: "Cette connexion n'est pas branchée." } }, []],
  ];
  for (const [description, corps, reponse, synchros] of cas) {
    const { donnees, etat } = firmes();
    const r = await traiter(donnees, { id: 'vendeur' }, { action: 'synchroniser', entreprise: 'f1', ...corps });
    assert.deepEqual(r, { statut: 200, corps: reponse }, description);
    assert.deepEqual(etat.synchros, synchros, description);
  }
});

test("brenmoor_live answers only for the maker's firm", async () => {
  const refus = await traiter(firmes().donnees, { id: 'admin' }, { action: 'brenmoor_live', entreprise: 'f1' });
  assert.deepEqual(refus, { statut: 403, corps: { erreur: "Réservé à l'entreprise Brenmoor." } });
  const r = await traiter(firmes().donnees, { id: 'maker' }, { action: 'brenmoor_live', entreprise: 'f2' });
  assert.equal(r.statut, 200);
  assert.equal(r.corps.inscrits_total, 42);
  assert.equal(r.corps.inscrits_aujourdhui, 1);
  assert.deepEqual(Object.keys(r.corps.brenmoorplus), ['payants', 'mensuels', 'annuels', 'nouveaux_30j', 'annuels_30j', 'resilies', 'essais', 'offerts', 'mensuel_net']);
  assert.deepEqual(r.corps.plateformes, { ios: 0, android: 0, web: 0 });
});

test('reinitialiser_mdp gives another member of the firm a temporary password, for admins only', async () => {
  const { donnees, etat } = firmes();
  const r = await traiter(donnees, { id: 'admin' }, { action: 'reinitialiser_mdp', entreprise: 'f1', user_id: 'vendeur', nom: 'Léo' });
  assert.equal(r.statut, 200);
  assert.match(r.corps.mdp, /^[a-km-np-zA-HJ-NP-Z2-9]{12}$/);
  assert.deepEqual(etat.motsDePasse, [['vendeur', r.corps.mdp]]);
  const cas = [
    ['a member who is not admin', 'vendeur', 'admin', 403, "Seul un admin de l'entreprise peut donner un mot de passe provisoire."],
    ['the admin for themselves', 'admin', 'admin', 400, 'Change ton propre mot de passe dans Réglages › Mon compte.'],
    ['someone outside the team', 'admin', 'maker', 404, "Cette personne ne fait pas partie de l'équipe."],
    ['a member who also belongs to another firm', 'admin', 'double', 403, "Ce membre fait partie d'une autre entreprise : lui seul peut changer son mot de passe."],
  ];
  for (const [description, qui, cible, statut, erreur] of cas) {
    const f = firmes();
    const refus = await traiter(f.donnees, { id: qui }, { action: 'reinitialiser_mdp', entreprise: 'f1', user_id: cible });
    assert.deepEqual(refus, { statut, corps: { erreur } }, description);
    assert.deepEqual(f.etat.motsDePasse, [], description);
  }
});
