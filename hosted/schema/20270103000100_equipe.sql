-- The team's own tables and files: invitations by e-mail, the chat's rules kept by the server (the
-- general room, attachments filed in the room's folder, only the author edits a message), the wiki
-- pages' columns and their image links, and the rights on the chat's and the wiki's folders.

-- Invitations: an admin invites an address; the person becomes a member as soon as an account with
-- that address exists and its address is confirmed. Rows are made by `inviter` only.
create table public.invitations (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  email text not null check (email ~ '^\S+@\S+\.\S+$' and char_length(email) <= 320),
  role text not null default 'membre' check (role in ('admin', 'membre')),
  invite_par uuid references auth.users (id) on delete set null,
  created_at timestamptz not null default now(),
  unique (id, entreprise_id)
);
create unique index invitations_une_par_adresse on public.invitations (entreprise_id, lower(email));

create trigger invitations_origine before insert or update on public.invitations
  for each row execute function public.garder_origine('invite_par');

alter table public.invitations enable row level security;
alter table public.invitations replica identity full;
create policy invitations_lecture on public.invitations for select to authenticated
  using (public.est_admin(entreprise_id));
create policy invitations_suppression on public.invitations for delete to authenticated
  using (public.est_admin(entreprise_id));
revoke all on public.invitations from anon, authenticated;
grant select, delete on public.invitations to authenticated;
grant all on public.invitations to service_role;
alter publication supabase_realtime add table public.invitations;

-- Invites `adresse` into the firm with role `r`: "ajoute" when a confirmed account already has that
-- address (it becomes a member at once), "invitation" when the invitation waits for the account.
create function public.inviter(e uuid, adresse text, r text) returns text
language plpgsql security definer
set search_path = public
as $$
declare
  email_propre text := lower(btrim(coalesce(adresse, '')));
  compte uuid;
begin
  perform public.exiger_admin(e);
  if r is null or r not in ('admin', 'membre') then
    raise exception 'Rôle inconnu : admin ou membre.' using errcode = '22023';
  end if;
  if email_propre !~ '^\S+@\S+\.\S+$' or char_length(email_propre) > 320 then
    raise exception 'Cette adresse e-mail n''est pas valable.' using errcode = '22023';
  end if;
  select u.id into compte from auth.users u
  where lower(u.email) = email_propre and u.email_confirmed_at is not null
    and exists (select 1 from public.profils p where p.id = u.id);
  if compte is not null then
    if exists (select 1 from public.membres where entreprise_id = e and user_id = compte) then
      raise exception 'Cette personne fait déjà partie de l''équipe.' using errcode = 'P0001';
    end if;
    insert into public.membres (entreprise_id, user_id, role, droits) values (e, compte, r, null);
    return 'ajoute';
  end if;
  insert into public.invitations (entreprise_id, email, role, invite_par)
  values (e, email_propre, r, auth.uid())
  on conflict (entreprise_id, lower(email)) do update set role = excluded.role;
  return 'invitation';
end
$$;

-- An account whose address is confirmed joins every firm that invited that address.
create function public.rejoindre_invitations() returns trigger
language plpgsql security definer
set search_path = public
as $$
begin
  if new.email_confirmed_at is null or new.email is null
     or not exists (select 1 from public.profils where id = new.id) then
    return new;
  end if;
  insert into public.membres (entreprise_id, user_id, role, droits)
  select i.entreprise_id, new.id, i.role, null from public.invitations i where lower(i.email) = lower(new.email)
  on conflict (entreprise_id, user_id) do nothing;
  delete from public.invitations where lower(email) = lower(new.email);
  return new;
end
$$;

-- Named after `creer_profil` so that it runs after it: the membership needs the profile.
create trigger rejoindre_invitations after insert or update of email, email_confirmed_at on auth.users
  for each row execute function public.rejoindre_invitations();

-- The general room: named "général" in any mix of accents and case. It is never deleted (save with
-- its firm) and keeps its name.
create function public.garder_salon_general() returns trigger
language plpgsql
set search_path = public
as $$
begin
  if translate(lower(btrim(old.nom)), 'àâäáãåçéèêëíìîïñóòôöõúùûüýÿ', 'aaaaaaceeeeiiiinooooouuuuyy') = 'general' then
    if tg_op = 'DELETE' and exists (select 1 from public.entreprises where id = old.entreprise_id) then
      raise exception 'Le salon « général » ne se supprime pas.' using errcode = 'P0001';
    end if;
    if tg_op = 'UPDATE' and new.nom <> old.nom then
      raise exception 'Le salon « général » garde son nom.' using errcode = 'P0001';
    end if;
  end if;
  return case when tg_op = 'DELETE' then old else new end;
end
$$;

create trigger chat_salons_general before update or delete on public.chat_salons
  for each row execute function public.garder_salon_general();

alter table public.chat_salons add constraint chat_salons_nom_court check (char_length(nom) <= 40);
alter table public.chat_salons add constraint chat_salons_description_courte check (char_length(description) <= 140);

-- Attachments: a list of {nom, chemin, type, taille}, each file in the room's own folder and of 50 MB
-- at most, as the bucket takes them.
create function public.verifier_pieces_chat() returns trigger
language plpgsql
set search_path = public
as $$
declare
  dossier text := new.entreprise_id::text || '/chat/' || new.salon_id::text || '/';
  piece jsonb;
begin
  if jsonb_typeof(new.pieces) <> 'array' then
    raise exception 'Les pièces jointes sont une liste.' using errcode = '23514';
  end if;
  for piece in select * from jsonb_array_elements(new.pieces) loop
    if jsonb_typeof(piece) <> 'object' or jsonb_typeof(piece -> 'chemin') <> 'string'
       or not starts_with(piece ->> 'chemin', dossier) or position('..' in piece ->> 'chemin') > 0 then
      raise exception 'Une pièce jointe doit être rangée dans le dossier du salon.' using errcode = '23514';
    end if;
    if jsonb_typeof(piece -> 'taille') <> 'number' or (piece ->> 'taille')::numeric > 52428800
       or (piece ->> 'taille')::numeric < 0 then
      raise exception 'Une pièce jointe fait 50 Mo au plus.' using errcode = '23514';
    end if;
  end loop;
  return new;
end
$$;

create trigger chat_messages_pieces before insert or update of pieces on public.chat_messages
  for each row execute function public.verifier_pieces_chat();

-- A message is changed by its author only (an admin may still delete it); only its text, its
-- attachments, its link and its edit time change.
drop policy chat_messages_auteur_modification on public.chat_messages;
create policy chat_messages_auteur_modification on public.chat_messages as restrictive
  for update to authenticated using (auteur = auth.uid()) with check (auteur = auth.uid());
revoke update on public.chat_messages from authenticated;
grant update (texte, pieces, lien, modifie_le) on public.chat_messages to authenticated;

-- Wiki pages: where a page comes from ("" made here, "notion" imported by the service) and who
-- changed it last, both kept by the server.
alter table public.pages add column source text not null default '';
alter table public.pages add column maj_par uuid references auth.users (id) on delete set null;

-- A page's image blocks link to a web address (http or https) or to a file of the firm's wiki folder,
-- never elsewhere (a `javascript:` address, another firm's file).
create function public.verifier_page() returns trigger
language plpgsql
set search_path = public
as $$
begin
  if current_user in ('authenticated', 'anon') then
    new.maj_par := auth.uid();
    new.source := case when tg_op = 'INSERT' then '' else old.source end;
  end if;
  if jsonb_path_exists(new.contenu,
       '$[*] ? (@.type == "image" && exists(@.url) && @.url != null && (@.url.type() != "string"
          || (@.url != "" && !(@.url like_regex "^https?://[^\\s]+$" flag "i"
                               || (@.url starts with $dossier && !(@.url like_regex "\\.\\."))))))',
       jsonb_build_object('dossier', new.entreprise_id::text || '/pages/')) then
    raise exception 'Colle un lien qui commence par https://' using errcode = '23514';
  end if;
  return new;
end
$$;

create trigger pages_verifier before insert or update on public.pages
  for each row execute function public.verifier_page();

-- The chat's and the wiki's folders of the bucket (`<firm>/chat/…`, `<firm>/pages/…`) are reached with
-- the module of the same name; the wiki's folder takes only pictures. These rules narrow the bucket's
-- own (membership of the firm).
create function public.dossier_equipe(chemin text) returns text
language sql immutable
as $$
  select case when split_part(chemin, '/', 2) in ('chat', 'pages') then split_part(chemin, '/', 2) end
$$;

create policy ostrel_equipe_lecture on storage.objects as restrictive for select to authenticated
  using (bucket_id <> 'ostrel' or public.dossier_equipe(name) is null
         or public.droit_sur_dossier(name, array[public.dossier_equipe(name)]));
create policy ostrel_equipe_ajout on storage.objects as restrictive for insert to authenticated
  with check (bucket_id <> 'ostrel' or public.dossier_equipe(name) is null
              or (public.droit_sur_dossier(name, array[public.dossier_equipe(name)])
                  and (public.dossier_equipe(name) = 'chat' or public.extension_image(name))));
create policy ostrel_equipe_modification on storage.objects as restrictive for update to authenticated
  using (bucket_id <> 'ostrel' or public.dossier_equipe(name) is null
         or public.droit_sur_dossier(name, array[public.dossier_equipe(name)]))
  with check (bucket_id <> 'ostrel' or public.dossier_equipe(name) is null
              or (public.droit_sur_dossier(name, array[public.dossier_equipe(name)])
                  and (public.dossier_equipe(name) = 'chat' or public.extension_image(name))));
create policy ostrel_equipe_suppression on storage.objects as restrictive for delete to authenticated
  using (bucket_id <> 'ostrel' or public.dossier_equipe(name) is null
         or public.droit_sur_dossier(name, array[public.dossier_equipe(name)]));

revoke execute on function public.inviter(uuid, text, text), public.rejoindre_invitations(),
  public.garder_salon_general(), public.verifier_pieces_chat(),
  public.verifier_page(), public.dossier_equipe(text)
  from public, anon, authenticated, service_role;
grant execute on function public.inviter(uuid, text, text) to authenticated, service_role;
grant execute on function public.dossier_equipe(text) to authenticated, service_role;
