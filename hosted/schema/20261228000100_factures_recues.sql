-- Received supplier invoices, their settings, and the firm's documents.
--
-- A received invoice is the module `recues`'s. Members file it (by a deposit or from mail) and
-- correct what the reader filled; its status, reason, payment date, expense and history are the
-- server's and change only through `changer_statut_recue`, which makes the expense of the accounts
-- when an invoice is validated and removes it when the invoice goes back to be checked. A firm
-- never holds the same file twice (fingerprint), nor two invoices of one supplier with one number.
-- The settings row is written by admins only; its link status is the server's.

-- An expense made from a received invoice keeps the invoice's own file as its receipt, in the
-- received invoices' folder of the firm.
alter table public.depenses drop constraint depenses_justificatif_dans_son_dossier;
alter table public.depenses add constraint depenses_justificatif_dans_son_dossier check (
  justificatif is null
  or ((starts_with(justificatif, entreprise_id::text || '/justificatifs/') or starts_with(justificatif, entreprise_id::text || '/recues/'))
      and position('..' in justificatif) = 0)
);

create table public.factures_recues (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  type_document text not null default 'facture' check (type_document in ('facture', 'avoir', 'acompte')),
  fournisseur_nom text not null default '',
  fournisseur_siren text not null default '',
  fournisseur_siret text not null default '',
  fournisseur_tva text not null default '',
  fournisseur_id uuid,
  numero text not null default '',
  date_facture date,
  echeance date,
  devise text not null default 'EUR',
  montant_ht numeric not null default 0,
  tva numeric not null default 0,
  montant_ttc numeric not null default 0,
  iban text not null default '',
  bic text not null default '',
  categorie text not null default 'Autre',
  libelle text not null default '',
  note text not null default '',
  format text not null default 'pdf',
  profil text not null default '',
  lu_auto boolean not null default false,
  source text not null default 'depot' check (source in ('depot', 'mail')),
  fichier text,
  fichier_nom text not null default '' check (length(fichier_nom) <= 200),
  empreinte text,
  source_mail jsonb,
  donnees jsonb not null default '{}'::jsonb,
  statut text not null default 'a_verifier' check (statut in ('a_verifier', 'validee', 'payee', 'refusee', 'litige')),
  motif text not null default '',
  payee_le date,
  depense_id uuid,
  historique jsonb not null default '[]'::jsonb,
  cree_par uuid references auth.users (id) on delete set null,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  unique (id, entreprise_id),
  foreign key (fournisseur_id, entreprise_id) references public.contacts (id, entreprise_id)
    on delete set null (fournisseur_id),
  foreign key (depense_id, entreprise_id) references public.depenses (id, entreprise_id)
    on delete set null (depense_id)
);
create index factures_recues_entreprise_cree on public.factures_recues (entreprise_id, created_at desc);
create unique index factures_recues_empreinte on public.factures_recues (entreprise_id, empreinte)
  where empreinte is not null and empreinte <> '';
-- A supplier is its SIREN, else its name without regard to case or surrounding blanks.
create unique index factures_recues_numero_fournisseur on public.factures_recues (
  entreprise_id, coalesce(nullif(fournisseur_siren, ''), lower(btrim(fournisseur_nom))), lower(btrim(numero))
) where btrim(numero) <> '';

create trigger factures_recues_origine before insert or update on public.factures_recues
  for each row execute function public.garder_origine('cree_par');
create trigger factures_recues_updated_at before update on public.factures_recues
  for each row execute function public.rafraichir_updated_at();

select public.regles_par_module('public.factures_recues', '{recues}', '{recues}');
revoke insert, update on public.factures_recues from authenticated;
grant insert (
  entreprise_id, type_document, fournisseur_nom, fournisseur_siren, fournisseur_siret, fournisseur_tva,
  fournisseur_id, numero, date_facture, echeance, devise, montant_ht, tva, montant_ttc, iban, bic, categorie,
  libelle, note, format, profil, lu_auto, source, fichier, fichier_nom, empreinte, source_mail, donnees
) on public.factures_recues to authenticated;
grant update (
  type_document, fournisseur_nom, fournisseur_siren, fournisseur_siret, fournisseur_tva, fournisseur_id, numero,
  date_facture, echeance, devise, montant_ht, tva, montant_ttc, iban, bic, categorie, libelle, note
) on public.factures_recues to authenticated;
-- Only an invoice that never reached the accounts is deleted.
create policy factures_recues_suppression_possible on public.factures_recues as restrictive for delete to authenticated
  using (statut in ('a_verifier', 'refusee') and depense_id is null);

create table public.recues_reglages (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null unique references public.entreprises (id) on delete cascade,
  plateforme text not null default '',
  identifiant text not null default '',
  categorie_defaut text not null default 'Autre',
  delai_defaut integer not null default 30 check (delai_defaut >= 0),
  note text not null default '',
  statut text not null default 'pas_reliee' check (statut in ('pas_reliee', 'en_cours', 'reliee')),
  updated_at timestamptz not null default now()
);
create trigger recues_reglages_origine before insert or update on public.recues_reglages
  for each row execute function public.garder_origine();
create trigger recues_reglages_updated_at before update on public.recues_reglages
  for each row execute function public.rafraichir_updated_at();

revoke all on public.recues_reglages from anon, authenticated;
alter table public.recues_reglages enable row level security;
alter table public.recues_reglages replica identity full;
create policy recues_reglages_lecture on public.recues_reglages for select to authenticated
  using (public.a_un_droit(entreprise_id, '{recues}'));
create policy recues_reglages_ajout on public.recues_reglages for insert to authenticated
  with check (public.est_admin(entreprise_id));
create policy recues_reglages_modification on public.recues_reglages for update to authenticated
  using (public.est_admin(entreprise_id)) with check (public.est_admin(entreprise_id));
create policy recues_reglages_suppression on public.recues_reglages for delete to authenticated
  using (public.est_admin(entreprise_id));
grant select, delete on public.recues_reglages to authenticated;
-- The firm's column is in the update grant for upserts on it; the origin trigger keeps it unchanged.
grant insert (entreprise_id, plateforme, identifiant, categorie_defaut, delai_defaut, note),
  update (entreprise_id, plateforme, identifiant, categorie_defaut, delai_defaut, note) on public.recues_reglages to authenticated;
grant all on public.recues_reglages to service_role;

-- Moves a received invoice to status `s`. Validating makes its expense (the amount with VAT, a
-- credit note's negative; the VAT only when the firm recovers it), going back to be checked
-- removes it, paying an invoice still to check validates it on the way. Every change is added to
-- the history with its author and reason.
create function public.changer_statut_recue(f uuid, s text, motif text default '', cat text default null, paye_le date default null)
returns public.factures_recues
language plpgsql security definer
set search_path = public
as $$
declare
  r public.factures_recues;
  avec_tva boolean;
  signe numeric;
  raison text := btrim(coalesce(motif, ''));
  depense uuid;
begin
  select * into r from public.factures_recues where id = f for update;
  if not found or not public.a_un_droit(r.entreprise_id, '{recues}') then
    raise exception 'Facture introuvable.' using errcode = '42501';
  end if;
  if s not in ('a_verifier', 'validee', 'payee', 'refusee', 'litige') then
    raise exception 'Statut inconnu : %.', s using errcode = '22023';
  end if;
  if not ((r.statut = 'a_verifier' and s in ('validee', 'payee', 'litige', 'refusee'))
       or (r.statut = 'validee' and s in ('payee', 'litige', 'refusee', 'a_verifier'))
       or (r.statut = 'litige' and s in ('validee', 'refusee', 'a_verifier'))
       or (r.statut = 'refusee' and s = 'a_verifier')) then
    raise exception 'Une facture « % » ne peut pas passer à « % ».', r.statut, s using errcode = '22023';
  end if;
  if s in ('refusee', 'litige') and raison = '' then
    raise exception 'Il faut un motif.' using errcode = '22023';
  end if;
  if s in ('validee', 'payee') and r.depense_id is null then
    if r.montant_ttc = 0 or btrim(r.fournisseur_nom) = '' then
      raise exception 'Il faut le fournisseur et le montant pour valider.' using errcode = '22023';
    end if;
    select tva_applicable into avec_tva from public.entreprises where id = r.entreprise_id;
    signe := case when r.type_document = 'avoir' then -1 else 1 end;
    insert into public.depenses (entreprise_id, date, libelle, categorie, montant_ttc, tva, fournisseur, note, justificatif)
    values (
      r.entreprise_id, coalesce(r.date_facture, (now() at time zone 'Europe/Paris')::date),
      coalesce(nullif(btrim(r.libelle), ''), 'Facture ' || coalesce(nullif(btrim(r.numero), ''), '…') || ' · ' || r.fournisseur_nom),
      coalesce(nullif(btrim(cat), ''), r.categorie), signe * abs(r.montant_ttc),
      case when avec_tva then signe * abs(r.tva) else 0 end, r.fournisseur_nom, r.note, r.fichier)
    returning id into depense;
    r.depense_id := depense;
  elsif s in ('a_verifier', 'refusee') and r.depense_id is not null then
    delete from public.depenses where id = r.depense_id and entreprise_id = r.entreprise_id;
    r.depense_id := null;
  end if;
  update public.factures_recues set
    statut = s,
    motif = case when s in ('refusee', 'litige') then raison else '' end,
    depense_id = r.depense_id,
    categorie = coalesce(nullif(btrim(cat), ''), r.categorie),
    payee_le = case when s = 'payee' then coalesce(paye_le, (now() at time zone 'Europe/Paris')::date) else null end,
    historique = r.historique || jsonb_build_array(jsonb_strip_nulls(jsonb_build_object(
      'le', now(), 'statut', s, 'par', auth.uid(), 'motif', nullif(raison, ''))))
  where id = f
  returning * into r;
  return r;
end
$$;

revoke execute on function public.changer_statut_recue(uuid, text, text, text, date) from public, anon, authenticated;
grant execute on function public.changer_statut_recue(uuid, text, text, text, date) to authenticated, service_role;

-- The firm's documents: their type, size and note, and who added them (the server's).
alter table public.documents
  add column type text not null default '',
  add column taille bigint not null default 0 check (taille >= 0),
  add column note text not null default '',
  add column ajoute_par uuid references auth.users (id) on delete set null;
drop trigger documents_origine on public.documents;
create trigger documents_origine before insert or update on public.documents
  for each row execute function public.garder_origine('ajoute_par');
create index documents_entreprise_cree on public.documents (entreprise_id, created_at desc);

-- Stored files: the received invoices' folder is the module `recues`'s, the documents' folder the
-- module `documents`'s; these rules narrow the bucket's own (membership of the firm).
create function public.rangement_permis(chemin text) returns boolean
language sql stable
set search_path = public
as $$
  select case split_part(chemin, '/', 2)
    when 'recues' then public.droit_sur_dossier(chemin, '{recues}')
    when 'documents' then public.droit_sur_dossier(chemin, '{documents}')
    else true
  end
$$;

revoke execute on function public.rangement_permis(text) from public, anon, authenticated;
grant execute on function public.rangement_permis(text) to authenticated, service_role;

create policy ostrel_rangements_lecture on storage.objects as restrictive for select to authenticated
  using (bucket_id <> 'ostrel' or public.rangement_permis(name));
create policy ostrel_rangements_ajout on storage.objects as restrictive for insert to authenticated
  with check (bucket_id <> 'ostrel' or public.rangement_permis(name));
create policy ostrel_rangements_modification on storage.objects as restrictive for update to authenticated
  using (bucket_id <> 'ostrel' or public.rangement_permis(name)) with check (bucket_id <> 'ostrel' or public.rangement_permis(name));
create policy ostrel_rangements_suppression on storage.objects as restrictive for delete to authenticated
  using (bucket_id <> 'ostrel' or public.rangement_permis(name));

alter publication supabase_realtime add table public.factures_recues, public.recues_reglages;
