// The register's reads shared by its views, the catalogue and customers its screen reads, its writes
// through the service's register functions, and the ticket kept in browser storage per firm.
import {
  appelRpc,
  base,
  invalider,
  useDonnees,
  useLignes,
  type Contact,
  type OptionsLignes,
  type Produit,
  type Variante,
} from "../../donnees";
import { lireToutes } from "../../donnees/pages";
import { motifContenant } from "../../donnees/sourceTableau";
import { cleLignes, lireLignes } from "../../donnees/useLignes";
import { lireStockage, ecrireStockage } from "../../plateforme/stockageLocal";
import { lireNombre, sansAccents } from "../../kit";
import { REMISE_VIDE, type ClientTicket, type LignePanier, type ModePaiement, type Remise, type VenteCaisse } from "./calculs";

export interface Cloture {
  id: string;
  numero: number;
  type: "jour" | "mois" | "annee";
  periode: string;
  debut: string | null;
  fin: string;
  premier_ticket: number | null;
  dernier_ticket: number | null;
  nb_tickets: number;
  nb_annulations: number;
  par_mode: Record<string, number>;
  total_ttc: number;
  tva_detail: { taux: number; ht: number; tva: number }[];
  fond: number | null;
  especes_attendues: number;
  especes_comptees: number | null;
  ecart: number | null;
  fond_suivant: number | null;
  note: string;
  total_perpetuel: number;
  empreinte: string;
  cree_par: string | null;
}

/** What the next day closure will count, as the service counts it over every ticket since the last one. */
export interface EnCours {
  nb_tickets: number;
  nb_annulations: number;
  par_mode: Record<string, number>;
  total_ttc: number;
  especes: number;
  tva_detail: { taux: number; ht: number; tva: number }[];
}
const RIEN_EN_COURS: EnCours = { nb_tickets: 0, nb_annulations: 0, par_mode: {}, total_ttc: 0, especes: 0, tva_detail: [] };

export function useCaisse(e: string | null) {
  const { lignes: clotures, charge: chargeC } = useLignes<Cloture>("clotures_caisse", e, { ordre: "numero", desc: true });
  const derniereZ = clotures.find((c) => c.type === "jour") ?? null;
  const {
    valeur: enCours,
    charge: chargeT,
    recharger: rechargerEnCours,
  } = useDonnees<EnCours>(
    `caisse_en_cours|${e}`,
    ["ventes", "clotures_caisse"],
    e,
    () => appelRpc<EnCours>("caisse_en_cours", { e }),
    RIEN_EN_COURS,
  );
  const { lignes: compteurs } = useLignes<{ total_perpetuel: number }>("caisse_compteurs", e, { limite: 1 });
  const { lignes: connexions } = useLignes<{ type: string; etat: string }>("connexions", e, {
    colonnes: "type, etat",
    filtre: (q) => q.eq("type", "stripe").eq("etat", "connecte"),
  });
  return {
    clotures,
    derniereZ,
    enCours: enCours ?? RIEN_EN_COURS,
    chargeZ: chargeC,
    chargeT: chargeC && chargeT,
    rechargerEnCours,
    compteur: compteurs[0] ?? null,
    stripe: connexions.length > 0,
  };
}

/** Every product and variant of the firm with what the tiles, the search and the ticket use, page after page. */
export function useCatalogue(e: string) {
  const { lignes: produits, charge } = useLignes<Produit>("produits", e, {
    colonnes: "id, type, nom, reference, categorie, prix_ht, tva, actif, disponible, stock, duree_min, image_url",
    ordre: "nom",
  });
  const { lignes: variantes } = useLignes<Variante>("produit_variantes", e, {
    colonnes: "id, produit_id, nom, sku, code_barres, prix, stock, ordre",
    ordre: "ordre",
  });
  return { produits, variantes, charge };
}

export const CLIENTS_MONTRES = 40;
const TABLES_CONTACTS = ["contacts"];
const AUCUN_CONTACT: Contact[] = [];

/**
 * The firm's contacts but its suppliers whose name, company, e-mail, phone (or other searched text)
 * holds the typed text, accents and case aside, by name: the first ones only, searched by the service.
 */
export function useClientsTicket(e: string, texte: string) {
  const cherche = sansAccents(texte.trim()).toLowerCase();
  const options: OptionsLignes = {
    colonnes: "id, nom, societe, email, telephone",
    filtre: (q) => {
      const clients = q.or("type.is.null,type.neq.fournisseur");
      return cherche ? clients.ilike("recherche", motifContenant(cherche)) : clients;
    },
    ordre: "nom",
    limite: CLIENTS_MONTRES,
  };
  const { valeur, charge } = useDonnees<Contact[]>(
    cleLignes("contacts_liste", e, options),
    TABLES_CONTACTS,
    e,
    () => lireLignes<Contact>("contacts_liste", e, options),
    AUCUN_CONTACT,
  );
  return { contacts: valeur, charge };
}

export function invaliderCaisse(): void {
  for (const t of ["ventes", "produits", "produit_variantes", "mouvements_stock", "caisse_compteurs", "clotures_caisse"]) invalider(t);
}

export interface Supplement {
  donne?: number;
  reference?: string;
  mode_detail?: string;
}

export async function encaisser(e: string, panier: Panier, mode: ModePaiement, extra: Supplement): Promise<VenteCaisse> {
  const vente = await appelRpc<VenteCaisse>("caisse_encaisser", {
    e,
    lignes: panier.lignes.map(({ produit_id, variante_id, nom, qte, prix, tva }) => ({ produit_id, variante_id, nom, qte, prix, tva })),
    remise: { type: panier.remise.type, valeur: lireNombre(panier.remise.valeur) },
    mode,
    client: panier.client,
    donne: extra.donne ?? null,
    caisse: "ordinateur",
    reference: extra.reference ?? "",
    mode_detail: extra.mode_detail ?? "",
  });
  invaliderCaisse();
  return vente;
}

export interface Panier {
  lignes: LignePanier[];
  remise: Remise;
  client: ClientTicket | null;
}
export const PANIER_VIDE: Panier = { lignes: [], remise: REMISE_VIDE, client: null };

const clePanier = (e: string) => `vestrio-caisse-ticket-${e}`;

export function lirePanier(e: string): Panier {
  try {
    const lu = JSON.parse(lireStockage(clePanier(e)) ?? "null") as Partial<Panier> | null;
    if (!lu || !Array.isArray(lu.lignes)) return PANIER_VIDE;
    const remise = lu.remise && (lu.remise.type === "euros" || lu.remise.type === "pourcent") ? lu.remise : REMISE_VIDE;
    return { lignes: lu.lignes, remise, client: lu.client ?? null };
  } catch {
    return PANIER_VIDE;
  }
}

export function ecrirePanier(e: string, panier: Panier): void {
  ecrireStockage(clePanier(e), JSON.stringify(panier));
}

export async function annulerTicket(e: string, v: VenteCaisse, motif: string): Promise<void> {
  await appelRpc("caisse_annuler", { e, v: v.id, motif: motif.trim() });
  invaliderCaisse();
}

export interface SaisieCloture {
  fond: number | null;
  compte: number | null;
  fond_suivant: number | null;
  note: string;
}

export async function cloturerCaisse(e: string, saisie: SaisieCloture): Promise<Cloture> {
  const cloture = await appelRpc<Cloture>("caisse_cloturer", { e, ...saisie });
  invaliderCaisse();
  return cloture;
}

export interface Verification {
  ok: boolean;
  tickets: number;
  clotures: number;
  probleme: string;
}

export const verifierCaisse = (e: string) => appelRpc<Verification>("caisse_verifier", { e });

/** Every ticket of the register, oldest first, read page by page to the end, for the archive. */
export function ticketsArchive(e: string): Promise<VenteCaisse[]> {
  return lireToutes<VenteCaisse>((depuis, jusqua) =>
    base
      .from("ventes")
      .select("id, date, brut, tva, details")
      .eq("entreprise_id", e)
      .eq("source", "caisse")
      .order("date")
      .order("id")
      .range(depuis, jusqua),
  );
}
