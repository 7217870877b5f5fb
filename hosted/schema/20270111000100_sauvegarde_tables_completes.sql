-- The backup reads exactly the firm tables it lists, in that order: the deals, the received invoices,
-- the appointment reminders, the mail sorting and the expense notes join the list. A firm table left
-- out of it is left out on purpose (the schema tests name each one with its reason). Tables the
-- members' role may not read never reach an archive, even when listed.
create or replace function public.sauvegarde_tables(e uuid) returns table (nom text, a_contact boolean)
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
    join unnest(array[
      'contacts', 'contact_notes', 'affaires', 'affaires_historique', 'affaires_reglages', 'factures',
      'factures_modeles', 'relances', 'depenses', 'factures_recues', 'recues_reglages', 'charges_fixes',
      'banque_mouvements', 'versements_prevus', 'versements_recus', 'finances_reglages', 'ventes', 'produits',
      'produit_variantes', 'mouvements_stock', 'evenements', 'reservation_reglages', 'rappels_envois',
      'rappels_reglages', 'taches', 'tache_commentaires', 'posts', 'publications', 'stats_posts', 'stats',
      'stats_app', 'audience', 'generations_posts', 'demandes_posts', 'clotures_caisse', 'caisse_compteurs',
      'fidelite_reglages', 'fidelite_utilisations', 'fidelite_envois', 'bons_commande', 'fournisseurs_conditions',
      'temps_salaries', 'temps_pointages', 'temps_creneaux', 'temps_absences', 'temps_primes', 'temps_reglages',
      'notes_frais', 'frais_reglages', 'signatures', 'documents', 'pages', 'tableaux', 'tableaux_de_bord',
      'chat_salons', 'chat_messages', 'chat_lus', 'membres', 'invitations', 'codes_entreprise',
      'demandes_adhesion', 'journal', 'notifications', 'rapports', 'segments', 'connexions',
      'tri_mails_reglages', 'tri_mails_curseurs', 'tri_mails_journal', 'sauvegardes'
    ]) with ordinality as o (nom, rang) on o.nom = c.relname
    where c.relnamespace = 'public'::regnamespace and c.relkind in ('r', 'p')
      and exists (select 1 from pg_attribute a
                  where a.attrelid = c.oid and a.attname = 'entreprise_id' and not a.attisdropped)
      and has_table_privilege('authenticated', c.oid, 'select')
    order by o.rang;
end
$$;
