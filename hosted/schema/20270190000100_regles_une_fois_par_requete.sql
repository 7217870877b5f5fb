-- Row rules evaluated once per statement. A rule that calls a membership helper with the row's firm
-- (`a_un_droit(entreprise_id, …)`) runs the helper, a security definer function the planner cannot
-- inline, once for every row read or written. The rules below compare the row's firm with the list
-- of the caller's firms instead, taken in a scalar sub-select that the planner computes once per
-- statement (an InitPlan); the caller's id is taken the same way. Every rule keeps its name, its
-- command, its roles and its meaning: only the way the membership is looked up changes.

-- The firms where the caller may use one of `modules` (admins and members without a list of
-- rights may use every module); a null list asks for membership only. `e = any (…)` is
-- `a_un_droit(e, modules)`, or `est_membre(e)` for a null list.
create function public.entreprises_permises(modules text[]) returns uuid[]
language plpgsql stable security definer
set search_path = public
as $$
begin
  return array(
    select m.entreprise_id from public.membres m
    where m.user_id = auth.uid()
      and (modules is null or m.role = 'admin' or m.droits is null or m.droits && modules));
end
$$;

-- The firms the caller administers: `e = any (…)` is `est_admin(e)`.
create function public.entreprises_administrees() returns uuid[]
language plpgsql stable security definer
set search_path = public
as $$
begin
  return array(select m.entreprise_id from public.membres m where m.user_id = auth.uid() and m.role = 'admin');
end
$$;

-- The firms whose expense notes the caller validates: `e = any (…)` is `est_valideur(e)`.
create function public.entreprises_valideur() returns uuid[]
language plpgsql stable security definer
set search_path = public
as $$
begin
  return array(
    select m.entreprise_id from public.membres m
    where m.user_id = auth.uid()
      and (m.role = 'admin'
           or ((m.droits is null or m.droits && '{frais}')
               and exists (select 1 from public.frais_reglages r
                           where r.entreprise_id = m.entreprise_id and auth.uid() = any (r.valideurs)))));
end
$$;

-- The people whose profile the caller sees: `p = any (…)` is `voit_profil(p)`.
create function public.profils_visibles() returns uuid[]
language plpgsql stable security definer
set search_path = public
as $$
begin
  return array(
    select auth.uid() where auth.uid() is not null
    union
    select autre.user_id from public.membres moi join public.membres autre using (entreprise_id)
    where moi.user_id = auth.uid()
    union
    select d.user_id from public.demandes_adhesion d join public.membres moi using (entreprise_id)
    where d.statut = 'en_attente' and moi.user_id = auth.uid() and moi.role = 'admin');
end
$$;

revoke execute on function public.entreprises_permises(text[]), public.entreprises_administrees(),
  public.entreprises_valideur(), public.profils_visibles() from public, anon, authenticated;
grant execute on function public.entreprises_permises(text[]), public.entreprises_administrees(),
  public.entreprises_valideur(), public.profils_visibles() to authenticated, service_role;

-- Every rule of the public schema that looks up a membership or the caller, table by table. The
-- sub-selects carry a cast so that `= any` reads them as one array, not as a set of rows.

alter policy affaires_ajout on public.affaires
  with check (entreprise_id = any ((select public.entreprises_permises('{affaires}'))::uuid[]));
alter policy affaires_lecture on public.affaires
  using (entreprise_id = any ((select public.entreprises_permises('{affaires}'))::uuid[]));
alter policy affaires_modification on public.affaires
  using (entreprise_id = any ((select public.entreprises_permises('{affaires}'))::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_permises('{affaires}'))::uuid[]));
alter policy affaires_suppression on public.affaires
  using (entreprise_id = any ((select public.entreprises_permises('{affaires}'))::uuid[]));
alter policy affaires_suppression_auteur on public.affaires
  using ((cree_par = (select auth.uid())) or entreprise_id = any ((select public.entreprises_administrees())::uuid[]));

alter policy affaires_historique_ajout on public.affaires_historique
  with check (entreprise_id = any ((select public.entreprises_permises('{affaires}'))::uuid[]) and (type = any (array['note', 'appel', 'mail', 'rdv'])));
alter policy affaires_historique_lecture on public.affaires_historique
  using (entreprise_id = any ((select public.entreprises_permises('{affaires}'))::uuid[]));
alter policy affaires_historique_suppression on public.affaires_historique
  using (entreprise_id = any ((select public.entreprises_permises('{affaires}'))::uuid[]) and (par = (select auth.uid())) and (type = any (array['note', 'appel', 'mail', 'rdv'])));

alter policy affaires_reglages_ajout on public.affaires_reglages
  with check (entreprise_id = any ((select public.entreprises_administrees())::uuid[]));
alter policy affaires_reglages_lecture on public.affaires_reglages
  using (entreprise_id = any ((select public.entreprises_permises('{affaires}'))::uuid[]));
alter policy affaires_reglages_modification on public.affaires_reglages
  using (entreprise_id = any ((select public.entreprises_administrees())::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_administrees())::uuid[]));

alter policy audience_lecture on public.audience
  using (entreprise_id = any ((select public.entreprises_permises('{stats}'))::uuid[]));

alter policy banque_mouvements_lecture on public.banque_mouvements
  using (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]));
alter policy banque_mouvements_rapprochement on public.banque_mouvements
  using (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]));

alter policy bons_commande_ajout on public.bons_commande
  with check (entreprise_id = any ((select public.entreprises_permises('{achats}'))::uuid[]));
alter policy bons_commande_lecture on public.bons_commande
  using (entreprise_id = any ((select public.entreprises_permises('{achats}'))::uuid[]));
alter policy bons_commande_modification on public.bons_commande
  using (entreprise_id = any ((select public.entreprises_permises('{achats}'))::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_permises('{achats}'))::uuid[]));
alter policy bons_commande_suppression on public.bons_commande
  using (entreprise_id = any ((select public.entreprises_permises('{achats}'))::uuid[]));

alter policy caisse_compteurs_lecture on public.caisse_compteurs
  using (entreprise_id = any ((select public.entreprises_permises('{caisse,compta}'))::uuid[]));

alter policy charges_fixes_ajout on public.charges_fixes
  with check (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]));
alter policy charges_fixes_lecture on public.charges_fixes
  using (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]));
alter policy charges_fixes_modification on public.charges_fixes
  using (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]));
alter policy charges_fixes_suppression on public.charges_fixes
  using (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]));

alter policy chat_lus_personne on public.chat_lus
  using ((user_id = (select auth.uid())) and entreprise_id = any ((select public.entreprises_permises('{chat}'))::uuid[]))
  with check ((user_id = (select auth.uid())) and entreprise_id = any ((select public.entreprises_permises('{chat}'))::uuid[]));

alter policy chat_messages_ajout on public.chat_messages
  with check (entreprise_id = any ((select public.entreprises_permises('{chat}'))::uuid[]));
alter policy chat_messages_auteur_modification on public.chat_messages
  using (auteur = (select auth.uid()))
  with check (auteur = (select auth.uid()));
alter policy chat_messages_auteur_suppression on public.chat_messages
  using ((auteur = (select auth.uid())) or entreprise_id = any ((select public.entreprises_administrees())::uuid[]));
alter policy chat_messages_lecture on public.chat_messages
  using (entreprise_id = any ((select public.entreprises_permises('{chat}'))::uuid[]));
alter policy chat_messages_modification on public.chat_messages
  using (entreprise_id = any ((select public.entreprises_permises('{chat}'))::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_permises('{chat}'))::uuid[]));
alter policy chat_messages_suppression on public.chat_messages
  using (entreprise_id = any ((select public.entreprises_permises('{chat}'))::uuid[]));

alter policy chat_salons_ajout on public.chat_salons
  with check (entreprise_id = any ((select public.entreprises_permises('{chat}'))::uuid[]));
alter policy chat_salons_lecture on public.chat_salons
  using (entreprise_id = any ((select public.entreprises_permises('{chat}'))::uuid[]));
alter policy chat_salons_modification on public.chat_salons
  using (entreprise_id = any ((select public.entreprises_permises('{chat}'))::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_permises('{chat}'))::uuid[]));
alter policy chat_salons_suppression on public.chat_salons
  using (entreprise_id = any ((select public.entreprises_permises('{chat}'))::uuid[]));

alter policy clotures_caisse_lecture on public.clotures_caisse
  using (entreprise_id = any ((select public.entreprises_permises('{caisse,compta}'))::uuid[]));

alter policy codes_lecture on public.codes_entreprise
  using (entreprise_id = any ((select public.entreprises_administrees())::uuid[]));
alter policy codes_modification on public.codes_entreprise
  using (entreprise_id = any ((select public.entreprises_administrees())::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_administrees())::uuid[]));
alter policy codes_suppression on public.codes_entreprise
  using (entreprise_id = any ((select public.entreprises_administrees())::uuid[]));

alter policy connexions_lecture on public.connexions
  using (entreprise_id = any ((select public.entreprises_permises(null))::uuid[]));

alter policy contact_notes_ajout on public.contact_notes
  with check (entreprise_id = any ((select public.entreprises_permises('{contacts}'))::uuid[]));
alter policy contact_notes_lecture on public.contact_notes
  using (entreprise_id = any ((select public.entreprises_permises('{contacts,compta,rdv,caisse}'))::uuid[]));
alter policy contact_notes_modification on public.contact_notes
  using (entreprise_id = any ((select public.entreprises_permises('{contacts}'))::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_permises('{contacts}'))::uuid[]));
alter policy contact_notes_suppression on public.contact_notes
  using (entreprise_id = any ((select public.entreprises_permises('{contacts}'))::uuid[]));

alter policy contacts_ajout on public.contacts
  with check (entreprise_id = any ((select public.entreprises_permises('{contacts}'))::uuid[]));
alter policy contacts_fournisseurs_ajout on public.contacts
  with check ((type = 'fournisseur') and entreprise_id = any ((select public.entreprises_permises('{achats}'))::uuid[]));
alter policy contacts_fournisseurs_lecture on public.contacts
  using ((type = 'fournisseur') and entreprise_id = any ((select public.entreprises_permises('{achats}'))::uuid[]));
alter policy contacts_lecture on public.contacts
  using (entreprise_id = any ((select public.entreprises_permises('{contacts,compta,rdv,caisse}'))::uuid[]));
alter policy contacts_modification on public.contacts
  using (entreprise_id = any ((select public.entreprises_permises('{contacts}'))::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_permises('{contacts}'))::uuid[]));
alter policy contacts_suppression on public.contacts
  using (entreprise_id = any ((select public.entreprises_permises('{contacts}'))::uuid[]));

alter policy demandes_adhesion_lecture on public.demandes_adhesion
  using ((user_id = (select auth.uid())) or entreprise_id = any ((select public.entreprises_administrees())::uuid[]));

alter policy demandes_posts_ajout on public.demandes_posts
  with check (entreprise_id = any ((select public.entreprises_permises('{posts}'))::uuid[]));
alter policy demandes_posts_lecture on public.demandes_posts
  using (entreprise_id = any ((select public.entreprises_permises('{posts}'))::uuid[]));
alter policy demandes_posts_modification on public.demandes_posts
  using (entreprise_id = any ((select public.entreprises_permises('{posts}'))::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_permises('{posts}'))::uuid[]));
alter policy demandes_posts_suppression on public.demandes_posts
  using (entreprise_id = any ((select public.entreprises_permises('{posts}'))::uuid[]));

alter policy depenses_ajout on public.depenses
  with check (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]));
alter policy depenses_lecture on public.depenses
  using (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]));
alter policy depenses_modification on public.depenses
  using (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]));
alter policy depenses_suppression on public.depenses
  using (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]));

alter policy documents_ajout on public.documents
  with check (entreprise_id = any ((select public.entreprises_permises('{documents}'))::uuid[]));
alter policy documents_lecture on public.documents
  using (entreprise_id = any ((select public.entreprises_permises('{documents}'))::uuid[]));
alter policy documents_modification on public.documents
  using (entreprise_id = any ((select public.entreprises_permises('{documents}'))::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_permises('{documents}'))::uuid[]));
alter policy documents_suppression on public.documents
  using (entreprise_id = any ((select public.entreprises_permises('{documents}'))::uuid[]));

alter policy entreprises_lecture on public.entreprises
  using (id = any ((select public.entreprises_permises(null))::uuid[]));
alter policy entreprises_modification on public.entreprises
  using (id = any ((select public.entreprises_administrees())::uuid[]))
  with check (id = any ((select public.entreprises_administrees())::uuid[]));

alter policy evenements_ajout on public.evenements
  with check (entreprise_id = any ((select public.entreprises_permises('{planning,rdv}'))::uuid[]));
alter policy evenements_lecture on public.evenements
  using (entreprise_id = any ((select public.entreprises_permises('{planning,rdv}'))::uuid[]));
alter policy evenements_modification on public.evenements
  using (entreprise_id = any ((select public.entreprises_permises('{planning,rdv}'))::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_permises('{planning,rdv}'))::uuid[]));
alter policy evenements_suppression on public.evenements
  using (entreprise_id = any ((select public.entreprises_permises('{planning,rdv}'))::uuid[]));

alter policy factures_ajout on public.factures
  with check (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]));
alter policy factures_lecture on public.factures
  using (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]));
alter policy factures_modification on public.factures
  using (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]));
alter policy factures_suppression on public.factures
  using (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]));

alter policy factures_modeles_ajout on public.factures_modeles
  with check (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]));
alter policy factures_modeles_lecture on public.factures_modeles
  using (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]));
alter policy factures_modeles_modification on public.factures_modeles
  using (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]));
alter policy factures_modeles_suppression on public.factures_modeles
  using (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]));

alter policy factures_recues_ajout on public.factures_recues
  with check (entreprise_id = any ((select public.entreprises_permises('{recues}'))::uuid[]));
alter policy factures_recues_lecture on public.factures_recues
  using (entreprise_id = any ((select public.entreprises_permises('{recues}'))::uuid[]));
alter policy factures_recues_modification on public.factures_recues
  using (entreprise_id = any ((select public.entreprises_permises('{recues}'))::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_permises('{recues}'))::uuid[]));
alter policy factures_recues_suppression on public.factures_recues
  using (entreprise_id = any ((select public.entreprises_permises('{recues}'))::uuid[]));

alter policy fidelite_envois_ajout on public.fidelite_envois
  with check (entreprise_id = any ((select public.entreprises_permises('{fidelite}'))::uuid[]) and (type = any (array['avis', 'retour'])));
alter policy fidelite_envois_lecture on public.fidelite_envois
  using (entreprise_id = any ((select public.entreprises_permises('{fidelite}'))::uuid[]));
alter policy fidelite_envois_modification on public.fidelite_envois
  using (entreprise_id = any ((select public.entreprises_permises('{fidelite}'))::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_permises('{fidelite}'))::uuid[]));

alter policy fidelite_reglages_ajout on public.fidelite_reglages
  with check (entreprise_id = any ((select public.entreprises_administrees())::uuid[]));
alter policy fidelite_reglages_lecture on public.fidelite_reglages
  using (entreprise_id = any ((select public.entreprises_permises('{fidelite}'))::uuid[]));
alter policy fidelite_reglages_modification on public.fidelite_reglages
  using (entreprise_id = any ((select public.entreprises_administrees())::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_administrees())::uuid[]));

alter policy fidelite_utilisations_ajout on public.fidelite_utilisations
  with check (entreprise_id = any ((select public.entreprises_permises('{fidelite}'))::uuid[]));
alter policy fidelite_utilisations_lecture on public.fidelite_utilisations
  using (entreprise_id = any ((select public.entreprises_permises('{fidelite}'))::uuid[]));
alter policy fidelite_utilisations_suppression on public.fidelite_utilisations
  using (entreprise_id = any ((select public.entreprises_administrees())::uuid[]));

alter policy finances_reglages_ajout on public.finances_reglages
  with check (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]));
alter policy finances_reglages_lecture on public.finances_reglages
  using (entreprise_id = any ((select public.entreprises_permises('{compta,frais,temps}'))::uuid[]));
alter policy finances_reglages_modification on public.finances_reglages
  using (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]));
alter policy finances_reglages_suppression on public.finances_reglages
  using (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]));

alter policy fournisseurs_conditions_ajout on public.fournisseurs_conditions
  with check (entreprise_id = any ((select public.entreprises_permises('{achats}'))::uuid[]));
alter policy fournisseurs_conditions_lecture on public.fournisseurs_conditions
  using (entreprise_id = any ((select public.entreprises_permises('{achats,contacts}'))::uuid[]));
alter policy fournisseurs_conditions_modification on public.fournisseurs_conditions
  using (entreprise_id = any ((select public.entreprises_permises('{achats}'))::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_permises('{achats}'))::uuid[]));
alter policy fournisseurs_conditions_suppression on public.fournisseurs_conditions
  using (entreprise_id = any ((select public.entreprises_permises('{achats}'))::uuid[]));

alter policy frais_reglages_ajout on public.frais_reglages
  with check (entreprise_id = any ((select public.entreprises_administrees())::uuid[]));
alter policy frais_reglages_lecture on public.frais_reglages
  using (entreprise_id = any ((select public.entreprises_permises('{frais}'))::uuid[]));
alter policy frais_reglages_modification on public.frais_reglages
  using (entreprise_id = any ((select public.entreprises_administrees())::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_administrees())::uuid[]));

alter policy invitations_lecture on public.invitations
  using (entreprise_id = any ((select public.entreprises_administrees())::uuid[]));
alter policy invitations_suppression on public.invitations
  using (entreprise_id = any ((select public.entreprises_administrees())::uuid[]));

alter policy journal_ajout on public.journal
  with check (entreprise_id = any ((select public.entreprises_permises(null))::uuid[]));
alter policy journal_lecture on public.journal
  using (entreprise_id = any ((select public.entreprises_permises(null))::uuid[]));

alter policy membres_lecture on public.membres
  using (entreprise_id = any ((select public.entreprises_permises(null))::uuid[]));
alter policy membres_modification on public.membres
  using (entreprise_id = any ((select public.entreprises_administrees())::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_administrees())::uuid[]));
alter policy membres_suppression on public.membres
  using (entreprise_id = any ((select public.entreprises_administrees())::uuid[]));

alter policy mouvements_stock_ajout on public.mouvements_stock
  with check (entreprise_id = any ((select public.entreprises_permises('{produits}'))::uuid[]));
alter policy mouvements_stock_lecture on public.mouvements_stock
  using (entreprise_id = any ((select public.entreprises_permises('{produits,caisse,compta,rdv}'))::uuid[]));
alter policy mouvements_stock_modification on public.mouvements_stock
  using (entreprise_id = any ((select public.entreprises_permises('{produits}'))::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_permises('{produits}'))::uuid[]));
alter policy mouvements_stock_suppression on public.mouvements_stock
  using (entreprise_id = any ((select public.entreprises_permises('{produits}'))::uuid[]));

alter policy notes_frais_ajout on public.notes_frais
  with check (entreprise_id = any ((select public.entreprises_permises('{frais}'))::uuid[]) and (user_id = (select auth.uid())) and (statut = any (array['brouillon', 'envoyee'])));
alter policy notes_frais_lecture on public.notes_frais
  using (entreprise_id = any ((select public.entreprises_permises('{frais}'))::uuid[]) and ((user_id = (select auth.uid())) or entreprise_id = any ((select public.entreprises_valideur())::uuid[])));
alter policy notes_frais_modification on public.notes_frais
  using (entreprise_id = any ((select public.entreprises_permises('{frais}'))::uuid[]) and (user_id = (select auth.uid())) and (statut = any (array['brouillon', 'envoyee', 'refusee'])))
  with check ((user_id = (select auth.uid())) and (statut = any (array['brouillon', 'envoyee', 'refusee'])));
alter policy notes_frais_suppression on public.notes_frais
  using (entreprise_id = any ((select public.entreprises_permises('{frais}'))::uuid[]) and (user_id = (select auth.uid())) and (statut = any (array['brouillon', 'refusee'])));

alter policy notifications_lecture on public.notifications
  using (user_id = (select auth.uid()));
alter policy notifications_modification on public.notifications
  using (user_id = (select auth.uid()))
  with check (user_id = (select auth.uid()));

alter policy pages_ajout on public.pages
  with check (entreprise_id = any ((select public.entreprises_permises('{pages}'))::uuid[]));
alter policy pages_lecture on public.pages
  using (entreprise_id = any ((select public.entreprises_permises('{pages}'))::uuid[]));
alter policy pages_modification on public.pages
  using (entreprise_id = any ((select public.entreprises_permises('{pages}'))::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_permises('{pages}'))::uuid[]));
alter policy pages_suppression on public.pages
  using (entreprise_id = any ((select public.entreprises_permises('{pages}'))::uuid[]));

alter policy posts_ajout on public.posts
  with check (entreprise_id = any ((select public.entreprises_permises('{posts}'))::uuid[]));
alter policy posts_lecture on public.posts
  using (entreprise_id = any ((select public.entreprises_permises('{posts}'))::uuid[]));
alter policy posts_modification on public.posts
  using (entreprise_id = any ((select public.entreprises_permises('{posts}'))::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_permises('{posts}'))::uuid[]));
alter policy posts_suppression on public.posts
  using (entreprise_id = any ((select public.entreprises_permises('{posts}'))::uuid[]));

alter policy produit_variantes_ajout on public.produit_variantes
  with check (entreprise_id = any ((select public.entreprises_permises('{produits}'))::uuid[]));
alter policy produit_variantes_lecture on public.produit_variantes
  using (entreprise_id = any ((select public.entreprises_permises('{produits,caisse,compta,rdv}'))::uuid[]));
alter policy produit_variantes_modification on public.produit_variantes
  using (entreprise_id = any ((select public.entreprises_permises('{produits}'))::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_permises('{produits}'))::uuid[]));
alter policy produit_variantes_suppression on public.produit_variantes
  using (entreprise_id = any ((select public.entreprises_permises('{produits}'))::uuid[]));

alter policy produits_achats_lecture on public.produits
  using (entreprise_id = any ((select public.entreprises_permises('{achats}'))::uuid[]));
alter policy produits_ajout on public.produits
  with check (entreprise_id = any ((select public.entreprises_permises('{produits}'))::uuid[]));
alter policy produits_lecture on public.produits
  using (entreprise_id = any ((select public.entreprises_permises('{produits,caisse,compta,rdv}'))::uuid[]));
alter policy produits_modification on public.produits
  using (entreprise_id = any ((select public.entreprises_permises('{produits}'))::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_permises('{produits}'))::uuid[]));
alter policy produits_suppression on public.produits
  using (entreprise_id = any ((select public.entreprises_permises('{produits}'))::uuid[]));

alter policy profils_lecture on public.profils
  using (id = any ((select public.profils_visibles())::uuid[]));
alter policy profils_modification on public.profils
  using (id = (select auth.uid()))
  with check (id = (select auth.uid()));

alter policy publications_lecture on public.publications
  using (entreprise_id = any ((select public.entreprises_permises('{stats}'))::uuid[]));

alter policy rappels_envois_ajout on public.rappels_envois
  with check (entreprise_id = any ((select public.entreprises_permises('{rdv}'))::uuid[]));
alter policy rappels_envois_lecture on public.rappels_envois
  using (entreprise_id = any ((select public.entreprises_permises('{rdv}'))::uuid[]));
alter policy rappels_envois_modification on public.rappels_envois
  using (entreprise_id = any ((select public.entreprises_permises('{rdv}'))::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_permises('{rdv}'))::uuid[]));
alter policy rappels_envois_suppression on public.rappels_envois
  using (entreprise_id = any ((select public.entreprises_permises('{rdv}'))::uuid[]));

alter policy rappels_reglages_ajout on public.rappels_reglages
  with check (entreprise_id = any ((select public.entreprises_administrees())::uuid[]));
alter policy rappels_reglages_lecture on public.rappels_reglages
  using (entreprise_id = any ((select public.entreprises_permises('{rdv}'))::uuid[]));
alter policy rappels_reglages_modification on public.rappels_reglages
  using (entreprise_id = any ((select public.entreprises_administrees())::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_administrees())::uuid[]));

alter policy rapports_ajout on public.rapports
  with check (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]));
alter policy rapports_lecture on public.rapports
  using (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]));
alter policy rapports_modification on public.rapports
  using (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]));
alter policy rapports_suppression on public.rapports
  using (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]));

alter policy recues_reglages_ajout on public.recues_reglages
  with check (entreprise_id = any ((select public.entreprises_administrees())::uuid[]));
alter policy recues_reglages_lecture on public.recues_reglages
  using (entreprise_id = any ((select public.entreprises_permises('{recues}'))::uuid[]));
alter policy recues_reglages_modification on public.recues_reglages
  using (entreprise_id = any ((select public.entreprises_administrees())::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_administrees())::uuid[]));
alter policy recues_reglages_suppression on public.recues_reglages
  using (entreprise_id = any ((select public.entreprises_administrees())::uuid[]));

alter policy relances_ajout on public.relances
  with check (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]));
alter policy relances_lecture on public.relances
  using (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]));
alter policy relances_modification on public.relances
  using (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]));
alter policy relances_suppression on public.relances
  using (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]));

alter policy reservation_reglages_ajout on public.reservation_reglages
  with check (entreprise_id = any ((select public.entreprises_administrees())::uuid[]));
alter policy reservation_reglages_lecture on public.reservation_reglages
  using (entreprise_id = any ((select public.entreprises_permises('{rdv}'))::uuid[]));
alter policy reservation_reglages_modification on public.reservation_reglages
  using (entreprise_id = any ((select public.entreprises_administrees())::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_administrees())::uuid[]));

alter policy sauvegardes_ajout on public.sauvegardes
  with check (entreprise_id = any ((select public.entreprises_administrees())::uuid[]));
alter policy sauvegardes_lecture on public.sauvegardes
  using (entreprise_id = any ((select public.entreprises_administrees())::uuid[]));

alter policy segments_ajout on public.segments
  with check (entreprise_id = any ((select public.entreprises_permises('{contacts}'))::uuid[]));
alter policy segments_lecture on public.segments
  using (entreprise_id = any ((select public.entreprises_permises('{contacts}'))::uuid[]));
alter policy segments_modification on public.segments
  using (entreprise_id = any ((select public.entreprises_permises('{contacts}'))::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_permises('{contacts}'))::uuid[]));
alter policy segments_suppression on public.segments
  using (entreprise_id = any ((select public.entreprises_permises('{contacts}'))::uuid[]));

alter policy signatures_lecture on public.signatures
  using (entreprise_id = any ((select public.entreprises_permises('{signatures}'))::uuid[]));
alter policy signatures_modification on public.signatures
  using (entreprise_id = any ((select public.entreprises_permises('{signatures}'))::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_permises('{signatures}'))::uuid[]));
alter policy signatures_suppression on public.signatures
  using (entreprise_id = any ((select public.entreprises_permises('{signatures}'))::uuid[]));

alter policy stats_ajout on public.stats
  with check (entreprise_id = any ((select public.entreprises_permises('{stats}'))::uuid[]));
alter policy stats_lecture on public.stats
  using (entreprise_id = any ((select public.entreprises_permises('{stats}'))::uuid[]));
alter policy stats_modification on public.stats
  using (entreprise_id = any ((select public.entreprises_permises('{stats}'))::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_permises('{stats}'))::uuid[]));
alter policy stats_suppression on public.stats
  using (entreprise_id = any ((select public.entreprises_permises('{stats}'))::uuid[]));

alter policy stats_app_lecture on public.stats_app
  using (entreprise_id = any ((select public.entreprises_permises('{stats}'))::uuid[]));

alter policy stats_posts_ajout on public.stats_posts
  with check (entreprise_id = any ((select public.entreprises_permises('{posts}'))::uuid[]));
alter policy stats_posts_lecture on public.stats_posts
  using (entreprise_id = any ((select public.entreprises_permises('{posts}'))::uuid[]));
alter policy stats_posts_modification on public.stats_posts
  using (entreprise_id = any ((select public.entreprises_permises('{posts}'))::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_permises('{posts}'))::uuid[]));
alter policy stats_posts_suppression on public.stats_posts
  using (entreprise_id = any ((select public.entreprises_permises('{posts}'))::uuid[]));

alter policy tableaux_ajout on public.tableaux
  with check (entreprise_id = any ((select public.entreprises_permises('{taches}'))::uuid[]));
alter policy tableaux_lecture on public.tableaux
  using (entreprise_id = any ((select public.entreprises_permises('{taches}'))::uuid[]));
alter policy tableaux_modification on public.tableaux
  using (entreprise_id = any ((select public.entreprises_permises('{taches}'))::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_permises('{taches}'))::uuid[]));
alter policy tableaux_suppression on public.tableaux
  using (entreprise_id = any ((select public.entreprises_permises('{taches}'))::uuid[]));

alter policy tableaux_de_bord_personne on public.tableaux_de_bord
  using ((user_id = (select auth.uid())) and entreprise_id = any ((select public.entreprises_permises(null))::uuid[]))
  with check ((user_id = (select auth.uid())) and entreprise_id = any ((select public.entreprises_permises(null))::uuid[]));

alter policy tache_commentaires_ajout on public.tache_commentaires
  with check (entreprise_id = any ((select public.entreprises_permises('{taches}'))::uuid[]));
alter policy tache_commentaires_lecture on public.tache_commentaires
  using (entreprise_id = any ((select public.entreprises_permises('{taches}'))::uuid[]));
alter policy tache_commentaires_suppression on public.tache_commentaires
  using ((auteur = (select auth.uid())) and entreprise_id = any ((select public.entreprises_permises('{taches}'))::uuid[]));

alter policy taches_ajout on public.taches
  with check (entreprise_id = any ((select public.entreprises_permises('{taches}'))::uuid[]));
alter policy taches_lecture on public.taches
  using (entreprise_id = any ((select public.entreprises_permises('{taches}'))::uuid[]));
alter policy taches_modification on public.taches
  using (entreprise_id = any ((select public.entreprises_permises('{taches}'))::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_permises('{taches}'))::uuid[]));
alter policy taches_suppression on public.taches
  using (entreprise_id = any ((select public.entreprises_permises('{taches}'))::uuid[]));

alter policy temps_absences_ajout on public.temps_absences
  with check (entreprise_id = any ((select public.entreprises_administrees())::uuid[]) or (entreprise_id = any ((select public.entreprises_permises('{temps}'))::uuid[]) and (user_id = (select auth.uid())) and (statut = 'en_attente')));
alter policy temps_absences_lecture on public.temps_absences
  using (entreprise_id = any ((select public.entreprises_permises('{temps}'))::uuid[]) and ((user_id = (select auth.uid())) or entreprise_id = any ((select public.entreprises_administrees())::uuid[])));
alter policy temps_absences_modification on public.temps_absences
  using (entreprise_id = any ((select public.entreprises_administrees())::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_administrees())::uuid[]));
alter policy temps_absences_suppression on public.temps_absences
  using (entreprise_id = any ((select public.entreprises_administrees())::uuid[]));

alter policy temps_creneaux_ajout on public.temps_creneaux
  with check (entreprise_id = any ((select public.entreprises_administrees())::uuid[]));
alter policy temps_creneaux_lecture on public.temps_creneaux
  using (entreprise_id = any ((select public.entreprises_permises('{temps}'))::uuid[]) and ((user_id = (select auth.uid())) or entreprise_id = any ((select public.entreprises_administrees())::uuid[])));
alter policy temps_creneaux_modification on public.temps_creneaux
  using (entreprise_id = any ((select public.entreprises_administrees())::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_administrees())::uuid[]));
alter policy temps_creneaux_suppression on public.temps_creneaux
  using (entreprise_id = any ((select public.entreprises_administrees())::uuid[]));

alter policy temps_pointages_lecture on public.temps_pointages
  using (entreprise_id = any ((select public.entreprises_permises('{temps}'))::uuid[]) and ((user_id = (select auth.uid())) or entreprise_id = any ((select public.entreprises_administrees())::uuid[])));

alter policy temps_primes_ajout on public.temps_primes
  with check (entreprise_id = any ((select public.entreprises_administrees())::uuid[]));
alter policy temps_primes_lecture on public.temps_primes
  using (entreprise_id = any ((select public.entreprises_permises('{temps}'))::uuid[]) and ((user_id = (select auth.uid())) or entreprise_id = any ((select public.entreprises_administrees())::uuid[])));
alter policy temps_primes_modification on public.temps_primes
  using (entreprise_id = any ((select public.entreprises_administrees())::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_administrees())::uuid[]));
alter policy temps_primes_suppression on public.temps_primes
  using (entreprise_id = any ((select public.entreprises_administrees())::uuid[]));

alter policy temps_reglages_ajout on public.temps_reglages
  with check (entreprise_id = any ((select public.entreprises_administrees())::uuid[]));
alter policy temps_reglages_lecture on public.temps_reglages
  using (entreprise_id = any ((select public.entreprises_permises('{temps}'))::uuid[]));
alter policy temps_reglages_modification on public.temps_reglages
  using (entreprise_id = any ((select public.entreprises_administrees())::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_administrees())::uuid[]));
alter policy temps_reglages_suppression on public.temps_reglages
  using (entreprise_id = any ((select public.entreprises_administrees())::uuid[]));

alter policy temps_salaries_ajout on public.temps_salaries
  with check (entreprise_id = any ((select public.entreprises_administrees())::uuid[]));
alter policy temps_salaries_lecture on public.temps_salaries
  using (entreprise_id = any ((select public.entreprises_permises('{temps}'))::uuid[]) and ((user_id = (select auth.uid())) or entreprise_id = any ((select public.entreprises_administrees())::uuid[])));
alter policy temps_salaries_modification on public.temps_salaries
  using (entreprise_id = any ((select public.entreprises_administrees())::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_administrees())::uuid[]));
alter policy temps_salaries_suppression on public.temps_salaries
  using (entreprise_id = any ((select public.entreprises_administrees())::uuid[]));

alter policy tri_mails_curseurs_ajout on public.tri_mails_curseurs
  with check (entreprise_id = any ((select public.entreprises_permises('{mails}'))::uuid[]));
alter policy tri_mails_curseurs_lecture on public.tri_mails_curseurs
  using (entreprise_id = any ((select public.entreprises_permises('{mails}'))::uuid[]));
alter policy tri_mails_curseurs_modification on public.tri_mails_curseurs
  using (entreprise_id = any ((select public.entreprises_permises('{mails}'))::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_permises('{mails}'))::uuid[]));
alter policy tri_mails_curseurs_suppression on public.tri_mails_curseurs
  using (entreprise_id = any ((select public.entreprises_permises('{mails}'))::uuid[]));

alter policy tri_mails_journal_ajout on public.tri_mails_journal
  with check (entreprise_id = any ((select public.entreprises_permises('{mails}'))::uuid[]));
alter policy tri_mails_journal_lecture on public.tri_mails_journal
  using (entreprise_id = any ((select public.entreprises_permises('{mails}'))::uuid[]));
alter policy tri_mails_journal_modification on public.tri_mails_journal
  using (entreprise_id = any ((select public.entreprises_permises('{mails}'))::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_permises('{mails}'))::uuid[]));
alter policy tri_mails_journal_suppression on public.tri_mails_journal
  using (entreprise_id = any ((select public.entreprises_permises('{mails}'))::uuid[]));

alter policy tri_mails_reglages_ajout on public.tri_mails_reglages
  with check (entreprise_id = any ((select public.entreprises_administrees())::uuid[]));
alter policy tri_mails_reglages_lecture on public.tri_mails_reglages
  using (entreprise_id = any ((select public.entreprises_permises('{mails}'))::uuid[]));
alter policy tri_mails_reglages_modification on public.tri_mails_reglages
  using (entreprise_id = any ((select public.entreprises_administrees())::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_administrees())::uuid[]));

alter policy ventes_lecture on public.ventes
  using (entreprise_id = any ((select public.entreprises_permises('{compta,caisse}'))::uuid[]));

alter policy versements_prevus_lecture on public.versements_prevus
  using (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]));

alter policy versements_recus_ajout on public.versements_recus
  with check (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]));
alter policy versements_recus_lecture on public.versements_recus
  using (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]));
alter policy versements_recus_modification on public.versements_recus
  using (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]))
  with check (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]));
alter policy versements_recus_suppression on public.versements_recus
  using (entreprise_id = any ((select public.entreprises_permises('{compta}'))::uuid[]));
