-- Backups: the history of the archives made (one row each, written by the page, never changed), the
-- list of tables a backup reads and the firm's stored files. Both lists are for the firm's admins
-- only: a backup is the whole firm.

create table public.sauvegardes (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  type text not null check (type in ('complete', 'auto', 'client')),
  contact_id uuid,
  contact_nom text not null default '',
  taille bigint not null default 0 check (taille >= 0),
  tables integer not null default 0 check (tables >= 0),
  lignes bigint not null default 0 check (lignes >= 0),
  fichiers integer not null default 0 check (fichiers >= 0),
  fichiers_manquants integer not null default 0 check (fichiers_manquants >= 0),
  ordinateur text not null default '',
  fait_par uuid references public.profils (id) on delete set null,
  created_at timestamptz not null default now(),
  constraint sauvegardes_id_entreprise unique (id, entreprise_id),
  constraint sauvegardes_contact_dans_l_entreprise foreign key (contact_id, entreprise_id)
    references public.contacts (id, entreprise_id) on delete set null (contact_id)
);
create index sauvegardes_entreprise_id on public.sauvegardes (entreprise_id, created_at desc);

revoke all on public.sauvegardes from anon, authenticated;
alter table public.sauvegardes enable row level security;
alter table public.sauvegardes replica identity full;
create policy sauvegardes_lecture on public.sauvegardes for select to authenticated
  using (public.est_admin(entreprise_id));
create policy sauvegardes_ajout on public.sauvegardes for insert to authenticated
  with check (public.est_admin(entreprise_id));
grant select, insert on public.sauvegardes to authenticated;
grant all on public.sauvegardes to service_role;

create trigger sauvegardes_origine before insert or update on public.sauvegardes
  for each row execute function public.garder_origine('fait_par');

alter publication supabase_realtime add table public.sauvegardes;

-- The firm tables a backup reads, in the order it writes them, each with whether its rows can be
-- picked by `contact_id`. Only tables the members' role may read are listed: the server's own
-- tables (integration secrets among them) never reach an archive.
create function public.sauvegarde_tables(e uuid) returns table (nom text, a_contact boolean)
language plpgsql stable
set search_path = public
as $$
begin
  if e is null or not public.est_admin(e) then
    raise exception 'La sauvegarde est réservée aux admins de l''entreprise.' using errcode = '42501';
  end if;
  return query
    select c.relname::text,
           exists (select 1 from pg_attribute a
                   where a.attrelid = c.oid and a.attname = 'contact_id' and not a.attisdropped)
    from pg_class c
    left join unnest(array[
      'contacts', 'contact_notes', 'factures', 'factures_modeles', 'relances', 'depenses', 'charges_fixes',
      'banque_mouvements', 'versements_prevus', 'versements_recus', 'finances_reglages', 'ventes', 'produits',
      'produit_variantes', 'mouvements_stock', 'evenements', 'reservation_reglages', 'taches',
      'tache_commentaires', 'posts', 'publications', 'stats_posts', 'stats', 'stats_app', 'audience',
      'generations_posts', 'demandes_posts', 'clotures_caisse', 'caisse_compteurs', 'fidelite_reglages',
      'fidelite_utilisations', 'fidelite_envois', 'bons_commande', 'fournisseurs_conditions', 'temps_salaries',
      'temps_pointages', 'temps_creneaux', 'temps_absences', 'temps_primes', 'temps_reglages', 'signatures',
      'documents', 'pages', 'tableaux', 'tableaux_de_bord', 'chat_salons', 'chat_messages', 'chat_lus',
      'membres', 'invitations', 'codes_entreprise', 'demandes_adhesion', 'journal', 'notifications',
      'rapports', 'segments', 'connexions', 'sauvegardes'
    ]) with ordinality as o (nom, rang) on o.nom = c.relname
    where c.relnamespace = 'public'::regnamespace and c.relkind in ('r', 'p')
      and c.relname <> 'entreprises'
      and exists (select 1 from pg_attribute a
                  where a.attrelid = c.oid and a.attname = 'entreprise_id' and not a.attisdropped)
      and has_table_privilege('authenticated', c.oid, 'select')
    order by o.rang nulls last, c.relname;
end
$$;

-- Every object of the firm in the bucket `ostrel`, with its size in bytes.
create function public.sauvegarde_fichiers(e uuid) returns table (nom text, taille bigint)
language plpgsql stable security definer
set search_path = public
as $$
begin
  if e is null or not public.est_admin(e) then
    raise exception 'La sauvegarde est réservée aux admins de l''entreprise.' using errcode = '42501';
  end if;
  return query
    select o.name, coalesce((o.metadata ->> 'size')::bigint, 0)
    from storage.objects o
    where o.bucket_id = 'ostrel' and starts_with(o.name, e::text || '/')
    order by o.name;
end
$$;

revoke execute on function public.sauvegarde_tables(uuid), public.sauvegarde_fichiers(uuid)
  from public, anon, authenticated, service_role;
grant execute on function public.sauvegarde_tables(uuid), public.sauvegarde_fichiers(uuid)
  to authenticated, service_role;
