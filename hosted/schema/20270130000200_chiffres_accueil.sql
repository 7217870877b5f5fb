-- The dashboard's key figures, counted where the rows are: the block asks for one small answer
-- instead of reading every expense, sent invoice or customer of the firm. A caller gets the figures
-- of what the row rules let them read (`droits_chiffres`; customers with any of the rights that
-- read contacts); someone outside the firm is refused.

-- Expenses, tax included, dated from `debut` to `fin`, both included.
create function public.accueil_depenses(e uuid, debut date, fin date) returns numeric
language plpgsql stable security definer
set search_path = public
as $$
declare
  droits record := public.droits_chiffres(e);
begin
  return public.caisse_centime(coalesce((
    select sum(d.montant_ttc) from public.depenses d
    where droits.compta and d.entreprise_id = e and d.date between debut and fin), 0));
end
$$;

-- Sent invoices waiting for payment, tax included, and those of them past their due date on the
-- caller's day `aujourdhui`.
create function public.accueil_a_encaisser(e uuid, aujourdhui date) returns jsonb
language plpgsql stable security definer
set search_path = public
as $$
declare
  droits record := public.droits_chiffres(e);
begin
  return (
    select jsonb_build_object(
      'n', count(*), 'total', public.caisse_centime(coalesce(sum(f.total_ttc), 0)),
      'n_retard', count(*) filter (where f.echeance < aujourdhui),
      'total_retard', public.caisse_centime(coalesce(sum(f.total_ttc) filter (where f.echeance < aujourdhui), 0)))
    from public.factures f
    where droits.compta and f.entreprise_id = e and f.type = 'facture' and f.statut = 'envoyee');
end
$$;

-- An instant written in a text, or null when the text is not one.
create function public.instant_lisible(t text) returns timestamptz
language plpgsql stable
as $$
begin
  return t::timestamptz;
exception when others then
  return null;
end
$$;

-- The firm's customers, and those who became customers between `de` included and `a` excluded: since
-- the shop's customer date when the shop gives one, else since the contact was made.
create function public.accueil_clients(e uuid, de timestamptz, a timestamptz) returns jsonb
language plpgsql stable security definer
set search_path = public
as $$
declare
  lisibles boolean;
begin
  perform public.exiger_membre(e);
  lisibles := public.a_un_droit(e, '{contacts,compta,rdv,caisse}');
  return (
    select jsonb_build_object('total', count(*), 'nouveaux', count(*) filter (where depuis >= de and depuis < a))
    from (
      select case when coalesce(c.infos_boutique ->> 'client_depuis', '') <> ''
                  then public.instant_lisible(c.infos_boutique ->> 'client_depuis') else c.created_at end as depuis
      from public.contacts c
      where lisibles and c.entreprise_id = e and c.type = 'client'
    ) clients);
end
$$;

revoke execute on function public.instant_lisible(text) from public, anon, authenticated, service_role;
revoke execute on function public.accueil_depenses(uuid, date, date), public.accueil_a_encaisser(uuid, date),
  public.accueil_clients(uuid, timestamptz, timestamptz) from public, anon, authenticated;
grant execute on function public.accueil_depenses(uuid, date, date), public.accueil_a_encaisser(uuid, date),
  public.accueil_clients(uuid, timestamptz, timestamptz) to authenticated, service_role;
