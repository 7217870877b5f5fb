// The money to receive against the local stand-in, which answers at most 1,000 rows a request: a firm
// with more than a thousand invoices paid long ago sees every invoice still awaited, whatever its
// day, and what was paid in its period, while the tab reads only those invoices from the service.
import "../../../tests/fuseauParis";
import { createClient } from "@supabase/supabase-js";
import { screen, within } from "@testing-library/react";
import { afterAll, beforeAll, beforeEach, expect, inject, test, vi } from "vitest";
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
const N_ANCIENNES = 1100;

beforeAll(async () => {
  ({ id: ENTREPRISE, retirer: retirerEntreprise } = await creerEntreprisePropre("Essai à recevoir"));
  const facture = (numero: string, champs: Record<string, unknown>) => ({
    entreprise_id: ENTREPRISE,
    type: "facture",
    numero,
    client_nom: "Lune",
    lignes: [],
    ...champs,
  });
  const { error } = await serveur.from("factures").insert(
    [
      ...Array.from({ length: N_ANCIENNES }, (_, i) =>
        facture(`ANC-${i}`, { statut: "payee", date_emission: "2025-06-01", payee_le: "2025-06-20", total_ttc: 10 }),
      ),
      // still awaited: late this year, late since 2024, due next month
      facture("ATT-1", { statut: "envoyee", date_emission: "2026-03-02", echeance: "2026-03-10", total_ttc: 600 }),
      facture("ATT-2", { statut: "envoyee", date_emission: "2024-11-05", echeance: "2024-12-05", total_ttc: 250.5 }),
      facture("ATT-3", { statut: "envoyee", date_emission: "2026-12-01", echeance: "2099-01-15", total_ttc: 99.99 }),
      // paid in March, one without its payment day (its issue day counts); in February; on 1 April
      facture("PAY-1", { statut: "payee", date_emission: "2026-02-20", payee_le: "2026-03-03", total_ttc: 120 }),
      facture("PAY-2", { statut: "payee", date_emission: "2026-03-05", total_ttc: 35.16 }),
      facture("PAY-3", { statut: "payee", date_emission: "2026-02-01", payee_le: "2026-02-14", total_ttc: 80 }),
      facture("PAY-4", { statut: "payee", date_emission: "2026-03-20", payee_le: "2026-04-01", total_ttc: 50 }),
      facture("ANN-1", { statut: "annulee", date_emission: "2026-03-06", total_ttc: 96 }),
      facture("BRO-1", { statut: "brouillon", date_emission: "2026-03-07", total_ttc: 45 }),
    ],
    { defaultToNull: false },
  );
  if (error) throw new Error(`factures : ${error.message}`);
}, 60_000);

// Each case signs in again: the session's storage is cleared after each one.
beforeEach(async () => {
  const { error } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (error) throw error;
});

afterAll(async () => {
  viderCache();
  await base.removeAllChannels();
  await base.auth.signOut();
  await retirerEntreprise();
});

const chiffre = (label: string) => {
  const stat = screen.getByText(label, { selector: ".stat-label" }).closest(".stat");
  return [stat?.querySelector(".stat-valeur")?.textContent, stat?.querySelector(".stat-detail")?.textContent];
};

test("à recevoir : toutes les factures attendues et les payées de la période, sans lire les factures payées d'autres jours", async () => {
  stockerPeriode("finances", construirePeriode("perso", { debut: "2026-03-01", fin: "2026-03-31" }));
  const requetes = vi.spyOn(globalThis, "fetch");
  rendrePageCompta("recevoir", firme());
  const aVenir = (await screen.findByText("À venir", {}, ATTENTE)).closest(".carte") as HTMLElement;

  expect(chiffre("Encore à recevoir")).toEqual([formaterEuros(950.49), "3 versements attendus"]);
  expect(chiffre("En retard")).toEqual(["2", formaterEuros(850.5)]);
  expect(
    within(aVenir)
      .getAllByText(/^Facture /)
      .map((e) => e.textContent),
  ).toEqual(["Facture ATT-2", "Facture ATT-1", "Facture ATT-3"]);
  expect(chiffre("Reçu sur la période")[0]).toBe(formaterEuros(155.16));
  const recus = screen.getByText(/^Reçu · /).closest(".carte") as HTMLElement;
  expect(
    within(recus)
      .getAllByText(/^Facture /)
      .map((e) => e.textContent),
  ).toEqual(["Facture PAY-2", "Facture PAY-1"]);

  const lectures = requetes.mock.calls
    .map(([adresse]) => decodeURIComponent(String(adresse)))
    .filter((a) => a.includes("/rest/v1/factures"));
  expect(lectures.length).toBeGreaterThan(0);
  for (const a of lectures)
    expect(a).toMatch(/type=eq\.facture&.*(or=\(statut\.eq\.envoyee,|statut=eq\.payee.*limit=1|limit=1.*statut=eq\.payee)/);
  requetes.mockRestore();
}, 90_000);

test("à recevoir : une période sans versement dit qu'aucun n'est reçu sur elle, puisque d'autres l'ont été", async () => {
  stockerPeriode("finances", construirePeriode("perso", { debut: "2023-01-01", fin: "2023-01-31" }));
  rendrePageCompta("recevoir", firme());
  await screen.findByText("À venir", {}, ATTENTE);
  expect(chiffre("Reçu sur la période")[0]).toBe(formaterEuros(0));
  expect(screen.getByText(/^Aucun versement reçu sur /)).toBeTruthy();
  expect(screen.queryByText("Aucun versement noté pour l'instant.")).toBeNull();
}, 90_000);
