-- Deleting one's own account, and the firm's logos in the bucket.
--
-- The account goes through the `compte` edge function, which alone knows the caller: these functions
-- are the service's only. The firms where the user is the only member go with the account; a firm
-- shared with others keeps its data and loses only his membership; a firm where he is the only admin
-- among other members blocks the whole deletion (the firm never loses its last admin).

-- The firms that go with the account of `u`, after a check that none blocks it. The memberships of
-- his firms are locked until the end of the transaction, so that no other admin leaves meanwhile.
create function public.entreprises_du_compte_seul(u uuid) returns setof uuid
language plpgsql security definer
set search_path = public
as $$
declare
  bloquee text;
begin
  perform 1 from public.membres
   where entreprise_id in (select entreprise_id from public.membres where user_id = u)
   for update;
  select e.nom into bloquee
    from public.membres m join public.entreprises e on e.id = m.entreprise_id
   where m.user_id = u and m.role = 'admin'
     and exists (select 1 from public.membres o where o.entreprise_id = m.entreprise_id and o.user_id <> u)
     and not exists (select 1 from public.membres o where o.entreprise_id = m.entreprise_id and o.user_id <> u and o.role = 'admin')
   order by e.nom
   limit 1;
  if bloquee is not null then
    raise exception 'Nomme d''abord un autre admin dans % (Réglages › Équipe).', bloquee using errcode = 'P0001';
  end if;
  return query
    select m.entreprise_id from public.membres m
     where m.user_id = u
       and not exists (select 1 from public.membres o where o.entreprise_id = m.entreprise_id and o.user_id <> u);
end
$$;

-- Deletes the firms where `u` is the only member, with all their rows; the same check first.
create function public.supprimer_entreprises_du_compte(u uuid) returns void
language plpgsql security definer
set search_path = public
as $$
begin
  delete from public.entreprises where id in (select public.entreprises_du_compte_seul(u));
end
$$;

revoke execute on function public.entreprises_du_compte_seul(uuid), public.supprimer_entreprises_du_compte(uuid)
  from public, anon, authenticated;
grant execute on function public.entreprises_du_compte_seul(uuid), public.supprimer_entreprises_du_compte(uuid)
  to service_role;

-- The firm's logos: `<firm>/logo-<ms>.<ext>` (and `-sombre`), written by its admins only and only
-- as pictures; every member reads them (the menu shows them).
create function public.est_logo(chemin text) returns boolean
language sql immutable
as $$
  select split_part(chemin, '/', 2) like 'logo-%' and split_part(chemin, '/', 3) = ''
$$;

create function public.logo_recevable(chemin text, meta jsonb) returns boolean
language sql stable
set search_path = public
as $$
  select split_part(chemin, '/', 1) ~ '^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$'
     and public.est_admin(split_part(chemin, '/', 1)::uuid)
     and lower(storage.extension(chemin)) in ('png', 'jpg', 'jpeg', 'svg', 'webp')
     and (meta is null or meta ->> 'mimetype' is null or meta ->> 'mimetype' like 'image/%')
$$;

create function public.logo_modifiable(chemin text) returns boolean
language sql stable
set search_path = public
as $$
  select split_part(chemin, '/', 1) ~ '^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$'
     and public.est_admin(split_part(chemin, '/', 1)::uuid)
$$;

revoke execute on function public.est_logo(text), public.logo_recevable(text, jsonb), public.logo_modifiable(text)
  from public, anon, authenticated;
grant execute on function public.est_logo(text), public.logo_recevable(text, jsonb), public.logo_modifiable(text)
  to authenticated, service_role;

create policy ostrel_logos_ajout on storage.objects as restrictive for insert to authenticated
  with check (bucket_id <> 'ostrel' or not public.est_logo(name) or public.logo_recevable(name, metadata));
create policy ostrel_logos_modification on storage.objects as restrictive for update to authenticated
  using (bucket_id <> 'ostrel' or not public.est_logo(name) or public.logo_modifiable(name))
  with check (bucket_id <> 'ostrel' or not public.est_logo(name) or public.logo_recevable(name, metadata));
create policy ostrel_logos_suppression on storage.objects as restrictive for delete to authenticated
  using (bucket_id <> 'ostrel' or not public.est_logo(name) or public.logo_modifiable(name));
