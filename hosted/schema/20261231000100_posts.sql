-- Social posts: their results typed in by hand, their stored media, and the phone requests that the
-- open desktops share.
--
-- Results: one row per post (`stats_posts`, keyed by the post), in the post's firm, gone with it.
--
-- Media: the folder "<firm>/posts/…" of the bucket is the module `posts`'s: only members with that
-- module read, add, change or remove its files.
--
-- Phone requests: a desktop takes a waiting request with `demande_post_prendre`, which moves it from
-- `en_attente` to `en_cours` for the one caller whose update won and notes who took it, so a request
-- taken by one computer is never run by another; members cannot move a row to `en_cours` any other
-- way, and only the member who took a request files it as made. `demandes_posts_echues` closes, by
-- the server's clock, the claims left without news for 40 minutes and the requests nobody took
-- within 12 hours.

create table public.stats_posts (
  post_id uuid primary key,
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  vues integer check (vues >= 0),
  likes integer check (likes >= 0),
  commentaires integer check (commentaires >= 0),
  partages integer check (partages >= 0),
  enregistrements integer check (enregistrements >= 0),
  nouveaux_abonnes integer check (nouveaux_abonnes >= 0),
  maj_le timestamptz not null default now(),
  constraint stats_posts_post_dans_l_entreprise foreign key (post_id, entreprise_id)
    references public.posts (id, entreprise_id) on delete cascade
);
create index stats_posts_entreprise_id on public.stats_posts (entreprise_id);
create trigger stats_posts_origine before insert or update on public.stats_posts
  for each row execute function public.garder_origine();
select public.regles_par_module('public.stats_posts', '{posts}', '{posts}');

create policy ostrel_posts_lecture on storage.objects as restrictive for select to authenticated
  using (bucket_id <> 'ostrel' or split_part(name, '/', 2) <> 'posts' or public.droit_sur_dossier(name, '{posts}'));
create policy ostrel_posts_ajout on storage.objects as restrictive for insert to authenticated
  with check (bucket_id <> 'ostrel' or split_part(name, '/', 2) <> 'posts' or public.droit_sur_dossier(name, '{posts}'));
create policy ostrel_posts_modification on storage.objects as restrictive for update to authenticated
  using (bucket_id <> 'ostrel' or split_part(name, '/', 2) <> 'posts' or public.droit_sur_dossier(name, '{posts}'))
  with check (bucket_id <> 'ostrel' or split_part(name, '/', 2) <> 'posts' or public.droit_sur_dossier(name, '{posts}'));
create policy ostrel_posts_suppression on storage.objects as restrictive for delete to authenticated
  using (bucket_id <> 'ostrel' or split_part(name, '/', 2) <> 'posts' or public.droit_sur_dossier(name, '{posts}'));

alter table public.demandes_posts
  add column pris_par uuid references auth.users (id) on delete set null,
  add column pris_le timestamptz;

-- Members write a request's outcome; the claim and its taker are the server's.
create function public.verifier_demande_post() returns trigger
language plpgsql
set search_path = public
as $$
begin
  if current_user not in ('authenticated', 'anon') then
    return new;
  end if;
  if new.pris_par is distinct from old.pris_par or new.pris_le is distinct from old.pris_le
     or (new.statut = 'en_cours' and old.statut <> 'en_cours') then
    raise exception 'Une demande se prend par demande_post_prendre.' using errcode = '42501';
  end if;
  if new.statut = 'prete' and old.statut <> 'prete'
     and (old.statut <> 'en_cours' or old.pris_par is distinct from auth.uid()) then
    raise exception 'Seul l''ordinateur qui a pris la demande la livre.' using errcode = '42501';
  end if;
  return new;
end
$$;

revoke execute on function public.verifier_demande_post() from public, anon, authenticated, service_role;

create trigger demandes_posts_verifier before update on public.demandes_posts
  for each row execute function public.verifier_demande_post();

-- The request for the one caller that takes it: the row, or nothing when another computer has it,
-- when it no longer waits, or when it waited too long.
create function public.demande_post_prendre(d uuid) returns setof public.demandes_posts
language plpgsql security definer
set search_path = public
as $$
begin
  return query
    update public.demandes_posts set statut = 'en_cours', pris_par = auth.uid(), pris_le = now()
    where id = d and statut = 'en_attente' and created_at >= now() - interval '12 hours'
      and public.a_un_droit(entreprise_id, '{posts}')
    returning *;
end
$$;

revoke execute on function public.demande_post_prendre(uuid) from public, anon, authenticated;
grant execute on function public.demande_post_prendre(uuid) to authenticated, service_role;

-- Closes the firm's requests that will never be made here: a claim without news for 40 minutes
-- (the desktop stopped mid-way) and a request nobody took within 12 hours. Gives how many it closed.
create function public.demandes_posts_echues(e uuid) returns integer
language plpgsql security definer
set search_path = public
as $$
declare
  n integer;
  m integer;
begin
  if not public.a_un_droit(e, '{posts}') then
    raise exception 'Tu n''as pas accès aux posts de cette entreprise.' using errcode = '42501';
  end if;
  update public.demandes_posts
    set statut = 'erreur', erreur = 'La création a été interrompue sur l''ordinateur. Redemande le post.'
    where entreprise_id = e and statut = 'en_cours' and updated_at < now() - interval '40 minutes';
  get diagnostics n = row_count;
  update public.demandes_posts
    set statut = 'erreur', erreur = 'Aucun ordinateur n''a pris la demande à temps. Redemande le post.'
    where entreprise_id = e and statut = 'en_attente' and created_at < now() - interval '12 hours';
  get diagnostics m = row_count;
  return n + m;
end
$$;

revoke execute on function public.demandes_posts_echues(uuid) from public, anon, authenticated;
grant execute on function public.demandes_posts_echues(uuid) to authenticated, service_role;
