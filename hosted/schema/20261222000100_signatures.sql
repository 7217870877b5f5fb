-- Signature requests: one row per document a client is asked to sign, with its follow-up, the
-- signer's traces and the journal of events. Rows are created and advanced by the hosted service
-- (sending, first opening, signature, refusal); a member of the signatures module reads them,
-- cancels a request that waits for its signer, and deletes one that is not signed.
--
-- The files of a request live in the bucket `ostrel` under "<firm id>/signatures/<request id>/".
-- Members never write there (the service files what is sent); they remove the files of a request
-- they may delete, and a request is deleted only once no file of it remains. The interface thus
-- removes the files first and the row after: a request whose deletion would be refused keeps its
-- files (their removal is refused by the same rule), and no file outlives its row.

do $$
begin
  if not exists (
    select 1 from pg_constraint c
    where c.conrelid = 'public.factures'::regclass and c.contype in ('u', 'p')
      and (select array_agg(a.attname::text order by a.attname) from pg_attribute a
           where a.attrelid = c.conrelid and a.attnum = any (c.conkey)) = array['entreprise_id', 'id']
  ) then
    alter table public.factures add constraint factures_id_entreprise unique (id, entreprise_id);
  end if;
end
$$;

create table public.signatures (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  facture_id uuid,
  titre text not null default '' check (char_length(titre) <= 200),
  type_document text not null default 'autre' check (type_document in ('devis', 'contrat', 'autre')),
  document jsonb check (document is null or jsonb_typeof(document) = 'object'),
  signataire_nom text not null default '' check (char_length(signataire_nom) <= 120),
  signataire_email text not null default '' check (char_length(signataire_email) <= 254),
  message text not null default '' check (char_length(message) <= 2000),
  statut text not null default 'brouillon'
    check (statut in ('brouillon', 'envoye', 'vu', 'signe', 'refuse', 'annule')),
  expire_le timestamptz,
  fichier text,
  empreinte text check (empreinte is null or empreinte ~ '^[0-9a-f]{64}$'),
  taille bigint check (taille is null or taille >= 0),
  empreinte_verifiee boolean not null default false,
  nom_signe text,
  signature_image text check (signature_image is null or starts_with(signature_image, 'data:image/png;base64,')),
  envoye_le timestamptz,
  vu_le timestamptz,
  signe_le timestamptz,
  refuse_le timestamptz,
  motif_refus text,
  ip text,
  user_agent text,
  journal jsonb not null default '[]'::jsonb check (jsonb_typeof(journal) = 'array'),
  jeton text unique,
  cree_par uuid,
  created_at timestamptz not null default now(),
  unique (id, entreprise_id),
  foreign key (facture_id, entreprise_id) references public.factures (id, entreprise_id)
    on delete set null (facture_id),
  constraint signatures_fichier_dans_son_dossier
    check (fichier is null or starts_with(fichier, entreprise_id::text || '/signatures/' || id::text || '/'))
);
create index signatures_entreprise_creation on public.signatures (entreprise_id, created_at desc);

create trigger signatures_origine before insert or update on public.signatures
  for each row execute function public.garder_origine('cree_par');

-- The folder of a request's files, from a storage path: the request's id when the path is
-- "<firm id>/signatures/<uuid>/…", else null.
create function public.demande_du_chemin(chemin text) returns uuid
language sql immutable
set search_path = public
as $$
  select case
    when split_part(chemin, '/', 2) = 'signatures'
     and split_part(chemin, '/', 3) ~ '^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$'
      then split_part(chemin, '/', 3)::uuid
  end
$$;

-- Whether the caller may remove a stored file of the signatures folder: a file of a request they
-- may delete (not signed, signatures module of its firm), or a file left without its request.
create function public.fichier_signature_supprimable(chemin text) returns boolean
language sql stable security definer
set search_path = public
as $$
  select case
    when public.demande_du_chemin(chemin) is null then false
    else coalesce(
      (select s.statut <> 'signe' and public.a_un_droit(s.entreprise_id, '{signatures}')
       from public.signatures s
       where s.id = public.demande_du_chemin(chemin) and s.entreprise_id::text = split_part(chemin, '/', 1)),
      public.droit_sur_dossier(chemin, '{signatures}'))
  end
$$;

-- A member cancels a request that waits for its signer, and changes nothing else.
create function public.verifier_signature() returns trigger
language plpgsql
set search_path = public
as $$
begin
  if current_user not in ('authenticated', 'anon') then
    return new;
  end if;
  if not (old.statut in ('envoye', 'vu') and new.statut = 'annule') then
    raise exception 'Seule une demande en attente de signature s''annule.' using errcode = '42501';
  end if;
  return new;
end
$$;

create trigger signatures_verifier before update on public.signatures
  for each row execute function public.verifier_signature();

-- A signed request is the firm's proof and stays; any other goes once its files are gone. The
-- files are read as the caller sees them: the deletion rule needs the signatures module, which
-- also lets the caller see the request's folder.
create function public.supprimer_signature() returns trigger
language plpgsql
set search_path = public
as $$
begin
  if current_user not in ('authenticated', 'anon') then
    return old;
  end if;
  if old.statut = 'signe' then
    raise exception 'Une demande signée ne se supprime pas : elle sert de preuve.' using errcode = '42501';
  end if;
  if exists (
    select 1 from storage.objects o
    where o.bucket_id = 'ostrel'
      and (o.name = old.fichier
           or starts_with(o.name, old.entreprise_id::text || '/signatures/' || old.id::text || '/'))
  ) then
    raise exception 'Le document de cette demande est encore stocké : il doit partir avant elle.' using errcode = '23503';
  end if;
  return old;
end
$$;

create trigger signatures_supprimer before delete on public.signatures
  for each row execute function public.supprimer_signature();

do $$
begin
  perform public.regles_par_module('public.signatures', '{signatures}', '{signatures}');
end
$$;

-- Members neither create requests nor change anything of them but their status.
revoke insert, update on public.signatures from authenticated;
grant update (statut) on public.signatures to authenticated;
drop policy signatures_ajout on public.signatures;

-- The signatures folder of the bucket: the service files what is sent and signed; members read the
-- files of their firm's requests with the module, and remove them under the deletion rule above.
create policy ostrel_signatures_lecture on storage.objects as restrictive for select to authenticated
  using (bucket_id <> 'ostrel' or split_part(name, '/', 2) <> 'signatures'
         or public.droit_sur_dossier(name, '{signatures}'));
create policy ostrel_signatures_ajout on storage.objects as restrictive for insert to authenticated
  with check (bucket_id <> 'ostrel' or split_part(name, '/', 2) <> 'signatures');
create policy ostrel_signatures_modification on storage.objects as restrictive for update to authenticated
  using (bucket_id <> 'ostrel' or split_part(name, '/', 2) <> 'signatures')
  with check (bucket_id <> 'ostrel' or split_part(name, '/', 2) <> 'signatures');
create policy ostrel_signatures_suppression on storage.objects as restrictive for delete to authenticated
  using (bucket_id <> 'ostrel' or split_part(name, '/', 2) <> 'signatures'
         or public.fichier_signature_supprimable(name));

revoke execute on function public.demande_du_chemin(text), public.fichier_signature_supprimable(text),
  public.verifier_signature(), public.supprimer_signature()
  from public, anon, authenticated, service_role;
grant execute on function public.fichier_signature_supprimable(text) to authenticated, service_role;

alter publication supabase_realtime add table public.signatures;
