-- Document numbers in time that does not grow with the firm's history: the highest number given
-- under each prefix is kept per firm and kind, so that taking the next free number reads one row
-- instead of every document of the year. The kept figure is always the highest number of the
-- documents standing under that prefix: each insert raises it (numbers typed by hand included),
-- and deleting the document that holds it drops it, to be found again from the documents at the
-- next number asked. A prefix with no kept figure yet is read from the documents once.

create schema if not exists interne;
revoke all on schema interne from public;

create table interne.suites_documents (
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  type text not null,
  prefixe text not null,
  dernier numeric not null,
  primary key (entreprise_id, type, prefixe)
);

-- The highest number given under the prefix: the kept figure, else read from the documents.
create or replace function public.numero_libre(e uuid, t text, annee integer) returns text
language sql stable security definer
set search_path = public
as $$
  with p as (select public.prefixe_document(e, t, annee) as prefixe),
  suite as (
    select coalesce(
      (select s.dernier from interne.suites_documents s where s.entreprise_id = e and s.type = t and s.prefixe = p.prefixe),
      (select max(substr(f.numero, length(p.prefixe) + 1)::numeric)
       from public.factures f
       where f.entreprise_id = e and f.type = t
         and left(f.numero, length(p.prefixe)) = p.prefixe
         and substr(f.numero, length(p.prefixe) + 1) ~ '^[0-9]{1,18}$'),
      0) + 1 as n
    from p
  )
  select p.prefixe || lpad(suite.n::text, greatest(3, length(suite.n::text)), '0') from p, suite
$$;

-- At insert, under the firm-and-kind lock: the number as before, then every kept figure whose prefix
-- starts the number is raised to it. The figure of the document's own prefix is made first when
-- missing, from the documents already there, so that it is read whole once.
create or replace function public.numeroter_facture() returns trigger
language plpgsql security definer
set search_path = public
as $$
declare
  debut text;
begin
  perform pg_advisory_xact_lock(hashtextextended('factures:' || new.entreprise_id::text || ':' || new.type, 0));
  debut := public.prefixe_document(new.entreprise_id, new.type,
    extract(year from coalesce(new.date_emission, (now() at time zone 'Europe/Paris')::date))::integer);
  if not exists (
    select 1 from interne.suites_documents s
    where s.entreprise_id = new.entreprise_id and s.type = new.type and s.prefixe = debut
  ) then
    insert into interne.suites_documents (entreprise_id, type, prefixe, dernier)
    select new.entreprise_id, new.type, debut, coalesce(max(substr(f.numero, length(debut) + 1)::numeric), 0)
    from public.factures f
    where f.entreprise_id = new.entreprise_id and f.type = new.type
      and left(f.numero, length(debut)) = debut
      and substr(f.numero, length(debut) + 1) ~ '^[0-9]{1,18}$';
  end if;
  new.numero := btrim(coalesce(new.numero, ''));
  if new.numero = '' or exists (
    select 1 from public.factures
    where entreprise_id = new.entreprise_id and type = new.type and numero = new.numero
  ) then
    new.numero := public.numero_libre(new.entreprise_id, new.type,
      extract(year from coalesce(new.date_emission, (now() at time zone 'Europe/Paris')::date))::integer);
  end if;
  update interne.suites_documents s
  set dernier = greatest(s.dernier, substr(new.numero, length(s.prefixe) + 1)::numeric)
  where s.entreprise_id = new.entreprise_id and s.type = new.type
    and left(new.numero, length(s.prefixe)) = s.prefixe
    and substr(new.numero, length(s.prefixe) + 1) ~ '^[0-9]{1,18}$';
  return new;
end
$$;

-- A deleted document that held the highest number of its prefix drops the kept figure.
create function public.oublier_numero_facture() returns trigger
language plpgsql security definer
set search_path = public
as $$
begin
  perform pg_advisory_xact_lock(hashtextextended('factures:' || old.entreprise_id::text || ':' || old.type, 0));
  delete from interne.suites_documents s
  where s.entreprise_id = old.entreprise_id and s.type = old.type
    and left(old.numero, length(s.prefixe)) = s.prefixe
    and case when substr(old.numero, length(s.prefixe) + 1) ~ '^[0-9]{1,18}$'
      then substr(old.numero, length(s.prefixe) + 1)::numeric >= s.dernier else false end;
  return old;
end
$$;

revoke execute on function public.oublier_numero_facture() from public, anon, authenticated, service_role;

create trigger factures_oublier_numero after delete on public.factures
  for each row execute function public.oublier_numero_facture();
