-- A firm never loses its last admin, even when two of its admins leave, are removed or lose the role
-- at the same moment: the check waits for any other such change of the same firm to end, then reads
-- the admins as they are.
create or replace function public.garder_un_admin() returns trigger
language plpgsql security definer
set search_path = public
as $$
begin
  if old.role = 'admin'
     and (tg_op = 'DELETE' or new.role <> 'admin' or new.entreprise_id <> old.entreprise_id)
     and exists (select 1 from public.entreprises where id = old.entreprise_id) then
    perform pg_advisory_xact_lock(hashtextextended('garder_un_admin:' || old.entreprise_id::text, 0));
    if not exists (
      select 1 from public.membres
      where entreprise_id = old.entreprise_id and role = 'admin' and user_id <> old.user_id
    ) then
      raise exception 'Il faut garder au moins un admin dans l''entreprise.' using errcode = 'P0001';
    end if;
  end if;
  return case when tg_op = 'DELETE' then old else new end;
end
$$;

revoke execute on function public.garder_un_admin() from public, anon, authenticated;
