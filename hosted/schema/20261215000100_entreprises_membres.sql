-- Firms, people and memberships: the tenant tables every other table hangs on, the membership
-- checks every row rule calls, and the server behaviours around them (profile at sign-up, last
-- admin kept, server-only firm columns).
--
-- Columns recording who made or handled a row point at `auth.users`; only the person a row is about
-- points at `profils`, so that embedding a row's profile always has one road.

-- Refreshes `updated_at` on every update (and on insert, so that the stored time is the server's).
create function public.rafraichir_updated_at() returns trigger
language plpgsql
set search_path = public
as $$
begin
  new.updated_at := now();
  return new;
end
$$;

-- Fills the author column named by the trigger's argument with the signed-in caller; rows written
-- by the server itself (no caller) keep what they were given.
create function public.noter_auteur() returns trigger
language plpgsql
set search_path = public
as $$
begin
  if auth.uid() is not null then
    new := jsonb_populate_record(new, jsonb_build_object(tg_argv[0], auth.uid()));
  end if;
  return new;
end
$$;

create table public.entreprises (
  id uuid primary key default gen_random_uuid(),
  nom text not null check (btrim(nom) <> ''),
  slug text not null unique check (slug ~ '^[A-Za-z0-9_-]+$'),
  description text not null default '',
  raison_sociale text,
  adresse text,
  email text,
  telephone text,
  site text,
  siret text,
  ape text,
  tva_numero text,
  immatriculation text,
  tva_applicable boolean not null default true,
  tva_debits boolean not null default false,
  iban text,
  mentions text,
  delai_paiement integer check (delai_paiement >= 0),
  urssaf_taux numeric check (urssaf_taux >= 0),
  prefixe_facture text,
  prefixe_devis text,
  theme jsonb not null default '{}'::jsonb check (jsonb_typeof(theme) = 'object'),
  modules text[],
  logo_url text,
  logo_sombre_url text,
  argent jsonb not null default '{"montant": "net", "en_attente": false, "exclues": []}'::jsonb,
  plateforme_agreee text check (char_length(plateforme_agreee) <= 120),
  activites text[] not null default '{}',
  liens jsonb not null default '{}'::jsonb,
  reseaux jsonb not null default '{}'::jsonb,
  horaires jsonb not null default '{}'::jsonb,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now()
);

create trigger entreprises_updated_at before update on public.entreprises
  for each row execute function public.rafraichir_updated_at();

create table public.profils (
  id uuid primary key references auth.users (id) on delete cascade,
  nom text,
  email text,
  couleur text not null default '#38B6FF' check (couleur ~ '^#[0-9A-Fa-f]{6}$'),
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now()
);

create trigger profils_updated_at before update on public.profils
  for each row execute function public.rafraichir_updated_at();

create table public.membres (
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  user_id uuid not null references public.profils (id) on delete cascade,
  role text not null default 'membre' check (role in ('admin', 'membre')),
  droits text[],
  created_at timestamptz not null default now(),
  primary key (entreprise_id, user_id)
);

create index membres_user_id on public.membres (user_id);

-- Access codes that let a person ask to join a firm. The code is shown in groups ("AB-CDEF-GHJK")
-- and matched without its separators and case.
create table public.codes_entreprise (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  code text not null check (regexp_replace(code, '[^A-Za-z0-9]', '', 'g') <> ''),
  role text not null default 'membre' check (role in ('admin', 'membre')),
  actif boolean not null default true,
  utilisations integer not null default 0 check (utilisations >= 0),
  utilisations_max integer check (utilisations_max > 0),
  expire_le timestamptz,
  cree_par uuid references auth.users (id) on delete set null,
  created_at timestamptz not null default now()
);

create unique index codes_entreprise_code on public.codes_entreprise
  (upper(regexp_replace(code, '[^A-Za-z0-9]', '', 'g')));
create index codes_entreprise_entreprise_id on public.codes_entreprise (entreprise_id);

create table public.demandes_adhesion (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null references public.profils (id) on delete cascade,
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  entreprise_nom text not null default '',
  statut text not null default 'en_attente'
    check (statut in ('en_attente', 'acceptee', 'refusee', 'annulee')),
  role_demande text not null default 'membre' check (role_demande in ('admin', 'membre')),
  code_id uuid references public.codes_entreprise (id) on delete set null,
  traite_par uuid references auth.users (id) on delete set null,
  traite_le timestamptz,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now()
);

create index demandes_adhesion_user_id on public.demandes_adhesion (user_id);
create index demandes_adhesion_entreprise_id on public.demandes_adhesion (entreprise_id, statut);
-- One waiting request per person and firm.
create unique index demandes_adhesion_une_en_attente on public.demandes_adhesion (user_id, entreprise_id)
  where statut = 'en_attente';

create trigger demandes_adhesion_updated_at before update on public.demandes_adhesion
  for each row execute function public.rafraichir_updated_at();

-- Membership checks used by every row rule. `a_un_droit` is true for an admin, for a member whose
-- `droits` is null (every module) and for a member whose `droits` holds one of the given modules;
-- a null module list asks for membership only.
create function public.est_membre(e uuid) returns boolean
language sql stable security definer
set search_path = public
as $$
  select exists (select 1 from public.membres m where m.entreprise_id = e and m.user_id = auth.uid())
$$;

create function public.est_admin(e uuid) returns boolean
language sql stable security definer
set search_path = public
as $$
  select exists (
    select 1 from public.membres m
    where m.entreprise_id = e and m.user_id = auth.uid() and m.role = 'admin'
  )
$$;

create function public.a_un_droit(e uuid, modules text[]) returns boolean
language sql stable security definer
set search_path = public
as $$
  select exists (
    select 1 from public.membres m
    where m.entreprise_id = e and m.user_id = auth.uid()
      and (modules is null or m.role = 'admin' or m.droits is null or m.droits && modules)
  )
$$;

-- Whether the caller shares a firm with the given person, or is admin of a firm the person waits
-- to join (so that the team page can name the requester).
create function public.voit_profil(p uuid) returns boolean
language sql stable security definer
set search_path = public
as $$
  select p = auth.uid()
    or exists (
      select 1 from public.membres moi join public.membres autre using (entreprise_id)
      where moi.user_id = auth.uid() and autre.user_id = p
    )
    or exists (
      select 1 from public.demandes_adhesion d join public.membres moi using (entreprise_id)
      where d.user_id = p and d.statut = 'en_attente' and moi.user_id = auth.uid() and moi.role = 'admin'
    )
$$;

revoke execute on function public.est_membre(uuid), public.est_admin(uuid), public.a_un_droit(uuid, text[]),
  public.voit_profil(uuid) from public, anon, authenticated;
grant execute on function public.est_membre(uuid), public.est_admin(uuid), public.a_un_droit(uuid, text[]),
  public.voit_profil(uuid) to authenticated, service_role;

-- The profile of a new account, from its sign-up metadata; the colour is one of the brand colours,
-- chosen from the account id so that it stays the same.
create function public.creer_profil() returns trigger
language plpgsql security definer
set search_path = public
as $$
begin
  insert into public.profils (id, nom, email, couleur)
  values (
    new.id,
    nullif(btrim(coalesce(new.raw_user_meta_data ->> 'nom', '')), ''),
    new.email,
    ('{#38B6FF,#E2263B,#22C55E,#F59E0B,#8B5CF6,#EC4899,#14B8A6,#F97316}'::text[])
      [1 + abs(hashtext(new.id::text)) % 8]
  )
  on conflict (id) do nothing;
  return new;
end
$$;

create trigger creer_profil after insert on auth.users
  for each row execute function public.creer_profil();

create function public.suivre_email_profil() returns trigger
language plpgsql security definer
set search_path = public
as $$
begin
  update public.profils set email = new.email where id = new.id;
  return new;
end
$$;

create trigger suivre_email_profil after update of email on auth.users
  for each row when (old.email is distinct from new.email)
  execute function public.suivre_email_profil();

-- A firm never loses its last admin: neither by removal, nor by a change of role.
create function public.garder_un_admin() returns trigger
language plpgsql security definer
set search_path = public
as $$
begin
  if old.role = 'admin'
     and (tg_op = 'DELETE' or new.role <> 'admin' or new.entreprise_id <> old.entreprise_id)
     and exists (select 1 from public.entreprises where id = old.entreprise_id)
     and not exists (
       select 1 from public.membres
       where entreprise_id = old.entreprise_id and role = 'admin' and user_id <> old.user_id
     ) then
    raise exception 'Il faut garder au moins un admin dans l''entreprise.' using errcode = 'P0001';
  end if;
  return case when tg_op = 'DELETE' then old else new end;
end
$$;

create trigger membres_garder_un_admin before update or delete on public.membres
  for each row execute function public.garder_un_admin();

-- Columns that only the server writes: the slug (it names mailboxes and folders) and the money
-- settings (written through `argent_regler`). A signed-in caller may send them unchanged.
create function public.proteger_entreprise() returns trigger
language plpgsql
set search_path = public
as $$
begin
  if current_user in ('authenticated', 'anon')
     and (new.id <> old.id or new.slug <> old.slug or new.argent is distinct from old.argent
          or new.created_at <> old.created_at) then
    raise exception 'Ce réglage de l''entreprise ne se change pas ici.' using errcode = '42501';
  end if;
  return new;
end
$$;

create trigger entreprises_proteger before update on public.entreprises
  for each row execute function public.proteger_entreprise();

-- Row rules.
alter table public.entreprises enable row level security;
alter table public.profils enable row level security;
alter table public.membres enable row level security;
alter table public.codes_entreprise enable row level security;
alter table public.demandes_adhesion enable row level security;

create policy entreprises_lecture on public.entreprises for select to authenticated
  using (public.est_membre(id));
create policy entreprises_modification on public.entreprises for update to authenticated
  using (public.est_admin(id)) with check (public.est_admin(id));

create policy profils_lecture on public.profils for select to authenticated
  using (public.voit_profil(id));
create policy profils_modification on public.profils for update to authenticated
  using (id = auth.uid()) with check (id = auth.uid());

create policy membres_lecture on public.membres for select to authenticated
  using (public.est_membre(entreprise_id));
create policy membres_modification on public.membres for update to authenticated
  using (public.est_admin(entreprise_id)) with check (public.est_admin(entreprise_id));
create policy membres_suppression on public.membres for delete to authenticated
  using (public.est_admin(entreprise_id));

create policy codes_lecture on public.codes_entreprise for select to authenticated
  using (public.est_admin(entreprise_id));
create policy codes_modification on public.codes_entreprise for update to authenticated
  using (public.est_admin(entreprise_id)) with check (public.est_admin(entreprise_id));
create policy codes_suppression on public.codes_entreprise for delete to authenticated
  using (public.est_admin(entreprise_id));

create policy demandes_adhesion_lecture on public.demandes_adhesion for select to authenticated
  using (user_id = auth.uid() or public.est_admin(entreprise_id));

-- Privileges: rows are made by the database functions; clients only change what the pages change.
-- Nothing is taken from default privileges: every client right is granted here.
revoke all on public.entreprises, public.profils, public.membres, public.codes_entreprise,
  public.demandes_adhesion from anon, authenticated;
grant select on public.entreprises, public.profils, public.membres, public.codes_entreprise,
  public.demandes_adhesion to authenticated;
grant update (nom, description, raison_sociale, adresse, email, telephone, site, siret, ape, tva_numero,
  immatriculation, tva_applicable, tva_debits, iban, mentions, delai_paiement, urssaf_taux,
  prefixe_facture, prefixe_devis, theme, modules, logo_url, logo_sombre_url, plateforme_agreee,
  activites, liens, reseaux, horaires, id, slug, argent, created_at, updated_at)
  on public.entreprises to authenticated;
grant update (nom, couleur, updated_at) on public.profils to authenticated;
grant update (role, droits), delete on public.membres to authenticated;
grant update (actif), delete on public.codes_entreprise to authenticated;
grant all on public.entreprises, public.profils, public.membres, public.codes_entreprise,
  public.demandes_adhesion to service_role;
