// The register's reads shared by its views, its writes through the service's register functions, and
// the ticket kept in browser storage per firm.
import { appelRpc, base, invalider, useLignes } from "../../donnees";
import { lireStockage, ecrireStockage } from "../../plateforme/stockageLocal";
import { lireNombre } from "../../kit";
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

export function useCaisse(e: string | null) {
  const { lignes: clotures, charge: chargeC } = useLignes<Cloture>("clotures_caisse", e, { ordre: "numero", desc: true, limite: 2000 });
  const derniereZ = clotures.find((c) => c.type === "jour") ?? null;
  const depuis = derniereZ?.fin ?? "1970-01-01T00:00:00Z";
  const { lignes: depuisZ, charge: chargeT } = useLignes<VenteCaisse>("ventes", e, {
    colonnes: "id, date, brut, tva, details",
    filtre: (q) => q.eq("source", "caisse").gt("date", depuis),
    ordre: "date",
    desc: true,
    limite: 5000,
    cle: depuis,
  });
  const { lignes: compteurs } = useLignes<{ total_perpetuel: number }>("caisse_compteurs", e, { limite: 1 });
  const { lignes: connexions } = useLignes<{ type: string; etat: string }>("connexions", e, {
    colonnes: "type, etat",
    filtre: (q) => q.eq("type", "stripe").eq("etat", "connecte"),
  });
  return {
    clotures,
    derniereZ,
    depuisZ,
    chargeZ: chargeC,
    chargeT: chargeC && chargeT,
    compteur: compteurs[0] ?? null,
    stripe: connexions.length > 0,
  };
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

const kPageArchive = 1000;

/** Every ticket of the register, oldest first, read page by page to the end, for the archive. */
export async function ticketsArchive(e: string): Promise<VenteCaisse[]> {
  const tickets: VenteCaisse[] = [];
  for (;;) {
    const { data, error } = await base
      .from("ventes")
      .select("id, date, brut, tva, details")
      .eq("entreprise_id", e)
      .eq("source", "caisse")
      .order("date")
      .order("id")
      .range(tickets.length, tickets.length + kPageArchive - 1);
    if (error) throw new Error(error.message);
    tickets.push(...(data as VenteCaisse[]));
    if (data.length < kPageArchive) return tickets;
  }
}
