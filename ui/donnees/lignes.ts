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
