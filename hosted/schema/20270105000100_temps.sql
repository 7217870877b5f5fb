-- Time and leave: clock entries, planned slots, absences, contracts, bonuses and the firm's settings.
--
-- Admins see and manage the whole team; a member reads only his own rows. Clock entries are never
-- written by a client: `pointer` stamps the server's time, `corriger_pointage` (admins only) adds,
-- replaces or removes an entry and keeps the old one, marked `annule`, for the history. A member
-- asks for leave (always `en_attente`) and may cancel his own pending request through
-- `annuler_absence`; only admins answer, and the server stamps who answered and when.

create table public.temps_pointages (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  user_id uuid not null,
  type text not null check (type in ('arrivee', 'pause', 'reprise', 'depart')),
  quand timestamptz not null default now(),
  source text not null default 'ordinateur' check (source in ('ordinateur', 'mobile', 'correction')),
  annule boolean not null default false,
  corrige_par uuid references public.profils (id) on delete set null,
  corrige_le timestamptz,
  motif text check (char_length(motif) <= 300),
  created_at timestamptz not null default now(),
  unique (id, entreprise_id),
  foreign key (entreprise_id, user_id) references public.membres (entreprise_id, user_id) on delete cascade
);
create index temps_pointages_entreprise_quand on public.temps_pointages (entreprise_id, quand);
create index temps_pointages_personne on public.temps_pointages (entreprise_id, user_id, quand);

create table public.temps_creneaux (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  user_id uuid not null,
  jour date not null,
  debut time not null,
  fin time not null,
  pause_min integer not null default 0 check (pause_min between 0 and 600),
  note text not null default '' check (char_length(note) <= 200),
  created_at timestamptz not null default now(),
  unique (id, entreprise_id),
  check (fin > debut),
  foreign key (entreprise_id, user_id) references public.membres (entreprise_id, user_id) on delete cascade
);
create index temps_creneaux_entreprise_jour on public.temps_creneaux (entreprise_id, jour);

create table public.temps_absences (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  user_id uuid not null,
  type text not null check (type in ('cp', 'rtt', 'maladie', 'at_mp', 'sans_solde', 'familial', 'formation', 'autre')),
  debut date not null,
  fin date not null,
  demi_debut boolean not null default false,
  demi_fin boolean not null default false,
  jours numeric not null default 0 check (jours >= 0 and jours <= 400),
  motif text not null default '' check (char_length(motif) <= 300),
  reponse text not null default '' check (char_length(reponse) <= 300),
  statut text not null default 'en_attente' check (statut in ('en_attente', 'acceptee', 'refusee', 'annulee')),
  traite_par uuid references public.profils (id) on delete set null,
  traite_le timestamptz,
  created_at timestamptz not null default now(),
  unique (id, entreprise_id),
  check (fin >= debut),
  check (fin - debut <= 366),
  foreign key (entreprise_id, user_id) references public.membres (entreprise_id, user_id) on delete cascade
);
create index temps_absences_entreprise_debut on public.temps_absences (entreprise_id, debut);

create table public.temps_salaries (
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  user_id uuid not null,
  heures_semaine numeric not null default 35 check (heures_semaine > 0 and heures_semaine <= 48),
  jours_semaine integer not null default 5 check (jours_semaine between 1 and 6),
  date_entree date,
  cp_report numeric not null default 0,
  actif boolean not null default true,
  created_at timestamptz not null default now(),
  primary key (entreprise_id, user_id),
  foreign key (entreprise_id, user_id) references public.membres (entreprise_id, user_id) on delete cascade
);

create table public.temps_primes (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  user_id uuid not null,
  mois text not null check (mois ~ '^\d{4}-(0[1-9]|1[0-2])$'),
  libelle text not null check (btrim(libelle) <> '' and char_length(libelle) <= 120),
  montant numeric not null check (montant <> 0),
  created_at timestamptz not null default now(),
  unique (id, entreprise_id),
  foreign key (entreprise_id, user_id) references public.membres (entreprise_id, user_id) on delete cascade
);
create index temps_primes_entreprise_mois on public.temps_primes (entreprise_id, mois);

create table public.temps_reglages (
  entreprise_id uuid primary key references public.entreprises (id) on delete cascade,
  debut_periode_cp text not null default '06-01' check (debut_periode_cp ~ '^(0[1-9]|1[0-2])-(0[1-9]|[12]\d|3[01])$'),
  comptable_email text check (char_length(comptable_email) <= 254),
  created_at timestamptz not null default now()
);

do $$
declare
  t text;
begin
  foreach t in array array['temps_pointages', 'temps_creneaux', 'temps_absences', 'temps_salaries', 'temps_primes', 'temps_reglages'] loop
    execute format('create trigger %I before insert or update on public.%I for each row execute function public.garder_origine()',
      t || '_origine', t);
    execute format('revoke all on public.%I from anon, authenticated', t);
    execute format('alter table public.%I enable row level security', t);
    execute format('alter table public.%I replica identity full', t);
    execute format('grant all on public.%I to service_role', t);
    execute format('grant select on public.%I to authenticated', t);
  end loop;
  -- The team's rows: an admin reads and writes them all, a member reads his own.
  foreach t in array array['temps_pointages', 'temps_creneaux', 'temps_absences', 'temps_salaries', 'temps_primes'] loop
    execute format('create policy %I on public.%I for select to authenticated using (public.a_un_droit(entreprise_id, ''{temps}'') and (user_id = auth.uid() or public.est_admin(entreprise_id)))',
      t || '_lecture', t);
  end loop;
  foreach t in array array['temps_creneaux', 'temps_absences', 'temps_salaries', 'temps_primes', 'temps_reglages'] loop
    execute format('create policy %I on public.%I for update to authenticated using (public.est_admin(entreprise_id)) with check (public.est_admin(entreprise_id))',
      t || '_modification', t);
    execute format('create policy %I on public.%I for delete to authenticated using (public.est_admin(entreprise_id))', t || '_suppression', t);
    execute format('grant insert, update, delete on public.%I to authenticated', t);
  end loop;
  foreach t in array array['temps_creneaux', 'temps_salaries', 'temps_primes', 'temps_reglages'] loop
    execute format('create policy %I on public.%I for insert to authenticated with check (public.est_admin(entreprise_id))', t || '_ajout', t);
  end loop;
end
$$;

create policy temps_reglages_lecture on public.temps_reglages for select to authenticated
  using (public.a_un_droit(entreprise_id, '{temps}'));

-- A member files his own request, always waiting for an answer; an admin files any.
create policy temps_absences_ajout on public.temps_absences for insert to authenticated
  with check (public.est_admin(entreprise_id)
              or (public.a_un_droit(entreprise_id, '{temps}') and user_id = auth.uid() and statut = 'en_attente'));
revoke update on public.temps_absences from authenticated;
grant update (statut, reponse) on public.temps_absences to authenticated;
revoke insert on public.temps_absences from authenticated;
grant insert (entreprise_id, user_id, type, debut, fin, demi_debut, demi_fin, jours, motif, statut) on public.temps_absences to authenticated;

-- Who answered an absence, and when, is the server's.
create function public.temps_absence_traitee() returns trigger
language plpgsql
set search_path = public
as $$
begin
  if tg_op = 'INSERT' then
    if new.statut in ('acceptee', 'refusee') then
      new.traite_par := coalesce(auth.uid(), new.traite_par);
      new.traite_le := now();
    end if;
  elsif new.statut is distinct from old.statut then
    new.traite_par := coalesce(auth.uid(), new.traite_par);
    new.traite_le := now();
  end if;
  return new;
end
$$;
revoke execute on function public.temps_absence_traitee() from public, anon, authenticated, service_role;
create trigger temps_absences_traitee before insert or update on public.temps_absences
  for each row execute function public.temps_absence_traitee();

-- The clock state of a person today (Paris time): the last live entry's type, or null.
create function public.temps_dernier_pointage(e uuid, u uuid) returns public.temps_pointages
language sql stable
set search_path = public
as $$
  select p.* from public.temps_pointages p
  where p.entreprise_id = e and p.user_id = u and not p.annule
    and (p.quand at time zone 'Europe/Paris')::date = (now() at time zone 'Europe/Paris')::date
  order by p.quand desc, p.created_at desc
  limit 1
$$;
revoke execute on function public.temps_dernier_pointage(uuid, uuid) from public, anon, authenticated, service_role;

-- A clock entry of the caller, at the server's time. The entries of one person are taken one at a
-- time, so that two computers pressing together give one entry and a clear refusal.
create function public.pointer(e uuid, t text, s text default 'ordinateur') returns public.temps_pointages
language plpgsql security definer
set search_path = public
as $$
declare
  moi uuid := public.exiger_connexion();
  dernier public.temps_pointages;
  etat text;
  ligne public.temps_pointages;
begin
  if not public.a_un_droit(e, '{temps}') then
    raise exception 'Tu n''as pas accès au pointage de cette entreprise.' using errcode = '42501';
  end if;
  if t is null or t not in ('arrivee', 'pause', 'reprise', 'depart') then
    raise exception 'Type de pointage inconnu.' using errcode = '22023';
  end if;
  if s is null or s not in ('ordinateur', 'mobile') then
    raise exception 'Origine du pointage inconnue.' using errcode = '22023';
  end if;
  perform 1 from public.membres where entreprise_id = e and user_id = moi for update;
  dernier := public.temps_dernier_pointage(e, moi);
  etat := case dernier.type when 'arrivee' then 'travail' when 'reprise' then 'travail' when 'pause' then 'pause' else 'hors' end;
  if dernier.id is not null and dernier.type = t and clock_timestamp() - dernier.quand < interval '1 minute' then
    raise exception 'Déjà pointé à %.', to_char(dernier.quand at time zone 'Europe/Paris', 'HH24:MI') using errcode = '23505';
  end if;
  if t = 'arrivee' and etat <> 'hors' then
    raise exception 'Tu es déjà arrivé (dernier pointage à %).', to_char(dernier.quand at time zone 'Europe/Paris', 'HH24:MI') using errcode = '22023';
  elsif t in ('pause', 'depart') and etat = 'hors' then
    raise exception 'Pointe d''abord ton arrivée.' using errcode = '22023';
  elsif t = 'pause' and etat = 'pause' then
    raise exception 'Tu es déjà en pause.' using errcode = '22023';
  elsif t = 'reprise' and etat <> 'pause' then
    raise exception 'Tu n''es pas en pause.' using errcode = '22023';
  end if;
  insert into public.temps_pointages (entreprise_id, user_id, type, quand, source)
  values (e, moi, t, clock_timestamp(), s)
  returning * into ligne;
  return ligne;
end
$$;
revoke execute on function public.pointer(uuid, text, text) from public, anon, authenticated;
grant execute on function public.pointer(uuid, text, text) to authenticated, service_role;

-- An admin's correction of a person's entries: `p` null adds an entry; `p` with a type and a time
-- replaces it; `p` without them removes it. The old entry stays, marked `annule`, with who, when
-- and why.
create function public.corriger_pointage(e uuid, u uuid, p uuid, t text, q timestamptz, m text)
returns public.temps_pointages
language plpgsql security definer
set search_path = public
as $$
declare
  moi uuid := public.exiger_connexion();
  raison text := btrim(coalesce(m, ''));
  ancien public.temps_pointages;
  ligne public.temps_pointages;
begin
  perform public.exiger_admin(e);
  if char_length(raison) < 3 then
    raise exception 'Dis pourquoi en quelques mots (3 caractères au moins).' using errcode = '22023';
  end if;
  if char_length(raison) > 300 then
    raise exception 'Le motif tient en 300 caractères.' using errcode = '22023';
  end if;
  if not exists (select 1 from public.membres where entreprise_id = e and user_id = u) then
    raise exception 'Cette personne ne fait pas partie de l''entreprise.' using errcode = '22023';
  end if;
  if (t is null) <> (q is null) or (p is null and t is null) then
    raise exception 'Indique le type et l''heure du pointage.' using errcode = '22023';
  end if;
  if t is not null and t not in ('arrivee', 'pause', 'reprise', 'depart') then
    raise exception 'Type de pointage inconnu.' using errcode = '22023';
  end if;
  if q is not null and (q at time zone 'Europe/Paris')::date > (now() at time zone 'Europe/Paris')::date then
    raise exception 'Un pointage ne peut pas être dans le futur.' using errcode = '22023';
  end if;
  if p is not null then
    select * into ancien from public.temps_pointages
    where id = p and entreprise_id = e and user_id = u for update;
    if ancien.id is null or ancien.annule then
      raise exception 'Ce pointage n''existe plus.' using errcode = 'P0002';
    end if;
    update public.temps_pointages set annule = true, corrige_par = moi, corrige_le = now(), motif = raison
    where id = p
    returning * into ligne;
  end if;
  if t is not null then
    insert into public.temps_pointages (entreprise_id, user_id, type, quand, source, corrige_par, corrige_le, motif)
    values (e, u, t, q, 'correction', moi, now(), raison)
    returning * into ligne;
  end if;
  return ligne;
end
$$;
revoke execute on function public.corriger_pointage(uuid, uuid, uuid, text, timestamptz, text) from public, anon, authenticated;
grant execute on function public.corriger_pointage(uuid, uuid, uuid, text, timestamptz, text) to authenticated, service_role;

-- The requester cancels his own pending request.
create function public.annuler_absence(d uuid) returns void
language plpgsql security definer
set search_path = public
as $$
declare
  moi uuid := public.exiger_connexion();
  a public.temps_absences;
begin
  select * into a from public.temps_absences where id = d for update;
  if a.id is null or a.user_id <> moi or not public.est_membre(a.entreprise_id) then
    raise exception 'Cette demande n''est pas la tienne.' using errcode = '42501';
  end if;
  if a.statut <> 'en_attente' then
    raise exception 'Seule une demande en attente peut être annulée.' using errcode = '22023';
  end if;
  update public.temps_absences set statut = 'annulee' where id = d;
end
$$;
revoke execute on function public.annuler_absence(uuid) from public, anon, authenticated;
grant execute on function public.annuler_absence(uuid) to authenticated, service_role;

alter publication supabase_realtime add table public.temps_pointages, public.temps_creneaux, public.temps_absences,
  public.temps_salaries, public.temps_primes, public.temps_reglages;
