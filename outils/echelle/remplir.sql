-- Fills the seed's first firm (Pelvarin, its admin Camille) up to a size: :facteur times a shop's
-- first year (2,000 customers, 2,000 products, 5,000 invoices and quotes, 10,000 register tickets,
-- 5,000 online sales of customers, 5,000 events, 2,000 tasks, 5,000 chat messages). Written as
-- Camille through the firm's own rules and triggers; the register's tickets through its function,
-- one transaction per thousand.
\set ON_ERROR_STOP on
\timing on
select set_config('request.jwt.claims', '{"sub": "a1000000-0000-4000-8000-000000000001", "role": "authenticated"}', false);
set role authenticated;
\set e '''e1000000-0000-4000-8000-000000000001'''

insert into public.contacts (entreprise_id, type, nom, email, telephone, etiquettes)
select :e, 'client', 'Client ' || n || ' ' || (array['Martin', 'Bernard', 'Dubois', 'Thomas', 'Robert', 'Richard'])[1 + n % 6],
       'client' || n || '@exemple.test', '06 ' || lpad((n % 100000000)::text, 8, '0'),
       case when n % 7 = 0 then array['vip'] else '{}' end
from generate_series(1, 2000 * :facteur) n;

insert into public.produits (entreprise_id, nom, type, reference, categorie, prix_ht, tva, stock, seuil_alerte)
select :e, 'Produit ' || n, 'produit', 'P-' || n, (array['Soins', 'Coffrets', 'Bougies', 'Savons'])[1 + n % 4],
       round((2 + (n % 97) * 0.37)::numeric, 2), 20, n % 50, 5
from generate_series(1, 2000 * :facteur) n;

insert into public.factures (entreprise_id, type, statut, date_emission, echeance, lignes, total_ht, total_tva, total_ttc,
                             contact_id, client_nom)
select :e, t.type, t.statut, d, d + 30,
       jsonb_build_array(jsonb_build_object('description', 'Prestation', 'quantite', 1, 'prix_unitaire', 100 + n % 50, 'tva', 20)),
       100 + n % 50, round((100 + n % 50) * 0.2, 2), round((100 + n % 50) * 1.2, 2), c.id, c.nom
from generate_series(1, 5000 * :facteur) n
cross join lateral (select (date '2026-12-16' - (n % 365))::date d) jours
cross join lateral (select case when n % 3 = 0 then 'devis' else 'facture' end type,
                           case when n % 3 = 0 then 'envoyee' when n % 2 = 0 then 'payee' else 'envoyee' end statut) t
cross join (select array_agg(id order by id) ids, array_agg(nom order by id) noms
            from public.contacts where entreprise_id = :e and type = 'client') tous
cross join lateral (select tous.ids[1 + n % cardinality(tous.ids)] id, tous.noms[1 + n % cardinality(tous.ids)] nom) c;

-- Online sales come in through the connectors, as the service.
reset role;
insert into public.ventes (id, entreprise_id, source, date, libelle, brut, tva, frais, net, details)
select 'shopify:e' || n, :e, 'shopify', timestamptz '2026-12-16 12:00+01' - (n % 365) * interval '1 day',
       'Commande #' || (5000 + n), 35, 5.83, 1.3, 33.7,
       jsonb_build_object('commande', '#' || (5000 + n), 'client', c.nom, 'client_id', c.id,
                          'produits', jsonb_build_array(jsonb_build_object('qte', 1, 'titre', 'Produit ' || (1 + n % 2000))))
from generate_series(1, 5000 * :facteur) n
cross join (select array_agg(id order by id) ids, array_agg(nom order by id) noms
            from public.contacts where entreprise_id = :e and type = 'client') tous
cross join lateral (select tous.ids[1 + n % cardinality(tous.ids)] id, tous.noms[1 + n % cardinality(tous.ids)] nom) c;

set role authenticated;
insert into public.evenements (entreprise_id, titre, type, debut, fin)
select :e, 'Rendez-vous ' || n, 'rdv', timestamptz '2026-12-14 09:00+01' + (n % 600) * interval '1 day' / 10 - interval '30 days',
       timestamptz '2026-12-14 10:00+01' + (n % 600) * interval '1 day' / 10 - interval '30 days'
from generate_series(1, 5000 * :facteur) n;

insert into public.taches (entreprise_id, titre, statut, echeance, ordre)
select :e, 'Tâche ' || n, (array['a_faire', 'en_cours', 'fait'])[1 + n % 3], date '2026-12-16' + (n % 60) - 30, n
from generate_series(1, 2000 * :facteur) n;

insert into public.chat_messages (entreprise_id, salon_id, auteur, texte, created_at)
select :e, '5a100000-0000-4000-8000-000000000001', 'a1000000-0000-4000-8000-000000000001', 'Message ' || n,
       timestamptz '2026-12-16 18:00+01' - (5000 * :facteur - n) * interval '1 minute'
from generate_series(1, 5000 * :facteur) n;

-- The register's tickets, since no closure, through the register's own function.
select set_config('echelle.tickets', (10000 * :facteur)::text, false);
do $$
begin
  for i in 1..current_setting('echelle.tickets')::int loop
    perform public.caisse_encaisser(e => 'e1000000-0000-4000-8000-000000000001',
      lignes => jsonb_build_array(jsonb_build_object('produit_id', null, 'variante_id', null, 'nom', 'Article ' || i,
                                                     'qte', 1 + i % 3, 'prix', 4.5, 'tva', 20),
                                  jsonb_build_object('produit_id', null, 'variante_id', null, 'nom', 'Tisane',
                                                     'qte', 1, 'prix', 8.4, 'tva', 5.5)),
      remise => '{"type": "aucune", "valeur": 0}', mode => case when i % 2 = 0 then 'especes' else 'carte' end,
      client => null, donne => null, caisse => 'ordinateur', reference => '', mode_detail => '');
    if i % 1000 = 0 then
      commit;
    end if;
  end loop;
end
$$;
