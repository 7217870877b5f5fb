-- Indexes for what the pages filter, sort and search on, so that a list page, a customer's sheet or
-- a search reads what it shows instead of scanning every row of the firm. Searched texts get
-- trigram indexes (any part of a word, case ignored), which serve `ilike '%…%'`.
create extension if not exists pg_trgm with schema extensions;

-- Sales of one customer, and every sale that has a customer.
create index if not exists ventes_client on public.ventes (entreprise_id, (details ->> 'client_id'), date desc);
-- Documents of one customer.
create index if not exists factures_contact on public.factures (entreprise_id, contact_id, date_emission desc);
-- Lists sorted by name or by their order, read a page at a time.
create index if not exists contacts_entreprise_nom on public.contacts (entreprise_id, nom);
create index if not exists produits_entreprise_nom on public.produits (entreprise_id, nom);
create index if not exists taches_entreprise_ordre on public.taches (entreprise_id, ordre);

-- The texts the searches look into.
create index if not exists contacts_recherche on public.contacts
  using gin (nom extensions.gin_trgm_ops, societe extensions.gin_trgm_ops, email extensions.gin_trgm_ops, telephone extensions.gin_trgm_ops);
create index if not exists factures_recherche on public.factures
  using gin (numero extensions.gin_trgm_ops, client_nom extensions.gin_trgm_ops, objet extensions.gin_trgm_ops);
create index if not exists ventes_recherche on public.ventes
  using gin (libelle extensions.gin_trgm_ops, (details ->> 'client') extensions.gin_trgm_ops, (details ->> 'commande') extensions.gin_trgm_ops);
create index if not exists produits_recherche on public.produits
  using gin (nom extensions.gin_trgm_ops, reference extensions.gin_trgm_ops);
create index if not exists evenements_recherche on public.evenements using gin (titre extensions.gin_trgm_ops);
create index if not exists taches_recherche on public.taches using gin (titre extensions.gin_trgm_ops);
create index if not exists documents_recherche on public.documents using gin (nom extensions.gin_trgm_ops);
create index if not exists pages_recherche on public.pages using gin (titre extensions.gin_trgm_ops);
create index if not exists posts_recherche on public.posts using gin (titre extensions.gin_trgm_ops);
create index if not exists chat_messages_recherche on public.chat_messages using gin (texte extensions.gin_trgm_ops);
