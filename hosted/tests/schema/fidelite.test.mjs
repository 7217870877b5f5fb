// Loyalty on the server: settings written by admins, rewards and messages written by the module's
// members, one message per visit, one reward per balance, unsubscribe rows left to the server.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, PELVARIN, UTILISATEURS } from "./base-essai.mjs";

const CLIENT = "fd000000-0000-4000-8000-0000000000c1";
const client = {
  qui: "proprietaire",
  sql: `insert into public.contacts (id, entreprise_id, type, nom) values ('${CLIENT}', '${PELVARIN}', 'client', 'Léa Martin') returning 1`,
};
const utiliser = (qui, avant, points = 10) => ({
  qui,
  sql: `insert into public.fidelite_utilisations (entreprise_id, contact_id, points, utilises_avant, recompense)
        values ('${PELVARIN}', '${CLIENT}', ${points}, ${avant}, '1 passage offert') returning par::text`,
});
const envoi = (qui, origine, type = "avis") => ({
  qui,
  sql:
    `insert into public.fidelite_envois (entreprise_id, contact_id, type, destinataire, objet, texte, origine, auto)
        values ('${PELVARIN}', '${CLIENT}', '${type}', 'lea@exemple.test', 'Merci', 'Bonjour', ` +
    `${origine === null ? "null" : `'${origine}'`}, true) returning statut`,
});

test("the settings are read by the module and written by admins only; a review link is an address", async () => {
  const ecrire = (qui, lien = "https://avis.exemple.test/pelvarin") => ({
    qui,
    sql: `insert into public.fidelite_reglages (entreprise_id, lien_avis, avis_auto) values ('${PELVARIN}', '${lien}', true)
          on conflict (entreprise_id) do update set lien_avis = excluded.lien_avis returning 1`,
  });
  const [admin, membre, lien, lu, lucas] = await scenario([
    ecrire("camille"),
    ecrire("nora"),
    ecrire("camille", "javascript:alert(1)"),
    { qui: "nora", sql: `select lien_avis, passages_requis, mode from public.fidelite_reglages` },
    { qui: "lucas", sql: `select count(*)::int as n from public.fidelite_reglages` },
  ]);
  assert.ok(!admin.erreur, admin.erreur);
  assert.equal(membre.code, "42501", JSON.stringify(membre));
  assert.equal(lien.code, "23514", JSON.stringify(lien));
  assert.deepEqual(lu.lignes, [{ lien_avis: "https://avis.exemple.test/pelvarin", passages_requis: 10, mode: "passages" }]);
  assert.deepEqual(lucas.lignes, [{ n: 0 }]);
});

test("a reward is given once for one balance: a use made meanwhile refuses the second", async () => {
  const [, premiere, seconde, ensuite, lucas] = await scenario([
    client,
    utiliser("nora", 0),
    utiliser("camille", 0),
    utiliser("camille", 10),
    utiliser("lucas", 20),
  ]);
  assert.deepEqual(premiere.lignes, [{ par: UTILISATEURS.nora }]);
  assert.equal(seconde.code, "40001", JSON.stringify(seconde));
  assert.match(seconde.erreur, /vient d'être donnée sur un autre ordinateur/);
  assert.ok(!ensuite.erreur, ensuite.erreur);
  assert.equal(lucas.code, "42501", JSON.stringify(lucas));
});

test("one message per visit in a firm; only the outcome of a message changes; unsubscribe rows are the server's", async () => {
  const [, premier, double, sansOrigine, autreSansOrigine, issue, texte, desinscription] = await scenario([
    client,
    envoi("nora", "vente:1"),
    envoi("camille", "vente:1"),
    envoi("nora", null),
    envoi("nora", null),
    { qui: "nora", sql: `update public.fidelite_envois set statut = 'envoye' where origine = 'vente:1' returning statut` },
    { qui: "nora", sql: `update public.fidelite_envois set texte = 'Autre' where origine = 'vente:1' returning 1` },
    envoi("nora", null, "desinscription"),
  ]);
  assert.deepEqual(premier.lignes, [{ statut: "en_cours" }]);
  assert.equal(double.code, "23505", JSON.stringify(double));
  assert.ok(!sansOrigine.erreur && !autreSansOrigine.erreur, JSON.stringify([sansOrigine, autreSansOrigine]));
  assert.deepEqual(issue.lignes, [{ statut: "envoye" }]);
  assert.equal(texte.code, "42501", JSON.stringify(texte));
  assert.equal(desinscription.code, "42501", JSON.stringify(desinscription));
});

test("no loyalty message is recorded for a customer who asked for no more messages", async () => {
  const accord = (valeur) => ({
    qui: "proprietaire",
    sql: `update public.contacts set accepte_messages = ${valeur} where id = '${CLIENT}' returning 1`,
  });
  for (const [valeur, attendu] of [
    ["false", "42501"],
    ["null", null],
    ["true", null],
  ]) {
    for (const type of ["avis", "retour"]) {
      const [, , r] = await scenario([client, accord(valeur), envoi("nora", null, type)]);
      if (attendu) {
        assert.equal(r.code, attendu, `${valeur}, ${type} : ${JSON.stringify(r)}`);
        assert.match(r.erreur, /Ce client a demandé à ne plus recevoir de messages/);
      } else {
        assert.ok(!r.erreur, `${valeur}, ${type} : ${r.erreur}`);
      }
    }
  }
});
