-- Where a row comes from is the server's: its firm, its author and its creation instant. A member's
-- insert gets the caller as author and the server's time whatever it sends; rows written by the
-- server itself (seed, imports, database functions) keep what they were given. Afterwards nobody
-- changes them: a row never moves to another firm (its old firm's subscribers would see it leave
-- to the new firm's), and an author only becomes null when their account goes (the key's own
-- action, run by the table's owner).
--
-- One trigger function for every firm table; its arguments name the table's author columns.
create function public.garder_origine() returns trigger
language plpgsql
set search_path = public
as $$
declare
  ligne jsonb := to_jsonb(new);
  ancienne jsonb;
  colonne text;
  fixees jsonb := '{}'::jsonb;
begin
  if tg_op = 'INSERT' then
    if current_user not in ('authenticated', 'anon') then
      return new;
    end if;
    foreach colonne in array coalesce(tg_argv, '{}') loop
      fixees := fixees || jsonb_build_object(colonne, auth.uid());
    end loop;
    if ligne ? 'created_at' then
      fixees := fixees || jsonb_build_object('created_at', now());
    end if;
    return jsonb_populate_record(new, fixees);
  end if;

  ancienne := to_jsonb(old);
  foreach colonne in array array['entreprise_id', 'created_at'] loop
    if ancienne ? colonne and ligne -> colonne is distinct from ancienne -> colonne then
      raise exception 'L''entreprise et la date de création d''une ligne ne changent pas.' using errcode = '42501';
    end if;
  end loop;
  foreach colonne in array coalesce(tg_argv, '{}') loop
    if ligne -> colonne is distinct from ancienne -> colonne
       and (current_user in ('authenticated', 'anon') or ligne -> colonne <> 'null'::jsonb) then
      raise exception 'L''auteur d''une ligne ne change pas.' using errcode = '42501';
    end if;
  end loop;
  return new;
end
$$;

-- The author triggers of the first tables give way to the shared one.
drop trigger posts_auteur on public.posts;
drop trigger demandes_posts_auteur on public.demandes_posts;
drop trigger taches_auteur on public.taches;
drop trigger chat_messages_auteur on public.chat_messages;
drop trigger pages_auteur on public.pages;
drop trigger factures_auteur on public.factures;
drop trigger contact_notes_auteur on public.contact_notes;
drop function public.noter_auteur();

-- Every table of the public schema that belongs to a firm, with its author columns.
do $$
declare
  t record;
begin
  for t in
    select c.table_name, coalesce(a.auteurs, '{}') as auteurs
    from information_schema.columns c
    join information_schema.tables tb
      on tb.table_schema = c.table_schema and tb.table_name = c.table_name and tb.table_type = 'BASE TABLE'
    left join (values
      ('posts', '{cree_par}'::text[]),
      ('demandes_posts', '{demande_par}'),
      ('taches', '{cree_par}'),
      ('chat_messages', '{auteur}'),
      ('pages', '{cree_par}'),
      ('factures', '{cree_par}'),
      ('contact_notes', '{auteur}'),
      ('mouvements_stock', '{cree_par}'),
      ('codes_entreprise', '{cree_par}'),
      ('demandes_adhesion', '{user_id}'),
      ('journal', '{user_id}')
    ) as a (table_name, auteurs) on a.table_name = c.table_name
    where c.table_schema = 'public' and c.column_name = 'entreprise_id'
  loop
    execute format(
      'create trigger %I before insert or update on public.%I for each row execute function public.garder_origine(%s)',
      t.table_name || '_origine', t.table_name,
      (select coalesce(string_agg(quote_literal(x), ', '), '') from unnest(t.auteurs) x));
  end loop;
end
$$;
