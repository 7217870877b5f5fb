-- Appointments: the service an appointment is for, the online booking settings, and the booking
-- made from the public page.
--
-- An appointment is an `evenements` row of type `rdv`. Its answer token (`rappel_jeton`) and the
-- customer's answer (`rappel_reponse`) are the server's: a member never sets nor changes them.
--
-- Bookings from the public page go through `reservation_reserver`, run by the `reserver` function
-- as the service. It takes the firm's booking lock, then checks the slot against the same free
-- slots that the page offered (`reservation_creneaux`) and inserts the appointment, all in one
-- transaction: of two bookings of one slot, the second finds it taken and is refused.

alter table public.evenements
  add column produit_id uuid,
  add column rappel_envoye timestamptz,
  add column rappel_jeton text default replace(gen_random_uuid()::text || gen_random_uuid()::text, '-', ''),
  add column rappel_reponse text check (rappel_reponse in ('confirme', 'annule')),
  add constraint evenements_rappel_jeton_unique unique (rappel_jeton),
  add constraint evenements_produit_dans_l_entreprise foreign key (produit_id, entreprise_id)
    references public.produits (id, entreprise_id) on delete set null (produit_id);
create index evenements_type_debut on public.evenements (entreprise_id, type, debut);

create function public.garder_jeton_rdv() returns trigger
language plpgsql
set search_path = public
as $$
begin
  if current_user not in ('authenticated', 'anon') then
    return new;
  end if;
  if tg_op = 'INSERT' then
    new.rappel_jeton := replace(gen_random_uuid()::text || gen_random_uuid()::text, '-', '');
    new.rappel_reponse := null;
  elsif new.rappel_jeton is distinct from old.rappel_jeton or new.rappel_reponse is distinct from old.rappel_reponse then
    raise exception 'Le lien de réponse et la réponse du client sont l''affaire du serveur.' using errcode = '42501';
  end if;
  return new;
end
$$;

revoke execute on function public.garder_jeton_rdv() from public, anon, authenticated, service_role;

create trigger evenements_jeton_rdv before insert or update on public.evenements
  for each row execute function public.garder_jeton_rdv();

create table public.reservation_reglages (
  entreprise_id uuid primary key references public.entreprises (id) on delete cascade,
  actif boolean not null default false,
  confirmation text not null default 'manuelle' check (confirmation in ('manuelle', 'auto')),
  delai_min_heures integer not null default 2 check (delai_min_heures in (0, 1, 2, 4, 12, 24, 48, 72)),
  jours_max integer not null default 30 check (jours_max in (7, 14, 30, 60, 90)),
  message text not null default '' check (char_length(message) <= 500),
  updated_at timestamptz not null default now()
);

do $$
begin
  perform public.regles_par_module('public.reservation_reglages', '{rdv}', null);
end
$$;

create policy reservation_reglages_ajout on public.reservation_reglages for insert to authenticated
  with check (public.est_admin(entreprise_id));
create policy reservation_reglages_modification on public.reservation_reglages for update to authenticated
  using (public.est_admin(entreprise_id)) with check (public.est_admin(entreprise_id));
grant insert, update on public.reservation_reglages to authenticated;

create trigger reservation_reglages_origine before insert or update on public.reservation_reglages
  for each row execute function public.garder_origine();

alter publication supabase_realtime add table public.reservation_reglages;

-- The opening pairs of a firm on a day, as instants: the day's list of "HH:MM" read in pairs
-- (a lone last time is dropped), in Paris time.
create function public.ouvertures_du_jour(e uuid, jour date) returns table (ouverture timestamptz, fermeture timestamptz)
language sql stable security definer
set search_path = public
as $$
  with liste as (
    select h.valeur, h.rang
    from public.entreprises f,
      jsonb_array_elements_text(
        case when jsonb_typeof(f.horaires -> (array['dim', 'lun', 'mar', 'mer', 'jeu', 'ven', 'sam'])[extract(dow from jour)::int + 1]) = 'array'
             then f.horaires -> (array['dim', 'lun', 'mar', 'mer', 'jeu', 'ven', 'sam'])[extract(dow from jour)::int + 1]
             else '[]'::jsonb end) with ordinality as h (valeur, rang)
    where f.id = e
  )
  select (jour + o.valeur::time) at time zone 'Europe/Paris', (jour + c.valeur::time) at time zone 'Europe/Paris'
  from liste o
  join liste c on c.rang = o.rang + 1
  where o.rang % 2 = 1 and o.valeur ~ '^\d{2}:\d{2}$' and c.valeur ~ '^\d{2}:\d{2}$' and c.valeur > o.valeur
$$;

revoke execute on function public.ouvertures_du_jour(uuid, date) from public, anon, authenticated, service_role;

-- The free start times of a day for a duration: every quarter hour of an opening pair that ends
-- by its closing, no earlier than the firm's notice and within its horizon, that overlaps no
-- appointment that is not cancelled (an appointment without end lasts one hour).
create function public.reservation_creneaux(e uuid, duree integer, jour date) returns setof timestamptz
language sql stable security definer
set search_path = public
as $$
  select t
  from public.reservation_reglages r,
    public.ouvertures_du_jour(e, jour) o,
    generate_series(o.ouverture, o.fermeture - make_interval(mins => duree), interval '15 minutes') as t
  where r.entreprise_id = e
    and duree between 5 and 720
    and t >= now() + make_interval(hours => r.delai_min_heures)
    and t <= now() + make_interval(days => r.jours_max)
    and not exists (
      select 1 from public.evenements v
      where v.entreprise_id = e and v.type = 'rdv' and v.statut is distinct from 'annule'
        and v.debut < t + make_interval(mins => duree)
        and coalesce(v.fin, v.debut + interval '1 hour') > t)
  order by t
$$;

revoke execute on function public.reservation_creneaux(uuid, integer, date) from public, anon, authenticated;
grant execute on function public.reservation_creneaux(uuid, integer, date) to service_role;

-- A booking from the public page. The answer is {id, statut} or {erreur} with a French text.
create function public.reservation_reserver(
  slug_entreprise text, produit uuid, debut timestamptz, nom text, telephone text, email text, note text
) returns jsonb
language plpgsql security definer
set search_path = public
as $$
declare
  e uuid;
  reglages public.reservation_reglages;
  service public.produits;
  client uuid;
  nom_propre text := left(btrim(coalesce(nom, '')), 120);
  email_propre text := nullif(left(btrim(coalesce(email, '')), 320), '');
  telephone_propre text := nullif(left(btrim(coalesce(telephone, '')), 40), '');
  nouvel uuid;
  statut_rdv text;
begin
  select id into e from public.entreprises where lower(slug) = lower(slug_entreprise);
  if e is null then
    return jsonb_build_object('erreur', 'Cette page de réservation n''existe pas.');
  end if;
  select * into reglages from public.reservation_reglages where entreprise_id = e for update;
  if not found or not reglages.actif then
    return jsonb_build_object('erreur', 'La réservation en ligne est fermée pour le moment.');
  end if;
  select * into service from public.produits
    where id = produit and entreprise_id = e and type = 'prestation' and actif;
  if not found then
    return jsonb_build_object('erreur', 'Cette prestation n''est pas proposée.');
  end if;
  if nom_propre = '' then
    return jsonb_build_object('erreur', 'Indique ton nom.');
  end if;
  if email_propre is null and telephone_propre is null then
    return jsonb_build_object('erreur', 'Indique un e-mail ou un téléphone pour qu''on puisse te joindre.');
  end if;
  if email_propre is not null and email_propre !~ '^[^\s@]+@[^\s@]+\.[^\s@]+$' then
    return jsonb_build_object('erreur', 'Cet e-mail n''est pas valable.');
  end if;
  if debut is null or debut not in (
    select public.reservation_creneaux(e, coalesce(service.duree_min, 60), (debut at time zone 'Europe/Paris')::date)) then
    return jsonb_build_object('erreur', 'Ce créneau n''est plus libre : choisis-en un autre.');
  end if;
  if email_propre is not null then
    select id into client from public.contacts
      where entreprise_id = e and type = 'client' and lower(contacts.email) = lower(email_propre)
      order by created_at limit 1;
  end if;
  if client is null then
    insert into public.contacts (entreprise_id, type, nom, email, telephone, source)
      values (e, 'client', nom_propre, email_propre, telephone_propre, 'reservation')
      returning id into client;
  end if;
  statut_rdv := case when reglages.confirmation = 'auto' then 'confirme' else 'a_confirmer' end;
  insert into public.evenements (entreprise_id, titre, type, debut, fin, journee, note, contact_id, produit_id, statut, source)
    values (e, service.nom || ' · ' || nom_propre, 'rdv', debut, debut + make_interval(mins => coalesce(service.duree_min, 60)),
            false, nullif(left(btrim(coalesce(note, '')), 1000), ''), client, service.id, statut_rdv, 'reservation')
    returning id into nouvel;
  return jsonb_build_object('id', nouvel, 'statut', statut_rdv);
end
$$;

revoke execute on function public.reservation_reserver(text, uuid, timestamptz, text, text, text, text) from public, anon, authenticated;
grant execute on function public.reservation_reserver(text, uuid, timestamptz, text, text, text, text) to service_role;
