-- Document templates, and the invoices the server makes from the recurring ones.
--
-- A template keeps a document's content (customer, subject, note, lines, discount and their totals)
-- under a name. An invoice template may recur every month, quarter or year: each due day from
-- `prochaine` up to today (Paris) and up to `fin` gives one draft invoice carrying `modele_id` and
-- the day it stands for (`modele_jour`), once however often and from however many computers the
-- making runs; `prochaine` then moves on to the first day still to come, or to null once past `fin`.
-- Due days count from the last next day a member chose (`ancre`), so a recurrence of the 31st falls
-- on the last day of shorter months and comes back to the 31st after them.
-- Its number is the hosted numbering's, its due date the firm's payment delay after its day.

create table public.factures_modeles (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  nom text not null check (btrim(nom) <> '' and char_length(nom) <= 200),
  type text not null default 'facture' check (type in ('facture', 'devis')),
  contenu jsonb not null default '{}'::jsonb check (jsonb_typeof(contenu) = 'object'),
  recurrence text check (recurrence in ('mensuelle', 'trimestrielle', 'annuelle')),
  prochaine date,
  ancre date,
  fin date,
  actif boolean not null default true,
  created_at timestamptz not null default now(),
  unique (id, entreprise_id),
  constraint factures_modeles_devis_sans_recurrence check (recurrence is null or type = 'facture'),
  constraint factures_modeles_dates_avec_recurrence check (recurrence is not null or (prochaine is null and fin is null)),
  constraint factures_modeles_lignes check (not contenu ? 'lignes' or jsonb_typeof(contenu -> 'lignes') = 'array')
);
create index factures_modeles_entreprise on public.factures_modeles (entreprise_id);
create index factures_modeles_a_faire on public.factures_modeles (entreprise_id, prochaine)
  where recurrence is not null and actif;
create trigger factures_modeles_origine before insert or update on public.factures_modeles
  for each row execute function public.garder_origine();

-- A member's next day becomes the day the recurrence counts from; only the server's own moves of
-- `prochaine` keep it.
create function public.garder_ancre_modele() returns trigger
language plpgsql
set search_path = public
as $$
begin
  if current_user in ('authenticated', 'anon') then
    new.ancre := case when tg_op = 'UPDATE' and new.prochaine is not distinct from old.prochaine then old.ancre else new.prochaine end;
  elsif tg_op = 'INSERT' then
    new.ancre := coalesce(new.ancre, new.prochaine);
  end if;
  return new;
end
$$;
revoke execute on function public.garder_ancre_modele() from public, anon, authenticated, service_role;
create trigger factures_modeles_ancre before insert or update on public.factures_modeles
  for each row execute function public.garder_ancre_modele();

do $$
begin
  perform public.regles_par_module('public.factures_modeles', '{compta}', '{compta}');
end
$$;

-- An invoice made from a template points at it within its firm and keeps the day it stands for;
-- deleting the template leaves its invoices. Both columns are the server's (no client grant).
alter table public.factures add column modele_jour date;
alter table public.factures add constraint factures_modele foreign key (modele_id, entreprise_id)
  references public.factures_modeles (id, entreprise_id) on delete set null (modele_id);
create unique index factures_modele_jour on public.factures (modele_id, modele_jour)
  where modele_id is not null and modele_jour is not null;

-- Makes the due invoices of one firm's active recurring templates; gives how many it made and the
-- templates it could not use, each with its message (the others are made all the same). A template
-- makes at most 36 invoices in one pass, the rest at the next one.
create function public.preparer_recurrentes(e uuid) returns jsonb
language plpgsql security definer
set search_path = public
as $$
declare
  aujourdhui date := (now() at time zone 'Europe/Paris')::date;
  delai integer;
  m public.factures_modeles;
  c jsonb;
  ancre date;
  pas integer;
  k integer;
  jour date;
  tour integer;
  n integer;
  faites integer := 0;
  erreurs jsonb := '[]'::jsonb;
begin
  select coalesce(delai_paiement, 30) into delai from public.entreprises where id = e;
  for m in
    select * from public.factures_modeles
    where entreprise_id = e and recurrence is not null and actif and prochaine is not null and prochaine <= aujourdhui
    order by created_at, id
  loop
    begin
      c := m.contenu;
      ancre := coalesce(m.ancre, m.prochaine);
      pas := case m.recurrence when 'mensuelle' then 1 when 'trimestrielle' then 3 else 12 end;
      k := 0;
      jour := ancre;
      while jour < m.prochaine and k < 12000 loop
        k := k + 1;
        jour := (ancre + make_interval(months => k * pas))::date;
      end loop;
      tour := 0;
      while jour <= aujourdhui and (m.fin is null or jour <= m.fin) and tour < 36 loop
        insert into public.factures (entreprise_id, type, numero, statut, date_emission, echeance, lignes, remise,
          total_ht, total_tva, total_ttc, contact_id, client_nom, client_adresse, client_email, objet, note,
          modele_id, modele_jour)
        values (e, 'facture', '', 'brouillon', jour, jour + delai,
          coalesce(c -> 'lignes', '[]'::jsonb), coalesce(public.quantite_ligne(c -> 'remise'), 0),
          coalesce(public.quantite_ligne(c -> 'total_ht'), 0), coalesce(public.quantite_ligne(c -> 'total_tva'), 0),
          coalesce(public.quantite_ligne(c -> 'total_ttc'), 0),
          (select k.id from public.contacts k where k.id::text = c ->> 'contact_id' and k.entreprise_id = e),
          coalesce(c ->> 'client_nom', ''), coalesce(c ->> 'client_adresse', ''), coalesce(c ->> 'client_email', ''),
          coalesce(c ->> 'objet', ''), coalesce(c ->> 'note', ''), m.id, jour)
        on conflict (modele_id, modele_jour) where modele_id is not null and modele_jour is not null do nothing;
        get diagnostics n = row_count;
        faites := faites + n;
        k := k + 1;
        jour := (ancre + make_interval(months => k * pas))::date;
        tour := tour + 1;
      end loop;
      update public.factures_modeles
        set prochaine = case when m.fin is not null and jour > m.fin then null else jour end
        where id = m.id;
    exception when others then
      erreurs := erreurs || jsonb_build_object('modele', m.nom, 'erreur', sqlerrm);
    end;
  end loop;
  return jsonb_build_object('factures', faites, 'erreurs', erreurs);
end
$$;
revoke execute on function public.preparer_recurrentes(uuid) from public, anon, authenticated, service_role;

-- What is due for a firm when its finance page opens: one lock per firm, so two computers opening
-- it at once prepare each row once.
create or replace function public.preparer_finances(e uuid) returns jsonb
language plpgsql security definer
set search_path = public
as $$
declare
  recurrentes jsonb;
begin
  perform public.exiger_droit(e, '{compta}');
  perform pg_advisory_xact_lock(hashtextextended('finances:' || e::text, 0));
  recurrentes := public.preparer_recurrentes(e);
  return jsonb_build_object('factures', recurrentes -> 'factures', 'relances', public.preparer_relances(e))
    || case when jsonb_array_length(recurrentes -> 'erreurs') > 0
         then jsonb_build_object('erreurs', recurrentes -> 'erreurs') else '{}'::jsonb end;
end
$$;

revoke execute on function public.preparer_finances(uuid) from public, anon, authenticated;
grant execute on function public.preparer_finances(uuid) to authenticated, service_role;

alter publication supabase_realtime add table public.factures_modeles;
