-- Creating a firm, joining one with an access code, and the admins' side of memberships. Every
-- function runs as its owner and checks the caller itself before it acts; refusals are raised with
-- a French message that the pages show as it is.

create function public.exiger_connexion() returns uuid
language plpgsql stable
set search_path = public
as $$
begin
  if auth.uid() is null then
    raise exception 'Connecte-toi d''abord.' using errcode = '42501';
  end if;
  return auth.uid();
end
$$;

create function public.exiger_admin(e uuid) returns void
language plpgsql stable security definer
set search_path = public
as $$
begin
  perform public.exiger_connexion();
  if not public.est_admin(e) then
    raise exception 'Seul un admin de l''entreprise peut faire ça.' using errcode = '42501';
  end if;
end
$$;

create function public.exiger_membre(e uuid) returns void
language plpgsql stable security definer
set search_path = public
as $$
begin
  perform public.exiger_connexion();
  if not public.est_membre(e) then
    raise exception 'Tu ne fais pas partie de cette entreprise.' using errcode = '42501';
  end if;
end
$$;

-- The slug base of a firm name: lower case, accents dropped, every other run of characters made a
-- dash, at most 40 characters.
create function public.base_slug(nom text) returns text
language sql immutable
set search_path = public
as $$
  select coalesce(nullif(left(btrim(regexp_replace(
    translate(lower(coalesce(nom, '')),
      'àâäáãåçéèêëíìîïñóòôöõúùûüýÿœæ', 'aaaaaaceeeeiiiinooooouuuuyyoa'),
    '[^a-z0-9]+', '-', 'g'), '-'), 40), ''), 'entreprise')
$$;

-- Slugs that belong to the maker's firm and its client firm and are never given to a new firm.
create function public.slug_reserve(s text) returns boolean
language sql immutable
as $$
  select lower(s) in ('brenmoor', 'pelvarin')
$$;

-- Creates a firm for the caller, who becomes its admin, with the general chat room. Refusals come
-- back as {erreur}; success as the new firm's {id, nom, slug}.
create function public.creer_entreprise(nom text, description text default '', theme jsonb default '{}')
returns jsonb
language plpgsql security definer
set search_path = public
as $$
declare
  moi uuid := auth.uid();
  nom_propre text := btrim(coalesce(nom, ''));
  description_propre text := btrim(coalesce(description, ''));
  base text;
  candidat text;
  n integer := 1;
  nouvelle public.entreprises;
begin
  if moi is null then
    return jsonb_build_object('erreur', 'Connecte-toi d''abord.');
  end if;
  if nom_propre = '' then
    return jsonb_build_object('erreur', 'Donne un nom à ton entreprise.');
  end if;
  if char_length(nom_propre) > 60 then
    return jsonb_build_object('erreur', 'Le nom de l''entreprise fait 60 caractères au plus.');
  end if;
  if char_length(description_propre) > 120 then
    return jsonb_build_object('erreur', 'L''activité tient en 120 caractères au plus.');
  end if;
  if theme is not null and jsonb_typeof(theme) <> 'object' then
    return jsonb_build_object('erreur', 'Le thème de l''entreprise n''est pas valable.');
  end if;

  base := public.base_slug(nom_propre);
  loop
    candidat := case when n = 1 then base else base || '-' || n end;
    if not public.slug_reserve(candidat)
       and not exists (select 1 from public.entreprises where lower(slug) = lower(candidat)) then
      begin
        insert into public.entreprises (nom, slug, description, theme)
        values (nom_propre, candidat, description_propre, coalesce(theme, '{}'::jsonb))
        returning * into nouvelle;
        exit;
      exception when unique_violation then
        null;
      end;
    end if;
    n := n + 1;
  end loop;

  insert into public.membres (entreprise_id, user_id, role, droits) values (nouvelle.id, moi, 'admin', null);
  insert into public.chat_salons (entreprise_id, nom, description, ordre)
  values (nouvelle.id, 'Général', 'Le salon de toute l''équipe', 0);
  return jsonb_build_object('id', nouvelle.id, 'nom', nouvelle.nom, 'slug', nouvelle.slug);
end
$$;

-- Files a join request with an access code. A code is usable while active, not expired and under
-- its use limit; each request filed counts one use. Asking again for a firm where a request already
-- waits gives that request back; asking for a firm the caller belongs to gives `deja_membre`.
create function public.demander_adhesion(code_saisi text) returns jsonb
language plpgsql security definer
set search_path = public
as $$
declare
  moi uuid := public.exiger_connexion();
  code_net text := upper(regexp_replace(coalesce(code_saisi, ''), '[^A-Za-z0-9]', '', 'g'));
  c public.codes_entreprise;
  firme public.entreprises;
  d public.demandes_adhesion;
begin
  select * into c from public.codes_entreprise
  where upper(regexp_replace(code, '[^A-Za-z0-9]', '', 'g')) = code_net
  for update;
  if not found or code_net = '' then
    raise exception 'Ce code ne marche pas.' using errcode = 'P0001';
  end if;
  if not c.actif then
    raise exception 'Ce code a été désactivé : demande un nouveau code à l''admin.' using errcode = 'P0001';
  end if;
  if c.expire_le is not null and c.expire_le <= now() then
    raise exception 'Ce code a expiré : demande un nouveau code à l''admin.' using errcode = 'P0001';
  end if;

  select * into firme from public.entreprises where id = c.entreprise_id;
  if exists (select 1 from public.membres where entreprise_id = firme.id and user_id = moi) then
    return jsonb_build_object('id', null, 'entreprise_nom', firme.nom, 'statut', 'deja_membre');
  end if;

  select * into d from public.demandes_adhesion
  where user_id = moi and entreprise_id = firme.id and statut = 'en_attente';
  if found then
    return jsonb_build_object('id', d.id, 'entreprise_nom', d.entreprise_nom, 'statut', d.statut);
  end if;

  if c.utilisations_max is not null and c.utilisations >= c.utilisations_max then
    raise exception 'Ce code a déjà servi : demande un nouveau code à l''admin.' using errcode = 'P0001';
  end if;

  update public.codes_entreprise set utilisations = utilisations + 1 where id = c.id;
  insert into public.demandes_adhesion (user_id, entreprise_id, entreprise_nom, role_demande, code_id)
  values (moi, firme.id, firme.nom, c.role, c.id)
  returning * into d;
  return jsonb_build_object('id', d.id, 'entreprise_nom', d.entreprise_nom, 'statut', d.statut);
end
$$;

-- Makes a new access code of the firm: 10 capitals and digits shown as "XX-XXXX-XXXX", without the
-- look-alike characters. `jours` 0 means no time limit; `max_util` null means unlimited uses.
create function public.creer_code(e uuid, r text, jours integer, max_util integer) returns text
language plpgsql security definer
set search_path = public
as $$
declare
  alphabet constant text := 'ABCDEFGHJKLMNPQRSTUVWXYZ23456789';
  brut text;
  code text;
begin
  perform public.exiger_admin(e);
  if r is null or r not in ('admin', 'membre') then
    raise exception 'Rôle inconnu : admin ou membre.' using errcode = '22023';
  end if;
  if jours is null or jours < 0 then
    raise exception 'Durée de validité invalide.' using errcode = '22023';
  end if;
  if max_util is not null and max_util < 1 then
    raise exception 'Nombre d''utilisations invalide.' using errcode = '22023';
  end if;
  loop
    select string_agg(substr(alphabet, 1 + floor(random() * length(alphabet))::integer, 1), '')
      into brut from generate_series(1, 10);
    code := substr(brut, 1, 2) || '-' || substr(brut, 3, 4) || '-' || substr(brut, 7, 4);
    begin
      insert into public.codes_entreprise (entreprise_id, code, role, utilisations_max, expire_le, cree_par)
      values (e, code, r, max_util,
              case when jours = 0 then null else now() + make_interval(days => jours) end, auth.uid());
      return code;
    exception when unique_violation then
      null;
    end;
  end loop;
end
$$;

create function public.annuler_demande(d uuid) returns void
language plpgsql security definer
set search_path = public
as $$
declare
  moi uuid := public.exiger_connexion();
begin
  update public.demandes_adhesion set statut = 'annulee'
  where id = d and user_id = moi and statut = 'en_attente';
  if not found then
    raise exception 'Cette demande n''est plus en attente.' using errcode = 'P0001';
  end if;
end
$$;

-- The waiting request `d`, locked, after checking that the caller is admin of its firm.
create function public.demande_a_traiter(d uuid) returns public.demandes_adhesion
language plpgsql security definer
set search_path = public
as $$
declare
  demande public.demandes_adhesion;
begin
  perform public.exiger_connexion();
  select * into demande from public.demandes_adhesion where id = d for update;
  if not found or not public.est_admin(demande.entreprise_id) then
    raise exception 'Seul un admin de l''entreprise peut répondre à cette demande.' using errcode = '42501';
  end if;
  if demande.statut <> 'en_attente' then
    raise exception 'Cette demande n''est plus en attente.' using errcode = 'P0001';
  end if;
  return demande;
end
$$;

-- Accepts a request with a role and, for a member, the list of modules (null: every module). A
-- person who became a member meanwhile keeps the membership they have.
create function public.accepter_demande(d uuid, r text, droits jsonb default null) returns void
language plpgsql security definer
set search_path = public
as $$
declare
  demande public.demandes_adhesion := public.demande_a_traiter(d);
  liste text[];
begin
  if r is null or r not in ('admin', 'membre') then
    raise exception 'Rôle inconnu : admin ou membre.' using errcode = '22023';
  end if;
  if r = 'membre' and droits is not null and jsonb_typeof(droits) <> 'null' then
    if jsonb_typeof(droits) <> 'array'
       or exists (select 1 from jsonb_array_elements(droits) x where jsonb_typeof(x) <> 'string') then
      raise exception 'Les droits sont une liste de modules.' using errcode = '22023';
    end if;
    select coalesce(array_agg(x), '{}') into liste from jsonb_array_elements_text(droits) x;
  end if;

  insert into public.membres (entreprise_id, user_id, role, droits)
  values (demande.entreprise_id, demande.user_id, r, liste)
  on conflict (entreprise_id, user_id) do nothing;
  update public.demandes_adhesion set statut = 'acceptee', traite_par = auth.uid(), traite_le = now()
  where id = demande.id;
end
$$;

create function public.refuser_demande(d uuid) returns void
language plpgsql security definer
set search_path = public
as $$
declare
  demande public.demandes_adhesion := public.demande_a_traiter(d);
begin
  update public.demandes_adhesion set statut = 'refusee', traite_par = auth.uid(), traite_le = now()
  where id = demande.id;
end
$$;

create function public.retirer_membre(e uuid, u uuid) returns void
language plpgsql security definer
set search_path = public
as $$
begin
  perform public.exiger_admin(e);
  delete from public.membres where entreprise_id = e and user_id = u;
  if not found then
    raise exception 'Cette personne ne fait pas partie de l''équipe.' using errcode = 'P0001';
  end if;
end
$$;

-- The caller leaves the firm; its last admin cannot leave until another member is admin.
create function public.quitter_entreprise(e uuid) returns void
language plpgsql security definer
set search_path = public
as $$
begin
  perform public.exiger_membre(e);
  if public.est_admin(e)
     and not exists (select 1 from public.membres where entreprise_id = e and role = 'admin' and user_id <> auth.uid()) then
    raise exception 'Tu es le seul admin : nomme un autre admin avant de quitter l''entreprise.'
      using errcode = 'P0001';
  end if;
  delete from public.membres where entreprise_id = e and user_id = auth.uid();
end
$$;

-- A new join request tells every admin of the firm.
create function public.notifier_demande_adhesion() returns trigger
language plpgsql security definer
set search_path = public
as $$
declare
  qui text := coalesce(
    (select coalesce(nullif(btrim(nom), ''), email) from public.profils where id = new.user_id),
    'Quelqu''un');
begin
  insert into public.notifications (entreprise_id, user_id, type, titre, corps, lien)
  select new.entreprise_id, m.user_id, 'demande',
         qui || ' demande à rejoindre l''équipe',
         'Accepte ou refuse sa demande dans Équipe.',
         jsonb_build_object('page', 'equipe')
  from public.membres m
  where m.entreprise_id = new.entreprise_id and m.role = 'admin';
  return new;
end
$$;

create trigger demandes_adhesion_notifier after insert on public.demandes_adhesion
  for each row execute function public.notifier_demande_adhesion();

revoke execute on function public.exiger_connexion(), public.exiger_admin(uuid), public.exiger_membre(uuid),
  public.demande_a_traiter(uuid) from public, anon, authenticated;
revoke execute on function public.creer_entreprise(text, text, jsonb), public.demander_adhesion(text),
  public.creer_code(uuid, text, integer, integer), public.annuler_demande(uuid),
  public.accepter_demande(uuid, text, jsonb), public.refuser_demande(uuid), public.retirer_membre(uuid, uuid),
  public.quitter_entreprise(uuid) from public, anon, authenticated;
grant execute on function public.creer_entreprise(text, text, jsonb), public.demander_adhesion(text),
  public.creer_code(uuid, text, integer, integer), public.annuler_demande(uuid),
  public.accepter_demande(uuid, text, jsonb), public.refuser_demande(uuid), public.retirer_membre(uuid, uuid),
  public.quitter_entreprise(uuid) to authenticated, service_role;
