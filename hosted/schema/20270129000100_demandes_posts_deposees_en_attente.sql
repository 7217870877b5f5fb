-- A phone request is filed waiting, and only waiting: it is taken by `demande_post_prendre`, and
-- delivered only by the computer that took it. Filed as already delivered (or failed), it
-- would pass the delivery rule of updates.
create or replace function public.verifier_nouvelle_demande_post() returns trigger
language plpgsql
set search_path = public
as $$
begin
  if current_user in ('authenticated', 'anon')
     and (new.pris_par is not null or new.pris_le is not null or new.statut <> 'en_attente') then
    raise exception 'Une demande se prend par demande_post_prendre.' using errcode = '42501';
  end if;
  return new;
end
$$;

revoke execute on function public.verifier_nouvelle_demande_post() from public, anon, authenticated, service_role;
