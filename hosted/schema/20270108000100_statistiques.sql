-- Statistics: the social networks' figures and the online shop's sales over a period.
--
-- Networks: daily readings per network (`stats`, one per firm, network and day, imported by the
-- service from the connected accounts or typed by members with the `stats` module; a note starting
-- with "auto" marks an imported one), the network publications with their figures (`publications`)
-- and the audience breakdown (`audience`), both imported by the service only; the maker's app keeps
-- its daily figures in `stats_app`, written by the service only. `stats_reseaux` aggregates the
-- readings per network and step.
--
-- Shop: the functions `stats_ventes*` read the firm's sales of source `shopify`. A period runs from
-- its first to its last calendar day included, in the firm's time zone (Europe/Paris). Each sale
-- counts for what the customer paid (`brut`, tax and shipping included) minus what was refunded
-- (`details.rembourse`). A customer is told by `details.client_id` when the import set it, else by
-- the customer's name (`details.client`) without case or surrounding spaces; a sale without either
-- has no identified customer.

create table public.stats (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  reseau text not null check (reseau in ('instagram', 'facebook', 'tiktok', 'x')),
  date date not null,
  abonnes integer check (abonnes >= 0),
  portee integer check (portee >= 0),
  vues integer check (vues >= 0),
  likes integer check (likes >= 0),
  commentaires integer check (commentaires >= 0),
  partages integer check (partages >= 0),
  enregistrements integer check (enregistrements >= 0),
  note text not null default '',
  created_at timestamptz not null default now(),
  unique (entreprise_id, reseau, date)
);
create trigger stats_origine before insert or update on public.stats
  for each row execute function public.garder_origine();
select public.regles_par_module('public.stats', '{stats}', '{stats}');

create table public.publications (
  id text primary key default gen_random_uuid()::text,
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  reseau text not null check (reseau in ('instagram', 'facebook', 'tiktok', 'x')),
  date timestamptz not null,
  type text not null default '',
  legende text not null default '',
  lien text,
  image text,
  vues integer,
  portee integer,
  likes integer,
  commentaires integer,
  partages integer,
  enregistrements integer,
  interactions integer,
  created_at timestamptz not null default now()
);
create index publications_entreprise_date on public.publications (entreprise_id, date desc);
create trigger publications_origine before insert or update on public.publications
  for each row execute function public.garder_origine();
select public.regles_par_module('public.publications', '{stats}', null);

create table public.audience (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  reseau text not null check (reseau in ('instagram', 'facebook', 'tiktok', 'x')),
  donnees jsonb not null default '{}'::jsonb,
  maj_le timestamptz not null default now(),
  created_at timestamptz not null default now(),
  unique (entreprise_id, reseau)
);
create trigger audience_origine before insert or update on public.audience
  for each row execute function public.garder_origine();
select public.regles_par_module('public.audience', '{stats}', null);

create table public.stats_app (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  jour date not null,
  donnees jsonb not null default '{}'::jsonb,
  created_at timestamptz not null default now(),
  unique (entreprise_id, jour)
);
create trigger stats_app_origine before insert or update on public.stats_app
  for each row execute function public.garder_origine();
select public.regles_par_module('public.stats_app', '{stats}', null);

alter publication supabase_realtime add table public.stats, public.publications, public.audience;

-- The first day of the step holding a day, as YYYY-MM-DD: the day, its week's Monday or its month's first.
create function public.debut_pas(jour date, pas text) returns text
language sql immutable
set search_path = public
as $$
  select to_char(date_trunc(case pas when 'semaine' then 'week' when 'mois' then 'month' else 'day' end,
                            jour::timestamp), 'YYYY-MM-DD')
$$;

revoke execute on function public.debut_pas(date, text) from public, anon, authenticated, service_role;

create function public.verifier_pas(pas text) returns void
language plpgsql immutable
set search_path = public
as $$
begin
  if pas is null or pas not in ('jour', 'semaine', 'mois') then
    raise exception 'Pas inconnu : jour, semaine ou mois.' using errcode = '22023';
  end if;
end
$$;

revoke execute on function public.verifier_pas(text) from public, anon, authenticated, service_role;

create function public.stats_reseaux(e uuid, debut date, fin date, pas text)
returns table (reseau text, periode text, abonnes integer, releves integer, portee_n integer,
               portee_somme bigint, vues_n integer, vues bigint, interactions bigint)
language plpgsql stable security definer
set search_path = public
as $$
begin
  perform public.exiger_droit(e, '{stats}');
  perform public.verifier_pas(pas);
  return query
    select s.reseau, public.debut_pas(s.date, pas),
           (array_agg(s.abonnes order by s.date desc) filter (where s.abonnes is not null))[1],
           count(*)::integer,
           count(s.portee)::integer,
           coalesce(sum(s.portee), 0)::bigint,
           count(s.vues)::integer,
           coalesce(sum(s.vues), 0)::bigint,
           coalesce(sum(coalesce(s.likes, 0) + coalesce(s.commentaires, 0) + coalesce(s.partages, 0)
                        + coalesce(s.enregistrements, 0)), 0)::bigint
    from public.stats s
    where s.entreprise_id = e and s.date between debut and fin
    group by 1, 2
    order by 1, 2;
end
$$;

-- A number held in a JSON field, 0 when missing or not a number.
create function public.nombre_detail(d jsonb, cle text) returns numeric
language sql immutable
set search_path = public
as $$
  select case when jsonb_typeof(d -> cle) = 'number' then (d ->> cle)::numeric
              when jsonb_typeof(d -> cle) = 'string' and (d ->> cle) ~ '^\s*-?\d+(\.\d+)?\s*$' then btrim(d ->> cle)::numeric
              else 0 end
$$;

revoke execute on function public.nombre_detail(jsonb, text) from public, anon, authenticated, service_role;

-- The shop's sales with what each counts for: the paid amount minus refunds, its local day and its customer.
create function public.ventes_boutique(e uuid)
returns table (id text, jour date, ca numeric, remise numeric, rembourse numeric, articles numeric,
               client text, details jsonb, brut numeric)
language sql stable security definer
set search_path = public
as $$
  select v.id, (v.date at time zone 'Europe/Paris')::date,
         v.brut - public.nombre_detail(v.details, 'rembourse'),
         public.nombre_detail(v.details, 'remise'),
         public.nombre_detail(v.details, 'rembourse'),
         coalesce((select sum(public.nombre_detail(p, 'qte'))
                   from jsonb_array_elements(case jsonb_typeof(v.details -> 'produits')
                                               when 'array' then v.details -> 'produits' else '[]'::jsonb end) p), 0),
         coalesce(nullif(v.details ->> 'client_id', ''), nullif(lower(btrim(v.details ->> 'client')), '')),
         v.details, v.brut
  from public.ventes v
  where v.entreprise_id = e and v.source = 'shopify'
$$;

revoke execute on function public.ventes_boutique(uuid) from public, anon, authenticated, service_role;

create function public.stats_ventes(e uuid, debut date, fin date, pas text)
returns table (periode text, ca numeric, commandes integer, panier numeric)
language plpgsql stable security definer
set search_path = public
as $$
begin
  perform public.exiger_droit(e, '{stats}');
  perform public.verifier_pas(pas);
  return query
    select public.debut_pas(v.jour, pas), sum(v.ca), count(*)::integer, round(sum(v.ca) / count(*), 2)
    from public.ventes_boutique(e) v
    where v.jour between debut and fin
    group by 1
    order by 1;
end
$$;

create function public.stats_ventes_resume(e uuid, debut date, fin date)
returns table (ca numeric, commandes integer, articles numeric, panier numeric, remises numeric,
               nouveaux_clients integer, clients_fideles integer, rembourse numeric)
language plpgsql stable security definer
set search_path = public
as $$
begin
  perform public.exiger_droit(e, '{stats}');
  return query
    with toutes as (select * from public.ventes_boutique(e)),
         periode as (select * from toutes where jour between debut and fin),
         clients as (
           select p.client, min(t.jour) as premier
           from (select distinct client from periode where client is not null) p
           join toutes t on t.client = p.client
           group by p.client)
    select coalesce(sum(p.ca), 0), count(*)::integer, coalesce(sum(p.articles), 0),
           case when count(*) = 0 then 0 else round(sum(p.ca) / count(*), 2) end,
           coalesce(sum(p.remise), 0),
           (select count(*)::integer from clients where premier >= debut),
           (select count(*)::integer from clients where premier < debut),
           coalesce(sum(p.rembourse), 0)
    from periode p;
end
$$;

-- Sales per product: each order's paid amount shared over its products by their price times quantity,
-- its discount spread the same way (by quantity when the order gives no price); what is left
-- (shipping, fees, refunds) under a null title.
create function public.stats_ventes_produits(e uuid, debut date, fin date)
returns table (titre text, quantite numeric, ca numeric)
language plpgsql stable security definer
set search_path = public
as $$
begin
  perform public.exiger_droit(e, '{stats}');
  return query
    with periode as (select * from public.ventes_boutique(e) where jour between debut and fin),
         lignes as (
           select v.id, nullif(btrim(p ->> 'titre'), '') as titre, public.nombre_detail(p, 'qte') as qte,
                  public.nombre_detail(p, 'prix') * public.nombre_detail(p, 'qte') as valeur
           from periode v
           cross join jsonb_array_elements(case jsonb_typeof(v.details -> 'produits')
                                             when 'array' then v.details -> 'produits' else '[]'::jsonb end) p),
         commandes as (select l.id, sum(l.valeur) as valeur, sum(l.qte) as qte from lignes l group by l.id),
         parts as (
           select l.id, coalesce(l.titre, 'Article') as titre, l.qte,
                  case when c.valeur > 0 then round(l.valeur * (1 - least(v.remise, c.valeur) / c.valeur), 2)
                       when c.qte > 0 then round(v.brut * l.qte / c.qte, 2)
                       else 0 end as part
           from lignes l join commandes c on c.id = l.id join periode v on v.id = l.id),
         frais as (
           select v.ca - coalesce((select sum(p.part) from parts p where p.id = v.id), 0) as reste from periode v)
    select p.titre, sum(p.qte), sum(p.part) from parts p group by p.titre
    union all
    select null, null, sum(f.reste) from frais f having count(*) > 0
    order by 3 desc nulls last;
end
$$;

create function public.stats_ventes_clients(e uuid, debut date, fin date, lim integer default 8)
returns table (client_id text, nom text, nouveau boolean, commandes integer, premier_achat date, ca numeric)
language plpgsql stable security definer
set search_path = public
as $$
begin
  perform public.exiger_droit(e, '{stats}');
  return query
    with toutes as (select * from public.ventes_boutique(e) where client is not null),
         premiers as (select t.client, min(t.jour) as premier from toutes t group by t.client),
         periode as (
           select t.client, count(*)::integer as n, sum(t.ca) as ca,
                  (array_agg(nullif(btrim(t.details ->> 'client'), '') order by t.jour desc)
                     filter (where nullif(btrim(t.details ->> 'client'), '') is not null))[1] as nom
           from toutes t where t.jour between debut and fin group by t.client)
    select p.client, coalesce(c.nom, p.nom), pr.premier >= debut, p.n, pr.premier, p.ca
    from periode p
    join premiers pr on pr.client = p.client
    left join public.contacts c on c.entreprise_id = e and c.id::text = p.client
    order by p.ca desc, p.client
    limit greatest(coalesce(lim, 8), 0);
end
$$;

revoke execute on function public.stats_reseaux(uuid, date, date, text) from public, anon, authenticated;
revoke execute on function public.stats_ventes(uuid, date, date, text) from public, anon, authenticated;
revoke execute on function public.stats_ventes_resume(uuid, date, date) from public, anon, authenticated;
revoke execute on function public.stats_ventes_produits(uuid, date, date) from public, anon, authenticated;
revoke execute on function public.stats_ventes_clients(uuid, date, date, integer) from public, anon, authenticated;
grant execute on function public.stats_reseaux(uuid, date, date, text) to authenticated, service_role;
grant execute on function public.stats_ventes(uuid, date, date, text) to authenticated, service_role;
grant execute on function public.stats_ventes_resume(uuid, date, date) to authenticated, service_role;
grant execute on function public.stats_ventes_produits(uuid, date, date) to authenticated, service_role;
grant execute on function public.stats_ventes_clients(uuid, date, date, integer) to authenticated, service_role;
