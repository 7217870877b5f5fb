-- The catalogue's own photos: a product may carry a picture stored in the firm's bucket under
-- "<firm>/produits/<product>/<file>"; the photo path never points outside that folder. The files of
-- that folder are read by the members who read the catalogue and written by those who keep it, and
-- only pictures are filed there.

alter table public.produits add column if not exists photo text;
alter table public.produits add constraint produits_photo_dans_son_dossier check (
  photo is null
  or (starts_with(photo, entreprise_id::text || '/produits/' || id::text || '/')
      and position('..' in photo) = 0)
);
grant update (photo) on public.produits to authenticated;

-- Whether the caller holds one of `modules` in the firm named by the first folder of `chemin`.
create function public.droit_sur_dossier(chemin text, modules text[]) returns boolean
language sql stable security definer
set search_path = public
as $$
  select case
    when split_part(chemin, '/', 1) ~ '^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$'
      then public.a_un_droit(split_part(chemin, '/', 1)::uuid, modules)
    else false
  end
$$;

revoke execute on function public.droit_sur_dossier(text, text[]) from public, anon, authenticated;
grant execute on function public.droit_sur_dossier(text, text[]) to authenticated, service_role;

-- The folder of product photos: these rules narrow the bucket's own (membership of the firm).
create function public.est_photo_produit(chemin text) returns boolean
language sql immutable
as $$
  select split_part(chemin, '/', 2) = 'produits'
$$;

create function public.extension_image(chemin text) returns boolean
language sql immutable
as $$
  select lower(storage.extension(chemin)) in ('jpg', 'jpeg', 'png', 'webp', 'gif', 'avif')
$$;

grant execute on function public.est_photo_produit(text), public.extension_image(text) to authenticated, service_role;

create policy ostrel_produits_lecture on storage.objects as restrictive for select to authenticated
  using (bucket_id <> 'ostrel' or not public.est_photo_produit(name)
         or public.droit_sur_dossier(name, '{produits,caisse,compta,rdv}'));
create policy ostrel_produits_ajout on storage.objects as restrictive for insert to authenticated
  with check (bucket_id <> 'ostrel' or not public.est_photo_produit(name)
              or (public.droit_sur_dossier(name, '{produits}') and public.extension_image(name)));
create policy ostrel_produits_modification on storage.objects as restrictive for update to authenticated
  using (bucket_id <> 'ostrel' or not public.est_photo_produit(name) or public.droit_sur_dossier(name, '{produits}'))
  with check (bucket_id <> 'ostrel' or not public.est_photo_produit(name)
              or (public.droit_sur_dossier(name, '{produits}') and public.extension_image(name)));
create policy ostrel_produits_suppression on storage.objects as restrictive for delete to authenticated
  using (bucket_id <> 'ostrel' or not public.est_photo_produit(name) or public.droit_sur_dossier(name, '{produits}'));

-- A starting stock of 0 makes a product's stock tracked at 0: a movement of 0 is that start, and
-- only that; on a product already tracked it would change nothing and is refused. The check reads
-- the product as the caller sees it, so it tells nothing about another firm's products.
alter table public.mouvements_stock drop constraint if exists mouvements_stock_quantite_check;

create function public.refuser_mouvement_nul() returns trigger
language plpgsql
set search_path = public
as $$
begin
  if new.quantite = 0 and exists (
    select 1 from public.produits p where p.id = new.produit_id and p.entreprise_id = new.entreprise_id and p.stock is not null
  ) then
    raise exception 'Un mouvement de 0 ne change pas le stock.' using errcode = '23514';
  end if;
  return new;
end
$$;

revoke execute on function public.refuser_mouvement_nul() from public, anon, authenticated;

create trigger mouvements_stock_nul before insert on public.mouvements_stock
  for each row execute function public.refuser_mouvement_nul();
