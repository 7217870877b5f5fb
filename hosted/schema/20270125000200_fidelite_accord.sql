-- A loyalty message is never recorded for a customer who asked to receive no more messages,
-- whatever the window knew of his consent when it sent it.
create function public.fidelite_envoi_accord() returns trigger
language plpgsql security definer
set search_path = public
as $$
begin
  if new.type in ('avis', 'retour') and exists (
    select 1 from public.contacts c
    where c.id = new.contact_id and c.entreprise_id = new.entreprise_id and c.accepte_messages is false
  ) then
    raise exception 'Ce client a demandé à ne plus recevoir de messages.' using errcode = '42501';
  end if;
  return new;
end
$$;
revoke execute on function public.fidelite_envoi_accord() from public, anon, authenticated, service_role;
create trigger fidelite_envois_accord before insert on public.fidelite_envois
  for each row execute function public.fidelite_envoi_accord();
