-- File storage: one private bucket whose objects are filed under the firm's id as first folder.
-- A member reaches only the objects of the firms they belong to.

insert into storage.buckets (id, name, public, file_size_limit)
values ('ostrel', 'ostrel', false, 52428800)
on conflict (id) do update set public = false, file_size_limit = 52428800;

create function public.membre_du_dossier(chemin text) returns boolean
language sql stable security definer
set search_path = public
as $$
  select exists (
    select 1 from public.membres m
    where m.entreprise_id::text = split_part(chemin, '/', 1) and m.user_id = auth.uid()
  )
$$;

revoke execute on function public.membre_du_dossier(text) from public, anon, authenticated;
grant execute on function public.membre_du_dossier(text) to authenticated, service_role;

create policy ostrel_lecture on storage.objects for select to authenticated
  using (bucket_id = 'ostrel' and public.membre_du_dossier(name));
create policy ostrel_ajout on storage.objects for insert to authenticated
  with check (bucket_id = 'ostrel' and public.membre_du_dossier(name));
create policy ostrel_modification on storage.objects for update to authenticated
  using (bucket_id = 'ostrel' and public.membre_du_dossier(name))
  with check (bucket_id = 'ostrel' and public.membre_du_dossier(name));
create policy ostrel_suppression on storage.objects for delete to authenticated
  using (bucket_id = 'ostrel' and public.membre_du_dossier(name));
