-- The dashboard's money figures count paid invoices: each invoice of type `facture` with status
-- `payee` enters as a sale of source `facture`, on its payment day (its issue day when none is
-- noted) at 00:00 in Paris, for its total including tax, already paid out. What customers paid and
-- what reaches the account are the same for an invoice (no platform fee). Sales rows keep counting
-- as before, so `accueil_ca`, `accueil_ca_par_jour` and `argent_tableau` all see the invoices, and
-- the source `facture` can be left out like any other.

create or replace function public.ventes_comptees(e uuid, de timestamptz, a timestamptz)
returns table (source text, date timestamptz, montant numeric, verse boolean, exclue boolean)
language sql stable security definer
set search_path = public
as $$
  select v.source, v.date,
         case when coalesce(f.argent ->> 'montant', 'net') = 'brut' then v.brut
              else coalesce(v.net, v.brut - v.frais) end,
         coalesce(v.details ->> 'paye', 'true') <> 'false',
         coalesce(jsonb_typeof(f.argent -> 'exclues') = 'array' and (f.argent -> 'exclues') ? v.source, false)
  from public.ventes v join public.entreprises f on f.id = v.entreprise_id
  where v.entreprise_id = e and v.date >= de and v.date < a
  union all
  select 'facture', p.jour, p.total_ttc, true,
         coalesce(jsonb_typeof(f.argent -> 'exclues') = 'array' and (f.argent -> 'exclues') ? 'facture', false)
  from (
    select d.entreprise_id, d.total_ttc,
           (coalesce(d.payee_le, d.date_emission)::timestamp at time zone 'Europe/Paris') as jour
    from public.factures d
    where d.entreprise_id = e and d.type = 'facture' and d.statut = 'payee'
  ) p join public.entreprises f on f.id = p.entreprise_id
  where p.jour >= de and p.jour < a
$$;

revoke execute on function public.ventes_comptees(uuid, timestamptz, timestamptz) from public, anon, authenticated;
