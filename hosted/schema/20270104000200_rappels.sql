-- Appointment reminders: the firm's settings, the journal of every reminder sent, prepared, queued
-- or answered, the queue that hands each due reminder to one computer, and the answers that
-- customers give through the links of the mail.
--
-- The server makes the automatic rows: when a computer asks for work (`rappels_prendre`), the rows
-- now due are made in `a_envoyer` under the firm's lock, and every row waiting is moved to
-- `en_cours` for that one caller; a second caller finds nothing left. A row still `a_envoyer` or
-- `en_cours` once its appointment has started never left: it becomes `expire`.
--
-- Due means: the day before at the set Paris hour (made only within four hours after that moment),
-- or the set number of hours before the start, moved to 7 h when it falls between 22 h and 7 h;
-- one of each kind per appointment; none for an appointment to be confirmed, cancelled, done,
-- missed, repeating or already answered, nor for one without a customer.
--
-- The public pages reach the answer (`rdv_repondre`) and the refusal of messages
-- (`desinscrire_messages`) with the tokens the server made, as the service only.

create table public.rappels_reglages (
  entreprise_id uuid primary key references public.entreprises (id) on delete cascade,
  actif boolean not null default false,
  actif_depuis timestamptz,
  veille boolean not null default true,
  veille_heure integer not null default 18 check (veille_heure between 8 and 21),
  avant boolean not null default false,
  avant_heures integer not null default 2 check (avant_heures between 1 and 48),
  objet text not null default '' check (char_length(objet) <= 200),
  texte text not null default '' check (char_length(texte) <= 3000),
  sms_texte text not null default '' check (char_length(sms_texte) <= 600),
  sms_fournisseur text not null default '',
  updated_at timestamptz not null default now()
);

do $$
begin
  perform public.regles_par_module('public.rappels_reglages', '{rdv}', null);
end
$$;

create policy rappels_reglages_ajout on public.rappels_reglages for insert to authenticated
  with check (public.est_admin(entreprise_id));
create policy rappels_reglages_modification on public.rappels_reglages for update to authenticated
  using (public.est_admin(entreprise_id)) with check (public.est_admin(entreprise_id));
grant insert (entreprise_id, actif, actif_depuis, veille, veille_heure, avant, avant_heures, objet, texte, sms_texte, updated_at)
  on public.rappels_reglages to authenticated;
grant update (entreprise_id, actif, actif_depuis, veille, veille_heure, avant, avant_heures, objet, texte, sms_texte, updated_at)
  on public.rappels_reglages to authenticated;

create trigger rappels_reglages_origine before insert or update on public.rappels_reglages
  for each row execute function public.garder_origine();

create table public.rappels_envois (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  evenement_id uuid,
  contact_id uuid,
  type text not null check (type in ('veille', 'avant', 'manuel', 'reponse')),
  canal text not null default 'mail' check (canal in ('mail', 'sms', 'lien')),
  destinataire text not null default '' check (char_length(destinataire) <= 320),
  objet text not null default '' check (char_length(objet) <= 500),
  texte text not null default '' check (char_length(texte) <= 10000),
  statut text not null default 'a_envoyer'
    check (statut in ('a_envoyer', 'en_cours', 'envoye', 'prepare', 'echec', 'expire', 'ignore', 'annule')),
  auto boolean not null default false,
  par uuid,
  erreur text check (char_length(erreur) <= 500),
  envoye_le timestamptz,
  pris_le timestamptz,
  created_at timestamptz not null default now(),
  unique (id, entreprise_id),
  foreign key (evenement_id, entreprise_id) references public.evenements (id, entreprise_id) on delete set null (evenement_id),
  foreign key (contact_id, entreprise_id) references public.contacts (id, entreprise_id) on delete set null (contact_id)
);
create index rappels_envois_entreprise_date on public.rappels_envois (entreprise_id, created_at desc);
create index rappels_envois_evenement on public.rappels_envois (evenement_id, created_at desc);
create unique index rappels_envois_un_par_sorte on public.rappels_envois (evenement_id, type)
  where type in ('veille', 'avant');

create trigger rappels_envois_origine before insert or update on public.rappels_envois
  for each row execute function public.garder_origine('par');

-- The settings are saved by an upsert on `entreprise_id`, which names the firm column among the
-- updated ones; `garder_origine` keeps it from ever changing.

-- A member writes only reminders sent or prepared by hand, and ends a reminder being sent; the
-- queue, the automatic rows and the answers are the server's.
create function public.verifier_rappel() returns trigger
language plpgsql
set search_path = public
as $$
begin
  if current_user not in ('authenticated', 'anon') then
    return new;
  end if;
  if tg_op = 'INSERT' and (new.type <> 'manuel' or new.auto or new.statut not in ('en_cours', 'prepare')) then
    raise exception 'Seuls les rappels envoyés à la main s''écrivent d''ici.' using errcode = '42501';
  end if;
  if tg_op = 'UPDATE' and (new.type is distinct from old.type or new.auto is distinct from old.auto
      or new.evenement_id is distinct from old.evenement_id or new.contact_id is distinct from old.contact_id
      or new.statut is distinct from old.statut and (old.statut <> 'en_cours' or new.statut not in ('envoye', 'echec', 'annule')))
  then
    raise exception 'Un rappel en cours se marque envoyé, en échec ou annulé ; le reste est l''affaire du serveur.' using errcode = '42501';
  end if;
  return new;
end
$$;

revoke execute on function public.verifier_rappel() from public, anon, authenticated, service_role;

create trigger rappels_envois_verifier before insert or update on public.rappels_envois
  for each row execute function public.verifier_rappel();

do $$
begin
  perform public.regles_par_module('public.rappels_envois', '{rdv}', '{rdv}');
end
$$;

revoke insert, update, delete on public.rappels_envois from authenticated;
grant insert (entreprise_id, evenement_id, contact_id, type, canal, destinataire, objet, texte, statut, auto, envoye_le, erreur)
  on public.rappels_envois to authenticated;
grant update (statut, destinataire, objet, texte, erreur, envoye_le) on public.rappels_envois to authenticated;

alter publication supabase_realtime add table public.rappels_reglages, public.rappels_envois;

-- A moment of Paris time between 22 h and 7 h moves to the next 7 h.
create function public.hors_nuit(t timestamptz) returns timestamptz
language sql immutable
set search_path = public
as $$
  select case
    when extract(hour from t at time zone 'Europe/Paris') >= 22
      then ((t at time zone 'Europe/Paris')::date + 1 + time '07:00') at time zone 'Europe/Paris'
    when extract(hour from t at time zone 'Europe/Paris') < 7
      then ((t at time zone 'Europe/Paris')::date + time '07:00') at time zone 'Europe/Paris'
    else t end
$$;

revoke execute on function public.hors_nuit(timestamptz) from public, anon, authenticated, service_role;

-- Makes the automatic rows of a firm that are due now; ends the rows that no computer sent in time.
create function public.rappels_preparer(e uuid) returns integer
language plpgsql security definer
set search_path = public
as $$
declare
  reglages public.rappels_reglages;
  faites integer := 0;
  n integer;
begin
  update public.rappels_envois r set statut = 'expire', erreur = 'Aucun ordinateur ouvert avec la boîte mail à temps.'
    from public.evenements v
    where r.entreprise_id = e and r.statut in ('a_envoyer', 'en_cours') and v.id = r.evenement_id and v.debut <= now();
  select * into reglages from public.rappels_reglages where entreprise_id = e;
  if not found or not reglages.actif then
    return 0;
  end if;
  with candidats as (
    select v.id, v.contact_id, c.email, c.accepte_messages, s.type, s.moment
    from public.evenements v
    join public.contacts c on c.id = v.contact_id and c.entreprise_id = e
    cross join lateral (values
      ('veille', ((v.debut at time zone 'Europe/Paris')::date - 1 + make_time(reglages.veille_heure, 0, 0)) at time zone 'Europe/Paris', reglages.veille),
      ('avant', public.hors_nuit(v.debut - make_interval(hours => reglages.avant_heures)), reglages.avant)
    ) as s (type, moment, voulu)
    where v.entreprise_id = e and v.type = 'rdv' and v.debut > now()
      and coalesce(v.statut, 'prevu') in ('prevu', 'confirme') and v.rappel_reponse is null
      and (v.repetition is null or v.repetition ->> 'freq' is null)
      and s.voulu and s.moment <= now() and s.moment < v.debut
      and (s.type <> 'veille' or s.moment > now() - interval '4 hours')
  ), faits as (
    insert into public.rappels_envois (entreprise_id, evenement_id, contact_id, type, canal, destinataire, statut, auto, erreur)
    select e, id, contact_id, type, 'mail', coalesce(email, ''),
           case when accepte_messages is false or coalesce(btrim(email), '') = '' then 'ignore' else 'a_envoyer' end, true,
           case when accepte_messages is false then 'Ne veut plus de messages'
                when coalesce(btrim(email), '') = '' then 'Pas d''e-mail : envoie le rappel par SMS' end
    from candidats
    on conflict (evenement_id, type) where type in ('veille', 'avant') do nothing
    returning 1
  )
  select count(*)::integer into n from faits;
  faites := faites + n;
  return faites;
end
$$;

revoke execute on function public.rappels_preparer(uuid) from public, anon, authenticated, service_role;

-- The reminders due for the caller's firm, each handed to this one caller.
create function public.rappels_prendre(e uuid) returns setof public.rappels_envois
language plpgsql security definer
set search_path = public
as $$
begin
  perform public.exiger_droit(e, '{rdv}');
  perform pg_advisory_xact_lock(hashtextextended('rappels:' || e::text, 0));
  perform public.rappels_preparer(e);
  return query
    update public.rappels_envois set statut = 'en_cours', pris_le = now()
    where entreprise_id = e and auto and statut = 'a_envoyer'
    returning *;
end
$$;

revoke execute on function public.rappels_prendre(uuid) from public, anon, authenticated;
grant execute on function public.rappels_prendre(uuid) to authenticated, service_role;

-- The customer's answer through the link of a reminder: {titre, debut, entreprise, reponse, deja},
-- or null for a token the server never made. The first answer holds; a cancellation frees the slot.
create function public.rdv_repondre(t text, r text) returns jsonb
language plpgsql security definer
set search_path = public
as $$
declare
  v public.evenements;
  nom_firme text;
  reponse text := case r when 'oui' then 'confirme' when 'non' then 'annule' end;
  deja boolean;
begin
  if t is null or t !~ '^[0-9a-f]{64}$' then
    return null;
  end if;
  select * into v from public.evenements where rappel_jeton = t and type = 'rdv' for update;
  if not found then
    return null;
  end if;
  select nom into nom_firme from public.entreprises where id = v.entreprise_id;
  deja := v.rappel_reponse is not null or v.statut = 'annule';
  if reponse is not null and not deja and v.debut > now() then
    update public.evenements set rappel_reponse = reponse,
      statut = case when reponse = 'annule' then 'annule' else 'confirme' end
      where id = v.id;
    insert into public.rappels_envois (entreprise_id, evenement_id, contact_id, type, canal, objet, statut, envoye_le)
      values (v.entreprise_id, v.id, v.contact_id, 'reponse', 'lien',
              case when reponse = 'confirme' then 'A confirmé sa venue' else 'A annulé le rendez-vous' end, 'envoye', now());
    v.rappel_reponse := reponse;
  end if;
  return jsonb_build_object('titre', v.titre, 'debut', v.debut, 'entreprise', nom_firme,
    'reponse', v.rappel_reponse, 'annule', v.statut = 'annule' or v.rappel_reponse = 'annule', 'deja', deja, 'passe', v.debut <= now());
end
$$;

revoke execute on function public.rdv_repondre(text, text) from public, anon, authenticated;
grant execute on function public.rdv_repondre(text, text) to service_role;

-- The refusal of messages through the link at the foot of a mail: {entreprise, deja}, or null
-- for a token the server never made.
create function public.desinscrire_messages(t text, confirmer boolean) returns jsonb
language plpgsql security definer
set search_path = public
as $$
declare
  c public.contacts;
  nom_firme text;
begin
  if t is null or t !~ '^[0-9a-f]{64}$' then
    return null;
  end if;
  select * into c from public.contacts where jeton_messages = t for update;
  if not found then
    return null;
  end if;
  select nom into nom_firme from public.entreprises where id = c.entreprise_id;
  if confirmer and c.accepte_messages is distinct from false then
    update public.contacts set accepte_messages = false, messages_maj_le = now() where id = c.id;
    -- Noted in the loyalty journal, so that the firm sees who left and when.
    insert into public.fidelite_envois (entreprise_id, contact_id, type, canal, destinataire, objet, statut)
    values (c.entreprise_id, c.id, 'desinscription', 'lien', coalesce(c.email, ''), 'Ne veut plus de messages', 'envoye');
    return jsonb_build_object('entreprise', nom_firme, 'deja', false, 'fait', true);
  end if;
  return jsonb_build_object('entreprise', nom_firme, 'deja', c.accepte_messages is false, 'fait', false);
end
$$;

revoke execute on function public.desinscrire_messages(text, boolean) from public, anon, authenticated;
grant execute on function public.desinscrire_messages(text, boolean) to service_role;
