-- Expense reports: the notes members file for the money they advanced (a receipt, or a trip with
-- their own car paid by the official mileage scale), their validation into the firm's expenses and
-- their reimbursement.
--
-- The author writes his notes while they are drafts, sent or refused; everything after sending is
-- the server's: validating, refusing, reimbursing and undoing go through the functions below, which
-- stamp who did it and when. Validators are the firm's admins and the members the settings list;
-- nobody validates or refuses his own note. Receipts lie in "<firm>/frais/<author>/…": a member
-- files only in his own folder and reads only it, a validator reads the whole firm's.

create table public.frais_reglages (
  entreprise_id uuid primary key references public.entreprises (id) on delete cascade,
  valideurs uuid[] not null default '{}',
  updated_at timestamptz not null default now(),
  created_at timestamptz not null default now()
);

create table public.notes_frais (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  user_id uuid not null,
  type text not null check (type in ('depense', 'km')),
  date date not null default current_date,
  categorie text not null default 'autre'
    check (categorie in ('repas', 'transport', 'hebergement', 'fournitures', 'carburant', 'peage', 'autre', 'km')),
  motif text not null default '' check (char_length(motif) <= 300),
  marchand text not null default '' check (char_length(marchand) <= 200),
  montant_ttc numeric(12, 2) not null default 0 check (montant_ttc >= 0 and montant_ttc < 1000000),
  tva numeric(12, 2) not null default 0 check (tva >= 0),
  justificatif text,
  contact_id uuid,
  affaire text not null default '' check (char_length(affaire) <= 200),
  depart text not null default '' check (char_length(depart) <= 200),
  arrivee text not null default '' check (char_length(arrivee) <= 200),
  km numeric check (km > 0 and km <= 10000),
  aller_retour boolean not null default false,
  cv integer check (cv between 1 and 50),
  electrique boolean not null default false,
  vehicule text not null default '' check (char_length(vehicule) <= 120),
  statut text not null default 'brouillon' check (statut in ('brouillon', 'envoyee', 'validee', 'refusee', 'remboursee')),
  envoyee_le timestamptz,
  refus_motif text not null default '',
  traitee_par uuid references public.profils (id) on delete set null,
  traitee_le timestamptz,
  rembourse_le date,
  rembourse_moyen text check (rembourse_moyen in ('virement', 'especes', 'cheque', 'paie')),
  bareme text not null default '',
  depense_id uuid,
  created_at timestamptz not null default now(),
  unique (id, entreprise_id),
  check (tva <= montant_ttc),
  check (type = 'depense' or km is not null),
  check (justificatif is null
         or (starts_with(justificatif, entreprise_id::text || '/frais/' || user_id::text || '/') and position('..' in justificatif) = 0)),
  foreign key (entreprise_id, user_id) references public.membres (entreprise_id, user_id) on delete cascade,
  foreign key (contact_id, entreprise_id) references public.contacts (id, entreprise_id) on delete set null (contact_id),
  foreign key (depense_id, entreprise_id) references public.depenses (id, entreprise_id) on delete set null (depense_id)
);
create index notes_frais_entreprise_date on public.notes_frais (entreprise_id, date);

create trigger notes_frais_origine before insert or update on public.notes_frais
  for each row execute function public.garder_origine('user_id');
create trigger frais_reglages_origine before insert or update on public.frais_reglages
  for each row execute function public.garder_origine();

-- Whether the caller validates the firm's notes.
create function public.est_valideur(e uuid) returns boolean
language sql stable security definer
set search_path = public
as $$
  select public.est_admin(e)
    or (public.a_un_droit(e, '{frais}')
        and exists (select 1 from public.frais_reglages r where r.entreprise_id = e and auth.uid() = any (r.valideurs)))
$$;
revoke execute on function public.est_valideur(uuid) from public, anon, authenticated;
grant execute on function public.est_valideur(uuid) to authenticated, service_role;

revoke all on public.notes_frais, public.frais_reglages from anon, authenticated;
alter table public.notes_frais enable row level security;
alter table public.frais_reglages enable row level security;
alter table public.notes_frais replica identity full;
alter table public.frais_reglages replica identity full;
grant all on public.notes_frais, public.frais_reglages to service_role;

create policy notes_frais_lecture on public.notes_frais for select to authenticated
  using (public.a_un_droit(entreprise_id, '{frais}') and (user_id = auth.uid() or public.est_valideur(entreprise_id)));
create policy notes_frais_ajout on public.notes_frais for insert to authenticated
  with check (public.a_un_droit(entreprise_id, '{frais}') and user_id = auth.uid() and statut in ('brouillon', 'envoyee'));
create policy notes_frais_modification on public.notes_frais for update to authenticated
  using (public.a_un_droit(entreprise_id, '{frais}') and user_id = auth.uid() and statut in ('brouillon', 'envoyee', 'refusee'))
  with check (user_id = auth.uid() and statut in ('brouillon', 'envoyee', 'refusee'));
create policy notes_frais_suppression on public.notes_frais for delete to authenticated
  using (public.a_un_droit(entreprise_id, '{frais}') and user_id = auth.uid() and statut in ('brouillon', 'refusee'));
grant select, delete on public.notes_frais to authenticated;
grant insert (entreprise_id, type, date, categorie, motif, marchand, montant_ttc, tva, justificatif, contact_id, affaire,
  depart, arrivee, km, aller_retour, cv, electrique, vehicule, statut, envoyee_le) on public.notes_frais to authenticated;
grant update (type, date, categorie, motif, marchand, montant_ttc, tva, justificatif, contact_id, affaire,
  depart, arrivee, km, aller_retour, cv, electrique, vehicule, statut, envoyee_le) on public.notes_frais to authenticated;

-- The author moves his note only between draft and sent (the server stamps when it was sent); a
-- refused note stays refused until sent again.
create function public.garder_statut_note() returns trigger
language plpgsql
set search_path = public
as $$
begin
  if current_user in ('authenticated', 'anon') and tg_op = 'UPDATE' and new.statut is distinct from old.statut
     and not (new.statut in ('brouillon', 'envoyee')) then
    raise exception 'Seule la personne qui valide change ce statut.' using errcode = '42501';
  end if;
  if current_user in ('authenticated', 'anon') and new.statut = 'envoyee' and (tg_op = 'INSERT' or old.statut <> 'envoyee') then
    new.envoyee_le := now();
  end if;
  return new;
end
$$;
revoke execute on function public.garder_statut_note() from public, anon, authenticated, service_role;
create trigger notes_frais_statut before insert or update on public.notes_frais
  for each row execute function public.garder_statut_note();

create policy frais_reglages_lecture on public.frais_reglages for select to authenticated
  using (public.a_un_droit(entreprise_id, '{frais}'));
create policy frais_reglages_ajout on public.frais_reglages for insert to authenticated
  with check (public.est_admin(entreprise_id));
create policy frais_reglages_modification on public.frais_reglages for update to authenticated
  using (public.est_admin(entreprise_id)) with check (public.est_admin(entreprise_id));
grant select, insert, update on public.frais_reglages to authenticated;

-- The official mileage scale for cars (fiscal horsepower 3 to 7 and more): the allowance of a
-- yearly distance d is d × a for d up to 5,000 km, d × b + c up to 20,000 km, d × f beyond;
-- +20 % for a fully electric car.
create function public.frais_bareme(d numeric, chevaux integer, elec boolean) returns numeric
language sql immutable
set search_path = public
as $$
  with t as (
    select v.a, v.b, v.c, v.f from (values
      (3, 0.529, 0.316, 1065, 0.370), (4, 0.606, 0.340, 1330, 0.407), (5, 0.636, 0.357, 1395, 0.427),
      (6, 0.665, 0.374, 1457, 0.447), (7, 0.697, 0.394, 1515, 0.470)
    ) v (cv, a, b, c, f)
    where v.cv = least(7, greatest(3, coalesce(chevaux, 5)))
  )
  select (case when d <= 5000 then d * t.a when d <= 20000 then d * t.b + t.c else d * t.f end)
         * case when elec then 1.2 else 1 end
  from t
$$;
revoke execute on function public.frais_bareme(numeric, integer, boolean) from public, anon, authenticated, service_role;

-- The km the author already declared in the trip's year, this note left out.
create function public.frais_cumul_km(e uuid, u uuid, jour date, note uuid) returns numeric
language sql stable
set search_path = public
as $$
  select coalesce(sum(n.km * case when n.aller_retour then 2 else 1 end), 0)
  from public.notes_frais n
  where n.entreprise_id = e and n.user_id = u and n.type = 'km' and n.statut in ('envoyee', 'validee', 'remboursee')
    and extract(year from n.date) = extract(year from jour) and n.id is distinct from note
$$;
revoke execute on function public.frais_cumul_km(uuid, uuid, date, uuid) from public, anon, authenticated, service_role;

-- The allowance of one trip given the year's earlier km: {montant, libelle, cumul_avant}.
create function public.frais_calcul_km(cumul numeric, distance numeric, chevaux integer, elec boolean) returns jsonb
language sql immutable
set search_path = public
as $$
  select jsonb_build_object(
    'montant', round(public.frais_bareme(cumul + distance, chevaux, elec) - public.frais_bareme(cumul, chevaux, elec), 2),
    'libelle', 'barème ' || least(7, greatest(3, coalesce(chevaux, 5))) || ' CV' || case when elec then ', électrique +20 %' else '' end,
    'cumul_avant', cumul)
$$;
revoke execute on function public.frais_calcul_km(numeric, numeric, integer, boolean) from public, anon, authenticated, service_role;

create function public.frais_apercu_km(e uuid, jour date, distance numeric, chevaux integer, elec boolean, note uuid)
returns jsonb
language plpgsql stable security definer
set search_path = public
as $$
declare
  moi uuid := public.exiger_connexion();
  auteur uuid := moi;
begin
  if not public.a_un_droit(e, '{frais}') then
    raise exception 'Tu n''as pas accès aux notes de frais de cette entreprise.' using errcode = '42501';
  end if;
  if distance is null or distance <= 0 then
    raise exception 'Indique des km au-dessus de 0.' using errcode = '22023';
  end if;
  if distance > 20000 then
    raise exception 'Un trajet tient en 20 000 km.' using errcode = '22023';
  end if;
  if note is not null then
    select n.user_id into auteur from public.notes_frais n where n.id = note and n.entreprise_id = e;
    if auteur is null or (auteur <> moi and not public.est_valideur(e)) then
      raise exception 'Cette note n''est pas la tienne.' using errcode = '42501';
    end if;
  end if;
  return public.frais_calcul_km(public.frais_cumul_km(e, auteur, coalesce(jour, current_date), note), distance, chevaux, elec);
end
$$;
revoke execute on function public.frais_apercu_km(uuid, date, numeric, integer, boolean, uuid) from public, anon, authenticated;
grant execute on function public.frais_apercu_km(uuid, date, numeric, integer, boolean, uuid) to authenticated, service_role;

-- A note the caller may handle as validator, locked for the change; never his own.
create function public.frais_note_a_traiter(id_note uuid, statuts text[], propre_permise boolean) returns public.notes_frais
language plpgsql
set search_path = public
as $$
declare
  n public.notes_frais;
begin
  perform public.exiger_connexion();
  select * into n from public.notes_frais where id = id_note for update;
  if n.id is null or not public.est_valideur(n.entreprise_id) then
    raise exception 'Seule la personne qui valide les notes de frais peut faire ça.' using errcode = '42501';
  end if;
  if n.user_id = auth.uid() and not propre_permise then
    raise exception 'Personne ne valide sa propre note de frais.' using errcode = '42501';
  end if;
  if not (n.statut = any (statuts)) then
    raise exception 'Cette note n''est plus dans cet état (statut : %).', n.statut using errcode = '22023';
  end if;
  return n;
end
$$;
revoke execute on function public.frais_note_a_traiter(uuid, text[], boolean) from public, anon, authenticated, service_role;

create function public.frais_valider(ids uuid[]) returns integer
language plpgsql security definer
set search_path = public
as $$
declare
  id_note uuid;
  n public.notes_frais;
  calcul jsonb;
  auteur text;
  depense uuid;
  total integer := 0;
begin
  foreach id_note in array coalesce(ids, '{}') loop
    n := public.frais_note_a_traiter(id_note, '{envoyee}', false);
    if n.type = 'km' then
      calcul := public.frais_calcul_km(public.frais_cumul_km(n.entreprise_id, n.user_id, n.date, n.id),
        n.km * case when n.aller_retour then 2 else 1 end, n.cv, n.electrique);
      n.montant_ttc := (calcul ->> 'montant')::numeric;
      n.bareme := (calcul ->> 'libelle') || ' · ' || (n.km * case when n.aller_retour then 2 else 1 end) || ' km après '
        || (calcul ->> 'cumul_avant') || ' km dans l''année';
    end if;
    select coalesce(nullif(btrim(p.nom), ''), p.email, 'Sans nom') into auteur from public.profils p where p.id = n.user_id;
    insert into public.depenses (entreprise_id, date, libelle, categorie, montant_ttc, tva, fournisseur, note)
    values (n.entreprise_id, n.date,
      coalesce(nullif(btrim(n.motif), ''), case when n.type = 'km' then 'Trajet en voiture' else 'Note de frais' end),
      case when n.categorie = 'repas' then 'Repas'
           when n.categorie in ('transport', 'hebergement', 'carburant', 'peage', 'km') then 'Déplacements'
           when n.categorie = 'fournitures' then 'Produits / stock'
           else 'Autre' end,
      n.montant_ttc, n.tva, nullif(n.marchand, ''), 'Note de frais de ' || coalesce(auteur, 'Sans nom'))
    returning id into depense;
    update public.notes_frais
    set statut = 'validee', traitee_par = auth.uid(), traitee_le = now(), depense_id = depense,
        montant_ttc = n.montant_ttc, bareme = n.bareme, refus_motif = ''
    where id = n.id;
    total := total + 1;
  end loop;
  return total;
end
$$;
revoke execute on function public.frais_valider(uuid[]) from public, anon, authenticated;
grant execute on function public.frais_valider(uuid[]) to authenticated, service_role;

create function public.frais_refuser(id_note uuid, motif text) returns void
language plpgsql security definer
set search_path = public
as $$
declare
  raison text := btrim(coalesce(motif, ''));
begin
  perform public.frais_note_a_traiter(id_note, '{envoyee}', false);
  if char_length(raison) < 3 then
    raise exception 'Dis pourquoi en quelques mots (3 caractères au moins).' using errcode = '22023';
  end if;
  update public.notes_frais
  set statut = 'refusee', refus_motif = left(raison, 300), traitee_par = auth.uid(), traitee_le = now()
  where id = id_note;
end
$$;
revoke execute on function public.frais_refuser(uuid, text) from public, anon, authenticated;
grant execute on function public.frais_refuser(uuid, text) to authenticated, service_role;

create function public.frais_rembourser(ids uuid[], le date, moyen text) returns integer
language plpgsql security definer
set search_path = public
as $$
declare
  id_note uuid;
  total integer := 0;
begin
  if moyen is null or moyen not in ('virement', 'especes', 'cheque', 'paie') then
    raise exception 'Moyen de remboursement inconnu.' using errcode = '22023';
  end if;
  if le is null or le > (now() at time zone 'Europe/Paris')::date then
    raise exception 'La date du remboursement ne peut pas être dans le futur.' using errcode = '22023';
  end if;
  foreach id_note in array coalesce(ids, '{}') loop
    perform public.frais_note_a_traiter(id_note, '{validee}', true);
    update public.notes_frais set statut = 'remboursee', rembourse_le = le, rembourse_moyen = moyen where id = id_note;
    total := total + 1;
  end loop;
  return total;
end
$$;
revoke execute on function public.frais_rembourser(uuid[], date, text) from public, anon, authenticated;
grant execute on function public.frais_rembourser(uuid[], date, text) to authenticated, service_role;

create function public.frais_annuler(id_note uuid) returns void
language plpgsql security definer
set search_path = public
as $$
declare
  n public.notes_frais := public.frais_note_a_traiter(id_note, '{validee,remboursee}', true);
begin
  if n.statut = 'validee' then
    update public.notes_frais set statut = 'envoyee', traitee_par = null, traitee_le = null, depense_id = null where id = id_note;
    delete from public.depenses where id = n.depense_id and entreprise_id = n.entreprise_id;
  else
    update public.notes_frais set statut = 'validee', rembourse_le = null, rembourse_moyen = null where id = id_note;
  end if;
end
$$;
revoke execute on function public.frais_annuler(uuid) from public, anon, authenticated;
grant execute on function public.frais_annuler(uuid) to authenticated, service_role;

-- Receipts: these rules narrow the bucket's own (membership of the firm).
create function public.frais_dossier_lisible(chemin text) returns boolean
language sql stable security definer
set search_path = public
as $$
  select split_part(chemin, '/', 2) <> 'frais'
    or (split_part(chemin, '/', 3) = auth.uid()::text and public.droit_sur_dossier(chemin, '{frais}'))
    or (split_part(chemin, '/', 1) ~ '^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$'
        and public.est_valideur(split_part(chemin, '/', 1)::uuid))
$$;
create function public.frais_dossier_ecrivable(chemin text) returns boolean
language sql stable security definer
set search_path = public
as $$
  select split_part(chemin, '/', 2) <> 'frais'
    or (split_part(chemin, '/', 3) = auth.uid()::text and split_part(chemin, '/', 4) <> ''
        and position('..' in chemin) = 0 and public.droit_sur_dossier(chemin, '{frais}'))
$$;
revoke execute on function public.frais_dossier_lisible(text), public.frais_dossier_ecrivable(text) from public, anon, authenticated;
grant execute on function public.frais_dossier_lisible(text), public.frais_dossier_ecrivable(text) to authenticated, service_role;

create policy ostrel_frais_lecture on storage.objects as restrictive for select to authenticated
  using (bucket_id <> 'ostrel' or public.frais_dossier_lisible(name));
create policy ostrel_frais_ajout on storage.objects as restrictive for insert to authenticated
  with check (bucket_id <> 'ostrel' or public.frais_dossier_ecrivable(name));
create policy ostrel_frais_modification on storage.objects as restrictive for update to authenticated
  using (bucket_id <> 'ostrel' or public.frais_dossier_ecrivable(name))
  with check (bucket_id <> 'ostrel' or public.frais_dossier_ecrivable(name));
create policy ostrel_frais_suppression on storage.objects as restrictive for delete to authenticated
  using (bucket_id <> 'ostrel' or public.frais_dossier_ecrivable(name));

alter publication supabase_realtime add table public.notes_frais, public.frais_reglages;
