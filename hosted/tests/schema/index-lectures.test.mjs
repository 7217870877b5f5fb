// The reads of the list pages, the customer's sheet and the searches go through an index of the
// firm's rows rather than a scan of every row: each query's plan, with scans of whole tables
// ruled out, names the index made for it.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, litteral, PELVARIN, AVEC_PLANS, plan } from "./base-essai.mjs";

const faire = (commande) => ({ qui: "proprietaire", sql: `select essai.executer_commande(${litteral(commande)})` });

const CAS = [
  [
    "the sales of one customer",
    `select id from public.ventes where entreprise_id = '${PELVARIN}' and details ->> 'client_id' = 'c1' order by date desc`,
    "ventes_client",
  ],
  [
    "the documents of one customer",
    `select id from public.factures where entreprise_id = '${PELVARIN}' and contact_id = '00000000-0000-4000-8000-000000000001'`,
    "factures_contact",
  ],
  [
    "a page of customers sorted by name",
    `select id from public.contacts where entreprise_id = '${PELVARIN}' order by nom limit 50 offset 100`,
    "contacts_entreprise_nom",
  ],
  [
    "a page of products sorted by name",
    `select id from public.produits where entreprise_id = '${PELVARIN}' order by nom limit 50`,
    "produits_entreprise_nom",
  ],
  [
    "a customer searched by part of his name, in any case",
    `select id from public.contacts where nom ilike '%DUR%' or email ilike '%dur%'`,
    "contacts_recherche",
  ],
  [
    "a sale searched by its customer",
    `select id from public.ventes where libelle ilike '%dur%' or details ->> 'client' ilike '%dur%'`,
    "ventes_recherche",
  ],
  ["an invoice searched by its number", `select id from public.factures where numero ilike '%2026-00%'`, "factures_recherche"],
  ["a product searched by its reference", `select id from public.produits where reference ilike '%ref%'`, "produits_recherche"],
  ["a task searched by its title", `select id from public.taches where titre ilike '%devis%'`, "taches_recherche"],
  ["a chat message searched by its text", `select id from public.chat_messages where texte ilike '%livraison%'`, "chat_messages_recherche"],
];

test("each read of a page, a sheet or a search is planned on its index", async () => {
  const etapes = await scenario([AVEC_PLANS, faire("set local enable_seqscan = off"), ...CAS.map(([, requete]) => plan(requete))]);
  CAS.forEach(([description, , index], i) => {
    const etape = etapes[i + 2];
    assert.ok(!etape.erreur, `${description} : ${etape.erreur}`);
    assert.match(etape.lignes[0].plan, new RegExp(`\\b${index}\\b`), `${description} :\n${etape.lignes[0].plan}`);
  });
});
