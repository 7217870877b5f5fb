-- The weekly schedule: a planned slot ends after it starts, on its own day, and one person's slots
-- of a day never overlap. The server checks it, one person and day at a time, so that two admins
-- planning together, or a week copied onto one already planned, never leave two slots at once.

create function public.temps_creneau_controle() returns trigger
language plpgsql
set search_path = public
as $$
declare
  autre public.temps_creneaux;
begin
  if new.fin <= new.debut then
    raise exception 'Le créneau doit finir après son début, le même jour : un créneau qui passe minuit se coupe en deux.'
      using errcode = '23514';
  end if;
  perform pg_advisory_xact_lock(hashtextextended(concat_ws('|', 'temps_creneaux', new.entreprise_id, new.user_id, new.jour), 0));
  select * into autre from public.temps_creneaux c
  where c.entreprise_id = new.entreprise_id and c.user_id = new.user_id and c.jour = new.jour
    and c.id <> new.id and c.debut < new.fin and new.debut < c.fin
  order by c.debut
  limit 1;
  if autre.id is not null then
    raise exception 'Ce créneau chevauche celui de %–% le même jour.', to_char(autre.debut, 'HH24:MI'), to_char(autre.fin, 'HH24:MI')
      using errcode = '23P01';
  end if;
  return new;
end
$$;
revoke execute on function public.temps_creneau_controle() from public, anon, authenticated, service_role;

-- Named to run after the origin trigger, so that it checks the firm the row really belongs to.
create trigger temps_creneaux_sans_chevauchement before insert or update on public.temps_creneaux
  for each row execute function public.temps_creneau_controle();
