-- Loyalty: the firm's card and review settings (written by admins), the rewards given, and every
-- message sent to a customer. A visit is asked about once: the service refuses a second message
-- with the same origin in a firm, so that two computers sending at the same moment send one.
-- A reward is given once for one balance: each use names the points already used as the member saw
-- them, and a use made meanwhile on another computer makes the second one refused.

create table public.fidelite_reglages (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null unique references public.entreprises (id) on delete cascade,
  mode text not null default 'passages' check (mode in ('passages', 'points')),
  passages_requis integer not null default 10 check (passages_requis between 0 and 1000),
  recompense_passages text not null default '1 passage offert' check (char_length(recompense_passages) <= 200),
  points_par_euro numeric(10, 2) not null default 1 check (points_par_euro between 0 and 1000),
  points_requis integer not null default 100 check (points_requis between 0 and 1000000),
  recompense_points text not null default '10 € de remise' check (char_length(recompense_points) <= 200),
  compter_depuis date,
  lien_avis text not null default '' check (lien_avis = '' or (lien_avis ~* '^https?://' and char_length(lien_avis) <= 500)),
  avis_objet text not null default '' check (char_length(avis_objet) <= 200),
  avis_texte text not null default '' check (char_length(avis_texte) <= 5000),
  avis_auto boolean not null default false,
  avis_auto_depuis timestamptz,
  avis_delai_heures numeric(6, 2) not null default 2 check (avis_delai_heures between 0 and 720),
  retour_jours integer not null default 60 check (retour_jours between 0 and 3650),
  retour_objet text not null default '' check (char_length(retour_objet) <= 200),
  retour_texte text not null default '' check (char_length(retour_texte) <= 5000),
  clients_existants boolean not null default true,
  updated_at timestamptz not null default now()
);

create table public.fidelite_utilisations (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  contact_id uuid not null,
  points integer not null check (points > 0),
  utilises_avant integer not null default 0 check (utilises_avant >= 0),
  recompense text not null default '' check (char_length(recompense) <= 200),
  note text not null default '' check (char_length(note) <= 1000),
  par uuid references public.profils (id) on delete set null,
  created_at timestamptz not null default now(),
  foreign key (contact_id, entreprise_id) references public.contacts (id, entreprise_id) on delete cascade
);
create index fidelite_utilisations_contact on public.fidelite_utilisations (entreprise_id, contact_id);

create table public.fidelite_envois (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  contact_id uuid,
  type text not null check (type in ('avis', 'retour', 'desinscription')),
  canal text not null default 'mail' check (char_length(canal) <= 40),
  destinataire text not null default '' check (char_length(destinataire) <= 320),
  objet text not null default '' check (char_length(objet) <= 300),
  texte text not null default '' check (char_length(texte) <= 10000),
  origine text check (char_length(origine) <= 200),
  auto boolean not null default false,
  statut text not null default 'en_cours' check (statut in ('en_cours', 'envoye', 'echec', 'prepare')),
  par uuid references public.profils (id) on delete set null,
  erreur text check (char_length(erreur) <= 300),
  created_at timestamptz not null default now(),
  foreign key (contact_id, entreprise_id) references public.contacts (id, entreprise_id) on delete set null (contact_id)
);
create unique index fidelite_envois_origine on public.fidelite_envois (entreprise_id, origine) where origine is not null;
create index fidelite_envois_entreprise_date on public.fidelite_envois (entreprise_id, created_at desc);

create trigger fidelite_reglages_origine before insert or update on public.fidelite_reglages
  for each row execute function public.garder_origine();
create trigger fidelite_utilisations_origine before insert or update on public.fidelite_utilisations
  for each row execute function public.garder_origine('par');
create trigger fidelite_envois_origine before insert or update on public.fidelite_envois
  for each row execute function public.garder_origine('par');

select public.regles_par_module('public.fidelite_reglages', '{fidelite}', null);
select public.regles_par_module('public.fidelite_utilisations', '{fidelite}', null);
select public.regles_par_module('public.fidelite_envois', '{fidelite}', null);

create policy fidelite_reglages_ajout on public.fidelite_reglages for insert to authenticated
  with check (public.est_admin(entreprise_id));
create policy fidelite_reglages_modification on public.fidelite_reglages for update to authenticated
  using (public.est_admin(entreprise_id)) with check (public.est_admin(entreprise_id));
-- The firm's column is in the update grant for upserts on it; the origin trigger keeps it unchanged.
grant insert (entreprise_id, mode, passages_requis, recompense_passages, points_par_euro, points_requis, recompense_points,
    compter_depuis, lien_avis, avis_objet, avis_texte, avis_auto, avis_auto_depuis, avis_delai_heures, retour_jours,
    retour_objet, retour_texte, clients_existants, updated_at),
  update (entreprise_id, mode, passages_requis, recompense_passages, points_par_euro, points_requis, recompense_points,
    compter_depuis, lien_avis, avis_objet, avis_texte, avis_auto, avis_auto_depuis, avis_delai_heures, retour_jours,
    retour_objet, retour_texte, clients_existants, updated_at)
  on public.fidelite_reglages to authenticated;

-- Rewards are given by the module's members, never changed; an admin removes one given by mistake.
create policy fidelite_utilisations_ajout on public.fidelite_utilisations for insert to authenticated
  with check (public.a_un_droit(entreprise_id, '{fidelite}'));
create policy fidelite_utilisations_suppression on public.fidelite_utilisations for delete to authenticated
  using (public.est_admin(entreprise_id));
grant insert (entreprise_id, contact_id, points, utilises_avant, recompense, note), delete on public.fidelite_utilisations to authenticated;

-- Messages are written by the module's members; after that only their outcome changes. The
-- unsubscribe rows are the server's.
create policy fidelite_envois_ajout on public.fidelite_envois for insert to authenticated
  with check (public.a_un_droit(entreprise_id, '{fidelite}') and type in ('avis', 'retour'));
create policy fidelite_envois_modification on public.fidelite_envois for update to authenticated
  using (public.a_un_droit(entreprise_id, '{fidelite}')) with check (public.a_un_droit(entreprise_id, '{fidelite}'));
grant insert (entreprise_id, contact_id, type, canal, destinataire, objet, texte, origine, auto, statut),
  update (statut, erreur) on public.fidelite_envois to authenticated;

-- One use per balance: the customer's row is locked while the points already used are compared
-- with those the member saw.
create function public.fidelite_une_utilisation() returns trigger
language plpgsql security definer
set search_path = public
as $$
declare
  deja integer;
begin
  perform 1 from public.contacts where id = new.contact_id and entreprise_id = new.entreprise_id for update;
  select coalesce(sum(points), 0) into deja from public.fidelite_utilisations
  where entreprise_id = new.entreprise_id and contact_id = new.contact_id;
  if deja <> new.utilises_avant then
    raise exception 'Cette récompense vient d''être donnée sur un autre ordinateur.' using errcode = '40001';
  end if;
  return new;
end
$$;
revoke execute on function public.fidelite_une_utilisation() from public, anon, authenticated, service_role;
create trigger fidelite_utilisations_une_fois before insert on public.fidelite_utilisations
  for each row execute function public.fidelite_une_utilisation();

alter publication supabase_realtime add table public.fidelite_reglages, public.fidelite_utilisations, public.fidelite_envois;
