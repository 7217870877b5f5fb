// The reports tab against the local stand-in, which answers at most 1,000 rows a request: a month of
// more than a thousand shop sales and more than a thousand expenses shows the money arrived and makes
// its report from the service's sums, equal to the sums of the rows, without the page reading the
// firm's sales or expenses.
import "../../../tests/fuseauParis";
import { createClient } from "@supabase/supabase-js";
import { screen, waitFor } from "@testing-library/react";
import { afterAll, beforeAll, expect, inject, test, vi } from "vitest";
import { base } from "../../../donnees/base";
import { viderCache } from "../../../donnees/cache";
import { lireToutes } from "../../../donnees/pages";
import type { Filtre } from "../../../donnees/useLignes";
import { formaterEuros, type Entreprise } from "../../../kit";
import { creerEntreprisePropre } from "../../../tests/entreprisePropre";
import { rendrePageCompta } from "../../../tests/pageCompta";
import type { DonneesRapport } from "../../../pdf/rapport";
import { construirePeriode, stockerPeriode } from "../../graphique/periodes";
import { nomMois } from "./urssaf";

const faits = vi.hoisted(() => ({ rapports: [] as DonneesRapport[] }));
vi.mock("../../../pdf/rapport", async (original) => {
  const module = await original<typeof import("../../../pdf/rapport")>();
  return {
    ...module,
    pdfRapportPret: (entreprise: Parameters<typeof module.pdfRapportPret>[0], donnees: DonneesRapport) => {
      faits.rapports.push(donnees);
      return module.pdfRapportPret(entreprise, donnees);
    },
  };
});

const { url, cleService, admin } = inject("service");
const serveur = createClient(url, cleService, { auth: { persistSession: false, autoRefreshToken: false } });
let ENTREPRISE = "";
let retirerEntreprise = async () => {};
const firme = (): Entreprise => ({ id: ENTREPRISE, nom: "Essai", slug: "essai", tva_applicable: true, urssaf_taux: 22 });
const ATTENTE = { timeout: 30_000 };
const N_VENTES = 1200;
const N_DEPENSES = 1050;

// The last finished month, in Paris.
const maintenant = new Date();
const premierDuMois = new Date(maintenant.getFullYear(), maintenant.getMonth() - 1, 1, 12);
const MOIS = `${premierDuMois.getFullYear()}-${String(premierDuMois.getMonth() + 1).padStart(2, "0")}`;

const inserer = async (table: string, lignes: Record<string, unknown>[]) => {
  const { error } = await serveur.from(table).insert(
    lignes.map((l) => ({ entreprise_id: ENTREPRISE, ...l })),
    { defaultToNull: false },
  );
  if (error) throw new Error(`${table} : ${error.message}`);
};

beforeAll(async () => {
  ({ id: ENTREPRISE, retirer: retirerEntreprise } = await creerEntreprisePropre("Essai chiffres des rapports"));
  const facture = (champs: Record<string, unknown>) => ({ type: "facture", client_nom: "Lune", lignes: [], ...champs });
  await inserer("factures", [
    facture({
      numero: "F-1",
      statut: "payee",
      date_emission: `${MOIS}-02`,
      payee_le: `${MOIS}-08`,
      total_ht: 100.1,
      total_tva: 20.02,
      total_ttc: 120.12,
    }),
    facture({ numero: "F-2", statut: "payee", date_emission: `${MOIS}-05`, total_ht: 33.33, total_tva: 1.83, total_ttc: 35.16 }),
    facture({
      numero: "F-3",
      statut: "envoyee",
      date_emission: `${MOIS}-03`,
      echeance: `${MOIS}-05`,
      client_nom: "Atelier Sud",
      total_ht: 500,
      total_tva: 100,
      total_ttc: 600,
    }),
  ]);
  await inserer("ventes", [
    ...Array.from({ length: N_VENTES }, (_, i) => ({
      id: `shopify:${ENTREPRISE}:${i}`,
      source: "shopify",
      date: new Date(Date.UTC(premierDuMois.getFullYear(), premierDuMois.getMonth(), 12, 9, 0, i)).toISOString(),
      libelle: `Commande ${i}`,
      brut: 10.1,
      tva: 1.68,
      frais: i % 2 ? 6.77 : 0.23,
      net: i % 2 ? 3.33 : 9.87,
    })),
    ...Array.from({ length: 300 }, (_, i) => ({
      id: `caisse:${ENTREPRISE}:${i}`,
      source: "caisse",
      date: new Date(Date.UTC(premierDuMois.getFullYear(), premierDuMois.getMonth(), 11, 9, 0, i)).toISOString(),
      brut: 2.5,
      tva: 0.42,
      frais: 0,
      net: 2.5,
    })),
  ]);
  await inserer("depenses", [
    ...Array.from({ length: N_DEPENSES }, (_, i) => ({
      date: `${MOIS}-${String(1 + (i % 20)).padStart(2, "0")}`,
      libelle: `Ticket ${i}`,
      categorie: "Repas",
      montant_ttc: 1.11,
      tva: 0.1,
    })),
    { date: `${MOIS}-01`, libelle: "Loyer", categorie: "Loyer & charges", montant_ttc: 600, tva: 0, note: "Charge fixe · Loyer" },
  ]);
  await inserer("versements_recus", [{ cle: `impact:${MOIS}-15`, recu_le: `${MOIS}-15`, montant: 70 }]);
  const { error } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (error) throw error;
}, 90_000);

afterAll(async () => {
  viderCache();
  await base.removeAllChannels();
  await base.auth.signOut();
  await retirerEntreprise();
});

/** A column's sum over rows read straight from the service, page after page, in whole cents. */
async function sommeCents(table: string, colonne: string, filtre: Filtre) {
  const lignes = await lireToutes<Record<string, unknown>>((depuis, jusqua) =>
    filtre(serveur.from(table).select(colonne).eq("entreprise_id", ENTREPRISE)).order(colonne).range(depuis, jusqua),
  );
  return { cents: lignes.reduce((t, l) => t + Math.round(Number(l[colonne]) * 100), 0), n: lignes.length };
}

const valeur = (label: string) =>
  screen.getByText(label, { selector: ".stat-label" }).closest(".stat")?.querySelector(".stat-valeur")?.textContent;

test(
  "le mois arrivé et le rapport du mois sont les sommes de toutes ses lignes, demandées au " +
    "service, sans lire les ventes ni les dépenses",
  async () => {
    const ventes = await sommeCents("ventes", "net", (q) => q.eq("source", "shopify"));
    const brut = await sommeCents("ventes", "brut", (q) => q.eq("source", "shopify"));
    const payees = await sommeCents("factures", "total_ttc", (q) => q.eq("statut", "payee"));
    const repas = await sommeCents("depenses", "montant_ttc", (q) => q.eq("categorie", "Repas"));
    expect([ventes.n, brut.n, repas.n]).toEqual([N_VENTES, N_VENTES, N_DEPENSES]);
    const arrive = (ventes.cents + payees.cents + 7000) / 100;

    stockerPeriode("finances", construirePeriode("annee"));
    const requetes = vi.spyOn(globalThis, "fetch");
    rendrePageCompta("rapports", firme());
    await screen.findByText("Seuils 2026", {}, ATTENTE);
    expect(valeur(`Arrivé en ${nomMois(MOIS).toLowerCase()}`)).toBe(formaterEuros(arrive));

    await waitFor(() => expect(faits.rapports.map((r) => r.mois)).toEqual([MOIS]), ATTENTE);
    // The month's report made on opening is stored and listed before the case ends.
    await screen.findByRole("button", { name: "Refaire" }, ATTENTE);
    const [rapport] = faits.rapports;
    expect(rapport.gagne).toEqual([
      {
        source: "Boutique Shopify",
        brut: brut.cents / 100,
        frais: (brut.cents - ventes.cents) / 100,
        net: ventes.cents / 100,
        nb: N_VENTES,
      },
      { source: "Caisse", brut: 750, frais: 0, net: 750, nb: 300 },
      { source: "Factures payées", brut: payees.cents / 100, frais: 0, net: payees.cents / 100, nb: 2 },
    ]);
    expect(rapport.depenses).toEqual([
      { categorie: "Repas", montant: repas.cents / 100, nb: N_DEPENSES },
      { categorie: "Loyer & charges", montant: 600, nb: 1 },
    ]);
    expect(rapport.encaissements).toHaveLength(N_VENTES + 3);
    expect(rapport.encaissements.reduce((t, l) => t + Math.round(l.montant * 100), 0) / 100).toBe(arrive);
    expect(rapport.attention[0]).toBe("1 facture en retard de paiement : F-3 (Atelier Sud).");
    expect(rapport.attention[1]).toMatch(new RegExp(`^${N_DEPENSES} dépenses sans justificatif : (Ticket \\d+, ){4}Ticket \\d+….$`));
    expect(rapport.attendus).toEqual([{ titre: "Facture F-3", prevu: `05/${MOIS.slice(5)}/${MOIS.slice(0, 4)}`, montant: 600 }]);

    const adresses = requetes.mock.calls.map(([adresse]) => decodeURIComponent(String(adresse)));
    expect(adresses.filter((a) => a.includes("/rest/v1/depenses"))).toEqual([]);
    expect(adresses.filter((a) => a.includes("/rest/v1/ventes") && !a.includes("source=in.("))).toEqual([]);
    requetes.mockRestore();
  },
  120_000,
);
