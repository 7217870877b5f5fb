-- Expenses and what feeds them: the fixed charges whose due dates the server turns into expenses,
-- the receipts filed in storage, the monthly reports stored as PDFs, and the payouts recorded by
-- hand or announced by an outside service.
--
-- An expense made from a fixed charge carries its `charge_id` and "Charge fixe" in its note; only
-- the server sets `charge_id`, and one due date of a charge gives one expense however often the
-- making runs. A receipt path and a report path always lie in the firm's own folders.

create table public.charges_fixes (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  libelle text not null default '',
  categorie text not null default 'Autre',
  montant_ttc numeric not null default 0 check (montant_ttc >= 0),
  tva numeric not null default 0,
  frequence text not null default 'mensuelle' check (frequence in ('mensuelle', 'trimestrielle', 'annuelle', 'unique')),
  debut date not null default current_date,
  fin date,
  fournisseur text,
  a_verifier boolean not null default false,
  note text,
  created_at timestamptz not null default now(),
  unique (id, entreprise_id),
  check (tva <= montant_ttc)
);
create index charges_fixes_entreprise_id on public.charges_fixes (entreprise_id);
create trigger charges_fixes_origine before insert or update on public.charges_fixes
  for each row execute function public.garder_origine();

alter table public.depenses add column charge_id uuid;
alter table public.depenses add constraint depenses_charge foreign key (charge_id, entreprise_id)
  references public.charges_fixes (id, entreprise_id) on delete set null (charge_id);
create unique index depenses_charge_echeance on public.depenses (charge_id, date) where charge_id is not null;
alter table public.depenses add constraint depenses_justificatif_dans_son_dossier check (
  justificatif is null
  or (starts_with(justificatif, entreprise_id::text || '/justificatifs/') and position('..' in justificatif) = 0)
) not valid;

-- A member never ties an expense to a fixed charge: that link is the server's.
create function public.garder_charge_depense() returns trigger
language plpgsql
set search_path = public
as $$
begin
  if current_user in ('authenticated', 'anon')
     and ((tg_op = 'INSERT' and new.charge_id is not null)
          or (tg_op = 'UPDATE' and new.charge_id is distinct from old.charge_id and new.charge_id is not null)) then
    raise exception 'Seul le serveur lie une dépense à une charge fixe.' using errcode = '42501';
  end if;
  return new;
end
$$;
revoke execute on function public.garder_charge_depense() from public, anon, authenticated, service_role;
create trigger depenses_charge_du_serveur before insert or update on public.depenses
  for each row execute function public.garder_charge_depense();

-- Turns every due date of the firm's fixed charges up to today into an expense, once each; gives
-- how many expenses it made. A due date keeps the first due day's number and rolls over into the
-- next month when that month is shorter (a charge of the 31st falls on the 1st of a 30-day month).
create function public.charges_fixes_echeances(e uuid) returns integer
language plpgsql security definer
set search_path = public
as $$
declare
  n integer;
begin
  if not public.a_un_droit(e, '{compta}') then
    raise exception 'Tu n''as pas accès à la compta de cette entreprise.' using errcode = '42501';
  end if;
  insert into public.depenses (entreprise_id, date, libelle, categorie, montant_ttc, tva, fournisseur, note, charge_id)
  select c.entreprise_id, j.jour, c.libelle, c.categorie, c.montant_ttc, c.tva, c.fournisseur, 'Charge fixe', c.id
  from public.charges_fixes c
  cross join lateral (
    select case c.frequence when 'mensuelle' then 1 when 'trimestrielle' then 3 when 'annuelle' then 12 else 0 end as pas
  ) p
  cross join lateral (
    select (date_trunc('month', c.debut) + make_interval(months => k * p.pas))::date
           + (extract(day from c.debut)::integer - 1) as jour
    from generate_series(0, case when p.pas = 0 then 0 else 599 end) k
  ) j
  where c.entreprise_id = e
    and j.jour <= (now() at time zone 'Europe/Paris')::date
    and (c.fin is null or j.jour <= c.fin)
  on conflict (charge_id, date) where charge_id is not null do nothing;
  get diagnostics n = row_count;
  return n;
end
$$;
revoke execute on function public.charges_fixes_echeances(uuid) from public, anon, authenticated;
grant execute on function public.charges_fixes_echeances(uuid) to authenticated, service_role;

-- One report per firm and month, stored at "<firm>/rapports/compta-<month>.pdf".
create table public.rapports (
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  mois text not null check (mois ~ '^\d{4}-(0[1-9]|1[0-2])$'),
  chemin text not null,
  cree_le timestamptz not null default now(),
  primary key (entreprise_id, mois),
  check (chemin = entreprise_id::text || '/rapports/compta-' || mois || '.pdf')
);
create trigger rapports_origine before insert or update on public.rapports
  for each row execute function public.garder_origine();

-- Payouts the firm recorded as arrived (one per key), and those an outside service announced.
create table public.versements_recus (
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  cle text not null check (cle <> ''),
  recu_le date not null,
  montant numeric not null,
  note text,
  created_at timestamptz not null default now(),
  primary key (entreprise_id, cle)
);
create trigger versements_recus_origine before insert or update on public.versements_recus
  for each row execute function public.garder_origine();

create table public.versements_prevus (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  source text not null,
  date date not null,
  montant numeric not null default 0,
  libelle text not null default '',
  created_at timestamptz not null default now()
);
create index versements_prevus_entreprise_date on public.versements_prevus (entreprise_id, date);
create trigger versements_prevus_origine before insert or update on public.versements_prevus
  for each row execute function public.garder_origine();

do $$
begin
  perform public.regles_par_module('public.charges_fixes', '{compta}', '{compta}');
  perform public.regles_par_module('public.rapports', '{compta}', '{compta}');
  perform public.regles_par_module('public.versements_recus', '{compta}', '{compta}');
  perform public.regles_par_module('public.versements_prevus', '{compta}', null);
end
$$;

-- The folders of receipts and reports: these rules narrow the bucket's own (membership of the firm).
-- Receipts are the finance members' and the purchasing members' (a supplier's invoice on reception);
-- reports are the finance members'.
create function public.dossier_reserve(chemin text) returns text[]
language sql immutable
as $$
  select case split_part(chemin, '/', 2)
    when 'justificatifs' then '{compta,achats}'::text[]
    when 'rapports' then '{compta}'::text[]
  end
$$;
revoke execute on function public.dossier_reserve(text) from public, anon, authenticated;
grant execute on function public.dossier_reserve(text) to authenticated, service_role;

create policy ostrel_compta_lecture on storage.objects as restrictive for select to authenticated
  using (bucket_id <> 'ostrel' or public.dossier_reserve(name) is null
         or public.droit_sur_dossier(name, public.dossier_reserve(name)));
create policy ostrel_compta_ajout on storage.objects as restrictive for insert to authenticated
  with check (bucket_id <> 'ostrel' or public.dossier_reserve(name) is null
              or public.droit_sur_dossier(name, public.dossier_reserve(name)));
create policy ostrel_compta_modification on storage.objects as restrictive for update to authenticated
  using (bucket_id <> 'ostrel' or public.dossier_reserve(name) is null
         or public.droit_sur_dossier(name, public.dossier_reserve(name)))
  with check (bucket_id <> 'ostrel' or public.dossier_reserve(name) is null
              or public.droit_sur_dossier(name, public.dossier_reserve(name)));
create policy ostrel_compta_suppression on storage.objects as restrictive for delete to authenticated
  using (bucket_id <> 'ostrel' or public.dossier_reserve(name) is null
         or public.droit_sur_dossier(name, public.dossier_reserve(name)));

alter publication supabase_realtime add table public.charges_fixes, public.rapports, public.versements_recus;
