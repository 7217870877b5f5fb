-- Change feeds: the tables whose changes the pages follow live. Row rules apply to each subscriber.
alter publication supabase_realtime add table
  public.entreprises, public.membres, public.demandes_adhesion, public.codes_entreprise,
  public.notifications, public.journal, public.tableaux_de_bord, public.demandes_posts, public.posts,
  public.evenements, public.taches, public.chat_salons, public.chat_messages, public.chat_lus,
  public.pages, public.documents, public.contacts, public.ventes, public.produits, public.depenses,
  public.banque_mouvements, public.connexions;

alter table public.entreprises replica identity full;
alter table public.membres replica identity full;
alter table public.demandes_adhesion replica identity full;
alter table public.codes_entreprise replica identity full;
