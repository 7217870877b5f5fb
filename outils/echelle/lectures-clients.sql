-- Times the customers list's heaviest first pages as the admin of the seed's first firm, each read
-- three times, after remplir.sql: the new customers of the month, the best buyers, the last purchase,
-- and a count for comparison.
--   psql URL -X -q -f outils/echelle/lectures-clients.sql
\set ON_ERROR_STOP on
select set_config('request.jwt.claims', '{"sub": "a1000000-0000-4000-8000-000000000001", "role": "authenticated"}', false) \g /dev/null
set role authenticated;
prepare nouveaux as
  select * from public.contacts_liste
  where entreprise_id = 'e1000000-0000-4000-8000-000000000001' and type = 'client' and client_depuis >= date_trunc('month', now())
  order by client_depuis desc limit 5;
prepare acheteurs as
  select * from public.contacts_liste
  where entreprise_id = 'e1000000-0000-4000-8000-000000000001' and type = 'client' and achats_n > 0
  order by achats_total desc nulls last, nom_tri, id limit 5;
prepare dernier as
  select * from public.contacts_liste
  where entreprise_id = 'e1000000-0000-4000-8000-000000000001' and type = 'client'
  order by dernier_achat desc nulls last, nom_tri, id limit 50;
prepare compte as
  select count(*) from public.contacts_liste where entreprise_id = 'e1000000-0000-4000-8000-000000000001' and type = 'client';
\timing on
\echo 'Nouveaux ce mois, 5 premiers'
execute nouveaux \g /dev/null
execute nouveaux \g /dev/null
execute nouveaux \g /dev/null
\echo 'Meilleurs acheteurs, 5 premiers'
execute acheteurs \g /dev/null
execute acheteurs \g /dev/null
execute acheteurs \g /dev/null
\echo 'Dernier achat, 50 premiers'
execute dernier \g /dev/null
execute dernier \g /dev/null
execute dernier \g /dev/null
\echo 'Nombre de clients'
execute compte \g /dev/null
execute compte \g /dev/null
execute compte \g /dev/null
