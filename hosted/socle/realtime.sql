-- The local service's change feed: every table added to the publication supabase_realtime gets a
-- row trigger that writes the change into realtime.changements and notifies only its id, so that
-- a row of any size goes through (a notification carries at most 8000 bytes).

create schema if not exists realtime;

create table if not exists realtime.changements (
  id bigserial primary key,
  schema_nom text not null,
  table_nom text not null,
  genre text not null,
  ligne jsonb,
  ancienne jsonb,
  horodatage timestamptz not null default now()
);

create or replace function realtime.capter_changement() returns trigger
language plpgsql security definer set search_path = ''
as $$
declare
  numero bigint;
begin
  insert into realtime.changements (schema_nom, table_nom, genre, ligne, ancienne)
  values (
    tg_table_schema, tg_table_name, tg_op,
    case when tg_op <> 'DELETE' then to_jsonb(new) end,
    case when tg_op <> 'INSERT' then to_jsonb(old) end
  )
  returning id into numero;
  perform pg_notify('vestrio_changements', numero::text);
  return null;
end
$$;

create or replace function realtime.suivre_publication() returns void
language plpgsql security definer set search_path = ''
as $$
declare
  t record;
begin
  for t in
    select schemaname, tablename from pg_publication_tables
    where pubname = 'supabase_realtime'
      and not exists (
        select from pg_trigger g
        join pg_class c on c.oid = g.tgrelid
        join pg_namespace n on n.oid = c.relnamespace
        where g.tgname = 'vestrio_changements' and n.nspname = schemaname and c.relname = tablename
      )
  loop
    execute format(
      'create trigger vestrio_changements after insert or update or delete on %I.%I '
      'for each row execute function realtime.capter_changement()', t.schemaname, t.tablename);
  end loop;
  for t in
    select n.nspname as schemaname, c.relname as tablename from pg_trigger g
    join pg_class c on c.oid = g.tgrelid
    join pg_namespace n on n.oid = c.relnamespace
    where g.tgname = 'vestrio_changements'
      and not exists (
        select from pg_publication_tables p
        where p.pubname = 'supabase_realtime' and p.schemaname = n.nspname and p.tablename = c.relname
      )
  loop
    execute format('drop trigger vestrio_changements on %I.%I', t.schemaname, t.tablename);
  end loop;
end
$$;

create or replace function realtime.sur_ddl() returns event_trigger
language plpgsql
as $$
begin
  perform realtime.suivre_publication();
end
$$;

drop event trigger if exists vestrio_publication;
create event trigger vestrio_publication on ddl_command_end
  when tag in ('ALTER PUBLICATION', 'CREATE PUBLICATION')
  execute function realtime.sur_ddl();
