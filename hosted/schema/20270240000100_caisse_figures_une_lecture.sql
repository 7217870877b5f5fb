-- The register's figures between two ticket numbers take what they weigh of each ticket once: its
-- number, day, amounts, mode, cancellation and VAT lines, read out of the details as the tickets are
-- gathered, then summed in one pass. Each figure used to go back over the whole tickets, each time
-- reading its details again (about a second for 100,000 tickets since the last closure). Same answer.
create or replace function public.caisse_figures(e uuid, depuis integer, jusqua integer) returns jsonb
language sql stable
set search_path = public
as $$
  with tickets as materialized (
    select v.date, v.brut, v.tva, (v.details ->> 'numero')::integer as numero, v.details ? 'annule' as annule,
           v.details ->> 'mode' as mode,
           case when jsonb_typeof(v.details -> 'tva_detail') = 'array' then v.details -> 'tva_detail' else '[]'::jsonb end as detail
    from public.ventes v
    where v.entreprise_id = e and v.source = 'caisse' and (v.details ->> 'numero')::integer > depuis
      and (v.details ->> 'numero')::integer <= jusqua
  ), parts_tva as (
    select (t ->> 'taux')::numeric as taux, (t ->> 'ht')::numeric as ht, (t ->> 'tva')::numeric as tva
    from tickets, jsonb_array_elements(detail) t
    union all
    select case when brut - tva = 0 then 0 else round(tva * 100 / (brut - tva), 1) end, brut - tva, tva
    from tickets
    where jsonb_array_length(detail) = 0
  ), sommes as (
    select min(date) as debut, min(numero) as premier, max(numero) as dernier,
           count(*) filter (where not annule) as nb, count(*) filter (where annule) as nb_annulations,
           coalesce(sum(brut), 0) as total, coalesce(sum(brut) filter (where mode = 'especes'), 0) as especes
    from tickets
  )
  select jsonb_build_object(
    'debut', s.debut,
    'premier_ticket', s.premier,
    'dernier_ticket', s.dernier,
    'nb_tickets', s.nb,
    'nb_annulations', s.nb_annulations,
    'par_mode', (select coalesce(jsonb_object_agg(m, x), '{}'::jsonb) from (
        select case when mode in ('especes', 'carte', 'stripe') then mode else 'autre' end as m, sum(brut) as x
        from tickets group by 1) pm),
    'total_ttc', s.total,
    'tva_detail', (select coalesce(jsonb_agg(jsonb_build_object('taux', taux, 'ht', ht, 'tva', tva) order by taux), '[]'::jsonb)
        from (select taux, sum(ht) as ht, sum(tva) as tva from parts_tva group by 1) td),
    'especes', s.especes)
  from sommes s
$$;
