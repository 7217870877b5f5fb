// The rows of the hosted service's tables as the pages read them (the columns they use).

export interface Contact {
  id: string;
  entreprise_id?: string;
  type?: string | null;
  nom: string;
  societe?: string | null;
  email?: string | null;
  telephone?: string | null;
  adresse?: string | null;
  note?: string | null;
  etiquettes?: string[] | null;
  source?: string | null;
  source_id?: string | null;
  infos_boutique?: InfosBoutique | null;
  accepte_messages?: boolean | null;
  messages_maj_le?: string | null;
  jeton_messages?: string | null;
  siren?: string | null;
  created_at: string;
}

/** A contact as the customers list reads it (`contacts_liste`), with its purchases counted by the database. */
export interface ContactListe extends Contact {
  achats_n: number | string;
  achats_total: number | string;
  dernier_achat: string | null;
  client_depuis: string;
}

export interface InfosBoutique {
  client_depuis?: string | null;
  commandes?: number | null;
  depense?: number | null;
  newsletter?: boolean | null;
}

export interface Article {
  id: string;
  type: "produit" | "prestation";
  nom: string;
  reference?: string | null;
  stock?: number | string | null;
  seuil_alerte?: number | string | null;
  disponible?: boolean | null;
  actif?: boolean;
}

export interface Produit extends Article {
  entreprise_id?: string;
  categorie?: string | null;
  prix_ht?: number | string | null;
  tva?: number | string | null;
  cout_ht?: number | string | null;
  unite?: string | null;
  duree_min?: number | null;
  note?: string | null;
  fournisseur_id?: string | null;
  ref_fournisseur?: string | null;
  source_id?: string | null;
  image_url?: string | null;
  photo?: string | null;
  lien?: string | null;
  couleur?: string | null;
  description?: string | null;
  created_at?: string;
}

/** An article as the catalogue list reads it (`produits_liste`), with its variants and 30 days' sales counted by the database. */
export interface ProduitListe extends Produit {
  variantes_n: number | string;
  /** Null when nothing sold over the last 30 days. */
  vendus_30j: number | string | null;
  ca_30j: number | string | null;
}

export interface Variante {
  id: string;
  entreprise_id?: string;
  produit_id: string;
  nom: string;
  sku: string;
  code_barres: string;
  prix: number | string | null;
  stock: number | string | null;
  ordre: number;
}

export interface Mouvement {
  id: string;
  produit_id: string;
  quantite: number | string;
  motif: string | null;
  date: string;
  cree_par: string | null;
  cle: string | null;
}

/** A firm's link to an outside service; written by the hosted `connexions` function only. */
export interface Connexion {
  id: string;
  type: string;
  /** `connecte`, `erreur`, `deconnecte`… */
  etat: string;
  /** The account shown; for a shop, "<name> · <shop link>". */
  compte: string | null;
  derniere_synchro: string | null;
  erreur: string | null;
  avec_cle: boolean;
}

export interface Vente {
  id: string;
  source: string;
  date: string;
  libelle?: string | null;
  brut?: unknown;
  tva?: unknown;
  frais?: unknown;
  net?: unknown;
  devise?: string | null;
  details?: {
    commande?: string | null;
    client?: string | null;
    produits?: ProduitVente[] | null;
    remise?: unknown;
    rembourse?: unknown;
    paye?: unknown;
    [cle: string]: unknown;
  } | null;
}

export interface ProduitVente {
  titre?: string;
  variante?: string | null;
  qte?: unknown;
  prix?: unknown;
}

export interface NotificationLigne {
  id: string;
  type: string;
  titre: string;
  corps: string | null;
  lien: { page?: string; param?: string | null; ouvrir?: { quoi: string; id: unknown } } | null;
  lue: boolean;
  created_at: string;
}

export interface DemandeAdhesion {
  id: string;
  user_id: string;
  entreprise_id: string;
  statut: string;
  created_at: string;
  profils: { nom: string; email: string; couleur: string } | null;
  [champ: string]: unknown;
}

export interface RepetitionTache {
  freq: "jour" | "semaine" | "mois";
  intervalle?: number | null;
  jusqua?: string | null;
  passee?: boolean | null;
}

export interface PointChecklist {
  texte: string;
  fait: boolean;
}

export interface Tache {
  id: string;
  entreprise_id?: string;
  titre: string;
  note?: string | null;
  statut: "a_faire" | "en_cours" | "fait";
  priorite?: string | null;
  echeance?: string | null;
  assigne?: string | null;
  assignes?: string[] | null;
  tableau_id?: string | null;
  colonne?: string | null;
  ordre: number;
  etiquettes?: string[] | null;
  checklist?: PointChecklist[] | null;
  repetition?: RepetitionTache | null;
  bloquee_par?: string | null;
  temps_estime_min?: number | null;
  temps_passe_min?: number | null;
  fait_le?: string | null;
  cree_par?: string | null;
  created_at?: string;
}

export interface ColonneTableau {
  id: string;
  nom: string;
  fait: boolean;
}

export interface TableauTaches {
  id: string;
  entreprise_id?: string;
  nom: string;
  icone?: string | null;
  colonnes: ColonneTableau[];
  ordre: number;
}

export interface CommentaireTache {
  id: string;
  entreprise_id?: string;
  tache_id: string;
  auteur: string | null;
  texte: string;
  created_at: string;
}

export interface Evenement {
  id: string;
  entreprise_id?: string;
  titre: string;
  type: string;
  debut: string;
  fin?: string | null;
  journee?: boolean | null;
  lieu?: string | null;
  note?: string | null;
  assigne?: string | null;
  couleur?: string | null;
  repetition?: { freq?: string | null; jusqua?: string | null } | null;
  post_id?: string | null;
  source?: string | null;
  contact_id?: string | null;
}

/** An appointment: an event of type "rdv" with its customer, service, status and reminder. */
export interface RendezVous {
  id: string;
  entreprise_id?: string;
  titre: string;
  type?: string;
  debut: string;
  fin?: string | null;
  journee?: boolean;
  lieu?: string | null;
  note?: string | null;
  assigne?: string | null;
  contact_id?: string | null;
  produit_id?: string | null;
  statut?: string | null;
  prix?: number | string | null;
  source?: string | null;
  rappel_envoye?: string | null;
  rappel_jeton?: string | null;
  rappel_reponse?: string | null;
  repetition?: { freq?: string | null } | null;
  created_at?: string;
}

/** A social post (`posts`). */
export interface Post {
  id: string;
  entreprise_id?: string;
  titre: string;
  statut: string;
  legende: string;
  reseaux: string[];
  format: string | null;
  programme_le: string | null;
  publie_le: string | null;
  assigne: string | null;
  images: string[];
  cree_par: string | null;
  created_at: string;
  updated_at: string;
}

/** A post's results typed in by hand (`stats_posts`, one row per post). */
export interface StatsPost {
  post_id: string;
  entreprise_id?: string;
  vues: number | null;
  likes: number | null;
  commentaires: number | null;
  partages: number | null;
  enregistrements: number | null;
  nouveaux_abonnes: number | null;
  maj_le: string;
}

/** A post asked for from a phone (`demandes_posts`). */
export interface DemandePost {
  id: string;
  entreprise_id: string;
  idee: string;
  reseaux: string[];
  format: string | null;
  fichiers: string[];
  statut: "en_attente" | "en_cours" | "prete" | "erreur" | "annulee";
  erreur: string | null;
  post_id: string | null;
  pris_par?: string | null;
  created_at: string;
  updated_at: string;
}

export interface ChatSalon {
  id: string;
  entreprise_id: string;
  nom: string;
  description: string | null;
  ordre: number | null;
}

export interface PieceChat {
  nom: string;
  chemin: string;
  type: string;
  taille: number;
}

export interface LienChat {
  page: string;
  param?: string;
  titre: string;
  id: string;
}

export interface ChatMessage {
  id: string;
  entreprise_id: string;
  salon_id: string;
  auteur: string | null;
  texte: string;
  reponse_a: string | null;
  pieces: PieceChat[];
  lien: LienChat | null;
  modifie_le: string | null;
  created_at: string;
}

export interface ChatLu {
  salon_id: string;
  user_id: string;
  entreprise_id: string;
  lu_le: string;
}

export interface Invitation {
  id: string;
  entreprise_id: string;
  email: string;
  role: "admin" | "membre";
  created_at: string;
}

export interface CodeEntreprise {
  id: string;
  entreprise_id: string;
  code: string;
  role: "admin" | "membre";
  actif: boolean;
  utilisations: number;
  utilisations_max: number | null;
  expire_le: string | null;
  created_at: string;
}

/** A network's reading of one day; a note starting with "auto" marks an imported one. */
export interface Releve {
  id: string;
  entreprise_id?: string;
  reseau: string;
  date: string;
  abonnes: number | null;
  portee: number | null;
  vues: number | null;
  likes: number | null;
  commentaires: number | null;
  partages: number | null;
  enregistrements: number | null;
  note?: string | null;
}

/** A network publication with its figures, imported by the service. */
export interface Publication {
  id: string;
  reseau: string;
  date: string;
  type?: string | null;
  legende?: string | null;
  lien?: string | null;
  image?: string | null;
  vues?: number | null;
  portee?: number | null;
  likes?: number | null;
  commentaires?: number | null;
  partages?: number | null;
  enregistrements?: number | null;
  interactions?: number | null;
}

/** The audience breakdown of a network: each part a map from a key to a number. */
export interface AudienceReseau {
  reseau: string;
  donnees: {
    genre?: Record<string, number>;
    age?: Record<string, number>;
    villes?: Record<string, number>;
    pays?: Record<string, number>;
  } | null;
}

/** A stored day of the maker's app figures. */
export interface StatsAppli {
  jour: string;
  donnees: { par_jour?: { jour: string; actifs?: number; inscrits?: number; notes?: number; posts?: number }[] } | null;
}

export type IdEtape = "nouveau" | "rdv" | "devis" | "nego" | "gagne" | "perdu";

export interface Affaire {
  id: string;
  entreprise_id: string;
  titre: string;
  contact_id: string | null;
  montant: number | string;
  probabilite: number;
  etape: IdEtape;
  responsable: string | null;
  source: string;
  prochaine_action: string;
  prochaine_date: string | null;
  signature_prevue: string | null;
  ordre: number;
  cree_par: string | null;
  devis_demande_le: string | null;
  devis_id: string | null;
  gagne_le: string | null;
  perdu_le: string | null;
  motif_perte: string;
  note: string;
  created_at: string;
}

export type TypeHistorique = "note" | "appel" | "mail" | "rdv" | "creation" | "etape" | "devis";

export interface LigneHistorique {
  id: string;
  affaire_id: string;
  type: TypeHistorique;
  texte: string;
  par: string | null;
  de_etape: string | null;
  vers_etape: string | null;
  created_at: string;
}

export interface NoteFrais {
  id: string;
  entreprise_id: string;
  user_id: string;
  type: "depense" | "km";
  date: string;
  categorie: string;
  motif: string;
  marchand: string;
  montant_ttc: number;
  tva: number;
  justificatif: string | null;
  contact_id: string | null;
  affaire: string;
  depart: string;
  arrivee: string;
  km: number | null;
  aller_retour: boolean;
  cv: number | null;
  electrique: boolean;
  vehicule: string;
  statut: "brouillon" | "envoyee" | "validee" | "refusee" | "remboursee";
  envoyee_le: string | null;
  refus_motif: string;
  traitee_par: string | null;
  traitee_le: string | null;
  rembourse_le: string | null;
  rembourse_moyen: string | null;
  bareme: string;
  depense_id: string | null;
  created_at?: string;
}

export interface PageWiki {
  id: string;
  entreprise_id: string;
  parent_id: string | null;
  titre: string;
  icone: string | null;
  contenu: unknown;
  ordre: number | null;
  favori: boolean;
  source: string;
  cree_par: string | null;
  maj_par: string | null;
  created_at: string;
  updated_at: string;
}

export interface DocumentFirme {
  id: string;
  entreprise_id: string;
  nom: string;
  dossier: string | null;
  chemin: string | null;
  type: string;
  taille: number | string;
  expire_le: string | null;
  note: string;
  contact_id: string | null;
  ajoute_par: string | null;
  created_at: string;
}

export interface ReservationReglages {
  entreprise_id: string;
  actif: boolean;
  confirmation: "manuelle" | "auto";
  delai_min_heures: number;
  jours_max: number;
  message: string;
  updated_at?: string;
}

export type StatutSignature = "brouillon" | "envoye" | "vu" | "signe" | "refuse" | "annule";

export interface EvenementSignature {
  quand?: string | null;
  quoi?: string | null;
  ip?: string | null;
  motif?: string | null;
}

export interface DemandeSignature {
  id: string;
  entreprise_id: string;
  facture_id?: string | null;
  titre: string;
  type_document: string;
  document?: ({ total_ttc?: unknown } & Record<string, unknown>) | null;
  signataire_nom?: string | null;
  signataire_email?: string | null;
  statut: StatutSignature | string;
  expire_le?: string | null;
  fichier?: string | null;
  empreinte?: string | null;
  taille?: number | string | null;
  empreinte_verifiee?: boolean | null;
  nom_signe?: string | null;
  signature_image?: string | null;
  envoye_le?: string | null;
  vu_le?: string | null;
  signe_le?: string | null;
  refuse_le?: string | null;
  motif_refus?: string | null;
  ip?: string | null;
  user_agent?: string | null;
  journal?: EvenementSignature[] | null;
  jeton?: string | null;
  cree_par?: string | null;
  created_at: string;
}

export interface LigneLue {
  designation: string;
  quantite: number;
  montant_ht: number;
  /** The line's VAT rate in percent, null when the file gives none. */
  tva: number | null;
}

export type StatutRecue = "a_verifier" | "validee" | "payee" | "refusee" | "litige";

export interface EtapeHistorique {
  le: string;
  statut: StatutRecue;
  par?: string | null;
  motif?: string | null;
}

export interface FactureRecue {
  id: string;
  entreprise_id: string;
  type_document: "facture" | "avoir" | "acompte";
  fournisseur_nom: string;
  fournisseur_siren: string;
  fournisseur_siret: string;
  fournisseur_tva: string;
  fournisseur_id: string | null;
  numero: string;
  date_facture: string | null;
  echeance: string | null;
  devise: string;
  montant_ht: number | string;
  tva: number | string;
  montant_ttc: number | string;
  iban: string;
  bic: string;
  categorie: string;
  libelle: string;
  note: string;
  format: string;
  profil: string;
  lu_auto: boolean;
  source: "depot" | "mail";
  fichier: string | null;
  fichier_nom: string;
  empreinte: string | null;
  donnees: { lignes?: LigneLue[]; xml_nom?: string; a_completer?: boolean } | null;
  statut: StatutRecue;
  motif: string;
  payee_le: string | null;
  depense_id: string | null;
  historique: EtapeHistorique[] | null;
  cree_par: string | null;
  created_at: string;
}

export interface DevisAffaire {
  id: string;
  numero: string | null;
  statut: string;
  total_ht: number | string | null;
  total_ttc: number | string | null;
  contact_id: string | null;
  client_nom: string | null;
  objet: string | null;
  date_emission: string | null;
  created_at: string;
}

export interface LigneBon {
  produit_id: string | null;
  designation: string;
  reference: string;
  quantite: number | string;
  recu: number | string;
  prix_ht: number | string;
  tva: number | string;
}

export type StatutBon = "brouillon" | "envoye" | "partiel" | "recu" | "annule";

export interface Reception {
  le: string;
  par: string | null;
  lignes: { i: number; q: number }[];
  clore: boolean;
  note: string;
}

export interface BonCommande {
  id: string;
  entreprise_id?: string;
  numero: string;
  statut: StatutBon;
  fournisseur_id: string | null;
  fournisseur_nom: string;
  fournisseur_email: string;
  date: string;
  attendu_le: string | null;
  lignes: LigneBon[];
  frais_port: number | string;
  note: string;
  total_ht: number;
  total_tva: number;
  total_ttc: number;
  envoye_le: string | null;
  recu_le: string | null;
  ecart: string | null;
  receptions: Reception[] | null;
  depense_id: string | null;
  created_at?: string;
}

export interface DocumentContact {
  id: string;
  nom: string;
  dossier?: string | null;
  created_at: string;
}

export interface NoteContact {
  id: string;
  auteur?: string | null;
  texte: string;
  created_at: string;
}

export interface FiltreSegment {
  type?: string | null;
  etiquettes?: string[] | null;
  achats?: string | null;
}

export interface Segment {
  id: string;
  entreprise_id?: string;
  nom: string;
  filtre: FiltreSegment | null;
  ordre: number;
}

export type ModeFidelite = "passages" | "points";

export interface ReglagesFidelite {
  entreprise_id?: string;
  mode: ModeFidelite;
  passages_requis: number;
  recompense_passages: string;
  points_par_euro: number;
  points_requis: number;
  recompense_points: string;
  compter_depuis: string | null;
  lien_avis: string;
  avis_objet: string;
  avis_texte: string;
  avis_auto: boolean;
  avis_auto_depuis: string | null;
  avis_delai_heures: number;
  retour_jours: number;
  retour_objet: string;
  retour_texte: string;
  clients_existants: boolean;
  updated_at?: string;
}

export interface Utilisation {
  id: string;
  contact_id: string;
  points: number;
  recompense: string;
  note: string;
  par: string | null;
  created_at: string;
}

export interface EnvoiFidelite {
  id: string;
  contact_id: string | null;
  type: "avis" | "retour" | "desinscription";
  canal: string;
  destinataire: string;
  objet: string;
  texte: string;
  origine: string | null;
  auto: boolean;
  statut: "en_cours" | "envoye" | "echec" | "prepare";
  par: string | null;
  erreur: string | null;
  created_at: string;
}

/** What a text message prepared for a customer records. */
export interface SmsPrepare {
  entreprise_id: string;
  contact_id: string;
  type: string;
  destinataire: string;
  objet: string;
  texte: string;
  origine: string | null;
}

export type TypeRappel = "veille" | "avant" | "manuel" | "reponse";

export interface EnvoiRappel {
  id: string;
  entreprise_id?: string;
  evenement_id: string | null;
  contact_id: string | null;
  type: TypeRappel;
  canal: string;
  destinataire: string;
  objet: string;
  texte: string;
  statut: string;
  auto: boolean;
  par: string | null;
  erreur: string | null;
  envoye_le: string | null;
  created_at: string;
}

/** A membership as deleting an account reads it (`membres`). */
export interface Adhesion {
  entreprise_id: string;
  user_id: string;
  role: string;
}

export interface Absence {
  id?: string;
  user_id: string;
  type: string;
  debut: string;
  fin: string;
  demi_debut?: boolean | null;
  demi_fin?: boolean | null;
  jours?: number | null;
  statut: string;
  motif?: string | null;
  reponse?: string | null;
  traite_par?: string | null;
  traite_le?: string | null;
  created_at?: string | null;
}

/** The mail sorting's journal (`tri_mails_journal`): one entry per thing found in a message. */
export type TypeTri = "rdv" | "facture" | "annulation" | "message";

export type StatutTri = "en_cours" | "fait" | "deja" | "erreur" | "annule";

export interface EntreeTri {
  id: string;
  entreprise_id: string;
  cle: string;
  type: TypeTri;
  statut: StatutTri;
  methode: string | null;
  boite: string;
  dossier: string;
  uid: number | null;
  message_id: string;
  objet: string;
  expediteur: string;
  recu_le: string | null;
  evenement_id: string | null;
  facture_id: string | null;
  resume: string | null;
  erreur: string | null;
  details: Record<string, unknown>;
  repris_le: string;
  created_at: string;
}

/** A reminder of an unpaid invoice (`relances`): one step, prepared, sent or set aside. */
export interface Relance {
  id: string;
  entreprise_id?: string;
  facture_id: string;
  niveau: number;
  statut: "a_envoyer" | "envoi_en_cours" | "envoyee" | "ignoree" | string;
  prevue_le: string;
  envoyee_le: string | null;
  a: string;
  objet: string;
  created_at?: string;
}

/** A month's report kept in the firm's storage (`rapports`). */
export interface Rapport {
  entreprise_id: string;
  mois: string;
  chemin: string;
  cree_le: string;
}
