-- The finance overview's figures, summed where the rows are: the page asks for a few small answers
-- instead of reading every invoice, sale and expense of the firm.
--
-- A period is two days, both included. Invoices, credit notes, expenses and payouts are dated by
-- their day; a sale by its day in Paris. Each sum is exact and brought to the cent (halves upward)
-- once, as the page does. A caller gets the sums of what the row rules let them read, as reading
-- the tables gives them.

-- What a caller may read of the figures' tables, as the row rules say: the finance right reads
-- invoices, expenses and payouts; the finance or the register right reads sales. Someone outside the
-- firm is refused.
create function public.droits_chiffres(e uuid, out compta boolean, out ventes boolean)
language plpgsql stable security definer
set search_path = public
as $$
begin
  perform public.exiger_membre(e);
  compta := public.a_un_droit(e, '{compta}');
  ventes := public.a_un_droit(e, '{compta,caisse}');
end
$$;

revoke execute on function public.droits_chiffres(uuid) from public, anon, authenticated, service_role;

-- Money arrived over a period: received payouts, paid invoices (tax included) on their payment day
-- (their issue day when none is noted) and shop sales (net).
create function public.compta_encaisse(e uuid, debut date, fin date) returns numeric
language plpgsql stable security definer
set search_path = public
as $$
declare
  droits record := public.droits_chiffres(e);
begin
  return public.caisse_centime(
    coalesce((select sum(r.montant) from public.versements_recus r
              where droits.compta and r.entreprise_id = e and r.recu_le between debut and fin), 0)
    + coalesce((select sum(f.total_ttc) from public.factures f
                where droits.compta and f.entreprise_id = e and f.type = 'facture' and f.statut = 'payee'
                  and coalesce(f.payee_le, f.date_emission) between debut and fin), 0)
    + coalesce((select sum(coalesce(v.net, 0)) from public.ventes v
                where droits.ventes and v.entreprise_id = e and v.source = 'shopify'
                  and v.date >= (debut::timestamp at time zone 'Europe/Paris')
                  and v.date < ((fin + 1)::timestamp at time zone 'Europe/Paris')), 0));
end
$$;

-- The result of a period: paid invoices, the counting credit notes of paid invoices, the sales not
-- marked unpaid (gross − VAT − fees), the expenses apart from those made from a fixed charge, with
-- the sums per day for the chart, the net of every sale of the period per source and paid state,
-- the expenses per category and the money arrived.
create function public.compta_bilan(e uuid, debut date, fin date) returns jsonb
language plpgsql stable security definer
set search_path = public
as $$
declare
  droits record := public.droits_chiffres(e);
  compta boolean := droits.compta;
  ventes_lues boolean := droits.ventes;
  de timestamptz := debut::timestamp at time zone 'Europe/Paris';
  a timestamptz := (fin + 1)::timestamp at time zone 'Europe/Paris';
  arrive numeric := public.compta_encaisse(e, debut, fin);
  b jsonb;
begin
  with payees as (
    select f.total_ht, f.total_tva, f.total_ttc, coalesce(f.payee_le, f.date_emission) as jour
    from public.factures f
    where compta and f.entreprise_id = e and f.type = 'facture' and f.statut = 'payee'
      and coalesce(f.payee_le, f.date_emission) between debut and fin
  ),
  avoirs as (
    select d.total_ht, d.total_tva, d.total_ttc, d.date_emission as jour
    from public.factures d
    join public.factures p on p.id = d.liee_a and p.entreprise_id = e and p.type = 'facture' and p.statut = 'payee'
    where compta and d.entreprise_id = e and d.type = 'avoir' and d.statut not in ('brouillon', 'annulee')
      and d.date_emission between debut and fin
  ),
  ventes_p as (
    select v.source, v.brut, v.tva, v.frais, v.brut - v.tva - v.frais as net,
           (v.details -> 'paye') is distinct from 'false'::jsonb as payee,
           (v.date at time zone 'Europe/Paris')::date as jour
    from public.ventes v
    where ventes_lues and v.entreprise_id = e and v.date >= de and v.date < a
  ),
  depenses_p as (
    select d.montant_ttc - d.tva as ht, d.tva, d.montant_ttc, d.charge_id is not null as charge, d.date as jour,
           coalesce(nullif(d.categorie, ''), 'Autre') as categorie
    from public.depenses d
    where compta and d.entreprise_id = e and d.date between debut and fin
  ),
  recettes as (
    select jour, total_ht as montant from payees
    union all select jour, total_ht from avoirs
    union all select jour, net from ventes_p where payee
  )
  select jsonb_build_object(
    'factures_ht', public.caisse_centime(coalesce(sum(total_ht), 0)),
    'factures_tva', public.caisse_centime(coalesce(sum(total_tva), 0)),
    'factures_ttc', public.caisse_centime(coalesce(sum(total_ttc), 0)),
    'n_factures', count(*))
  || (select jsonb_build_object(
    'avoirs_ht', public.caisse_centime(coalesce(sum(total_ht), 0)),
    'avoirs_tva', public.caisse_centime(coalesce(sum(total_tva), 0)),
    'avoirs_ttc', public.caisse_centime(coalesce(sum(total_ttc), 0))) from avoirs)
  || (select jsonb_build_object(
    'ventes_brut', public.caisse_centime(coalesce(sum(brut), 0)),
    'ventes_tva', public.caisse_centime(coalesce(sum(tva), 0)),
    'ventes_frais', public.caisse_centime(coalesce(sum(frais), 0)),
    'ventes_ht', public.caisse_centime(coalesce(sum(net), 0)),
    'n_ventes', count(*)) from ventes_p where payee)
  || (select jsonb_build_object(
    'depenses_ht', public.caisse_centime(coalesce(sum(ht) filter (where not charge), 0)),
    'charges_ht', public.caisse_centime(coalesce(sum(ht) filter (where charge), 0)),
    'tva_deductible', public.caisse_centime(coalesce(sum(tva), 0)),
    'depenses_ttc', public.caisse_centime(coalesce(sum(montant_ttc), 0)),
    'n_depenses', count(*)) from depenses_p)
  || jsonb_build_object(
    'encaisse', arrive,
    'recettes_jours', (select coalesce(jsonb_agg(jsonb_build_object('jour', jour, 'montant', montant) order by jour), '[]'::jsonb)
                       from (select jour, sum(montant) as montant from recettes group by jour) j),
    'depenses_jours', (select coalesce(jsonb_agg(jsonb_build_object('jour', jour, 'montant', montant) order by jour), '[]'::jsonb)
                       from (select jour, sum(ht) as montant from depenses_p group by jour) j),
    'sources', (select coalesce(jsonb_agg(jsonb_build_object('source', source, 'payee', payee, 'montant', montant) order by source, payee desc), '[]'::jsonb)
                from (select source, payee, public.caisse_centime(sum(net)) as montant from ventes_p group by source, payee) s),
    'categories', (select coalesce(jsonb_agg(jsonb_build_object('categorie', categorie, 'montant', montant) order by categorie), '[]'::jsonb)
                   from (select categorie, public.caisse_centime(sum(ht)) as montant from depenses_p group by categorie) c))
  into b
  from payees;
  return b || jsonb_build_object(
    'recettes_ht', public.caisse_centime((b ->> 'factures_ht')::numeric + (b ->> 'avoirs_ht')::numeric + (b ->> 'ventes_ht')::numeric),
    'tva_collectee', public.caisse_centime((b ->> 'factures_tva')::numeric + (b ->> 'avoirs_tva')::numeric + (b ->> 'ventes_tva')::numeric),
    'encaisse_ttc', public.caisse_centime((b ->> 'factures_ttc')::numeric + (b ->> 'avoirs_ttc')::numeric + (b ->> 'ventes_brut')::numeric),
    'resultat', public.caisse_centime((b ->> 'factures_ht')::numeric + (b ->> 'avoirs_ht')::numeric + (b ->> 'ventes_ht')::numeric
                                      - (b ->> 'depenses_ht')::numeric - (b ->> 'charges_ht')::numeric));
end
$$;

-- What customers still owe: every sent invoice with what remains once its counting credit notes are
-- taken off, and whether the firm has any document, expense or sale at all (the first-use card).
create function public.compta_a_encaisser(e uuid) returns jsonb
language plpgsql stable security definer
set search_path = public
as $$
declare
  droits record := public.droits_chiffres(e);
begin
  return jsonb_build_object(
    'factures', (
      select coalesce(jsonb_agg(jsonb_build_object(
               'id', f.id, 'type', f.type, 'numero', f.numero, 'statut', f.statut, 'client_nom', f.client_nom,
               'date_emission', f.date_emission, 'echeance', f.echeance, 'total_ttc', f.total_ttc,
               'reste', public.caisse_centime(f.total_ttc + coalesce((
                 select sum(d.total_ttc) from public.factures d
                 where d.entreprise_id = e and d.liee_a = f.id and d.type = 'avoir'
                   and d.statut not in ('brouillon', 'annulee')), 0)))
             order by coalesce(f.echeance, f.date_emission), f.id), '[]'::jsonb)
      from public.factures f
      where droits.compta and f.entreprise_id = e and f.type = 'facture' and f.statut = 'envoyee'),
    'documents', droits.compta and exists (select 1 from public.factures f where f.entreprise_id = e),
    'depenses', droits.compta and exists (select 1 from public.depenses d where d.entreprise_id = e),
    'ventes', droits.ventes and exists (select 1 from public.ventes v where v.entreprise_id = e));
end
$$;

revoke execute on function public.compta_encaisse(uuid, date, date), public.compta_bilan(uuid, date, date),
  public.compta_a_encaisser(uuid) from public, anon, authenticated;
grant execute on function public.compta_encaisse(uuid, date, date), public.compta_bilan(uuid, date, date),
  public.compta_a_encaisser(uuid) to authenticated, service_role;
