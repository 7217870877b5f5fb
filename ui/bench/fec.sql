-- The benchmark's anchor: the same entries file made by one SQL query over the same rows (tables
-- factures, ventes and depenses filled by finances.mesure.ts; `i` keeps the rows' order for ties),
-- the header then every row, cells joined by tabs and rows by CR LF, as one text. Each row's texts
-- (piece, labels, auxiliary account) are made once per invoice, sale or expense, as the program does.
with
periode as (select :'debut'::date as debut, :'fin'::date as fin),
categories(categorie, compte_cat, lib_cat) as (values
  ('Logiciels & abonnements', '651000', 'Redevances logiciels et abonnements'), ('Serveur & base', '651000', 'Redevances logiciels et abonnements'),
  ('Outils de dev', '651000', 'Redevances logiciels et abonnements'), ('Comptes Apple / Google', '651000', 'Redevances logiciels et abonnements'),
  ('Site & domaine', '651000', 'Redevances logiciels et abonnements'), ('Pub & réseaux', '623000', 'Publicité, publications'),
  ('Matériel', '606300', 'Petit équipement'), ('Produits / stock', '607000', 'Achats de marchandises'), ('Marque & juridique', '622600', 'Honoraires'),
  ('Déplacements', '625100', 'Voyages et déplacements'), ('Loyer & charges', '613200', 'Locations immobilières'),
  ('Sous-traitance', '611000', 'Sous-traitance générale'), ('Banque & assurances', '627000', 'Services bancaires et assimilés'),
  ('Repas', '625700', 'Réceptions'), ('Autre', '628000', 'Charges diverses')),
emis as (
  select f.*, abs(floor(total_ttc * 100 + 0.5))::bigint as ttc, abs(floor(total_tva * 100 + 0.5))::bigint as tva,
    (type = 'facture' and statut = 'payee' and payee_le between p.debut and p.fin) as reglee, date_emission between p.debut and p.fin as dans,
    coalesce(nullif('C' || left(upper(regexp_replace(unaccent(coalesce(nullif(client_nom, ''), 'CLIENT')), '[^A-Za-z0-9]', '', 'g')), 14), 'C'), '') as aux_num,
    btrim(regexp_replace(coalesce(client_nom, ''), E'[\t\r\n]+', ' ', 'g')) as aux_lib,
    btrim(regexp_replace(numero, E'[\t\r\n]+', ' ', 'g')) as piece_fec,
    btrim(regexp_replace((case when type = 'avoir' then 'Avoir ' else 'Facture ' end) || numero || ' ' || coalesce(client_nom, ''), E'[\t\r\n]+', ' ', 'g')) as libelle_fec,
    btrim(regexp_replace('Règlement ' || numero || ' ' || coalesce(client_nom, ''), E'[\t\r\n]+', ' ', 'g')) as reglement_fec
  from factures f, periode p
  where type <> 'devis' and case when type = 'facture' then statut <> 'brouillon' else statut not in ('brouillon', 'annulee') end),
docs as (select *, row_number() over (order by date_emission, i) as rang from emis where dans),
tardifs as (select *, row_number() over (order by payee_le, i) as rang from emis where reglee and not dans),
vts as (
  select v.*, to_char(v.date at time zone 'Europe/Paris', 'YYYYMMDD') as date_fec, floor(brut * 100 + 0.5)::bigint as b, floor(tva * 100 + 0.5)::bigint as t,
    floor(frais * 100 + 0.5)::bigint as fr, row_number() over (order by v.date, i) as rang,
    btrim(regexp_replace(left(regexp_replace(id, '^[a-z_]+:', ''), 30), E'[\t\r\n]+', ' ', 'g')) as piece_fec,
    btrim(regexp_replace(coalesce(case source when 'caisse' then 'Caisse' when 'brenmoorplus_apple' then 'App Store' when 'brenmoorplus_google' then 'Google Play'
      when 'brenmoorplus' then 'Brenmoor+' when 'shopify' then 'Shopify' when 'impact' then 'Impact' when 'stripe' then 'Stripe' when 'sumup' then 'SumUp' end, source)
      || ' ' || coalesce(libelle, ''), E'[\t\r\n]+', ' ', 'g')) as libelle_fec
  from ventes v, periode p where (v.date at time zone 'Europe/Paris')::date between p.debut and p.fin and paye),
achats as (
  select d.*, to_char(d.date, 'YYYYMMDD') as date_fec, floor(d.montant_ttc * 100 + 0.5)::bigint as ttc, floor(d.tva * 100 + 0.5)::bigint as t,
    row_number() over (order by d.date, i) as rang, coalesce(c.compte_cat, '628000') as compte, coalesce(c.lib_cat, 'Charges diverses') as compte_lib,
    coalesce(nullif('F' || left(upper(regexp_replace(unaccent(coalesce(nullif(fournisseur, ''), d.libelle)), '[^A-Za-z0-9]', '', 'g')), 14), 'F'), '') as aux_num,
    btrim(regexp_replace(coalesce(nullif(fournisseur, ''), d.libelle), E'[\t\r\n]+', ' ', 'g')) as aux_lib,
    btrim(regexp_replace(left(d.libelle, 30), E'[\t\r\n]+', ' ', 'g')) as piece_fec,
    btrim(regexp_replace(d.libelle, E'[\t\r\n]+', ' ', 'g')) as libelle_fec,
    btrim(regexp_replace('Règlement ' || d.libelle, E'[\t\r\n]+', ' ', 'g')) as reglement_fec
  from depenses d left join categories c using (categorie), periode p where d.date between p.debut and p.fin),
lignes(k1, k2, k3, pos, journal, date_fec, piece, libelle, compte, compte_lib, aux, aux_lib, debit, credit) as (
  select 1, rang, 0, l.pos, 'VE', to_char(date_emission, 'YYYYMMDD'), piece_fec, libelle_fec,
    l.compte, l.lib, l.aux, l.aux_lib, l.debit, l.credit
  from docs, lateral (values
    (1, '411000', 'Clients', aux_num, aux_lib, case when type = 'avoir' then 0 else ttc end, case when type = 'avoir' then ttc else 0 end),
    (2, '706000', 'Prestations de services', '', '', case when type = 'avoir' then ttc - tva else 0 end, case when type = 'avoir' then 0 else ttc - tva end),
    (3, '445710', 'TVA collectée', '', '', case when type = 'avoir' then tva else 0 end, case when type = 'avoir' then 0 else tva end)) l(pos, compte, lib, aux, aux_lib, debit, credit)
  union all
  select k1, rang, 1, l.pos, 'BQ', to_char(payee_le, 'YYYYMMDD'), piece_fec, reglement_fec, l.compte, l.lib, l.aux, l.aux_lib, l.debit, l.credit
  from (select 1 as k1, * from docs where reglee union all select 2, * from tardifs) r, lateral (values
    (1, '512000', 'Banque', '', '', ttc, 0::bigint),
    (2, '411000', 'Clients', aux_num, aux_lib, 0::bigint, ttc)) l(pos, compte, lib, aux, aux_lib, debit, credit)
  union all
  select 3, rang, 0, l.pos, 'VE', date_fec, piece_fec, libelle_fec, l.compte, l.lib, '', '', l.debit, l.credit
  from vts, lateral (values (1, '512000', 'Banque', b - fr, 0::bigint), (2, '622800', 'Commissions plateformes', fr, 0), (3, '707000', 'Ventes de marchandises', 0, b - t),
    (4, '445710', 'TVA collectée', 0, t)) l(pos, compte, lib, debit, credit)
  union all
  select 4, rang, l.k3, l.pos, l.journal, date_fec, piece_fec, case when l.k3 = 0 then libelle_fec else reglement_fec end,
    l.compte, l.lib, l.aux, l.aux_lib, l.debit, l.credit
  from achats, lateral (values
    (0, 1, 'AC', compte, compte_lib, '', '', ttc - t, 0::bigint), (0, 2, 'AC', '445660', 'TVA déductible', '', '', t, 0),
    (0, 3, 'AC', '401000', 'Fournisseurs', aux_num, aux_lib, 0, ttc),
    (1, 1, 'BQ', '401000', 'Fournisseurs', aux_num, aux_lib, ttc, 0), (1, 2, 'BQ', '512000', 'Banque', '', '', 0, ttc)) l(k3, pos, journal, compte, lib, aux, aux_lib, debit, credit)),
gardees as (
  select *, greatest(debit, 0) + greatest(-(credit + greatest(-debit, 0)), 0) as d, greatest(credit + greatest(-debit, 0), 0) as c,
    dense_rank() over (partition by journal order by k1, k2, k3) as numero
  from lignes where debit <> 0 or credit <> 0)
select concat_ws(E'\r\n', array_to_string(array['JournalCode', 'JournalLib', 'EcritureNum', 'EcritureDate', 'CompteNum', 'CompteLib', 'CompAuxNum',
  'CompAuxLib', 'PieceRef', 'PieceDate', 'EcritureLib', 'Debit', 'Credit', 'EcritureLet', 'DateLet', 'ValidDate', 'Montantdevise', 'Idevise'], E'\t'),
  string_agg(concat_ws(E'\t', journal, case journal when 'VE' then 'Ventes' when 'AC' then 'Achats' else 'Banque' end, journal || lpad(numero::text, 5, '0'),
    date_fec, compte, compte_lib, aux, aux_lib, piece, date_fec, libelle, (d / 100)::text || ',' || lpad((d % 100)::text, 2, '0'),
    (c / 100)::text || ',' || lpad((c % 100)::text, 2, '0'), '', '', date_fec, '', ''), E'\r\n' order by k1, k2, k3, pos))
from gardees;
