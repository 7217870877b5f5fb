// What the customers list reads of each contact, kept on the contact as it is written: the list gives
// exactly what its functions computed from the row at each read, after an insert and after a change
// of any column they read, whoever writes the row and whatever it writes in the kept columns; and its
// first pages read those columns instead of calling the functions for every contact.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, ATELIER, AVEC_PLANS, plan } from "./base-essai.mjs";

const proprietaire = (sql) => ({ qui: "proprietaire", sql });
const ines = (sql) => ({ qui: "ines", sql });
const json = (v) => `'${JSON.stringify(v)}'`;

// Accents and ligatures, an empty and a blank company, readable and unreadable shop dates, the
// shop's counts as numbers, as texts and missing, tags; purchases through the shop's customer ids
// (two contacts each) and a paid invoice.
const CONTACTS = [
  [
    "fd000000-0000-4000-8000-0000000000e1",
    "Élise Noël",
    null,
    { commandes: 5, depense: 300.5, client_depuis: "2026-02-10T09:00:00Z" },
    "{vip,Noël}",
  ],
  ["fd000000-0000-4000-8000-0000000000e2", "Bruno Çà", "", { commandes: "7", depense: "12.5", client_depuis: "pas une date" }, "{}"],
  ["fd000000-0000-4000-8000-0000000000e3", "Zoé", "   ", null, "{}"],
  ["fd000000-0000-4000-8000-0000000000e4", "Chloé", "Atelier Œuvre", { client_depuis: "", depense: 1 }, "{Fidèle}"],
  ["fd000000-0000-4000-8000-0000000000e5", "ÅSA ØRN", "Ünïon Šport", { client_depuis: "2025-03-01", commandes: 1.5 }, "{été,vip}"],
  ["fd000000-0000-4000-8000-0000000000e6", "", null, { newsletter: true }, "{}"],
];

const SEMIS = [
  proprietaire(`delete from public.contacts where entreprise_id = '${ATELIER}' returning 1`),
  proprietaire(`delete from public.ventes where entreprise_id = '${ATELIER}' and source <> 'caisse' returning 1`),
  proprietaire(
    `insert into public.contacts (id, entreprise_id, type, nom, societe, email, telephone, adresse, note, etiquettes, ` +
      `source, source_id, infos_boutique, created_at) values ` +
      CONTACTS.map(
        ([id, nom, societe, infos, etiquettes], i) =>
          `('${id}', '${ATELIER}', 'client', '${nom}', ${societe === null ? "null" : `'${societe}'`}, 'Contact${i}@Exemple.fr', ` +
          `'06 00 00 0${i}', '${i} rue de l''Église', 'Préfère le thé', '${etiquettes}', 'shopify', 'gid-${i % 3}', ` +
          `${infos === null ? "null" : json(infos)}, '2026-06-0${i + 1}T08:00:00Z')`,
      ) +
      " returning 1",
  ),
  proprietaire(`insert into public.ventes (entreprise_id, source, date, brut, details) values
    ('${ATELIER}', 'shopify', '2026-05-01T10:00:00Z', 50, '{"client_id": "gid-0", "rembourse": 5}'),
    ('${ATELIER}', 'shopify', '2026-05-20T10:00:00Z', 20, '{"client_id": "gid-1"}')
    returning 1`),
  proprietaire(`insert into public.factures (entreprise_id, type, statut, numero, total_ttc, date_emission, contact_id) values
    ('${ATELIER}', 'facture', 'payee', 'VG-1', 99.99, '2026-04-01', '${CONTACTS[3][0]}')
    returning 1`),
];

// What the list computed at each read before these values were kept, from the contact's own row.
const CALCUL =
  `select c.id,
  public.texte_cherche(coalesce(nullif(btrim(coalesce(c.societe, '')), ''), c.nom)) as nom_tri,
  public.recherche_contact(c.nom, c.societe, c.email, c.telephone, c.adresse, c.note, c.etiquettes) as recherche,
  public.client_depuis(c.infos_boutique, c.created_at) as client_depuis,
  greatest(coalesce(v.n, 0) + coalesce(f.n, 0), case when jsonb_typeof(c.infos_boutique -> 'commandes') = 'number' ` +
  `then (c.infos_boutique ->> 'commandes')::numeric else 0 end) as achats_n,
  greatest(round(coalesce(v.total, 0) + coalesce(f.total, 0), 2), case when jsonb_typeof(c.infos_boutique -> 'depense') = ` +
  `'number' then (c.infos_boutique ->> 'depense')::numeric else 0 end) as achats_total
from public.contacts c
left join public.achats_ventes v on v.entreprise_id = c.entreprise_id and v.client_id = c.source_id
left join public.achats_factures f on f.entreprise_id = c.entreprise_id and f.contact_id = c.id`;

// The firm's contacts read, and those whose list values differ from the computed ones, both shown.
const COMPARAISON = ines(
  `select count(*)::int as lus, coalesce(jsonb_agg(jsonb_build_object('liste', to_jsonb(l), 'calcul', to_jsonb(x)))
     filter (where (l.nom_tri, l.recherche, l.client_depuis, l.achats_n::text, l.achats_total::text)
       is distinct from (x.nom_tri, x.recherche, x.client_depuis, x.achats_n::text, x.achats_total::text)), '[]') as ecarts
   from (select id, nom_tri, recherche, client_depuis, achats_n, achats_total from public.contacts_liste
         where entreprise_id = '${ATELIER}') l
   full join (${CALCUL} where c.entreprise_id = '${ATELIER}') x on x.id = l.id`,
);

const memesValeurs = (etape) => {
  assert.ok(!etape.erreur, etape.erreur);
  assert.deepEqual(etape.lignes, [{ lus: CONTACTS.length, ecarts: [] }]);
};

test("after an insert, the list gives what its functions computed from the row", async () => {
  const etapes = await scenario([...SEMIS, COMPARAISON]);
  memesValeurs(etapes.at(-1));
});

// Each column the kept values are computed from, changed on every contact by who may change it.
const MODIFICATIONS = [
  ["the name", ines(`update public.contacts set nom = nom || ' Ærø' where entreprise_id = '${ATELIER}' returning 1`)],
  [
    "the company",
    ines(`update public.contacts set societe = case when societe is null then 'Société Ünie' when societe = '' then '  ' else null end
      where entreprise_id = '${ATELIER}' returning 1`),
  ],
  ["the email", ines(`update public.contacts set email = 'Émile@Exemple.FR' where entreprise_id = '${ATELIER}' returning 1`)],
  ["the phone", ines(`update public.contacts set telephone = null where entreprise_id = '${ATELIER}' returning 1`)],
  ["the address", ines(`update public.contacts set adresse = 'Place Ézéchiel' where entreprise_id = '${ATELIER}' returning 1`)],
  ["the note", ines(`update public.contacts set note = 'Œnologue' where entreprise_id = '${ATELIER}' returning 1`)],
  ["the tags", ines(`update public.contacts set etiquettes = etiquettes || '{Été}' where entreprise_id = '${ATELIER}' returning 1`)],
  [
    "the shop's data",
    proprietaire(`update public.contacts set infos_boutique = case
        when infos_boutique is null then '{"commandes": 2, "depense": "9", "client_depuis": "2024-01-05T08:00:00+02:00"}'::jsonb
        when infos_boutique ? 'commandes' then (infos_boutique - 'commandes') || '{"depense": 400, "client_depuis": "demain"}'
        else infos_boutique || '{"commandes": 9, "client_depuis": "2023-12-24T18:00:00Z"}' end
      where entreprise_id = '${ATELIER}' returning 1`),
  ],
  [
    "the shop's customer id",
    proprietaire(`update public.contacts set source_id = case when source_id = 'gid-0' then 'gid-1' else 'gid-0' end
      where entreprise_id = '${ATELIER}' returning 1`),
  ],
];

for (const [colonne, modification] of MODIFICATIONS) {
  test(`after a change of ${colonne}, the list gives what its functions compute from the row`, async () => {
    const etapes = await scenario([...SEMIS, modification, COMPARAISON]);
    const [modifiees, comparaison] = etapes.slice(SEMIS.length);
    assert.ok(!modifiees.erreur, modifiees.erreur);
    assert.equal(modifiees.lignes.length, CONTACTS.length);
    memesValeurs(comparaison);
  });
}

test("kept values written by the service are computed again; a member may not write them", async () => {
  const [id] = CONTACTS[0];
  const faux =
    "nom_tri = 'zzz', recherche = 'zzz', client_depuis = '2000-01-01T00:00:00Z', boutique_commandes = 999, boutique_depense = 999";
  const etapes = await scenario([
    ...SEMIS,
    {
      qui: "service",
      sql: `insert into public.contacts (id, entreprise_id, nom, infos_boutique, nom_tri, recherche, client_depuis,
          boutique_commandes, boutique_depense)
        values ('fd000000-0000-4000-8000-0000000000f1', '${ATELIER}', 'Émeline', '{"commandes": 3}', 'zzz', 'zzz',
          '2000-01-01T00:00:00Z', 999, 999)
        returning 1`,
    },
    { qui: "service", sql: `update public.contacts set ${faux} where id = '${id}' returning 1` },
    proprietaire(`update public.contacts set ${faux}, nom = 'Élise' where id = '${CONTACTS[1][0]}' returning 1`),
    ines(`update public.contacts set nom_tri = 'zzz' where id = '${id}' returning 1`),
    ines(`select count(*)::int as lus, count(*) filter (where nom_tri = 'zzz' or recherche = 'zzz')::int as faux,
        (select achats_n::int from public.contacts_liste where nom = 'Émeline') as emeline
      from public.contacts where entreprise_id = '${ATELIER}'`),
    COMPARAISON,
  ]);
  const [ajout, service, owner, membre, lus, comparaison] = etapes.slice(SEMIS.length);
  for (const e of [ajout, service, owner]) assert.deepEqual(e.lignes, [{ "?column?": 1 }], JSON.stringify(e));
  assert.equal(membre.code, "42501", JSON.stringify(membre));
  assert.deepEqual(lus.lignes, [{ lus: CONTACTS.length + 1, faux: 0, emeline: 3 }]);
  assert.ok(!comparaison.erreur, comparaison.erreur);
  assert.deepEqual(comparaison.lignes, [{ lus: CONTACTS.length + 1, ecarts: [] }]);
});

// The reads of the list's first pages that sorted or filtered on values computed for every contact.
const PAGES = [
  [
    "the new customers of the month",
    `select * from public.contacts_liste where entreprise_id = '${ATELIER}' and type = 'client'
      and client_depuis >= '2026-06-01T00:00:00Z' and client_depuis <= '2026-06-16T00:00:00Z' order by client_depuis desc limit 5`,
  ],
  [
    "the last purchase",
    `select * from public.contacts_liste where entreprise_id = '${ATELIER}' and type = 'client'
      order by dernier_achat desc nulls last, nom_tri, id limit 50`,
  ],
  [
    "the best buyers",
    `select * from public.contacts_liste where entreprise_id = '${ATELIER}' and type = 'client' and achats_n > 0
      order by achats_total desc nulls last, nom_tri, id limit 5`,
  ],
  ["a search", `select * from public.contacts_liste where entreprise_id = '${ATELIER}' and recherche ilike '%noel%' limit 50`],
];

for (const [page, requete] of PAGES) {
  test(`a page of ${page} calls none of the list's functions for each contact`, async () => {
    const etapes = await scenario([...SEMIS, AVEC_PLANS, plan(requete, "ines", "verbose, costs off")]);
    const lu = etapes.at(-1);
    const texte = lu.lignes?.[0]?.plan ?? lu.erreur;
    assert.match(texte, /Output:/, texte);
    assert.doesNotMatch(texte, /texte_cherche|recherche_contact|client_depuis\(|translate\(|jsonb_typeof/, texte);
  });
}

test("the new customers of the month are read from the index on the date, newest first", async () => {
  const etapes = await scenario([
    ...SEMIS,
    AVEC_PLANS,
    proprietaire(`select essai.executer_commande('set local enable_seqscan = off')`),
    plan(PAGES[0][1], "ines"),
  ]);
  const lu = etapes.at(-1);
  const texte = lu.lignes?.[0]?.plan ?? lu.erreur;
  assert.match(texte, /Index Scan Backward using contacts_client_depuis on contacts/, texte);
  assert.doesNotMatch(texte, /Sort Key/, texte);
});
