-- Register tickets in time that does not grow with the length of one transaction. Each ticket
-- updates its firm's counter row; inside one transaction every update leaves a version that only
-- the end of the transaction can clear, and finding the row through its key walks all of them, so
-- a long history written at once (an import) slowed down with its own length. The chaining now
-- keeps, for the rest of the transaction, where the counter row it has just written lies, and goes
-- back to it directly. That place is only a hint: the row found there must be the firm's counter
-- as this transaction sees it, else the counter is looked up by its key as before (another firm's
-- ticket, a closure, a rolled-back step or any other write moved it). Numbers, fingerprints,
-- totals and locks are those of the chaining before, value for value.

create or replace function public.caisse_chainer_ticket() returns trigger
language plpgsql security definer
set search_path = public
as $$
declare
  compteur public.caisse_compteurs;
  place tid;
  indice text := current_setting('caisse.compteur', true);
begin
  if new.source <> 'caisse' then
    return new;
  end if;
  if indice ~ ('^' || new.entreprise_id::text || ' \(\d+,\d+\)$') then
    place := split_part(indice, ' ', 2)::tid;
    perform from public.caisse_compteurs where ctid = place and entreprise_id = new.entreprise_id for update;
    if not found then
      place := null;
    end if;
  end if;
  if place is null then
    insert into public.caisse_compteurs (entreprise_id) values (new.entreprise_id) on conflict do nothing;
    select ctid into place from public.caisse_compteurs where entreprise_id = new.entreprise_id for update;
  end if;
  select * into compteur from public.caisse_compteurs where ctid = place;
  new.details := coalesce(new.details, '{}'::jsonb) - 'empreinte'
    || jsonb_build_object('numero', compteur.dernier_numero + 1, 'regle_empreinte', 2);
  if new.libelle = '' then
    new.libelle := 'Ticket n° ' || lpad((compteur.dernier_numero + 1)::text, 6, '0');
  end if;
  new.details := new.details || jsonb_build_object('empreinte',
    public.caisse_empreinte_ticket_complete(new, compteur.derniere_empreinte));
  update public.caisse_compteurs
    set dernier_numero = dernier_numero + 1,
        derniere_empreinte = new.details ->> 'empreinte',
        total_perpetuel = total_perpetuel + new.brut
    where ctid = place
    returning ctid into place;
  perform set_config('caisse.compteur', new.entreprise_id::text || ' ' || place::text, true);
  return new;
end
$$;
