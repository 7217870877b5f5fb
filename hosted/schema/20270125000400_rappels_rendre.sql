-- A computer that took reminders from the queue and then could not read what they need gives them
-- back: the queue remembers who took each reminder, and only he gives it back, while it is still
-- being sent, for a later pass of any computer.
alter table public.rappels_envois add column pris_par uuid references public.profils (id) on delete set null;

create or replace function public.rappels_prendre(e uuid) returns setof public.rappels_envois
language plpgsql security definer
set search_path = public
as $$
begin
  perform public.exiger_droit(e, '{rdv}');
  perform pg_advisory_xact_lock(hashtextextended('rappels:' || e::text, 0));
  perform public.rappels_preparer(e);
  return query
    update public.rappels_envois set statut = 'en_cours', pris_le = now(), pris_par = auth.uid()
    where entreprise_id = e and auto and statut = 'a_envoyer'
    returning *;
end
$$;

revoke execute on function public.rappels_prendre(uuid) from public, anon, authenticated;
grant execute on function public.rappels_prendre(uuid) to authenticated, service_role;

create function public.rappels_rendre(e uuid, ids uuid[]) returns integer
language plpgsql security definer
set search_path = public
as $$
declare
  n integer;
begin
  perform public.exiger_droit(e, '{rdv}');
  update public.rappels_envois set statut = 'a_envoyer', pris_le = null, pris_par = null
  where entreprise_id = e and id = any(ids) and auto and statut = 'en_cours' and pris_par = auth.uid();
  get diagnostics n = row_count;
  return n;
end
$$;

revoke execute on function public.rappels_rendre(uuid, uuid[]) from public, anon, authenticated;
grant execute on function public.rappels_rendre(uuid, uuid[]) to authenticated, service_role;
