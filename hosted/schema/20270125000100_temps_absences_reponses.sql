-- Leave requests: the server counts the leave days of a request from its dates, half days and type
-- (working days Monday to Saturday, no Sunday nor public holiday, paid leave ending on a Friday
-- running to the Saturday), whatever the page sent; and it stamps who answered only on an answer,
-- accepted or refused, never on a cancellation.

-- Easter Sunday of a Gregorian year.
create function public.temps_paques(annee integer) returns date
language plpgsql immutable
set search_path = public
as $$
declare
  a integer := annee % 19;
  b integer := annee / 100;
  c integer := annee % 100;
  h integer;
  l integer;
  m integer;
begin
  h := (19 * a + b - b / 4 - (b - (b + 8) / 25 + 1) / 3 + 15) % 30;
  l := (32 + 2 * (b % 4) + 2 * (c / 4) - h - c % 4) % 7;
  m := (a + 11 * h + 22 * l) / 451;
  return make_date(annee, (h + l - 7 * m + 114) / 31, (h + l - 7 * m + 114) % 31 + 1);
end
$$;
revoke execute on function public.temps_paques(integer) from public, anon, authenticated, service_role;

-- A working day for leave: neither a Sunday nor one of the eleven French public holidays.
create function public.temps_jour_ouvrable(jour date) returns boolean
language sql immutable
set search_path = public
as $$
  select extract(dow from jour) <> 0
     and to_char(jour, 'MM-DD') not in ('01-01', '05-01', '05-08', '07-14', '08-15', '11-01', '11-11', '12-25')
     and jour - public.temps_paques(extract(year from jour)::integer) not in (1, 39, 50)
$$;
revoke execute on function public.temps_jour_ouvrable(date) from public, anon, authenticated, service_role;

-- The leave days of a range, a multiple of 0.5.
create function public.temps_jours_absence(debut date, fin date, type text, demi_debut boolean, demi_fin boolean) returns numeric
language plpgsql immutable
set search_path = public
as $$
declare
  dernier date := fin;
  jours numeric;
begin
  if debut is null or fin is null or fin < debut then
    return 0;
  end if;
  if type = 'cp' and extract(isodow from fin) = 5 and not demi_fin and public.temps_jour_ouvrable(fin + 1) then
    dernier := fin + 1;
  end if;
  select count(*) into jours from generate_series(debut, dernier, interval '1 day') as j where public.temps_jour_ouvrable(j::date);
  if demi_debut and public.temps_jour_ouvrable(debut) then
    jours := jours - 0.5;
  end if;
  if demi_fin and public.temps_jour_ouvrable(fin) and not (debut = fin and demi_debut) then
    jours := jours - 0.5;
  end if;
  return greatest(0, jours);
end
$$;
revoke execute on function public.temps_jours_absence(date, date, text, boolean, boolean) from public, anon, authenticated, service_role;

-- Runs as its owner, so that the closed counting functions above serve every caller's request.
create or replace function public.temps_absence_traitee() returns trigger
language plpgsql security definer
set search_path = public
as $$
begin
  if tg_op = 'INSERT' or (new.debut, new.fin, new.type, new.demi_debut, new.demi_fin)
                         is distinct from (old.debut, old.fin, old.type, old.demi_debut, old.demi_fin) then
    new.jours := public.temps_jours_absence(new.debut, new.fin, new.type, new.demi_debut, new.demi_fin);
  end if;
  if new.statut in ('acceptee', 'refusee') and (tg_op = 'INSERT' or new.statut is distinct from old.statut) then
    new.traite_par := coalesce(auth.uid(), new.traite_par);
    new.traite_le := now();
  end if;
  return new;
end
$$;
revoke execute on function public.temps_absence_traitee() from public, anon, authenticated, service_role;
