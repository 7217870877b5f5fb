-- The firm-scoped tables of the first pages: activity, dashboard, notifications, posts, planning,
-- tasks, chat, wiki, documents, contacts, products, sales, expenses, bank and connections.

-- Gives a firm-scoped table its row rules by module right: reading needs one of `lecture`
-- (null: any member), writing one of `ecriture`; a null `ecriture` leaves the table read-only for
-- members (the server writes it). Admins pass every module check. Later migrations call it too.
create function public.regles_par_module(t regclass, lecture text[], ecriture text[]) returns void
language plpgsql
set search_path = public
as $$
declare
  nom text := (select relname from pg_class where oid = t);
begin
  execute format('revoke all on %s from anon, authenticated', t);
  execute format('alter table %s enable row level security', t);
  execute format('alter table %s replica identity full', t);
  execute format(
    'create policy %I on %s for select to authenticated using (public.a_un_droit(entreprise_id, %L::text[]))',
    nom || '_lecture', t, lecture);
  execute format('grant select on %s to authenticated', t);
  execute format('grant all on %s to service_role', t);
  if ecriture is not null then
    execute format(
      'create policy %I on %s for insert to authenticated with check (public.a_un_droit(entreprise_id, %L::text[]))',
      nom || '_ajout', t, ecriture);
    execute format(
      'create policy %I on %s for update to authenticated using (public.a_un_droit(entreprise_id, %L::text[]))'
      ' with check (public.a_un_droit(entreprise_id, %L::text[]))',
      nom || '_modification', t, ecriture, ecriture);
    execute format(
      'create policy %I on %s for delete to authenticated using (public.a_un_droit(entreprise_id, %L::text[]))',
      nom || '_suppression', t, ecriture);
    execute format('grant insert, update, delete on %s to authenticated', t);
  end if;
end
$$;

revoke execute on function public.regles_par_module(regclass, text[], text[]) from public, anon, authenticated;

-- Own-row tables: the caller's rows of the firms they belong to, and nothing else.
create function public.regles_par_personne(t regclass, lecture text[]) returns void
language plpgsql
set search_path = public
as $$
declare
  nom text := (select relname from pg_class where oid = t);
  condition text := format('user_id = auth.uid() and public.a_un_droit(entreprise_id, %L::text[])', lecture);
begin
  execute format('revoke all on %s from anon, authenticated', t);
  execute format('alter table %s enable row level security', t);
  execute format('alter table %s replica identity full', t);
  execute format('create policy %I on %s for all to authenticated using (%s) with check (%s)',
    nom || '_personne', t, condition, condition);
  execute format('grant select, insert, update, delete on %s to authenticated', t);
  execute format('grant all on %s to service_role', t);
end
$$;

revoke execute on function public.regles_par_personne(regclass, text[]) from public, anon, authenticated;

create table public.notifications (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  user_id uuid not null references public.profils (id) on delete cascade,
  type text not null check (type in ('tache', 'mention', 'demande', 'facture', 'evenement', 'post')),
  titre text not null,
  corps text,
  lien jsonb,
  lue boolean not null default false,
  created_at timestamptz not null default now()
);
create index notifications_entreprise_user on public.notifications (entreprise_id, user_id, created_at desc);

-- Activity journal: rows are only added; the author and the time are the server's.
create table public.journal (
  id bigint generated always as identity primary key,
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  user_id uuid references public.profils (id) on delete set null,
  action text not null check (btrim(action) <> ''),
  cible text not null default '',
  created_at timestamptz not null default now()
);
create index journal_entreprise_id on public.journal (entreprise_id, created_at desc);

create function public.signer_journal() returns trigger
language plpgsql
set search_path = public
as $$
begin
  new.user_id := auth.uid();
  new.created_at := now();
  return new;
end
$$;

create trigger journal_signer before insert on public.journal
  for each row execute function public.signer_journal();

create table public.tableaux_de_bord (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  user_id uuid not null default auth.uid() references public.profils (id) on delete cascade,
  blocs jsonb not null default '[]'::jsonb,
  updated_at timestamptz not null default now(),
  unique (entreprise_id, user_id)
);
create trigger tableaux_de_bord_updated_at before insert or update on public.tableaux_de_bord
  for each row execute function public.rafraichir_updated_at();

create table public.posts (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  titre text not null default '',
  statut text not null default 'a_valider',
  legende text not null default '',
  reseaux text[] not null default '{}',
  format text,
  programme_le timestamptz,
  publie_le timestamptz,
  assigne uuid references public.profils (id) on delete set null,
  images text[] not null default '{}',
  cree_par uuid references auth.users (id) on delete set null,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now()
);
create index posts_entreprise_id on public.posts (entreprise_id);
create trigger posts_updated_at before update on public.posts
  for each row execute function public.rafraichir_updated_at();
create trigger posts_auteur before insert on public.posts
  for each row execute function public.noter_auteur('cree_par');

-- Post requests made from a phone; `demande_par` records who asked.
create table public.demandes_posts (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  idee text not null default '',
  reseaux text[] not null default '{}',
  format text,
  fichiers text[] not null default '{}',
  statut text not null default 'en_attente'
    check (statut in ('en_attente', 'en_cours', 'prete', 'erreur', 'annulee')),
  erreur text check (char_length(erreur) <= 500),
  post_id uuid references public.posts (id) on delete set null,
  demande_par uuid references auth.users (id) on delete set null,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now()
);
create index demandes_posts_entreprise_id on public.demandes_posts (entreprise_id, statut, created_at);
create trigger demandes_posts_updated_at before update on public.demandes_posts
  for each row execute function public.rafraichir_updated_at();
create trigger demandes_posts_auteur before insert on public.demandes_posts
  for each row execute function public.noter_auteur('demande_par');

create table public.contacts (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  type text not null default 'client',
  nom text not null default '',
  societe text,
  email text,
  telephone text,
  adresse text,
  note text,
  etiquettes text[] not null default '{}',
  source text,
  source_id text,
  infos_boutique jsonb,
  accepte_messages boolean,
  messages_maj_le timestamptz,
  created_at timestamptz not null default now()
);
create index contacts_entreprise_id on public.contacts (entreprise_id);

create table public.evenements (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  titre text not null default '',
  type text not null default 'autre',
  debut timestamptz not null,
  fin timestamptz,
  journee boolean not null default false,
  lieu text,
  note text,
  assigne uuid references public.profils (id) on delete set null,
  couleur text,
  repetition jsonb,
  post_id uuid references public.posts (id) on delete set null,
  contact_id uuid references public.contacts (id) on delete set null,
  prix numeric,
  statut text,
  source text,
  created_at timestamptz not null default now(),
  check (fin is null or fin >= debut)
);
create index evenements_entreprise_debut on public.evenements (entreprise_id, debut);

create table public.taches (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  titre text not null default '',
  note text,
  statut text not null default 'a_faire' check (statut in ('a_faire', 'en_cours', 'fait')),
  priorite text,
  echeance date,
  assigne uuid references public.profils (id) on delete set null,
  ordre double precision not null default 0,
  fait_le timestamptz,
  cree_par uuid references auth.users (id) on delete set null,
  created_at timestamptz not null default now()
);
create index taches_entreprise_id on public.taches (entreprise_id, statut);
create trigger taches_auteur before insert on public.taches
  for each row execute function public.noter_auteur('cree_par');

create table public.chat_salons (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  nom text not null check (btrim(nom) <> ''),
  description text,
  ordre double precision not null default 0,
  created_at timestamptz not null default now(),
  unique (id, entreprise_id)
);
create index chat_salons_entreprise_id on public.chat_salons (entreprise_id);

create table public.chat_messages (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  salon_id uuid not null references public.chat_salons (id) on delete cascade,
  auteur uuid references public.profils (id) on delete set null,
  texte text not null default '',
  reponse_a uuid references public.chat_messages (id) on delete set null,
  pieces jsonb not null default '[]'::jsonb,
  lien jsonb,
  modifie_le timestamptz,
  created_at timestamptz not null default now(),
  -- A message belongs to a room of its own firm.
  foreign key (salon_id, entreprise_id) references public.chat_salons (id, entreprise_id) on delete cascade
);
create index chat_messages_salon on public.chat_messages (entreprise_id, salon_id, created_at);
create trigger chat_messages_auteur before insert on public.chat_messages
  for each row execute function public.noter_auteur('auteur');

-- The caller's read mark per room: messages after `lu_le` are unread.
create table public.chat_lus (
  salon_id uuid not null references public.chat_salons (id) on delete cascade,
  user_id uuid not null default auth.uid() references public.profils (id) on delete cascade,
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  lu_le timestamptz not null default now(),
  primary key (salon_id, user_id),
  foreign key (salon_id, entreprise_id) references public.chat_salons (id, entreprise_id) on delete cascade
);
create index chat_lus_entreprise_user on public.chat_lus (entreprise_id, user_id);

create table public.pages (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  parent_id uuid references public.pages (id) on delete cascade,
  titre text not null default '',
  icone text,
  contenu jsonb not null default '[]'::jsonb,
  ordre double precision not null default 0,
  favori boolean not null default false,
  cree_par uuid references auth.users (id) on delete set null,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now()
);
create index pages_entreprise_id on public.pages (entreprise_id);
create trigger pages_updated_at before update on public.pages
  for each row execute function public.rafraichir_updated_at();
create trigger pages_auteur before insert on public.pages
  for each row execute function public.noter_auteur('cree_par');

create table public.documents (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  nom text not null default '',
  dossier text,
  chemin text,
  expire_le date,
  contact_id uuid references public.contacts (id) on delete set null,
  created_at timestamptz not null default now()
);
create index documents_entreprise_id on public.documents (entreprise_id);

-- `stock` is null when the product's stock is not tracked; the stock movements keep it.
create table public.produits (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  nom text not null default '',
  type text not null default 'produit' check (type in ('produit', 'prestation')),
  reference text,
  categorie text,
  description text,
  prix_ht numeric not null default 0,
  tva numeric,
  stock numeric,
  seuil_alerte numeric,
  unite text,
  duree_min integer check (duree_min > 0),
  actif boolean not null default true,
  couleur text,
  note text,
  created_at timestamptz not null default now()
);
create index produits_entreprise_id on public.produits (entreprise_id);

-- Sales from every channel; `id` is text so that imports can key rows as "source:reference".
-- `details.paye` false marks money validated but not paid out yet.
create table public.ventes (
  id text primary key default gen_random_uuid()::text,
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  source text not null,
  date timestamptz not null default now(),
  libelle text not null default '',
  brut numeric not null default 0,
  tva numeric not null default 0,
  frais numeric not null default 0,
  net numeric,
  devise text not null default 'EUR',
  details jsonb not null default '{}'::jsonb,
  created_at timestamptz not null default now()
);
create index ventes_entreprise_date on public.ventes (entreprise_id, date);

create table public.depenses (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  date date not null default current_date,
  libelle text not null default '',
  categorie text,
  montant_ttc numeric not null default 0,
  tva numeric not null default 0,
  fournisseur text,
  note text,
  justificatif text,
  created_at timestamptz not null default now()
);
create index depenses_entreprise_date on public.depenses (entreprise_id, date);

create table public.banque_mouvements (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  date timestamptz not null,
  libelle text not null default '',
  contrepartie text,
  categorie text,
  montant numeric not null default 0,
  compte text,
  details jsonb not null default '{}'::jsonb,
  created_at timestamptz not null default now()
);
create index banque_mouvements_entreprise_date on public.banque_mouvements (entreprise_id, date);

-- Integrations of a firm as members see them; their keys and tokens live in `connexions_secrets`,
-- which no client role can read.
create table public.connexions (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  type text not null,
  etat text not null default 'deconnecte',
  compte text,
  derniere_synchro timestamptz,
  erreur text,
  avec_cle boolean not null default false,
  created_at timestamptz not null default now(),
  unique (entreprise_id, type)
);

create table public.connexions_secrets (
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  type text not null,
  donnees jsonb not null default '{}'::jsonb,
  primary key (entreprise_id, type)
);
alter table public.connexions_secrets enable row level security;
revoke all on public.connexions_secrets from anon, authenticated;
grant all on public.connexions_secrets to service_role;

-- Module rights per table. Contacts, products and sales are also read by the pages that use them
-- beside their own module (invoices, appointments, the register); only their own module writes them.
do $$
begin
  perform public.regles_par_module('public.journal', null, null);
  perform public.regles_par_module('public.posts', '{posts}', '{posts}');
  perform public.regles_par_module('public.demandes_posts', '{posts}', '{posts}');
  perform public.regles_par_module('public.contacts', '{contacts,compta,rdv,caisse}', '{contacts}');
  perform public.regles_par_module('public.evenements', '{planning,rdv}', '{planning,rdv}');
  perform public.regles_par_module('public.taches', '{taches}', '{taches}');
  perform public.regles_par_module('public.chat_salons', '{chat}', '{chat}');
  perform public.regles_par_module('public.chat_messages', '{chat}', '{chat}');
  perform public.regles_par_module('public.pages', '{pages}', '{pages}');
  perform public.regles_par_module('public.documents', '{documents}', '{documents}');
  perform public.regles_par_module('public.produits', '{produits,caisse,compta,rdv}', '{produits}');
  perform public.regles_par_module('public.ventes', '{compta,caisse}', null);
  perform public.regles_par_module('public.depenses', '{compta}', '{compta}');
  perform public.regles_par_module('public.banque_mouvements', '{compta}', null);
  perform public.regles_par_module('public.connexions', null, null);
  perform public.regles_par_personne('public.tableaux_de_bord', null);
  perform public.regles_par_personne('public.chat_lus', '{chat}');
end
$$;

-- The journal takes new entries from every member of the firm and is never changed afterwards.
create policy journal_ajout on public.journal for insert to authenticated
  with check (public.est_membre(entreprise_id));
grant insert (entreprise_id, action, cible) on public.journal to authenticated;

-- Notifications are written by the server; their recipient only reads them and marks them read.
revoke all on public.notifications from anon, authenticated;
alter table public.notifications enable row level security;
alter table public.notifications replica identity full;
create policy notifications_lecture on public.notifications for select to authenticated
  using (user_id = auth.uid());
create policy notifications_modification on public.notifications for update to authenticated
  using (user_id = auth.uid()) with check (user_id = auth.uid());
grant select, update (lue) on public.notifications to authenticated;
grant all on public.notifications to service_role;

-- A chat message is changed or deleted by its author, or by an admin.
create policy chat_messages_auteur_modification on public.chat_messages as restrictive
  for update to authenticated using (auteur = auth.uid() or public.est_admin(entreprise_id));
create policy chat_messages_auteur_suppression on public.chat_messages as restrictive
  for delete to authenticated using (auteur = auth.uid() or public.est_admin(entreprise_id));

-- `stock` follows the stock movements, never a direct write.
revoke update on public.produits from authenticated;
grant update (nom, type, reference, categorie, description, prix_ht, tva, seuil_alerte, unite, duree_min,
  actif, couleur, note) on public.produits to authenticated;

create function public.produit_sans_stock() returns trigger
language plpgsql
set search_path = public
as $$
begin
  if current_user in ('authenticated', 'anon') then
    new.stock := null;
  end if;
  return new;
end
$$;

create trigger produits_sans_stock before insert on public.produits
  for each row execute function public.produit_sans_stock();
