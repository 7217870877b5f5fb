-- Tasks as the tasks page keeps them: boards with their own columns, labels, a checklist, a blocking
-- task, time estimates and a repetition; comments on a task; and the server continuing a repeating
-- task once it is done.
--
-- A task points only into its own firm: its board, its blocker and its comments carry the firm in
-- their keys. Removing a board leaves its tasks on the Général board (the page deletes them itself
-- when the user asks); removing a blocker frees the task it blocked; removing a task removes its
-- comments.

create table public.tableaux (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  nom text not null check (btrim(nom) <> '' and char_length(nom) <= 200),
  icone text not null default '' check (char_length(icone) <= 4),
  colonnes jsonb not null default '[{"id": "a_faire", "nom": "À faire", "fait": false},
    {"id": "en_cours", "nom": "En cours", "fait": false}, {"id": "fait", "nom": "Fait", "fait": true}]'::jsonb
    check (jsonb_typeof(colonnes) = 'array' and jsonb_array_length(colonnes) between 1 and 50),
  ordre double precision not null default 0,
  created_at timestamptz not null default now(),
  unique (id, entreprise_id)
);
create index tableaux_entreprise_id on public.tableaux (entreprise_id, ordre);

alter table public.taches
  add constraint taches_id_entreprise unique (id, entreprise_id),
  alter column note set default '',
  alter column priorite set default 'normale',
  add constraint taches_priorite_connue check (priorite is null or priorite in ('haute', 'normale', 'basse')),
  add column tableau_id uuid,
  add column colonne text check (char_length(colonne) <= 100),
  add column etiquettes text[] not null default '{}' check (cardinality(etiquettes) <= 50),
  add column checklist jsonb not null default '[]'::jsonb check (jsonb_typeof(checklist) = 'array'),
  add column repetition jsonb check (
    repetition is null or (
      jsonb_typeof(repetition) = 'object'
      and repetition ->> 'freq' in ('jour', 'semaine', 'mois')
      and (repetition -> 'intervalle' is null or jsonb_typeof(repetition -> 'intervalle') = 'null'
           or (jsonb_typeof(repetition -> 'intervalle') = 'number'
               and (repetition ->> 'intervalle')::numeric between 1 and 365
               and (repetition ->> 'intervalle')::numeric = trunc((repetition ->> 'intervalle')::numeric)))
      and (repetition -> 'jusqua' is null or jsonb_typeof(repetition -> 'jusqua') = 'null'
           or (repetition ->> 'jusqua') ~ '^\d{4}-\d{2}-\d{2}$'))),
  add column bloquee_par uuid check (bloquee_par is distinct from id),
  add column temps_estime_min integer check (temps_estime_min between 0 and 1000000),
  add column temps_passe_min integer check (temps_passe_min between 0 and 1000000),
  add constraint taches_tableau_dans_l_entreprise foreign key (tableau_id, entreprise_id)
    references public.tableaux (id, entreprise_id) on delete set null (tableau_id),
  add constraint taches_bloqueur_dans_l_entreprise foreign key (bloquee_par, entreprise_id)
    references public.taches (id, entreprise_id) on delete set null (bloquee_par);
create index taches_tableau on public.taches (tableau_id) where tableau_id is not null;

create table public.tache_commentaires (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  tache_id uuid not null,
  auteur uuid references public.profils (id) on delete set null,
  texte text not null check (btrim(texte) <> '' and char_length(texte) <= 10000),
  created_at timestamptz not null default now(),
  foreign key (tache_id, entreprise_id) references public.taches (id, entreprise_id) on delete cascade
);
create index tache_commentaires_tache on public.tache_commentaires (tache_id, created_at);

-- Boards are the tasks module's. Comments are read and written by that module; a comment is deleted
-- only by its author and never changed.
do $$
begin
  perform public.regles_par_module('public.tableaux', '{taches}', '{taches}');
  perform public.regles_par_module('public.tache_commentaires', '{taches}', null);
end
$$;
create policy tache_commentaires_ajout on public.tache_commentaires for insert to authenticated
  with check (public.a_un_droit(entreprise_id, '{taches}'));
create policy tache_commentaires_suppression on public.tache_commentaires for delete to authenticated
  using (auteur = auth.uid() and public.a_un_droit(entreprise_id, '{taches}'));
grant insert, delete on public.tache_commentaires to authenticated;

create trigger tableaux_origine before insert or update on public.tableaux
  for each row execute function public.garder_origine();
create trigger tache_commentaires_origine before insert or update on public.tache_commentaires
  for each row execute function public.garder_origine('auteur');

alter publication supabase_realtime add table public.tableaux, public.tache_commentaires;

-- The next date of a repeating task done today: from its due date (or today), one step (n days, n
-- weeks or n calendar months, a day missing in the target month running on into the next month, as
-- 31 January + 1 month = 3 March), repeated while the result is not after today, at most 1000 more
-- steps; none after the last day of the series.
create function public.prochaine_occurrence(echeance date, repetition jsonb, aujourdhui date) returns date
language plpgsql immutable
set search_path = public
as $$
declare
  n integer := greatest(1, coalesce((repetition ->> 'intervalle')::integer, 1));
  freq text := repetition ->> 'freq';
  jusqua date := nullif(repetition ->> 'jusqua', '')::date;
  jour date := coalesce(echeance, aujourdhui);
  essais integer := 0;
  mois integer;
begin
  if freq is null then
    return null;
  end if;
  loop
    if freq = 'jour' then
      jour := jour + n;
    elsif freq = 'semaine' then
      jour := jour + 7 * n;
    else
      mois := extract(year from jour)::integer * 12 + extract(month from jour)::integer - 1 + n;
      jour := make_date(mois / 12, mois % 12 + 1, 1) + (extract(day from jour)::integer - 1);
    end if;
    essais := essais + 1;
    exit when jour > aujourdhui or essais > 1000;
  end loop;
  if jusqua is not null and jour > jusqua then
    return null;
  end if;
  return jour;
end
$$;

-- A repeating task saved as done for the first time is marked `passee`, and the next task of its
-- series is filed beside it: same title, note, priority, assignee, board, labels, estimate and
-- repetition, its checklist unchecked, at the first column of its board, due on the next date.
-- The firm's day is the French one.
create function public.continuer_repetition() returns trigger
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
  insert into public.taches (entreprise_id, titre, note, statut, priorite, echeance, assigne, tableau_id, colonne,
                             ordre, etiquettes, checklist, repetition, temps_estime_min, cree_par)
  values (new.entreprise_id, new.titre, new.note, 'a_faire', new.priorite, suivante, new.assigne, new.tableau_id,
          premiere, new.ordre, new.etiquettes,
          coalesce((select jsonb_agg(jsonb_set(p.point, '{fait}', 'false'::jsonb) order by p.rang)
                    from jsonb_array_elements(new.checklist) with ordinality as p (point, rang)
                    where jsonb_typeof(p.point) = 'object'), '[]'::jsonb),
          jsonb_set(old.repetition, '{passee}', 'false'::jsonb), new.temps_estime_min, new.cree_par);
  return new;
end
$$;

create trigger taches_continuer_repetition before update of statut, repetition on public.taches
  for each row execute function public.continuer_repetition();

revoke execute on function public.prochaine_occurrence(date, jsonb, date) from public, anon, authenticated, service_role;
revoke execute on function public.continuer_repetition() from public, anon, authenticated, service_role;
