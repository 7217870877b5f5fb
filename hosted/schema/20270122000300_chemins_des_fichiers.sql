-- Stored-file paths of documents, received invoices and posts name a file of the row's own firm and
-- folder, or nothing: a row never points into another firm's folders (nor climbs out of its own).
-- Rows stored before keep their value until they change (the checks hold for every new write).

alter table public.documents add constraint documents_chemin_dans_son_dossier check (
  chemin is null
  or (starts_with(chemin, entreprise_id::text || '/documents/') and position('..' in chemin) = 0)
) not valid;

alter table public.factures_recues add constraint factures_recues_fichier_dans_son_dossier check (
  fichier is null
  or (starts_with(fichier, entreprise_id::text || '/recues/') and position('..' in fichier) = 0)
) not valid;

-- A post's media are remote addresses or files of the firm's posts folder.
create function public.verifier_medias_post() returns trigger
language plpgsql
set search_path = public
as $$
begin
  if exists (select 1 from unnest(new.images) as i
             where not (i ~* '^(https?://|data:)'
                        or (starts_with(i, new.entreprise_id::text || '/posts/') and position('..' in i) = 0))) then
    raise exception 'Une image du post doit être rangée dans le dossier des posts de l''entreprise.' using errcode = '23514';
  end if;
  return new;
end
$$;

create trigger posts_medias before insert or update of images on public.posts
  for each row execute function public.verifier_medias_post();

revoke execute on function public.verifier_medias_post() from public, anon, authenticated, service_role;
