-- What each article sold, kept per day as the sales are written, so that the catalogue's 30 days'
-- figures add up a few rows per article instead of reading every item of every sale of the last
-- 30 days at each page. The 30 days still start at the same instant: the whole days after it come
-- from the daily totals, the rest of its own day from the sales themselves.

-- A sale's day as the daily totals count it.
create function public.jour_utc(t timestamptz) returns date
language sql immutable parallel safe
as $$
  select (t at time zone 'UTC')::date
$$;

-- The items of one sale: the register's lines by their article's id (`produit_id`), net of the
-- ticket's discount; the register's lines without article and the other sales' items by their title
-- without accents (`cle`), an item without price taking its share of what the sale made beyond the
-- priced ones.
create function public.articles_vente(source text, details jsonb, brut numeric)
returns table (produit_id text, cle text, quantite numeric, montant numeric)
language sql immutable parallel safe
as $$
  select nullif(l ->> 'produit_id', ''),
    case when coalesce(l ->> 'produit_id', '') = '' then public.texte_cherche(l ->> 'nom') end,
    public.nombre_lu(l ->> 'qte'),
    public.nombre_lu(l ->> 'total') * case when public.nombre_lu(details ->> 'sous_total') = 0 then 0
      else brut / public.nombre_lu(details ->> 'sous_total') end
  from jsonb_array_elements(case when jsonb_typeof(details -> 'lignes') = 'array' then details -> 'lignes' else '[]' end) l
  where source = 'caisse'
  union all
  select null, public.texte_cherche(i.item ->> 'titre'), i.q,
    case when i.prix <> 0 then i.prix * i.q else greatest(0, brut - i.chiffres) * i.q / i.sans_prix end
  from (
    select it.item, it.q, it.prix,
      sum(case when it.prix <> 0 then it.prix * it.q else 0 end) over () as chiffres,
      sum(case when it.prix = 0 then it.q else 0 end) over () as sans_prix
    from (
      select e.item, coalesce(nullif(public.nombre_lu(e.item ->> 'qte'), 0), 1) as q, public.nombre_lu(e.item ->> 'prix') as prix
      from jsonb_array_elements(case when jsonb_typeof(details -> 'produits') = 'array' then details -> 'produits' else '[]' end) as e(item)
    ) it
  ) i
  where not (source = 'caisse' and coalesce(jsonb_typeof(details -> 'lignes') = 'array', false))
$$;

-- One row per firm, day and article: by id (`par_id`) or by title. `lignes` counts the items added
-- up there, so that a day's row goes when its last sale goes. Written only by the sales' trigger.
create table public.ventes_articles_jour (
  entreprise_id uuid not null,
  jour date not null,
  par_id boolean not null,
  article text not null,
  quantite numeric not null,
  montant numeric not null,
  lignes integer not null,
  primary key (entreprise_id, par_id, article, jour)
);
create index ventes_articles_jour_entreprise on public.ventes_articles_jour (entreprise_id, jour);
create trigger ventes_articles_jour_origine before insert or update on public.ventes_articles_jour
  for each row execute function public.garder_origine();

alter table public.ventes_articles_jour enable row level security;
create policy ventes_articles_jour_lecture on public.ventes_articles_jour for select to authenticated
  using (entreprise_id = any ((select public.entreprises_permises('{compta,caisse}'))::uuid[]));

revoke all on public.ventes_articles_jour from public, anon, authenticated;
grant select on public.ventes_articles_jour to authenticated, service_role;

-- Adds what the sales written hold and takes off what the sales replaced or removed held, in the
-- order of the rows' keys, then drops the rows that no item adds up to any more.
create function public.compter_ventes_articles(ajoutees public.ventes[], retirees public.ventes[]) returns void
language plpgsql security definer
set search_path = public
as $$
declare
  entreprises uuid[];
  selon_id boolean[];
  articles text[];
  jours date[];
begin
  with ecarts as (
    select v.entreprise_id, v.date, a.produit_id, a.cle, a.quantite, a.montant, 1 as signe
    from unnest(ajoutees) v
    cross join lateral public.articles_vente(v.source, v.details, v.brut) a
    union all
    select v.entreprise_id, v.date, a.produit_id, a.cle, -a.quantite, -a.montant, -1
    from unnest(retirees) v
    cross join lateral public.articles_vente(v.source, v.details, v.brut) a
  ), ecrites as (
    insert into public.ventes_articles_jour as j (entreprise_id, jour, par_id, article, quantite, montant, lignes)
    select e.entreprise_id, public.jour_utc(e.date), e.produit_id is not null, coalesce(e.produit_id, e.cle),
      sum(e.quantite), sum(e.montant), sum(e.signe)
    from ecarts e
    group by 1, 2, 3, 4
    order by 1, 2, 3, 4
    on conflict (entreprise_id, par_id, article, jour) do update
      set quantite = j.quantite + excluded.quantite, montant = j.montant + excluded.montant, lignes = j.lignes + excluded.lignes
    returning j.entreprise_id, j.par_id, j.article, j.jour, j.lignes
  )
  select array_agg(w.entreprise_id), array_agg(w.par_id), array_agg(w.article), array_agg(w.jour)
  into entreprises, selon_id, articles, jours
  from ecrites w where w.lignes = 0;
  if entreprises is not null then
    delete from public.ventes_articles_jour j
    using unnest(entreprises, selon_id, articles, jours) as v(entreprise_id, par_id, article, jour)
    where (j.entreprise_id, j.par_id, j.article, j.jour) = (v.entreprise_id, v.par_id, v.article, v.jour) and j.lignes = 0;
  end if;
end
$$;

-- Once per statement, so that a statement of many sales adds them up in one pass.
create function public.suivre_ventes_ajoutees() returns trigger
language plpgsql security definer
set search_path = public
as $$
begin
  perform public.compter_ventes_articles(array(select n::public.ventes from nouvelles n), '{}'::public.ventes[]);
  return null;
end
$$;

create function public.suivre_ventes_modifiees() returns trigger
language plpgsql security definer
set search_path = public
as $$
begin
  perform public.compter_ventes_articles(array(select n::public.ventes from nouvelles n), array(select o::public.ventes from anciennes o));
  return null;
end
$$;

create function public.suivre_ventes_retirees() returns trigger
language plpgsql security definer
set search_path = public
as $$
begin
  perform public.compter_ventes_articles('{}'::public.ventes[], array(select o::public.ventes from anciennes o));
  return null;
end
$$;

create trigger ventes_articles_ajout after insert on public.ventes
  referencing new table as nouvelles for each statement execute function public.suivre_ventes_ajoutees();
create trigger ventes_articles_modification after update on public.ventes
  referencing old table as anciennes new table as nouvelles for each statement execute function public.suivre_ventes_modifiees();
create trigger ventes_articles_suppression after delete on public.ventes
  referencing old table as anciennes for each statement execute function public.suivre_ventes_retirees();

insert into public.ventes_articles_jour (entreprise_id, jour, par_id, article, quantite, montant, lignes)
select v.entreprise_id, public.jour_utc(v.date), a.produit_id is not null, coalesce(a.produit_id, a.cle),
  sum(a.quantite), sum(a.montant), count(*)
from public.ventes v cross join lateral public.articles_vente(v.source, v.details, v.brut) a
group by 1, 2, 3, 4;

-- The items of the sales of the day 30 days ago, from the instant 30 days ago on: what the daily
-- totals of the days after it leave out of the last 30 days; and what they add up to by article id
-- and by title, one row per key.
create view public.ventes_articles_debut_30j with (security_invoker = true) as
select v.entreprise_id, a.produit_id, a.cle, a.quantite, a.montant
from public.ventes v
cross join lateral public.articles_vente(v.source, v.details, v.brut) a
where v.date >= now() - interval '30 days'
  and v.date < (public.jour_utc(now() - interval '30 days') + 1)::timestamp at time zone 'UTC';

create view public.ventes_par_article_debut_30j with (security_invoker = true) as
select entreprise_id, produit_id, sum(quantite) as quantite, sum(montant) as montant, count(*) as lignes
from public.ventes_articles_debut_30j where produit_id is not null group by entreprise_id, produit_id;

create view public.ventes_par_titre_debut_30j with (security_invoker = true) as
select entreprise_id, cle, sum(quantite) as quantite, sum(montant) as montant, count(*) as lignes
from public.ventes_articles_debut_30j where produit_id is null group by entreprise_id, cle;

create or replace view public.ventes_articles_30j with (security_invoker = true) as
select j.entreprise_id, case when j.par_id then j.article end as produit_id, case when not j.par_id then j.article end as cle,
  j.quantite, j.montant
from public.ventes_articles_jour j
where j.jour > public.jour_utc(now() - interval '30 days')
union all
select d.entreprise_id, d.produit_id, d.cle, d.quantite, d.montant from public.ventes_articles_debut_30j d;

-- What the daily totals of the days after the one 30 days ago hold for one article, by its id or by
-- its title's key: a few rows of the primary key.
create function public.ventes_article_30j(e uuid, selon_id boolean, cle text)
returns table (quantite numeric, montant numeric, lignes bigint)
language sql stable
as $$
  select sum(j.quantite), sum(j.montant), sum(j.lignes)
  from public.ventes_articles_jour j
  where j.entreprise_id = e and j.par_id = selon_id and j.article = cle
    and j.jour > public.jour_utc(now() - interval '30 days')
$$;

-- An article's title as the sales' titles are matched to it and as the list sorts it, kept on the
-- article so that both look it up by index.
alter table public.produits add column nom_cle text not null default '';

create function public.garder_nom_cle() returns trigger
language plpgsql
set search_path = public
as $$
begin
  new.nom_cle := public.texte_cherche(new.nom);
  return new;
end
$$;

create trigger produits_nom_cle before insert or update on public.produits
  for each row execute function public.garder_nom_cle();

update public.produits set nom_cle = public.texte_cherche(nom);
-- in the order the list asks for a name: ascending, empty names first, then the id
create index produits_nom_cle on public.produits (entreprise_id, nom_cle nulls first, id);

-- Each article's 30 days looked up by its id and its title's key: a page of articles in name order
-- reads the daily totals of its own articles only, and a count reads none.
drop view public.produits_liste;
create view public.produits_liste with (security_invoker = true) as
select p.*,
  p.nom_cle as nom_tri,
  -- empty categories after every other in ascending order
  case when coalesce(p.categorie, '') = '' then '2' else '1' || public.texte_cherche(p.categorie) end as categorie_tri,
  public.recherche_produit(p.nom, p.reference, p.categorie, p.variantes_texte) as recherche,
  case
    when not p.actif then 4
    when public.produit_epuise(p.type, p.disponible, p.stock) then 0
    when public.produit_stock_bas(p.type, p.stock, p.seuil_alerte) then 1
    when p.type = 'prestation' then 3
    else 2
  end as statut_rang,
  public.produit_stock_bas(p.type, p.stock, p.seuil_alerte) as stock_bas,
  public.produit_epuise(p.type, p.disponible, p.stock) as epuise,
  p.actif and p.type = 'produit' and p.stock is not null
    and (p.stock <= 0 or public.produit_stock_bas(p.type, p.stock, p.seuil_alerte)) as a_surveiller,
  coalesce(p.stock, -1) as stock_tri,
  p.prix_ht * (1 + coalesce(p.tva, 0) / 100) as prix_ttc,
  round(p.prix_ht - p.cout_ht, 2) as marge_ht,
  (select count(*) from public.produit_variantes v where v.produit_id = p.id) as variantes_n,
  case when coalesce(ji.lignes, 0) + coalesce(jn.lignes, 0) + coalesce(di.lignes, 0) + coalesce(dn.lignes, 0) = 0 then null
    else coalesce(ji.quantite, 0) + coalesce(jn.quantite, 0) + coalesce(di.quantite, 0) + coalesce(dn.quantite, 0)
  end as vendus_30j,
  case when coalesce(ji.lignes, 0) + coalesce(jn.lignes, 0) + coalesce(di.lignes, 0) + coalesce(dn.lignes, 0) = 0 then null
    else coalesce(ji.montant, 0) + coalesce(jn.montant, 0) + coalesce(di.montant, 0) + coalesce(dn.montant, 0)
  end as ca_30j
from public.produits p
left join lateral public.ventes_article_30j(p.entreprise_id, true, p.id::text) ji on true
left join lateral public.ventes_article_30j(p.entreprise_id, false, p.nom_cle) jn on true
left join public.ventes_par_article_debut_30j di on di.entreprise_id = p.entreprise_id and di.produit_id = p.id::text
left join public.ventes_par_titre_debut_30j dn on dn.entreprise_id = p.entreprise_id and dn.cle = p.nom_cle;

revoke all on public.ventes_articles_debut_30j, public.ventes_par_article_debut_30j, public.ventes_par_titre_debut_30j,
  public.produits_liste
  from public, anon, authenticated;
grant select on public.ventes_articles_debut_30j, public.ventes_par_article_debut_30j, public.ventes_par_titre_debut_30j,
  public.produits_liste
  to authenticated, service_role;

revoke execute on function public.compter_ventes_articles(public.ventes[], public.ventes[]), public.suivre_ventes_ajoutees(),
  public.suivre_ventes_modifiees(), public.suivre_ventes_retirees(), public.garder_nom_cle()
  from public, anon, authenticated, service_role;
revoke execute on function public.jour_utc(timestamptz), public.articles_vente(text, jsonb, numeric),
  public.ventes_article_30j(uuid, boolean, text)
  from public, anon, authenticated;
grant execute on function public.jour_utc(timestamptz), public.articles_vente(text, jsonb, numeric),
  public.ventes_article_30j(uuid, boolean, text)
  to authenticated, service_role;
