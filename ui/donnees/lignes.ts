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
