-- Automatic mail sorting: the firm's two switches, one cursor per firm, mailbox and folder, and the
-- journal of every thing found in a message (an appointment, a cancellation, an invoice), keyed so
-- that two computers sorting the same mailbox never file a thing twice. Events made from mail carry
-- their journal key as their source, unique in the firm.
--
-- The journal and the cursors are the mails module's; the switches are read by that module and
-- written by the firm's admins. `repris_le` is when a computer last took an entry up: an entry left
-- "en_cours" by a pass that never ended, or left "erreur", is taken up again by a later pass.

alter table public.evenements
  add constraint evenements_id_entreprise unique (id, entreprise_id),
  add column source_id text check (char_length(source_id) <= 500),
  add column source_mail jsonb check (source_mail is null or jsonb_typeof(source_mail) = 'object');
create unique index evenements_source_unique on public.evenements (entreprise_id, source, source_id)
  where source_id is not null;

create table public.tri_mails_reglages (
  entreprise_id uuid primary key references public.entreprises (id) on delete cascade,
  agenda boolean not null default true,
  factures boolean not null default true,
  maj_le timestamptz not null default now()
);

create table public.tri_mails_curseurs (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  boite text not null check (btrim(boite) <> '' and char_length(boite) <= 320),
  dossier text not null default 'INBOX' check (btrim(dossier) <> '' and char_length(dossier) <= 200),
  uid_validity bigint not null default 0 check (uid_validity between 0 and 4294967295),
  dernier_uid bigint not null default 0 check (dernier_uid between 0 and 4294967295),
  passe_le timestamptz not null default now(),
  created_at timestamptz not null default now(),
  unique (entreprise_id, boite, dossier)
);

create table public.tri_mails_journal (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  cle text not null check (btrim(cle) <> '' and char_length(cle) <= 600),
  type text not null check (type in ('rdv', 'facture', 'annulation')),
  statut text not null default 'en_cours' check (statut in ('en_cours', 'fait', 'deja', 'erreur', 'annule')),
  methode text,
  boite text not null default '' check (char_length(boite) <= 320),
  dossier text not null default 'INBOX',
  uid bigint check (uid between 0 and 4294967295),
  message_id text not null default '',
  objet text not null default '' check (char_length(objet) <= 300),
  expediteur text not null default '' check (char_length(expediteur) <= 200),
  recu_le timestamptz,
  evenement_id uuid,
  facture_id uuid,
  resume text check (char_length(resume) <= 300),
  erreur text check (char_length(erreur) <= 300),
  details jsonb not null default '{}'::jsonb check (jsonb_typeof(details) = 'object'),
  repris_le timestamptz not null default now(),
  created_at timestamptz not null default now(),
  unique (entreprise_id, cle),
  foreign key (evenement_id, entreprise_id) references public.evenements (id, entreprise_id)
    on delete set null (evenement_id)
);
create index tri_mails_journal_entreprise_date on public.tri_mails_journal (entreprise_id, created_at desc);
create index tri_mails_journal_message on public.tri_mails_journal (entreprise_id, message_id);
create index tri_mails_journal_boite_uid on public.tri_mails_journal (entreprise_id, boite, uid);

do $$
begin
  perform public.regles_par_module('public.tri_mails_curseurs', '{mails}', '{mails}');
  perform public.regles_par_module('public.tri_mails_journal', '{mails}', '{mails}');
  perform public.regles_par_module('public.tri_mails_reglages', '{mails}', null);
end
$$;

create policy tri_mails_reglages_ajout on public.tri_mails_reglages for insert to authenticated
  with check (public.est_admin(entreprise_id));
create policy tri_mails_reglages_modification on public.tri_mails_reglages for update to authenticated
  using (public.est_admin(entreprise_id)) with check (public.est_admin(entreprise_id));
grant insert, update on public.tri_mails_reglages to authenticated;

create trigger tri_mails_reglages_maj_le before insert or update on public.tri_mails_reglages
  for each row execute function public.noter_maj_le();
create trigger tri_mails_reglages_origine before insert or update on public.tri_mails_reglages
  for each row execute function public.garder_origine();
create trigger tri_mails_curseurs_origine before insert or update on public.tri_mails_curseurs
  for each row execute function public.garder_origine();
create trigger tri_mails_journal_origine before insert or update on public.tri_mails_journal
  for each row execute function public.garder_origine();

alter publication supabase_realtime add table public.tri_mails_reglages, public.tri_mails_curseurs, public.tri_mails_journal;

-- Whether the caller may use a module of the firm: false for anyone who is not its member.
create function public.a_droit(e uuid, m text) returns boolean
language sql stable
set search_path = public
as $$
  select e is not null and m is not null and public.a_un_droit(e, array[m])
$$;

revoke execute on function public.a_droit(uuid, text) from public, anon, authenticated, service_role;
grant execute on function public.a_droit(uuid, text) to authenticated, service_role;
