// The finance overview against the local stand-in, which answers at most 1,000 rows a request: a
// month of invoices, credit notes, expenses and more than a thousand sales shows the sums of its
// rows, asked of the service, without the page reading the sales or the expenses.
import "../../../tests/fuseauParis";
import { createClient } from "@supabase/supabase-js";
import { screen, within } from "@testing-library/react";
import { afterAll, beforeAll, expect, inject, test, vi } from "vitest";
import { base } from "../../../donnees/base";
import { viderCache } from "../../../donnees/cache";
import { formaterEuros, type Entreprise } from "../../../kit";
import { creerEntreprisePropre } from "../../../tests/entreprisePropre";
import { rendrePageCompta } from "../../../tests/pageCompta";
import { construirePeriode, stockerPeriode } from "../../graphique/periodes";

const { url, cleService, admin } = inject("service");
const serveur = createClient(url, cleService, { auth: { persistSession: false, autoRefreshToken: false } });
let ENTREPRISE = "";
let retirerEntreprise = async () => {};
const firme = (): Entreprise => ({ id: ENTREPRISE, nom: "Essai", slug: "essai", tva_applicable: true, urssaf_taux: 22 });
const ATTENTE = { timeout: 30_000 };
const N_TERMINAL = 1200;

const inserer = async (table: string, lignes: Record<string, unknown>[]) => {
  const { error } = await serveur.from(table).insert(
    lignes.map((l) => ({ entreprise_id: ENTREPRISE, ...l })),
    { defaultToNull: false },
  );
  if (error) throw new Error(`${table} : ${error.message}`);
};

beforeAll(async () => {
  ({ id: ENTREPRISE, retirer: retirerEntreprise } = await creerEntreprisePropre("Essai vue d'ensemble"));
  const f1 = crypto.randomUUID();
  const f2 = crypto.randomUUID();
  const facture = (champs: Record<string, unknown>) => ({ type: "facture", client_nom: "Lune", lignes: [], ...champs });
  await inserer("factures", [
    facture({
      id: f1,
      numero: "F-1",
      statut: "payee",
      date_emission: "2026-02-20",
      payee_le: "2026-03-03",
      total_ht: 100,
      total_tva: 20,
      total_ttc: 120,
    }),
    facture({
      id: f2,
      numero: "F-2",
      statut: "envoyee",
      date_emission: "2026-03-02",
      echeance: "2026-03-10",
      total_ht: 500,
      total_tva: 100,
      total_ttc: 600,
    }),
    facture({ numero: "F-3", statut: "payee", date_emission: "2026-03-05", total_ht: 33.33, total_tva: 1.83, total_ttc: 35.16 }),
    facture({ numero: "F-5", statut: "annulee", date_emission: "2026-03-06", total_ht: 80, total_tva: 16, total_ttc: 96 }),
  ]);
  await inserer("factures", [
    facture({
      type: "avoir",
      numero: "A-1",
      statut: "envoyee",
      date_emission: "2026-03-04",
      liee_a: f1,
      total_ht: -10,
      total_tva: -2,
      total_ttc: -12,
    }),
    facture({
      type: "avoir",
      numero: "A-2",
      statut: "envoyee",
      date_emission: "2026-03-04",
      liee_a: f2,
      total_ht: -50,
      total_tva: -10,
      total_ttc: -60,
    }),
  ]);
  await inserer("ventes", [
    { id: `caisse:${ENTREPRISE}:1`, source: "caisse", date: "2026-02-28T23:30:00Z", brut: 15, tva: 2.5, frais: 0, net: 15 },
    { id: `caisse:${ENTREPRISE}:2`, source: "caisse", date: "2026-03-31T22:30:00Z", brut: 15, tva: 2.5, frais: 0, net: 15 },
    { id: `shopify:${ENTREPRISE}:1`, source: "shopify", date: "2026-03-10T18:40:00Z", brut: 35, tva: 5.83, frais: 1.3, net: 33.7 },
    {
      id: `shopify:${ENTREPRISE}:2`,
      source: "shopify",
      date: "2026-03-11T09:05:00Z",
      brut: 50,
      tva: 8.33,
      frais: 1.75,
      net: 48.25,
      details: { paye: false },
    },
    ...Array.from({ length: N_TERMINAL }, (_, i) => ({
      id: `sumup:${ENTREPRISE}:${i}`,
      source: "sumup",
      date: new Date(Date.UTC(2026, 2, 12 + (i % 8), 9, i % 60)).toISOString(),
      brut: 10,
      tva: 1.67,
      frais: 0.2,
      net: 9.8,
    })),
  ]);
  await inserer("depenses", [
    { date: "2026-03-05", libelle: "Huiles", categorie: "Matières premières", montant_ttc: 180, tva: 30 },
    { date: "2026-03-06", libelle: "Ticket", categorie: "Repas", montant_ttc: 24, tva: 4 },
    { date: "2026-04-01", libelle: "Lendemain", categorie: "Repas", montant_ttc: 50, tva: 10 },
  ]);
  const { error } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (error) throw error;
}, 60_000);

afterAll(async () => {
  viderCache();
  await base.removeAllChannels();
  await base.auth.signOut();
  await retirerEntreprise();
});

const valeur = (label: string) =>
  screen.getByText(label, { selector: ".stat-label" }).closest(".stat")?.querySelector(".stat-valeur")?.textContent;
const barre = (nom: string) => screen.getByText(nom).parentElement?.querySelector("strong")?.textContent;
const ligneDetail = (nom: string) =>
  within(screen.getByText("Détail du résultat").closest(".carte") as HTMLElement).getByText(nom).nextElementSibling?.textContent;

test(
  "la vue d'ensemble montre les sommes de toutes les lignes du mois, demandées au service, " + "sans lire les ventes ni les dépenses",
  async () => {
    stockerPeriode("finances", construirePeriode("perso", { debut: "2026-03-01", fin: "2026-03-31" }));
    const requetes = vi.spyOn(globalThis, "fetch");
    rendrePageCompta("synthese", firme());
    await screen.findByText("Détail du résultat", {}, ATTENTE);

    // Invoices paid in March (one issued in February), the credit note of the paid one; the register
    // sale of 00:30 on 1 March in Paris, not that of 00:30 on 1 April; the paid shop sale; the terminal's
    // 1,200 sales of 10 € (1.67 € VAT, 0.20 € fee).
    const ventesHT = 12.5 + 27.87 + N_TERMINAL * 8.13;
    expect(valeur("Recettes HT")).toBe(formaterEuros(133.33 - 10 + ventesHT));
    expect(valeur("Dépenses HT")).toBe(formaterEuros(170));
    expect(valeur("Résultat")).toBe(formaterEuros(133.33 - 10 + ventesHT - 170));
    // Money arrived: paid invoices tax included, shop sales net whether paid out or not.
    expect(valeur("URSSAF estimée")).toBe(formaterEuros(52.16));
    expect(valeur("À encaisser")).toBe(formaterEuros(540));
    expect(screen.getByText("dont 1 facture en retard")).toBeTruthy();
    expect(ligneDetail("Recettes TTC")).toBe(formaterEuros(155.16 - 12 + 15 + 35 + N_TERMINAL * 10));
    expect(ligneDetail("TVA à reverser (estimation)")).toBe(formaterEuros(21.83 - 2 + 2.5 + 5.83 + N_TERMINAL * 1.67 - 34));
    expect(barre("Terminal SumUp")).toBe(formaterEuros(N_TERMINAL * 8.13));
    expect(barre("Caisse")).toBe(formaterEuros(12.5));
    expect(barre("Boutique Shopify")).toBe(formaterEuros(27.87));
    expect(barre("Boutique Shopify · pas encore versé")).toBe(formaterEuros(39.92));
    expect(barre("Matières premières")).toBe(formaterEuros(150));
    expect(barre("Repas")).toBe(formaterEuros(20));

    const adresses = requetes.mock.calls.map(([adresse]) => decodeURIComponent(String(adresse)));
    expect(adresses.filter((a) => a.includes("/rest/v1/depenses"))).toEqual([]);
    expect(adresses.filter((a) => a.includes("/rest/v1/ventes") && !a.includes("source=in.("))).toEqual([]);
    expect(adresses.filter((a) => a.includes("/rpc/compta_bilan"))).toHaveLength(2);
    // what customers owe comes summed, with the first invoices due: never every sent invoice
    expect(adresses.filter((a) => a.endsWith("/rpc/compta_a_encaisser"))).toEqual([]);
    expect(adresses.filter((a) => a.endsWith("/rpc/compta_a_encaisser_resume"))).toHaveLength(1);
    const echeances = screen.getByText("Prochaines échéances et encaissements").closest(".carte") as HTMLElement;
    expect(within(echeances).getByText("Facture F-2").closest("li")?.textContent).toContain(formaterEuros(540));
    expect(within(echeances).getByText(/^\+ .* · − /).textContent).toMatch(new RegExp(`^\\+ ${formaterEuros(540)} · − `));
    requetes.mockRestore();
  },
  90_000,
);
