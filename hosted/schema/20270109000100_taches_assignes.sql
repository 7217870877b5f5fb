-- Several people on one task: `assignes` lists them in order, and `assigne` stays the first of the
-- list (null when it is empty), whichever of the two a writer sets:
-- - a writer of the list gets `assigne` = its first person;
-- - a writer of `assigne` alone (pages that know one person) gets the list [that person], and
--   clearing `assigne` takes that one person off the list, the next one becoming the first.
-- Everyone put on a task must be a member of its firm; someone who leaves a firm is taken off its
-- tasks. The next task of a series keeps the whole list.

alter table public.taches
  add column assignes uuid[] not null default '{}'
    check (cardinality(assignes) <= 50 and array_position(assignes, null) is null);

update public.taches set assignes = array[assigne] where assigne is not null;

create function public.taches_assignes_coherents() returns trigger
language plpgsql security definer
set search_path = public
as $$
declare
  anciens uuid[] := case when tg_op = 'UPDATE' then old.assignes else '{}' end;
  etranger uuid;
begin
  if tg_op = 'UPDATE' and new.assignes is not distinct from old.assignes and new.assigne is distinct from old.assigne then
    new.assignes := case when new.assigne is null then array_remove(old.assignes, old.assigne) else array[new.assigne] end;
  elsif tg_op = 'INSERT' and cardinality(new.assignes) = 0 and new.assigne is not null then
    new.assignes := array[new.assigne];
  end if;
  new.assignes := coalesce((select array_agg(u order by rang)
                              from (select distinct on (u) u, rang
                                      from unnest(new.assignes) with ordinality as a (u, rang)
                                     order by u, rang) premiers), '{}');
  new.assigne := new.assignes[1];
  select u into etranger
    from unnest(new.assignes) as u
   where u <> all (anciens)
     and not exists (select 1 from public.membres m where m.entreprise_id = new.entreprise_id and m.user_id = u)
   limit 1;
  if etranger is not null then
    raise exception 'Cette personne ne fait pas partie de l''équipe : elle ne peut pas être assignée à une tâche.'
      using errcode = '23503';
  end if;
  return new;
end
$$;

create trigger taches_assignes before insert or update of assigne, assignes on public.taches
  for each row execute function public.taches_assignes_coherents();

create function public.retirer_des_taches() returns trigger
language plpgsql security definer
set search_path = public
as $$
begin
  update public.taches set assignes = array_remove(assignes, old.user_id)
   where entreprise_id = old.entreprise_id and old.user_id = any (assignes);
  return old;
end
$$;

create trigger membres_retirer_des_taches before delete on public.membres
  for each row execute function public.retirer_des_taches();

-- The continuation of a repeating task, as before, now with the whole list of assignees.
create or replace function public.continuer_repetition() returns trigger
language plpgsql security definer
set search_path = public
as $$
declare
  suivante date;
  premiere text;
begin
  if new.statut <> 'fait' or old.repetition is null or old.repetition ->> 'freq' is null
     or coalesce((old.repetition ->> 'passee')::boolean, false) then
    return new;
  end if;
  new.repetition := jsonb_set(new.repetition, '{passee}', 'true'::jsonb);
  suivante := public.prochaine_occurrence(old.echeance, old.repetition, (now() at time zone 'Europe/Paris')::date);
  if suivante is null then
    return new;
  end if;
  if new.tableau_id is not null then
    select t.colonnes -> 0 ->> 'id' into premiere
    from public.tableaux t where t.id = new.tableau_id and t.entreprise_id = new.entreprise_id;
  end if;
  insert into public.taches (entreprise_id, titre, note, statut, priorite, echeance, assigne, assignes, tableau_id, colonne,
                             ordre, etiquettes, checklist, repetition, temps_estime_min, cree_par)
  values (new.entreprise_id, new.titre, new.note, 'a_faire', new.priorite, suivante, new.assigne, new.assignes, new.tableau_id,
          premiere, new.ordre, new.etiquettes,
          coalesce((select jsonb_agg(jsonb_set(p.point, '{fait}', 'false'::jsonb) order by p.rang)
                    from jsonb_array_elements(new.checklist) with ordinality as p (point, rang)
                    where jsonb_typeof(p.point) = 'object'), '[]'::jsonb),
          jsonb_set(old.repetition, '{passee}', 'false'::jsonb), new.temps_estime_min, new.cree_par);
  return new;
end
$$;

revoke execute on function public.taches_assignes_coherents() from public, anon, authenticated, service_role;
revoke execute on function public.retirer_des_taches() from public, anon, authenticated, service_role;
revoke execute on function public.continuer_repetition() from public, anon, authenticated, service_role;
