// Cashing an invoice against the local stand-in of the hosted service: saved from the editor, marked
// paid there, then again from the bank's road and retried, its product leaves the stock once per line;
// credit notes issued one after the other cancel their invoice once they cover it.
import { afterAll, beforeAll, beforeEach, expect, inject, test } from "vitest";
import { base } from "../../../donnees/base";
import { documentNeuf } from "../../../ventes/documents";
import { creerEntreprisePropre } from "../../../tests/entreprisePropre";
import { valeursAvoir } from "./cycle";
import { changerStatutDocument, encaisserFacture, enregistrerDocument, sortirStockFacture } from "./ecritures";

const { admin } = inject("service");
let firme: Awaited<ReturnType<typeof creerEntreprisePropre>>;

beforeAll(async () => {
  firme = await creerEntreprisePropre("Encaissement");
});

// the session's storage is cleared after each case
beforeEach(async () => {
  const { error } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (error) throw error;
});

afterAll(async () => {
  await firme.retirer();
  await base.auth.signOut();
});

async function lire<T>(requete: PromiseLike<{ data: T | null; error: { message: string } | null }>): Promise<T> {
  const { data, error } = await requete;
  if (error) throw new Error(error.message);
  return data as T;
}

test("une facture payée par l'éditeur puis par la banque sort son produit du stock une seule fois", async () => {
  const entreprise = { id: firme.id, tva_applicable: true };
  const produit = await lire<{ id: string }>(
    base.from("produits").insert({ entreprise_id: firme.id, nom: "Savon", type: "produit", prix_ht: 5 }).select("id").single(),
  );
  await lire(
    base.from("mouvements_stock").insert({ entreprise_id: firme.id, produit_id: produit.id, quantite: 10, motif: "Stock de départ" }),
  );
  const prestation = await lire<{ id: string }>(
    base.from("produits").insert({ entreprise_id: firme.id, nom: "Atelier", type: "prestation", prix_ht: 80 }).select("id").single(),
  );
  const brouillon = documentNeuf("facture", "", entreprise, {
    client_nom: "Atelier Lune",
    lignes: [
      { designation: "Savon", quantite: "3", prix_ht: "5", tva: 20, produit_id: produit.id },
      { designation: "Atelier", quantite: 1, prix_ht: 80, tva: 20, produit_id: prestation.id },
      { designation: "", quantite: 1, prix_ht: 0, tva: 20 },
    ],
  });
  const sauve = await enregistrerDocument(entreprise, brouillon);
  expect(sauve.numero).toMatch(/^F\d{4}-001$/);
  expect(sauve.lignes).toHaveLength(2);
  expect(Number(sauve.total_ttc)).toBe(114);

  const { erreurStock } = await changerStatutDocument(entreprise, sauve, "payee");
  expect(erreurStock).toBeNull();
  await encaisserFacture(firme.id, sauve, "2026-03-20");
  await sortirStockFacture(firme.id, sauve);

  const { stock } = await lire<{ stock: number }>(base.from("produits").select("stock").eq("id", produit.id).single());
  expect(Number(stock)).toBe(7);
  const mouvements = await lire<{ cle: string; quantite: number }[]>(
    base.from("mouvements_stock").select("cle, quantite").eq("entreprise_id", firme.id),
  );
  expect(mouvements.filter((m) => m.cle).map((m) => [m.cle, Number(m.quantite)])).toEqual([[`facture:${sauve.id}:0`, -3]]);
  const relue = await lire<{ statut: string; payee_le: string }>(
    base.from("factures").select("statut, payee_le").eq("id", sauve.id!).single(),
  );
  expect(relue).toEqual({ statut: "payee", payee_le: "2026-03-20" });
});

test("deux avoirs émis l'un après l'autre : le second, qui couvre le reste, annule la facture", async () => {
  const entreprise = { id: firme.id, tva_applicable: true };
  const ligne = (prix: number) => [{ designation: "Coffret", quantite: 1, prix_ht: prix, tva: 20 }];
  const facture = await enregistrerDocument(entreprise, documentNeuf("facture", "", entreprise, { client_nom: "Lune", lignes: ligne(10) }));
  await changerStatutDocument(entreprise, facture, "envoyee");
  const avoir = (prix: number) =>
    enregistrerDocument(entreprise, documentNeuf("avoir", "", entreprise, { ...valeursAvoir(facture), lignes: ligne(prix) }));
  const statutFacture = async () =>
    (await lire<{ statut: string }>(base.from("factures").select("statut").eq("id", facture.id!).single())).statut;

  const premier = await changerStatutDocument(entreprise, await avoir(4), "envoyee");
  expect(premier.message).toBe("Avoir émis");
  expect(await statutFacture()).toBe("envoyee");
  // the first note is read from the service, not from what the editor had when it opened
  const second = await changerStatutDocument(entreprise, await avoir(6), "envoyee");
  expect(second.message).toBe(`Avoir émis : la facture ${facture.numero} est annulée`);
  expect(await statutFacture()).toBe("annulee");
});
