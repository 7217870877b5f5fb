-- Unread chat messages and the money figures of the dashboard.
--
-- What the money figures count is the firm's `argent` setting, chosen by an admin:
-- * `montant` `brut`: what customers paid, tax included (`brut` of the sale); `net`: what reaches the
--   account after the platforms' fees (`net` of the sale, else `brut` − `frais`);
-- * `en_attente` true: sales validated but not paid out yet (`details.paye` false) count too;
--   false: only money already paid out;
-- * `exclues`: sources left out.
-- A period runs from `de` included to `a` excluded. Days are those of the firm's country
-- (Europe/Paris). Paid invoices enter the figures as sales rows of source `facture`: they count
-- under `factures` and `nb_factures`, every other source under `ventes` and `nb_ventes`.

create function public.exiger_droit(e uuid, modules text[]) returns void
language plpgsql stable security definer
set search_path = public
as $$
begin
  perform public.exiger_membre(e);
  if not public.a_un_droit(e, modules) then
    raise exception 'Tu n''as pas accès à ce module.' using errcode = '42501';
  end if;
end
$$;

revoke execute on function public.exiger_droit(uuid, text[]) from public, anon, authenticated;

-- Messages of other people written after the caller's read mark of their room; a room never opened
-- counts all its messages. A member without the chat right has nothing unread.
create function public.chat_non_lus(e uuid) returns integer
language plpgsql stable security definer
set search_path = public
as $$
begin
  perform public.exiger_membre(e);
  if not public.a_un_droit(e, '{chat}') then
    return 0;
  end if;
  return (
    select count(*)::integer
    from public.chat_messages m
    left join public.chat_lus l on l.salon_id = m.salon_id and l.user_id = auth.uid()
    where m.entreprise_id = e
      and m.auteur is distinct from auth.uid()
      and (l.lu_le is null or m.created_at > l.lu_le)
  );
end
$$;

-- The firm's sales of a period as counted by its money setting, one row per sale with its amount
-- and whether it is paid out.
create function public.ventes_comptees(e uuid, de timestamptz, a timestamptz)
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
$$;

revoke execute on function public.ventes_comptees(uuid, timestamptz, timestamptz) from public, anon, authenticated;

-- Whether a counted sale enters the figures under the firm's `en_attente` setting.
create function public.vente_retenue(e uuid, verse boolean, exclue boolean) returns boolean
language sql stable security definer
set search_path = public
as $$
  select not exclue and (verse or coalesce(
    (select (argent ->> 'en_attente')::boolean from public.entreprises where id = e), false))
$$;

revoke execute on function public.vente_retenue(uuid, boolean, boolean) from public, anon, authenticated;

create function public.accueil_ca(e uuid, de timestamptz, a timestamptz) returns jsonb
language plpgsql stable security definer
set search_path = public
as $$
begin
  perform public.exiger_droit(e, '{compta}');
  return (
    select jsonb_build_object(
      'ventes', coalesce(sum(v.montant) filter (where v.source <> 'facture'), 0),
      'factures', coalesce(sum(v.montant) filter (where v.source = 'facture'), 0),
      'nb_ventes', count(*) filter (where v.source <> 'facture'),
      'nb_factures', count(*) filter (where v.source = 'facture'))
    from public.ventes_comptees(e, de, a) v
    where public.vente_retenue(e, v.verse, v.exclue)
  );
end
$$;

create function public.accueil_ca_par_jour(e uuid, de timestamptz, a timestamptz) returns jsonb
language plpgsql stable security definer
set search_path = public
as $$
begin
  perform public.exiger_droit(e, '{compta}');
  return (
    select coalesce(jsonb_agg(jsonb_build_object('jour', jour, 'ca', ca, 'nb', nb) order by jour), '[]'::jsonb)
    from (
      select to_char(v.date at time zone 'Europe/Paris', 'YYYY-MM-DD') as jour,
             sum(v.montant) as ca, count(*) as nb
      from public.ventes_comptees(e, de, a) v
      where public.vente_retenue(e, v.verse, v.exclue)
      group by 1
    ) jours
  );
end
$$;

-- The label of a sales source.
create function public.nom_source(source text) returns text
language sql immutable
as $$
  select case source
    when 'caisse' then 'Caisse'
    when 'shopify' then 'Boutique Shopify'
    when 'brenmoorplus' then 'Brenmoor+'
    when 'brenmoorplus_apple' then 'Brenmoor+ (App Store)'
    when 'brenmoorplus_google' then 'Brenmoor+ (Google Play)'
    when 'impact' then 'Impact'
    when 'stripe' then 'Stripe'
    when 'sumup' then 'SumUp'
    when 'facture' then 'Factures'
    else source
  end
$$;

-- Every source with money in the period, excluded ones included (so that they can be ticked back),
-- with what was paid out and what is still to come.
create function public.argent_tableau(e uuid, de timestamptz, a timestamptz) returns jsonb
language plpgsql stable security definer
set search_path = public
as $$
begin
  perform public.exiger_droit(e, '{compta}');
  return jsonb_build_object('sources', (
    select coalesce(jsonb_agg(jsonb_build_object(
             'source', s.source, 'nom', public.nom_source(s.source),
             'verse', s.verse, 'a_recevoir', s.a_recevoir) order by s.source), '[]'::jsonb)
    from (
      select v.source,
             coalesce(sum(v.montant) filter (where v.verse), 0) as verse,
             coalesce(sum(v.montant) filter (where not v.verse), 0) as a_recevoir
      from public.ventes_comptees(e, de, a) v
      group by v.source
    ) s
  ));
end
$$;

-- Writes the firm's money setting (admins only), keeping only the three known fields in their
-- expected shapes.
create function public.argent_regler(e uuid, reglages jsonb) returns void
language plpgsql security definer
set search_path = public
as $$
begin
  perform public.exiger_admin(e);
  if reglages is null or jsonb_typeof(reglages) <> 'object' then
    raise exception 'Réglages invalides.' using errcode = '22023';
  end if;
  update public.entreprises set argent = jsonb_build_object(
    'montant', case when reglages ->> 'montant' = 'brut' then 'brut' else 'net' end,
    'en_attente', coalesce(reglages -> 'en_attente' = 'true'::jsonb, false),
    'exclues', case when jsonb_typeof(reglages -> 'exclues') = 'array'
                    then (select coalesce(jsonb_agg(x), '[]'::jsonb)
                          from jsonb_array_elements(reglages -> 'exclues') x where jsonb_typeof(x) = 'string')
                    else '[]'::jsonb end)
  where id = e;
end
$$;

revoke execute on function public.chat_non_lus(uuid), public.accueil_ca(uuid, timestamptz, timestamptz),
  public.accueil_ca_par_jour(uuid, timestamptz, timestamptz), public.argent_tableau(uuid, timestamptz, timestamptz),
  public.argent_regler(uuid, jsonb) from public, anon, authenticated;
grant execute on function public.chat_non_lus(uuid), public.accueil_ca(uuid, timestamptz, timestamptz),
  public.accueil_ca_par_jour(uuid, timestamptz, timestamptz), public.argent_tableau(uuid, timestamptz, timestamptz),
  public.argent_regler(uuid, jsonb) to authenticated, service_role;
