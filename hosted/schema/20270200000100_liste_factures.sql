-- The invoice and quote lists read a page at a time: each document with its effective status (a sent
-- invoice past its due day in Paris is late), its status rank, whether a quote is invoiced, the
-- newest sending of its reminders and its accent-free searched text, so that the page filters,
-- sorts and pages through the service; and the lists' figures summed where the rows are, instead of
-- reading every document of the firm.

-- Every text of a document the list's search looks into.
create function public.recherche_document(numero text, client_nom text, objet text, client_email text) returns text
language sql immutable parallel safe
as $$
  select public.texte_cherche(coalesce(numero, '') || ' ' || coalesce(client_nom, '') || ' ' || coalesce(objet, '') || ' '
    || coalesce(client_email, ''))
$$;

create index factures_recherche_complete on public.factures
  using gin (public.recherche_document(numero, client_nom, objet, client_email) extensions.gin_trgm_ops);

-- The newest sending of an invoice's reminders, read for the invoices of a page.
create index relances_envoyees on public.relances (facture_id, envoyee_le desc) where statut = 'envoyee';

-- Today in Paris, the day a due date is compared with.
create function public.jour_paris() returns date
language sql stable parallel safe
as $$
  select (now() at time zone 'Europe/Paris')::date
$$;

-- A document's status as the lists show it: a sent invoice whose due day has passed is late.
create function public.statut_effectif(type text, statut text, echeance date) returns text
language sql stable parallel safe
as $$
  select case when type = 'facture' and statut = 'envoyee' and echeance < public.jour_paris() then 'en_retard' else statut end
$$;

-- The reader's own row rules apply to the documents and reminders read here.
create view public.factures_liste with (security_invoker = true) as
select f.id, f.entreprise_id, f.type, f.numero, f.statut, f.date_emission, f.echeance, f.total_ht, f.total_ttc,
  f.client_nom, f.client_email, f.objet, f.nature, f.liee_a, f.modele_id, f.contact_id,
  s.statut_effectif,
  -- the lists' order of statuses: draft, sent, late or accepted, paid or refused, cancelled
  case s.statut_effectif
    when 'brouillon' then 0 when 'envoyee' then 1 when 'en_retard' then 2 when 'accepte' then 2
    when 'payee' then 3 when 'refuse' then 3 when 'annulee' then 4 else 5
  end as statut_rang,
  public.texte_cherche(f.client_nom) as client_tri,
  public.texte_cherche(f.objet) as objet_tri,
  -- a credit note has no due date to sort on
  case when f.type = 'avoir' then null else f.echeance end as echeance_tri,
  public.recherche_document(f.numero, f.client_nom, f.objet, f.client_email) as recherche,
  f.type = 'devis' and exists (
    select 1 from public.factures x
    where x.liee_a = f.id and x.entreprise_id = f.entreprise_id and x.type = 'facture' and x.nature <> 'acompte'
      and x.statut <> 'annulee') as devis_facture,
  (select max(r.envoyee_le) from public.relances r
   where r.facture_id = f.id and r.entreprise_id = f.entreprise_id and r.statut = 'envoyee') as relancee_le
from public.factures f
cross join lateral (select public.statut_effectif(f.type, f.statut, f.echeance) as statut_effectif) s;

revoke all on public.factures_liste from public, anon, authenticated;
grant select on public.factures_liste to authenticated, service_role;

-- The figures of the invoices and quotes tabs over the documents issued in a period (both days
-- included), counted on the excluding-VAT amounts when `ht`, else all taxes included; each sum
-- exact, brought to the cent once. What remains on an invoice is its amount less its counting credit
-- notes, whatever their day. A caller gets the figures of what the row rules let them read.
create function public.compta_documents_chiffres(e uuid, debut date, fin date, ht boolean) returns jsonb
language plpgsql stable security definer
set search_path = public
as $$
declare
  droits record := public.droits_chiffres(e);
  r jsonb;
begin
  with documents as (
    select f.id, f.type, f.statut, f.nature, f.total_ttc,
      case when ht then f.total_ht else f.total_ttc end as montant,
      public.statut_effectif(f.type, f.statut, f.echeance) as effectif
    from public.factures f
    where droits.compta and f.entreprise_id = e and f.date_emission between debut and fin
  ),
  factures as (
    select d.*,
      (round(d.total_ttc * 100) + coalesce((
        select sum(round(a.total_ttc * 100)) from public.factures a
        where a.entreprise_id = e and a.liee_a = d.id and a.type = 'avoir' and a.statut not in ('brouillon', 'annulee')), 0)) / 100 as reste,
      exists (select 1 from public.relances x where x.entreprise_id = e and x.facture_id = d.id and x.statut = 'envoyee') as relancee
    from documents d
    where d.type = 'facture'
  ),
  devis as (
    select d.*,
      case
        when d.statut = 'accepte' and exists (
          select 1 from public.factures x
          where x.entreprise_id = e and x.liee_a = d.id and x.type = 'facture' and x.nature <> 'acompte' and x.statut <> 'annulee')
        then 'facture'
        when d.statut in ('brouillon', 'envoyee', 'accepte') then d.statut
      end as etape
    from documents d
    where d.type = 'devis'
  ),
  avoirs as (
    select * from documents where type = 'avoir' and statut not in ('brouillon', 'annulee')
  )
  select jsonb_build_object(
    'factures', (select jsonb_build_object(
      -- an issued invoice stays counted once cancelled: the credit note that cancels it offsets it
      'facture', public.caisse_centime(coalesce(sum(montant) filter (where statut <> 'brouillon'), 0)
                                       + coalesce((select sum(montant) from avoirs), 0)),
      'n_factures', count(*) filter (where statut <> 'brouillon'),
      'n_avoirs', (select count(*) from avoirs),
      'paye', public.caisse_centime(coalesce(sum(total_ttc) filter (where statut = 'payee'), 0)),
      'n_payees', count(*) filter (where statut = 'payee'),
      'attente', public.caisse_centime(coalesce(sum(reste) filter (where statut = 'envoyee'), 0)),
      'n_attente', count(*) filter (where statut = 'envoyee'),
      'retard', public.caisse_centime(coalesce(sum(reste) filter (where effectif = 'en_retard'), 0)),
      'n_retard', count(*) filter (where effectif = 'en_retard'),
      'relancees_en_retard', coalesce(bool_or(relancee) filter (where effectif = 'en_retard'), false)) from factures),
    'devis', (select jsonb_build_object(
      'etapes', jsonb_build_object(
        'brouillon', jsonb_build_object('n', count(*) filter (where etape = 'brouillon'),
          'montant', public.caisse_centime(coalesce(sum(montant) filter (where etape = 'brouillon'), 0))),
        'envoyee', jsonb_build_object('n', count(*) filter (where etape = 'envoyee'),
          'montant', public.caisse_centime(coalesce(sum(montant) filter (where etape = 'envoyee'), 0))),
        'accepte', jsonb_build_object('n', count(*) filter (where etape = 'accepte'),
          'montant', public.caisse_centime(coalesce(sum(montant) filter (where etape = 'accepte'), 0))),
        'facture', jsonb_build_object('n', count(*) filter (where etape = 'facture'),
          'montant', public.caisse_centime(coalesce(sum(montant) filter (where etape = 'facture'), 0)))),
      'taux', case when count(*) filter (where etape in ('accepte', 'facture') or statut = 'refuse') = 0 then null
        else round(100.0 * count(*) filter (where etape in ('accepte', 'facture'))
                   / count(*) filter (where etape in ('accepte', 'facture') or statut = 'refuse')) end,
      'n_refuses', count(*) filter (where statut = 'refuse'),
      'refuses', public.caisse_centime(coalesce(sum(montant) filter (where statut = 'refuse'), 0))) from devis),
    -- how many documents of each tab the period holds, and whether the firm has any at all
    'n_factures_periode', (select count(*) from documents where type in ('facture', 'avoir')),
    'n_devis_periode', (select count(*) from documents where type = 'devis'),
    'factures_existent', droits.compta and exists (select 1 from public.factures f where f.entreprise_id = e and f.type in ('facture', 'avoir')),
    'devis_existent', droits.compta and exists (select 1 from public.factures f where f.entreprise_id = e and f.type = 'devis'))
  into r;
  return r;
end
$$;

revoke execute on function public.recherche_document(text, text, text, text), public.jour_paris(),
  public.statut_effectif(text, text, date), public.compta_documents_chiffres(uuid, date, date, boolean)
  from public, anon, authenticated;
grant execute on function public.recherche_document(text, text, text, text), public.jour_paris(),
  public.statut_effectif(text, text, date), public.compta_documents_chiffres(uuid, date, date, boolean)
  to authenticated, service_role;
