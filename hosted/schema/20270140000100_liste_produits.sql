-- The catalogue list read a page at a time: each article with its status rank, its price with VAT,
-- its margin, its low-stock and sold-out marks, its number of variants, what it sold over the last
-- 30 days and its accent-free searched text (variants included), so that the page filters, sorts and
-- pages through the service instead of reading every article, variant and sale of the firm.

-- The texts of a product's variants, kept on the product so that one indexed text finds a product by
-- any of its variants' names, references or barcodes.
alter table public.produits add column variantes_texte text not null default '';

create function public.texte_variantes(p uuid) returns text
language sql stable
set search_path = public
as $$
  select coalesce(string_agg(v.nom || ' ' || v.sku || ' ' || v.code_barres, ' ' order by v.ordre, v.id), '')
  from public.produit_variantes v
  where v.produit_id = p
$$;

create function public.suivre_texte_variantes() returns trigger
language plpgsql security definer
set search_path = public
as $$
begin
  if tg_op <> 'INSERT' then
    update public.produits set variantes_texte = public.texte_variantes(old.produit_id) where id = old.produit_id;
  end if;
  if tg_op = 'INSERT' or (tg_op = 'UPDATE' and new.produit_id <> old.produit_id) then
    update public.produits set variantes_texte = public.texte_variantes(new.produit_id) where id = new.produit_id;
  end if;
  return null;
end
$$;

create trigger produit_variantes_texte after insert or update or delete on public.produit_variantes
  for each row execute function public.suivre_texte_variantes();

update public.produits p set variantes_texte = public.texte_variantes(p.id)
  where exists (select 1 from public.produit_variantes v where v.produit_id = p.id);

-- Every text of an article the list's search looks into.
create function public.recherche_produit(nom text, reference text, categorie text, variantes text) returns text
language sql immutable parallel safe
as $$
  select public.texte_cherche(coalesce(nom, '') || ' ' || coalesce(reference, '') || ' ' || coalesce(categorie, '') || ' '
    || coalesce(variantes, ''))
$$;

create index produits_recherche_complete on public.produits
  using gin (public.recherche_produit(nom, reference, categorie, variantes_texte) extensions.gin_trgm_ops);

-- A tracked product at or under its alert threshold.
create function public.produit_stock_bas(type text, stock numeric, seuil numeric) returns boolean
language sql immutable parallel safe
as $$
  select type = 'produit' and stock is not null and seuil is not null and stock <= seuil
$$;

-- A product sold out: marked unavailable, or a tracked stock at or under zero.
create function public.produit_epuise(type text, disponible boolean, stock numeric) returns boolean
language sql immutable parallel safe
as $$
  select type = 'produit' and (disponible is false or coalesce(stock <= 0, false))
$$;

-- A number as the interface reads one: blanks removed, a decimal comma taken as a point; 0 when unreadable.
create function public.nombre_lu(v text) returns numeric
language sql immutable parallel safe
as $$
  select case when t ~ '^[+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+)$' then t::numeric else 0 end
  from (select regexp_replace(regexp_replace(coalesce(v, ''), '[[:space:]\u00a0\u202f]', '', 'g'), ',', '.') as t) x
$$;

-- Each item sold over the last 30 days: the register's lines by their article's id (`produit_id`), net
-- of the ticket's discount; the register's lines without article and the other sales' items by their
-- title without accents (`cle`), an item without price taking its share of what the sale made beyond
-- the priced ones.
create view public.ventes_articles_30j with (security_invoker = true) as
select v.entreprise_id, nullif(l ->> 'produit_id', '') as produit_id,
  case when coalesce(l ->> 'produit_id', '') = '' then public.texte_cherche(l ->> 'nom') end as cle,
  public.nombre_lu(l ->> 'qte') as quantite,
  public.nombre_lu(l ->> 'total') * case when public.nombre_lu(v.details ->> 'sous_total') = 0 then 0
    else v.brut / public.nombre_lu(v.details ->> 'sous_total') end as montant
from public.ventes v
cross join lateral jsonb_array_elements(case when jsonb_typeof(v.details -> 'lignes') = 'array' then v.details -> 'lignes' else '[]' end) l
where v.date >= now() - interval '30 days' and v.source = 'caisse'
union all
select v.entreprise_id, null, public.texte_cherche(i.item ->> 'titre'), i.q,
  case when i.prix <> 0 then i.prix * i.q else greatest(0, v.brut - i.chiffres) * i.q / i.sans_prix end
from public.ventes v
cross join lateral (
  select it.item, it.q, it.prix,
    sum(case when it.prix <> 0 then it.prix * it.q else 0 end) over () as chiffres,
    sum(case when it.prix = 0 then it.q else 0 end) over () as sans_prix
  from (
    select e.item, coalesce(nullif(public.nombre_lu(e.item ->> 'qte'), 0), 1) as q, public.nombre_lu(e.item ->> 'prix') as prix
    from jsonb_array_elements(case when jsonb_typeof(v.details -> 'produits') = 'array' then v.details -> 'produits' else '[]' end) as e(item)
  ) it
) i
where v.date >= now() - interval '30 days' and not (v.source = 'caisse' and coalesce(jsonb_typeof(v.details -> 'lignes') = 'array', false));

-- What the items sold over 30 days add up to, by article id and by title: one row per key, so that
-- the list joins each by hashing, whatever its size.
create view public.ventes_par_article_30j with (security_invoker = true) as
select entreprise_id, produit_id, sum(quantite) as quantite, sum(montant) as montant
from public.ventes_articles_30j where produit_id is not null group by entreprise_id, produit_id;

create view public.ventes_par_titre_30j with (security_invoker = true) as
select entreprise_id, cle, sum(quantite) as quantite, sum(montant) as montant
from public.ventes_articles_30j where produit_id is null group by entreprise_id, cle;

-- The reader's own row rules apply to the articles, variants and sales read here.
create view public.produits_liste with (security_invoker = true) as
select p.*,
  public.texte_cherche(p.nom) as nom_tri,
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
  case when vi.produit_id is null and vn.cle is null then null else coalesce(vi.quantite, 0) + coalesce(vn.quantite, 0) end as vendus_30j,
  case when vi.produit_id is null and vn.cle is null then null else coalesce(vi.montant, 0) + coalesce(vn.montant, 0) end as ca_30j
from public.produits p
left join public.ventes_par_article_30j vi on vi.entreprise_id = p.entreprise_id and vi.produit_id = p.id::text
left join public.ventes_par_titre_30j vn on vn.entreprise_id = p.entreprise_id and vn.cle = public.texte_cherche(p.nom);

revoke all on public.ventes_articles_30j, public.ventes_par_article_30j, public.ventes_par_titre_30j, public.produits_liste
  from public, anon, authenticated;
grant select on public.ventes_articles_30j, public.ventes_par_article_30j, public.ventes_par_titre_30j, public.produits_liste
  to authenticated, service_role;

-- The key figures above the catalogue and its four most used categories of products (most used
-- first; equal counts keep the order of first occurrence in the name-ordered articles).
create function public.produits_chiffres(e uuid)
returns jsonb
language plpgsql stable
set search_path = public
as $$
declare
  r jsonb;
begin
  if not public.est_membre(e) then
    raise exception 'Tu ne fais pas partie de cette entreprise.' using errcode = '42501';
  end if;
  select jsonb_build_object(
    'produits', count(*) filter (where p.type = 'produit'),
    'prestations', count(*) filter (where p.type <> 'produit'),
    'en_vente', count(*) filter (where p.actif and p.disponible is distinct from false and coalesce(p.stock > 0, true)),
    'epuises', count(*) filter (where public.produit_epuise(p.type, p.disponible, p.stock)),
    'stock_bas', count(*) filter (where public.produit_stock_bas(p.type, p.stock, p.seuil_alerte)),
    'valeur_stock', coalesce(sum(round(p.stock * p.cout_ht, 2))
      filter (where p.type = 'produit' and coalesce(p.stock, 0) <> 0 and p.cout_ht is not null), 0),
    'sans_prix_achat', count(*) filter (where p.type = 'produit' and coalesce(p.stock, 0) <> 0 and p.cout_ht is null),
    'vendus', (select coalesce(sum(s.quantite), 0) from public.ventes_articles_30j s where s.entreprise_id = e),
    'categories', coalesce((
      select jsonb_agg(c.categorie order by c.n desc, c.rang)
      from (
        select t.categorie, count(*) as n, min(t.rang) as rang
        from (
          select q.categorie, row_number() over (order by q.nom, q.id) as rang
          from public.produits q
          where q.entreprise_id = e and q.type = 'produit' and coalesce(q.categorie, '') <> ''
        ) t
        group by t.categorie
        order by count(*) desc, min(t.rang)
        limit 4
      ) c), '[]'::jsonb))
  into r
  from public.produits p
  where p.entreprise_id = e;
  return r;
end
$$;

revoke execute on function public.texte_variantes(uuid), public.suivre_texte_variantes() from public, anon, authenticated, service_role;
revoke execute on function public.nombre_lu(text), public.recherche_produit(text, text, text, text), public.produit_stock_bas(text, numeric, numeric),
  public.produit_epuise(text, boolean, numeric), public.produits_chiffres(uuid)
  from public, anon, authenticated;
grant execute on function public.nombre_lu(text), public.recherche_produit(text, text, text, text), public.produit_stock_bas(text, numeric, numeric),
  public.produit_epuise(text, boolean, numeric), public.produits_chiffres(uuid)
  to authenticated, service_role;
