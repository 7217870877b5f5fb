-- Each contact's purchases kept as the sales and invoices are written, so that the customers list
-- joins one row per contact instead of adding up every contact's sales and paid invoices at each
-- count, filter or sort on them. The list gives the same figures as before: the shop's sales matched
-- on the shop's customer id, the paid invoices, raised to the shop's own counts.

-- The sales by the shop's customer id they name (`details.client_id`), net of what was refunded. No
-- contact is named here: the list matches a contact on its shop id as it reads, so a contact whose
-- shop id changes reads its new customer's row at once. Written only by the sales' trigger.
create table public.achats_ventes (
  entreprise_id uuid not null,
  client_id text not null,
  n bigint not null,
  total numeric not null,
  -- empty only inside the transaction that makes the row, until it is added up
  dernier timestamptz,
  primary key (entreprise_id, client_id)
);

-- The paid invoices of each contact, dated by their payment or else their issue. Written only by the
-- invoices' trigger.
create table public.achats_factures (
  entreprise_id uuid not null,
  contact_id uuid not null,
  n bigint not null,
  total numeric not null,
  -- a day, made an instant in the reader's zone as the list reads it
  dernier date,
  primary key (entreprise_id, contact_id)
);

create trigger achats_ventes_origine before insert or update on public.achats_ventes
  for each row execute function public.garder_origine();
create trigger achats_factures_origine before insert or update on public.achats_factures
  for each row execute function public.garder_origine();

alter table public.achats_ventes enable row level security;
alter table public.achats_factures enable row level security;
create policy achats_ventes_lecture on public.achats_ventes for select to authenticated
  using (entreprise_id = any ((select public.entreprises_permises('{compta,caisse}'))::uuid[]));
create policy achats_factures_lecture on public.achats_factures for select to authenticated
  using (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]));

revoke all on public.achats_ventes, public.achats_factures from public, anon, authenticated, service_role;
grant select on public.achats_ventes, public.achats_factures to authenticated, service_role;

-- Adds up again the given customers' sales, every key once, in two steps. First each key's row is
-- locked, made when missing, in the keys' order: a transaction writing sales of the same customer at
-- the same time waits there until this one ends. Then, on a snapshot taken after that wait, the rows
-- take what the sales add up to, and go when no sale is left.
create function public.recompter_achats_ventes(entreprises uuid[], clients text[]) returns void
language plpgsql security definer
set search_path = public
as $$
begin
  insert into public.achats_ventes as a (entreprise_id, client_id, n, total)
  select distinct k.e, k.c, 0, 0 from unnest(entreprises, clients) as k(e, c) order by 1, 2
  on conflict (entreprise_id, client_id) do update set n = a.n where false;
  with calcul as (
    select k.e, k.c, count(v.id) as n, sum(v.brut - public.montant_json(v.details ->> 'rembourse')) as total, max(v.date) as dernier
    from (select distinct e, c from unnest(entreprises, clients) as u(e, c)) k
    left join public.ventes v on v.entreprise_id = k.e and v.details ->> 'client_id' = k.c
    group by k.e, k.c
  ), vides as (
    delete from public.achats_ventes a using calcul x
    where x.n = 0 and a.entreprise_id = x.e and a.client_id = x.c
  )
  update public.achats_ventes a set n = x.n, total = x.total, dernier = x.dernier
  from calcul x
  where x.n > 0 and a.entreprise_id = x.e and a.client_id = x.c;
end
$$;

-- The same for the given contacts' paid invoices.
create function public.recompter_achats_factures(entreprises uuid[], contacts uuid[]) returns void
language plpgsql security definer
set search_path = public
as $$
begin
  insert into public.achats_factures as a (entreprise_id, contact_id, n, total)
  select distinct k.e, k.c, 0, 0 from unnest(entreprises, contacts) as k(e, c) order by 1, 2
  on conflict (entreprise_id, contact_id) do update set n = a.n where false;
  with calcul as (
    select k.e, k.c, count(f.id) as n, sum(coalesce(f.total_ttc, 0)) as total, max(coalesce(f.payee_le, f.date_emission)) as dernier
    from (select distinct e, c from unnest(entreprises, contacts) as u(e, c)) k
    left join public.factures f on f.entreprise_id = k.e and f.contact_id = k.c and f.type = 'facture' and f.statut = 'payee'
    group by k.e, k.c
  ), vides as (
    delete from public.achats_factures a using calcul x
    where x.n = 0 and a.entreprise_id = x.e and a.contact_id = x.c
  )
  update public.achats_factures a set n = x.n, total = x.total, dernier = x.dernier
  from calcul x
  where x.n > 0 and a.entreprise_id = x.e and a.contact_id = x.c;
end
$$;

-- Once per statement: the customers whose purchases the statement changed, those for which the
-- sales written and the sales they replaced or removed differ in when and how much, added up again
-- together. A statement of many sales is one pass; a change that leaves every purchase as it was
-- (a sale's label, say) adds up nothing.
create function public.suivre_achats_ventes() returns trigger
language plpgsql security definer
set search_path = public
as $$
declare
  ajoutees public.ventes[] := '{}';
  retirees public.ventes[] := '{}';
  entreprises uuid[];
  clients text[];
begin
  if tg_op <> 'DELETE' then
    ajoutees := array(select n::public.ventes from nouvelles n);
  end if;
  if tg_op <> 'INSERT' then
    retirees := array(select o::public.ventes from anciennes o);
  end if;
  select array_agg(d.entreprise_id), array_agg(d.client_id) into entreprises, clients
  from (
    select distinct x.entreprise_id, x.client_id
    from (
      select (t.v).entreprise_id, (t.v).details ->> 'client_id' as client_id, (t.v).date,
        (t.v).brut - public.montant_json((t.v).details ->> 'rembourse') as montant, t.signe
      from (select v, 1 as signe from unnest(ajoutees) v union all select v, -1 from unnest(retirees) v) t
    ) x
    where x.client_id is not null
    group by x.entreprise_id, x.client_id, x.date, x.montant
    having sum(x.signe) <> 0
  ) d;
  if entreprises is not null then
    perform public.recompter_achats_ventes(entreprises, clients);
  end if;
  return null;
end
$$;

-- The same for the paid invoices: a contact's are added up again when a paid invoice comes, goes,
-- stops or starts being paid, or changes contact, amount or date.
create function public.suivre_achats_factures() returns trigger
language plpgsql security definer
set search_path = public
as $$
declare
  ajoutees public.factures[] := '{}';
  retirees public.factures[] := '{}';
  entreprises uuid[];
  contacts uuid[];
begin
  if tg_op <> 'DELETE' then
    ajoutees := array(select n::public.factures from nouvelles n);
  end if;
  if tg_op <> 'INSERT' then
    retirees := array(select o::public.factures from anciennes o);
  end if;
  select array_agg(d.entreprise_id), array_agg(d.contact_id) into entreprises, contacts
  from (
    select distinct x.entreprise_id, x.contact_id
    from (
      select (t.f).entreprise_id, (t.f).contact_id, coalesce((t.f).payee_le, (t.f).date_emission) as quand,
        coalesce((t.f).total_ttc, 0) as montant, t.signe
      from (select f, 1 as signe from unnest(ajoutees) f union all select f, -1 from unnest(retirees) f) t
      where (t.f).type = 'facture' and (t.f).statut = 'payee'
    ) x
    where x.contact_id is not null
    group by x.entreprise_id, x.contact_id, x.quand, x.montant
    having sum(x.signe) <> 0
  ) d;
  if entreprises is not null then
    perform public.recompter_achats_factures(entreprises, contacts);
  end if;
  return null;
end
$$;

create trigger achats_ventes_ajout after insert on public.ventes
  referencing new table as nouvelles for each statement execute function public.suivre_achats_ventes();
create trigger achats_ventes_modification after update on public.ventes
  referencing old table as anciennes new table as nouvelles for each statement execute function public.suivre_achats_ventes();
create trigger achats_ventes_suppression after delete on public.ventes
  referencing old table as anciennes for each statement execute function public.suivre_achats_ventes();
create trigger achats_factures_ajout after insert on public.factures
  referencing new table as nouvelles for each statement execute function public.suivre_achats_factures();
create trigger achats_factures_modification after update on public.factures
  referencing old table as anciennes new table as nouvelles for each statement execute function public.suivre_achats_factures();
create trigger achats_factures_suppression after delete on public.factures
  referencing old table as anciennes for each statement execute function public.suivre_achats_factures();

select public.recompter_achats_ventes(array_agg(k.entreprise_id), array_agg(k.client_id))
from (select distinct entreprise_id, details ->> 'client_id' as client_id from public.ventes where details ->> 'client_id' is not null) k;
select public.recompter_achats_factures(array_agg(k.entreprise_id), array_agg(k.contact_id))
from (select distinct entreprise_id, contact_id from public.factures
      where type = 'facture' and statut = 'payee' and contact_id is not null) k;

-- The same columns as before, the purchases joined: a count or a sort on them reads one row per
-- contact and per source.
create or replace view public.contacts_liste with (security_invoker = true) as
select c.*,
  public.texte_cherche(coalesce(nullif(btrim(coalesce(c.societe, '')), ''), c.nom)) as nom_tri,
  public.recherche_contact(c.nom, c.societe, c.email, c.telephone, c.adresse, c.note, c.etiquettes) as recherche,
  public.client_depuis(c.infos_boutique, c.created_at) as client_depuis,
  greatest(coalesce(v.n, 0) + coalesce(f.n, 0),
    case when jsonb_typeof(c.infos_boutique -> 'commandes') = 'number' then (c.infos_boutique ->> 'commandes')::numeric else 0 end) as achats_n,
  greatest(round(coalesce(v.total, 0) + coalesce(f.total, 0), 2),
    case when jsonb_typeof(c.infos_boutique -> 'depense') = 'number' then (c.infos_boutique ->> 'depense')::numeric else 0 end) as achats_total,
  greatest(v.dernier, f.dernier::timestamptz) as dernier_achat
from public.contacts c
left join public.achats_ventes v on v.entreprise_id = c.entreprise_id and v.client_id = c.source_id
left join public.achats_factures f on f.entreprise_id = c.entreprise_id and f.contact_id = c.id;

revoke execute on function public.recompter_achats_ventes(uuid[], text[]), public.recompter_achats_factures(uuid[], uuid[]),
  public.suivre_achats_ventes(), public.suivre_achats_factures()
  from public, anon, authenticated, service_role;

-- The figures above the list as before, the customers read once: the months count them from that one
-- reading instead of reading the list again for each month.
create or replace function public.contacts_chiffres(e uuid, maintenant timestamptz, mois timestamptz[])
returns jsonb
language plpgsql stable
set search_path = public
as $$
declare
  debut timestamptz := mois[12];
  debut_precedent timestamptz := mois[11];
  r jsonb;
begin
  if not public.est_membre(e) then
    raise exception 'Tu ne fais pas partie de cette entreprise.' using errcode = '42501';
  end if;
  if coalesce(array_length(mois, 1), 0) <> 13 then
    raise exception 'Il faut les débuts de treize mois.' using errcode = '22023';
  end if;
  with l as materialized (
    select c.client_depuis, c.achats_n, c.achats_total
    from public.contacts_liste c
    where c.entreprise_id = e and c.type = 'client'
  )
  select jsonb_build_object(
    'clients', count(*),
    'clients_il_y_a_un_mois', count(*) filter (where l.client_depuis < maintenant - interval '30 days'),
    'nouveaux', count(*) filter (where l.client_depuis >= debut and l.client_depuis <= maintenant + interval '1 day'),
    'precedents', count(*) filter (where l.client_depuis >= debut_precedent and l.client_depuis <= debut_precedent + (maintenant - debut)),
    'acheteurs', count(*) filter (where l.achats_n > 0),
    'fideles', count(*) filter (where l.achats_n >= 2),
    'total_acheteurs', coalesce(sum(l.achats_total) filter (where l.achats_n > 0), 0),
    'achats_acheteurs', coalesce(sum(l.achats_n) filter (where l.achats_n > 0), 0),
    'par_mois', (
      select jsonb_agg((select count(*) from l m where m.client_depuis >= mois[i] and m.client_depuis < mois[i + 1]) order by i)
      from generate_series(1, 12) as i))
  into r
  from l;
  return r;
end
$$;
