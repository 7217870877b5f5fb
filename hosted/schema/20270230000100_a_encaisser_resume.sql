-- What customers still owe, summed for the finance overview: `compta_a_encaisser_resume` answers the
-- total left to collect, how many invoices wait and how many of them are late on the caller's day,
-- the money in and out of those falling due by the horizon day, and the first of those in the order
-- the overview lists them (late first, then by day), instead of every sent invoice of the firm.
-- `compta_a_encaisser` keeps answering every one of them, for the reports, from the same rows.

-- Every sent invoice with what remains once its counting credit notes are taken off.
create function public.compta_restes_dus(e uuid)
returns table (id uuid, type text, numero text, statut text, client_nom text, date_emission date, echeance date,
               total_ttc numeric, reste numeric)
language sql stable
set search_path = public
as $$
  select f.id, f.type, f.numero, f.statut, f.client_nom, f.date_emission, f.echeance, f.total_ttc,
         public.caisse_centime(f.total_ttc + coalesce(a.total, 0))
  from public.factures f
  left join (
    select d.liee_a, sum(d.total_ttc) as total from public.factures d
    where d.entreprise_id = e and d.type = 'avoir' and d.liee_a is not null and d.statut not in ('brouillon', 'annulee')
    group by d.liee_a
  ) a on a.liee_a = f.id
  where f.entreprise_id = e and f.type = 'facture' and f.statut = 'envoyee'
$$;

revoke execute on function public.compta_restes_dus(uuid) from public, anon, authenticated, service_role;

create or replace function public.compta_a_encaisser(e uuid) returns jsonb
language plpgsql stable security definer
set search_path = public
as $$
declare
  droits record := public.droits_chiffres(e);
begin
  return jsonb_build_object(
    'factures', (
      select coalesce(jsonb_agg(jsonb_build_object(
               'id', r.id, 'type', r.type, 'numero', r.numero, 'statut', r.statut, 'client_nom', r.client_nom,
               'date_emission', r.date_emission, 'echeance', r.echeance, 'total_ttc', r.total_ttc, 'reste', r.reste)
             order by coalesce(r.echeance, r.date_emission), r.id), '[]'::jsonb)
      from public.compta_restes_dus(e) r
      where droits.compta),
    'documents', droits.compta and exists (select 1 from public.factures f where f.entreprise_id = e),
    'depenses', droits.compta and exists (select 1 from public.depenses d where d.entreprise_id = e),
    'ventes', droits.ventes and exists (select 1 from public.ventes v where v.entreprise_id = e));
end
$$;

create function public.compta_a_encaisser_resume(e uuid, aujourdhui date, horizon date, premieres integer)
returns jsonb
language plpgsql stable security definer
set search_path = public
as $$
declare
  droits record := public.droits_chiffres(e);
begin
  if premieres is null or premieres < 0 or premieres > 100 then
    raise exception 'Le nombre de factures à montrer doit aller de 0 à 100.' using errcode = '22023';
  end if;
  return (
    with dus as (
      select r.*, r.echeance is not null and r.echeance < aujourdhui as retard, coalesce(r.echeance, r.date_emission) as jour
      from public.compta_restes_dus(e) r
      where droits.compta
    ), proches as (
      select * from dus where jour <= horizon
    )
    select jsonb_build_object(
      'reste', (select public.caisse_centime(coalesce(sum(reste), 0)) from dus),
      'nombre', (select count(*) from dus),
      'en_retard', (select count(*) from dus where retard),
      'entrees', (select public.caisse_centime(coalesce(sum(reste), 0)) from proches where reste > 0),
      'sorties', (select public.caisse_centime(coalesce(sum(-reste), 0)) from proches where reste < 0),
      'premieres', (
        select coalesce(jsonb_agg(jsonb_build_object(
                 'id', p.id, 'type', p.type, 'numero', p.numero, 'statut', p.statut, 'client_nom', p.client_nom,
                 'date_emission', p.date_emission, 'echeance', p.echeance, 'total_ttc', p.total_ttc, 'reste', p.reste)
               order by p.retard desc, p.jour, p.id), '[]'::jsonb)
        from (select * from proches order by retard desc, jour, id limit premieres) p),
      'documents', droits.compta and exists (select 1 from public.factures f where f.entreprise_id = e),
      'depenses', droits.compta and exists (select 1 from public.depenses d where d.entreprise_id = e),
      'ventes', droits.ventes and exists (select 1 from public.ventes v where v.entreprise_id = e)));
end
$$;

revoke execute on function public.compta_a_encaisser_resume(uuid, date, date, integer) from public, anon, authenticated;
grant execute on function public.compta_a_encaisser_resume(uuid, date, date, integer) to authenticated, service_role;
