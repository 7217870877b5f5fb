-- Instants and claims that are the server's stay the server's whatever a client sends: when an
-- expense report was sent, when a monthly report was made (or made again), who took a phone request
-- and when. Reminder steps are removed by the server only.

-- The author moves his note only between draft and sent; the server stamps when it was sent, and
-- that instant then stays as it was.
create or replace function public.garder_statut_note() returns trigger
language plpgsql
set search_path = public
as $$
begin
  if current_user not in ('authenticated', 'anon') then
    return new;
  end if;
  if tg_op = 'UPDATE' and new.statut is distinct from old.statut and not (new.statut in ('brouillon', 'envoyee')) then
    raise exception 'Seule la personne qui valide change ce statut.' using errcode = '42501';
  end if;
  new.envoyee_le := case
    when new.statut = 'envoyee' and (tg_op = 'INSERT' or old.statut <> 'envoyee') then now()
    when tg_op = 'INSERT' then null
    else old.envoyee_le
  end;
  return new;
end
$$;

-- A report's "made at" is the server's time when a member makes or remakes it.
create function public.horodater_rapport() returns trigger
language plpgsql
set search_path = public
as $$
begin
  if current_user in ('authenticated', 'anon') then
    new.cree_le := now();
  end if;
  return new;
end
$$;

create trigger rapports_cree_le before insert or update on public.rapports
  for each row execute function public.horodater_rapport();

-- A phone request is filed waiting: taking it is `demande_post_prendre`'s.
create function public.verifier_nouvelle_demande_post() returns trigger
language plpgsql
set search_path = public
as $$
begin
  if current_user in ('authenticated', 'anon')
     and (new.pris_par is not null or new.pris_le is not null or new.statut = 'en_cours') then
    raise exception 'Une demande se prend par demande_post_prendre.' using errcode = '42501';
  end if;
  return new;
end
$$;

create trigger demandes_posts_nouvelle before insert on public.demandes_posts
  for each row execute function public.verifier_nouvelle_demande_post();

-- Reminder steps are prepared, claimed and set aside by the server: no member deletes one.
revoke delete on public.relances from authenticated;

revoke execute on function public.horodater_rapport(), public.verifier_nouvelle_demande_post()
  from public, anon, authenticated, service_role;
