-- What the `connexions` function imports from a firm's outside services is keyed by the service's
-- own reference, so that synchronising again updates or skips a row and never stores it twice:
-- products by (`source`, `source_id`), wiki pages likewise (a page changed here is never replaced by
-- its imported version), calendar events already are. Sales use their own id; customers, whose
-- source reference members may also set, are matched on it by the import itself.

alter table public.produits add column source text;
create unique index produits_source_unique on public.produits (entreprise_id, source, source_id)
  where source is not null and source_id is not null;

alter table public.pages add column source_id text check (char_length(source_id) <= 200);
create unique index pages_source_unique on public.pages (entreprise_id, source, source_id)
  where source_id is not null;

-- A member's own rows never claim an imported reference: only the service sets them.
create function public.garder_reference_importee() returns trigger
language plpgsql
set search_path = public
as $$
begin
  if current_user in ('authenticated', 'anon') then
    if tg_op = 'INSERT' then
      if tg_table_name = 'produits' then new.source := null; end if;
      if tg_table_name = 'pages' then new.source_id := null; end if;
    else
      if tg_table_name = 'produits' then new.source := old.source; new.source_id := old.source_id; end if;
      if tg_table_name = 'pages' then new.source_id := old.source_id; end if;
    end if;
  end if;
  return new;
end
$$;

create trigger produits_reference_importee before insert or update on public.produits
  for each row execute function public.garder_reference_importee();
create trigger pages_reference_importee before insert or update on public.pages
  for each row execute function public.garder_reference_importee();

revoke execute on function public.garder_reference_importee() from public, anon, authenticated, service_role;
