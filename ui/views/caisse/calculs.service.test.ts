// The cart's totals against the service that records the ticket, on the local stand-in: for
// fractional quantities, odd prices and percentages, what the cart shows and asks is to the cent what
// the ticket records (total, subtotal, discount, VAT and each rate's share).
import { afterAll, beforeAll, beforeEach, describe, expect, inject, test } from "vitest";
import { appelRpc } from "../../donnees";
import { base } from "../../donnees/base";
import { totauxPanier, type LignePanier, type Remise } from "./calculs";
import { encaisser } from "./donnees";

const { admin } = inject("service");
let ENTREPRISE = "";

// Each case signs in again: the browser storage that keeps the session is emptied after every case.
const connecter = async () => {
  const { error } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (error) throw error;
};

beforeAll(async () => {
  await connecter();
  ENTREPRISE = (await appelRpc<{ id: string }>("creer_entreprise", { nom: "Caisse aux centimes" })).id;
});
beforeEach(connecter);

afterAll(async () => {
  await base.auth.signOut();
});

const ligne = (qte: number, prix: number, tva: number): LignePanier => ({
  cle: `${qte}-${prix}-${tva}`,
  produit_id: null,
  variante_id: null,
  nom: "Article",
  prix,
  tva,
  qte,
  image: null,
});
const pourcent = (valeur: string): Remise => ({ type: "pourcent", valeur });
const euros = (valeur: string): Remise => ({ type: "euros", valeur });

const PANIERS: [string, LignePanier[], Remise][] = [
  ["1,5 × 12,95 €", [ligne(1.5, 12.95, 20)], pourcent("")],
  ["0,333 × 9,99 € and 2,5 × 0,07 €", [ligne(0.333, 9.99, 20), ligne(2.5, 0.07, 5.5)], pourcent("")],
  ["1,005 kg at 4,35 € with 12,5 %", [ligne(1.005, 4.35, 5.5)], pourcent("12,5")],
  ["three rates with 33,33 %", [ligne(1, 1, 5.5), ligne(1, 1, 10), ligne(1, 1, 20)], pourcent("33,33")],
  ["two rates with 7 % and a fractional quantity", [ligne(0.75, 19.9, 20), ligne(3, 2.15, 5.5)], pourcent("7")],
  ["1,5 × 12,95 € with 15 % off", [ligne(1.5, 12.95, 20)], pourcent("15")],
  ["two rates with one cent off", [ligne(1, 1.5, 5.5), ligne(1, 1.5, 20)], euros("0,01")],
  ["a half cent on the smaller rate", [ligne(1, 0.03, 5.5), ligne(1, 5.97, 20)], euros("1")],
  ["2,125 × 3,33 € at 2,1 % and 10 % off", [ligne(2.125, 3.33, 2.1), ligne(1, 0.01, 20)], pourcent("10")],
];

describe("the cart agrees with the recorded ticket to the cent", () => {
  test.each(PANIERS)("%s", async (_, lignes, remise) => {
    const panier = totauxPanier(lignes, remise, true);
    const vente = await encaisser(ENTREPRISE, { lignes, remise, client: null }, "especes", { donne: panier.total });
    const d = vente.details;
    expect({
      total: Number(vente.brut),
      tva: Number(vente.tva),
      sous: Number(d.sous_total),
      rem: Number(d.remise?.montant),
      rendu: Number(d.rendu),
      parTaux: (d.tva_detail ?? []).map((t) => ({ taux: Number(t.taux), ttc: Number(t.ttc), tva: Number(t.tva), ht: Number(t.ht) })),
    }).toEqual({ total: panier.total, tva: panier.tva, sous: panier.sous, rem: panier.rem, rendu: 0, parTaux: panier.parTaux });
  });
});
