-- Development and test data, applied on request after the migrations (never by them).
-- Two firms: Pelvarin (the client firm, slug `pelvarin`) and Atelier Lune (an ordinary firm).
-- Sign-in, every password being "vestrio-dev-2026" (development only):
--   camille@pelvarin.test   admin of Pelvarin
--   lucas@pelvarin.test     member of Pelvarin with the modules planning, taches and chat only
--   ines@atelier-lune.test  admin of Atelier Lune, waiting to join Pelvarin

-- Passwords are stored as the hosted service stores them: bcrypt through pgcrypto, which lives in the
-- `extensions` schema there.
create schema if not exists extensions;
create extension if not exists pgcrypto with schema extensions;

insert into auth.users (instance_id, id, aud, role, email, encrypted_password, email_confirmed_at,
                        raw_app_meta_data, raw_user_meta_data)
values
  ('00000000-0000-0000-0000-000000000000', 'a1000000-0000-4000-8000-000000000001', 'authenticated',
   'authenticated', 'camille@pelvarin.test', extensions.crypt('vestrio-dev-2026', extensions.gen_salt('bf')), now(),
   '{"provider": "email", "providers": ["email"]}',
   '{"nom": "Camille Rivière", "cgu_acceptees_le": "2026-11-02T09:00:00Z", "cgu_version": "2026-10-19"}'),
  ('00000000-0000-0000-0000-000000000000', 'a1000000-0000-4000-8000-000000000002', 'authenticated',
   'authenticated', 'lucas@pelvarin.test', extensions.crypt('vestrio-dev-2026', extensions.gen_salt('bf')), now(),
   '{"provider": "email", "providers": ["email"]}',
   '{"nom": "Lucas Martin", "cgu_acceptees_le": "2026-11-03T10:00:00Z", "cgu_version": "2026-10-19"}'),
  ('00000000-0000-0000-0000-000000000000', 'a2000000-0000-4000-8000-000000000001', 'authenticated',
   'authenticated', 'ines@atelier-lune.test', extensions.crypt('vestrio-dev-2026', extensions.gen_salt('bf')), now(),
   '{"provider": "email", "providers": ["email"]}',
   '{"nom": "Inès Morel", "cgu_acceptees_le": "2026-11-04T11:00:00Z", "cgu_version": "2026-10-19"}');

insert into public.entreprises (id, nom, slug, description, raison_sociale, email, telephone, siret,
                                tva_numero, delai_paiement, theme, argent)
values
  ('e1000000-0000-4000-8000-000000000001', 'Pelvarin', 'pelvarin', 'Cosmétiques faits main',
   'Pelvarin SAS', 'contact@pelvarin.test', '01 23 45 67 89', '12345678200010', 'FR12123456789', 30,
   '{"mode": "clair", "fond": "#FAFAF9", "surface": "#FFFFFF", "texte": "#18181B", "accent": "#E2263B", "accent_texte": "#FFFFFF", "police": "inter"}',
   '{"montant": "brut", "en_attente": false, "exclues": []}'),
  ('e2000000-0000-4000-8000-000000000001', 'Atelier Lune', 'atelier-lune', 'Céramique et ateliers',
   'Atelier Lune SARL', 'bonjour@atelier-lune.test', '04 11 22 33 44', '98765432400027', null, 30,
   '{"mode": "sombre", "fond": "#09090B", "surface": "#131316", "texte": "#F4F4F5", "accent": "#8B5CF6", "accent_texte": "#FFFFFF", "police": "inter"}',
   '{"montant": "net", "en_attente": false, "exclues": []}');

-- Each of them joined with their own consent (a temporary password may be given to them).
insert into public.membres (entreprise_id, user_id, role, droits, consentie)
values
  ('e1000000-0000-4000-8000-000000000001', 'a1000000-0000-4000-8000-000000000001', 'admin', null, true),
  ('e1000000-0000-4000-8000-000000000001', 'a1000000-0000-4000-8000-000000000002', 'membre',
   '{planning,taches,chat}', true),
  ('e2000000-0000-4000-8000-000000000001', 'a2000000-0000-4000-8000-000000000001', 'admin', null, true);

insert into public.codes_entreprise (id, entreprise_id, code, role, utilisations, utilisations_max, cree_par)
values
  ('c1000000-0000-4000-8000-000000000001', 'e1000000-0000-4000-8000-000000000001', 'PV-EQUI-PE26', 'membre',
   1, null, 'a1000000-0000-4000-8000-000000000001'),
  ('c2000000-0000-4000-8000-000000000001', 'e2000000-0000-4000-8000-000000000001', 'AL-UNEA-TELR', 'membre',
   0, 1, 'a2000000-0000-4000-8000-000000000001');

insert into public.demandes_adhesion (id, user_id, entreprise_id, entreprise_nom, role_demande, code_id)
values ('d1000000-0000-4000-8000-000000000001', 'a2000000-0000-4000-8000-000000000001',
        'e1000000-0000-4000-8000-000000000001', 'Pelvarin', 'membre', 'c1000000-0000-4000-8000-000000000001');

insert into public.notifications (entreprise_id, user_id, type, titre, corps, lien)
values
  ('e1000000-0000-4000-8000-000000000001', 'a1000000-0000-4000-8000-000000000002', 'tache',
   'Camille t''a confié une tâche', 'Préparer les colis de la semaine', '{"page": "taches"}'),
  ('e2000000-0000-4000-8000-000000000001', 'a2000000-0000-4000-8000-000000000001', 'evenement',
   'Atelier découverte demain', 'Samedi 10 h, 6 inscrits', '{"page": "planning"}');

insert into public.journal (entreprise_id, action, cible)
values
  ('e1000000-0000-4000-8000-000000000001', 'a créé le client', 'Boutique Les Tilleuls'),
  ('e1000000-0000-4000-8000-000000000001', 'a terminé la tâche', 'Inventaire de novembre'),
  ('e2000000-0000-4000-8000-000000000001', 'a ajouté le rendez-vous', 'Atelier découverte');

insert into public.tableaux_de_bord (entreprise_id, user_id, blocs)
values ('e1000000-0000-4000-8000-000000000001', 'a1000000-0000-4000-8000-000000000001',
        '[{"id": "aujourdhui", "type": "aujourdhui", "taille": 6}, {"id": "afaire", "type": "afaire", "taille": 3}]');

insert into public.posts (id, entreprise_id, titre, statut, legende, reseaux, format, programme_le)
values
  ('b1000000-0000-4000-8000-000000000001', 'e1000000-0000-4000-8000-000000000001', 'Nouveau baume à la lavande',
   'a_valider', 'Doux pour l''hiver.', '{instagram,facebook}', 'carre', null),
  ('b2000000-0000-4000-8000-000000000001', 'e2000000-0000-4000-8000-000000000001', 'Atelier de Noël',
   'programme', 'Réservez votre place !', '{instagram}', 'story', '2026-12-18T17:00:00Z');

insert into public.demandes_posts (entreprise_id, idee, reseaux, format, demande_par)
values ('e1000000-0000-4000-8000-000000000001', 'Présenter le coffret de Noël', '{instagram}', 'carrousel',
        'a1000000-0000-4000-8000-000000000001');

insert into public.contacts (id, entreprise_id, type, nom, societe, email, telephone)
values
  ('f1000000-0000-4000-8000-000000000001', 'e1000000-0000-4000-8000-000000000001', 'client', 'Julie Bernard',
   null, 'julie.bernard@exemple.test', '06 12 34 56 78'),
  ('f1000000-0000-4000-8000-000000000002', 'e1000000-0000-4000-8000-000000000001', 'fournisseur', 'Huiles du Sud',
   'Huiles du Sud SARL', 'commandes@huiles-du-sud.test', null),
  ('f2000000-0000-4000-8000-000000000001', 'e2000000-0000-4000-8000-000000000001', 'client', 'Marc Petit',
   null, 'marc.petit@exemple.test', null);

insert into public.evenements (entreprise_id, titre, type, debut, fin, assigne, contact_id)
values
  ('e1000000-0000-4000-8000-000000000001', 'Rendez-vous Huiles du Sud', 'rdv', '2026-12-16T09:00:00Z',
   '2026-12-16T10:00:00Z', 'a1000000-0000-4000-8000-000000000001', 'f1000000-0000-4000-8000-000000000002'),
  ('e1000000-0000-4000-8000-000000000001', 'Tournage coffret', 'tournage', '2026-12-17T13:00:00Z',
   '2026-12-17T15:00:00Z', 'a1000000-0000-4000-8000-000000000002', null),
  ('e2000000-0000-4000-8000-000000000001', 'Atelier découverte', 'autre', '2026-12-19T09:00:00Z',
   '2026-12-19T12:00:00Z', null, null);

insert into public.taches (entreprise_id, titre, statut, priorite, echeance, assigne, ordre)
values
  ('e1000000-0000-4000-8000-000000000001', 'Préparer les colis de la semaine', 'a_faire', 'haute',
   '2026-12-16', 'a1000000-0000-4000-8000-000000000002', 1),
  ('e1000000-0000-4000-8000-000000000001', 'Commander les pots', 'en_cours', null, '2026-12-18', null, 2),
  ('e1000000-0000-4000-8000-000000000001', 'Inventaire de novembre', 'fait', null, '2026-11-30',
   'a1000000-0000-4000-8000-000000000001', 3),
  ('e2000000-0000-4000-8000-000000000001', 'Cuire la fournée', 'a_faire', null, '2026-12-17', null, 1);

insert into public.chat_salons (id, entreprise_id, nom, description, ordre)
values
  ('5a100000-0000-4000-8000-000000000001', 'e1000000-0000-4000-8000-000000000001', 'Général',
   'Le salon de toute l''équipe', 0),
  ('5a200000-0000-4000-8000-000000000001', 'e2000000-0000-4000-8000-000000000001', 'Général',
   'Le salon de toute l''équipe', 0);

insert into public.chat_messages (entreprise_id, salon_id, auteur, texte, created_at)
values
  ('e1000000-0000-4000-8000-000000000001', '5a100000-0000-4000-8000-000000000001',
   'a1000000-0000-4000-8000-000000000001', 'Bonjour à tous, les colis partent jeudi.', '2026-12-14T08:00:00Z'),
  ('e1000000-0000-4000-8000-000000000001', '5a100000-0000-4000-8000-000000000001',
   'a1000000-0000-4000-8000-000000000002', 'Bien reçu, je m''en occupe.', '2026-12-14T08:05:00Z'),
  ('e2000000-0000-4000-8000-000000000001', '5a200000-0000-4000-8000-000000000001',
   'a2000000-0000-4000-8000-000000000001', 'Four allumé à 9 h.', '2026-12-14T07:00:00Z');

insert into public.chat_lus (salon_id, user_id, entreprise_id, lu_le)
values ('5a100000-0000-4000-8000-000000000001', 'a1000000-0000-4000-8000-000000000002',
        'e1000000-0000-4000-8000-000000000001', '2026-12-14T08:05:00Z');

insert into public.pages (entreprise_id, titre, icone, contenu)
values
  ('e1000000-0000-4000-8000-000000000001', 'Procédure d''expédition', '📦',
   '[{"type": "texte", "texte": "Peser, étiqueter, déposer avant 16 h."}]'),
  ('e2000000-0000-4000-8000-000000000001', 'Recettes d''émaux', '🎨', '[]');

insert into public.documents (entreprise_id, nom, dossier, expire_le)
values
  ('e1000000-0000-4000-8000-000000000001', 'Assurance responsabilité civile', 'Assurances', '2027-01-10'),
  ('e2000000-0000-4000-8000-000000000001', 'Kbis', 'Société', null);

insert into public.produits (entreprise_id, nom, type, reference, categorie, prix_ht, tva, stock, seuil_alerte)
values
  ('e1000000-0000-4000-8000-000000000001', 'Baume lavande 50 ml', 'produit', 'BL-50', 'Soins', 12.5, 20, 14, 5),
  ('e1000000-0000-4000-8000-000000000001', 'Coffret de Noël', 'produit', 'CN-26', 'Coffrets', 29.17, 20, 3, 5),
  ('e2000000-0000-4000-8000-000000000001', 'Atelier découverte', 'prestation', null, 'Ateliers', 45, 20, null, null);

insert into public.ventes (id, entreprise_id, source, date, libelle, brut, tva, frais, net, details)
values
  ('caisse:PV-0001', 'e1000000-0000-4000-8000-000000000001', 'caisse', '2026-12-14T10:15:00Z',
   'Ticket 1', 15.00, 2.50, 0, 15.00, '{"produits": [{"qte": 1, "titre": "Baume lavande 50 ml"}]}'),
  ('shopify:1001', 'e1000000-0000-4000-8000-000000000001', 'shopify', '2026-12-14T18:40:00Z',
   'Commande #1001', 35.00, 5.83, 1.30, 33.70,
   '{"commande": "#1001", "client": "Julie Bernard", "produits": [{"qte": 1, "titre": "Coffret de Noël"}]}'),
  ('shopify:1002', 'e1000000-0000-4000-8000-000000000001', 'shopify', '2026-12-15T09:05:00Z',
   'Commande #1002', 50.00, 8.33, 1.75, 48.25,
   '{"commande": "#1002", "client": "Marc Petit", "paye": false, "produits": [{"qte": 2, "titre": "Baume lavande 50 ml"}]}'),
  ('caisse:AL-0001', 'e2000000-0000-4000-8000-000000000001', 'caisse', '2026-12-14T15:00:00Z',
   'Ticket 1', 54.00, 9.00, 0, 54.00, '{}');

insert into public.depenses (entreprise_id, date, libelle, categorie, montant_ttc, tva, fournisseur)
values
  ('e1000000-0000-4000-8000-000000000001', '2026-12-10', 'Huiles essentielles', 'Matières premières', 180, 30,
   'Huiles du Sud'),
  ('e2000000-0000-4000-8000-000000000001', '2026-12-08', 'Terre à grès', 'Matières premières', 96, 16, null);

insert into public.banque_mouvements (entreprise_id, date, libelle, contrepartie, montant, details)
values
  ('e1000000-0000-4000-8000-000000000001', '2026-12-11T00:00:00Z', 'Virement Shopify', 'Shopify', 412.30,
   '{"solde_compte": 5230.12}'),
  ('e2000000-0000-4000-8000-000000000001', '2026-12-09T00:00:00Z', 'Prélèvement loyer', 'SCI du Port', -650,
   '{"solde_compte": 2140.00}');

insert into public.connexions (entreprise_id, type, etat, compte, avec_cle)
values
  ('e1000000-0000-4000-8000-000000000001', 'qonto', 'connecte', 'Pelvarin SAS', true),
  ('e2000000-0000-4000-8000-000000000001', 'shopify', 'connecte', 'atelier-lune.myshopify.com', true);
