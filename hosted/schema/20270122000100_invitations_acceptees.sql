-- Joining a firm is the person's own act. An invitation of an address that already has an account
-- waits until its owner, signed in, accepts it from the firm choice; only an account made after the
-- invitation, once its address is confirmed, joins by itself (making the account is the answer).
-- Each membership notes whether the person joined with their own consent (firm created, join request
-- or invitation accepted, account made through the invitation): an admin gives a temporary password
-- only to such a member.
alter table public.membres add column consentie boolean not null default false;

-- Memberships made before this column: consent is known where a join request was accepted, or where
-- the member made the firm (the admin whose membership was made in the firm's own transaction).
update public.membres m set consentie = true
where exists (select 1 from public.demandes_adhesion d
              where d.entreprise_id = m.entreprise_id and d.user_id = m.user_id and d.statut = 'acceptee')
   or (m.role = 'admin' and m.created_at = (select e.created_at from public.entreprises e where e.id = m.entreprise_id));

-- A membership made in the person's own request (creating a firm, accepting an invitation) or from
-- their waiting join request is consented; only the server's functions make memberships.
create function public.noter_consentement() returns trigger
language plpgsql
set search_path = public
as $$
begin
  new.consentie := new.consentie or coalesce(new.user_id = auth.uid(), false)
    or exists (select 1 from public.demandes_adhesion d
               where d.entreprise_id = new.entreprise_id and d.user_id = new.user_id and d.statut = 'en_attente');
  return new;
end
$$;

create trigger membres_consentement before insert on public.membres
  for each row execute function public.noter_consentement();

-- Invites `adresse` into the firm with role `r`. The invitation always waits: for the account to be
-- made, or for the owner of an existing account to accept it. The answer never tells whether an
-- account has that address.
create or replace function public.inviter(e uuid, adresse text, r text) returns text
language plpgsql security definer
set search_path = public
as $$
declare
  email_propre text := lower(btrim(coalesce(adresse, '')));
begin
  perform public.exiger_admin(e);
  if r is null or r not in ('admin', 'membre') then
    raise exception 'Rôle inconnu : admin ou membre.' using errcode = '22023';
  end if;
  if email_propre !~ '^\S+@\S+\.\S+$' or char_length(email_propre) > 320 then
    raise exception 'Cette adresse e-mail n''est pas valable.' using errcode = '22023';
  end if;
  if exists (select 1 from public.membres m join auth.users u on u.id = m.user_id
             where m.entreprise_id = e and lower(u.email) = email_propre) then
    raise exception 'Cette personne fait déjà partie de l''équipe.' using errcode = 'P0001';
  end if;
  insert into public.invitations (entreprise_id, email, role, invite_par)
  values (e, email_propre, r, auth.uid())
  on conflict (entreprise_id, lower(email)) do update set role = excluded.role;
  return 'invitation';
end
$$;

-- An account made after an invitation joins its firm when its address is first confirmed (at once
-- when the service does not ask for confirmation). A later change of address joins nothing: the
-- invitations of that address wait for the owner's answer.
create or replace function public.rejoindre_invitations() returns trigger
language plpgsql security definer
set search_path = public
as $$
begin
  if new.email_confirmed_at is null or new.email is null
     or not exists (select 1 from public.profils where id = new.id) then
    return new;
  end if;
  if tg_op = 'UPDATE' and (old.email_confirmed_at is not null or old.email is distinct from new.email) then
    return new;
  end if;
  insert into public.membres (entreprise_id, user_id, role, droits, consentie)
  select i.entreprise_id, new.id, i.role, null, true from public.invitations i
  where lower(i.email) = lower(new.email) and i.created_at <= new.created_at
  on conflict (entreprise_id, user_id) do nothing;
  delete from public.invitations where lower(email) = lower(new.email) and created_at <= new.created_at;
  return new;
end
$$;

-- The invitations waiting for the caller: those of their confirmed address, for firms they are not
-- in yet.
create function public.mes_invitations()
returns table (id uuid, entreprise_id uuid, entreprise_nom text, role text, created_at timestamptz)
language sql stable security definer
set search_path = public
as $$
  select i.id, i.entreprise_id, e.nom, i.role, i.created_at
  from public.invitations i
  join public.entreprises e on e.id = i.entreprise_id
  join auth.users u on u.id = auth.uid()
  where u.email_confirmed_at is not null and lower(i.email) = lower(u.email)
    and not exists (select 1 from public.membres m where m.entreprise_id = i.entreprise_id and m.user_id = u.id)
  order by i.created_at desc
$$;

-- The caller's own invitation, locked, or an error when it is not (or no longer) theirs.
create function public.mon_invitation(i uuid) returns public.invitations
language plpgsql security definer
set search_path = public
as $$
declare
  moi uuid := public.exiger_connexion();
  invitation public.invitations;
begin
  select v.* into invitation from public.invitations v join auth.users u on u.id = moi
  where v.id = i and u.email_confirmed_at is not null and lower(v.email) = lower(u.email)
  for update of v;
  if not found then
    raise exception 'Cette invitation n''existe plus.' using errcode = 'P0002';
  end if;
  return invitation;
end
$$;

-- Accepts an invitation of the caller: they become a member with its role and every module.
-- Answers {entreprise_id, entreprise_nom}.
create function public.accepter_invitation(i uuid) returns jsonb
language plpgsql security definer
set search_path = public
as $$
declare
  invitation public.invitations := public.mon_invitation(i);
begin
  insert into public.membres (entreprise_id, user_id, role, droits, consentie)
  values (invitation.entreprise_id, auth.uid(), invitation.role, null, true)
  on conflict (entreprise_id, user_id) do nothing;
  delete from public.invitations where id = invitation.id;
  return jsonb_build_object('entreprise_id', invitation.entreprise_id,
    'entreprise_nom', (select nom from public.entreprises where id = invitation.entreprise_id));
end
$$;

-- Declines an invitation of the caller: it is gone; the firm may invite again.
create function public.refuser_invitation(i uuid) returns void
language plpgsql security definer
set search_path = public
as $$
declare
  invitation public.invitations := public.mon_invitation(i);
begin
  delete from public.invitations where id = invitation.id;
end
$$;

revoke execute on function public.noter_consentement(), public.mes_invitations(), public.mon_invitation(uuid),
  public.accepter_invitation(uuid), public.refuser_invitation(uuid)
  from public, anon, authenticated, service_role;
grant execute on function public.mes_invitations(), public.accepter_invitation(uuid), public.refuser_invitation(uuid)
  to authenticated, service_role;
