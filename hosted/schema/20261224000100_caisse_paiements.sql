-- A card payment taken through a payment link is recorded at the register once: a second ticket with
-- the same payment reference is refused, by name, so that recording again after a lost answer
-- never counts the payment twice. The check runs after the ticket's chaining has locked the firm's
-- register counters, so two recordings of one payment meet one after the other; the unique index
-- holds it whatever writes the row.

create unique index ventes_caisse_reference_stripe on public.ventes (entreprise_id, (details ->> 'reference'))
  where source = 'caisse' and details ->> 'mode' = 'stripe' and details ->> 'reference' <> '' and not details ? 'annule';

create function public.caisse_paiement_unique() returns trigger
language plpgsql security definer
set search_path = public
as $$
declare
  deja integer;
begin
  if new.source <> 'caisse' or new.details ->> 'mode' is distinct from 'stripe'
     or coalesce(new.details ->> 'reference', '') = '' or new.details ? 'annule' then
    return new;
  end if;
  select (details ->> 'numero')::integer into deja from public.ventes
    where entreprise_id = new.entreprise_id and source = 'caisse' and details ->> 'mode' = 'stripe'
      and details ->> 'reference' = new.details ->> 'reference' and not details ? 'annule';
  if found then
    raise exception 'Ce paiement est déjà enregistré : ticket n° %.', lpad(deja::text, 6, '0') using errcode = '23505';
  end if;
  return new;
end
$$;

-- Named to run after `ventes_caisse_chaine`, which takes the counters' lock.
create trigger ventes_caisse_paiement_unique before insert on public.ventes
  for each row execute function public.caisse_paiement_unique();

revoke execute on function public.caisse_paiement_unique() from public, anon, authenticated, service_role;
