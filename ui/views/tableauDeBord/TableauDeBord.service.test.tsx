// The dashboard's key figures against the local stand-in, which answers at most 1,000 rows a request:
// a firm with more than a thousand customers and expenses shows their true counts and sums, asked
// of the service, without the blocks reading the customers, expenses or invoices; the blocks that
// list products under their alert level and invoices to chase read the few rows they show and a count;
// the task blocks read my open tasks only, with the columns they show.
import "../../tests/fuseauParis";
import { createClient } from "@supabase/supabase-js";
import { render, screen, within } from "@testing-library/react";
import { afterAll, beforeAll, beforeEach, expect, inject, test, vi } from "vitest";
import { base } from "../../donnees/base";
import { viderCache } from "../../donnees/cache";
import { CONTEXTE_VIDE, ContexteApp, jourIso, type Contexte } from "../../kit";
import { creerEntreprisePropre } from "../../tests/entreprisePropre";
import { installerPontFactice, retirerPont } from "../../tests/pontFactice";
import { cleLocale } from "./disposition";
import TableauDeBord from "./TableauDeBord";

const { url, cleService, admin } = inject("service");
const serveur = createClient(url, cleService, { auth: { persistSession: false, autoRefreshToken: false } });
let ENTREPRISE = "";
let retirerEntreprise = async () => {};
const ATTENTE = { timeout: 30_000 };
const N = 1100;
const ENTREE: { contexte: Contexte } = { contexte: CONTEXTE_VIDE };

const inserer = async (table: string, lignes: Record<string, unknown>[]) => {
  const { error } = await serveur.from(table).insert(
    lignes.map((l) => ({ entreprise_id: ENTREPRISE, ...l })),
    { defaultToNull: false },
  );
  if (error) throw new Error(`${table} : ${error.message}`);
};

beforeAll(async () => {
  ({ id: ENTREPRISE, retirer: retirerEntreprise } = await creerEntreprisePropre("Essai tableau de bord"));
  // Customers of the shop for years, but one who became a customer now.
  await inserer(
    "contacts",
    Array.from({ length: N }, (_, i) => ({
      type: "client",
      nom: `Client ${i}`,
      infos_boutique: { client_depuis: i === 0 ? new Date().toISOString() : "2020-01-01T00:00:00Z" },
    })),
  );
  await inserer(
    "depenses",
    Array.from({ length: N }, (_, i) => ({ date: jourIso(), libelle: `Achat ${i}`, montant_ttc: 10.01, tva: 0 })),
  );
  await inserer("factures", [
    {
      type: "facture",
      numero: "F-1",
      statut: "envoyee",
      date_emission: "2020-01-01",
      echeance: "2020-01-31",
      total_ttc: 1234.56,
      lignes: [],
    },
    { type: "facture", numero: "F-2", statut: "envoyee", date_emission: jourIso(), total_ttc: 100, lignes: [] },
  ]);
  installerPontFactice(() => null);
}, 60_000);

// Each test signs in again: the local storage that keeps the session is cleared after every test.
beforeEach(async () => {
  const { data, error } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (error) throw error;
  ENTREE.contexte = { ...CONTEXTE_VIDE, entreprise: { id: ENTREPRISE, nom: "Essai", slug: "essai" }, session: data.session };
}, 60_000);

afterAll(async () => {
  retirerPont();
  viderCache();
  await base.removeAllChannels();
  await base.auth.signOut();
  await retirerEntreprise();
});

const bloc = (id: string) => within(document.querySelector(`[data-bloc="${id}"]`) as HTMLElement);

test("les chiffres clés comptent toutes les lignes, demandés au service, sans lire les clients, les dépenses ni les factures", async () => {
  const blocs = ["clients", "depenses", "attente"].map((quoi) => ({ id: quoi, type: "chiffre", taille: 2, reglages: { quoi } }));
  localStorage.setItem(cleLocale(ENTREPRISE), JSON.stringify(blocs));
  const requetes = vi.spyOn(globalThis, "fetch");
  render(
    <ContexteApp.Provider value={ENTREE.contexte}>
      <TableauDeBord />
    </ContexteApp.Provider>,
  );
  await bloc("clients").findByText(String(N), {}, ATTENTE);
  expect(bloc("clients").getByText("1 nouveau ce mois-ci")).toBeTruthy();
  await bloc("depenses").findByText(/^11\s011\s€$/, {}, ATTENTE);
  await bloc("attente").findByText(/^1\s335\s€$/, {}, ATTENTE);
  expect(bloc("attente").getByText(/^2 factures, dont 1\s235\s€ en retard$/)).toBeTruthy();
  expect(screen.queryByText("Chargement…")).toBeNull();

  const adresses = requetes.mock.calls.map(([adresse]) => String(adresse));
  expect(adresses.filter((a) => /\/rest\/v1\/(contacts|depenses|factures)\b/.test(a))).toEqual([]);
  requetes.mockRestore();
}, 90_000);

/** The firm's rows read from a table during a test: every GET, with the row limit it asked for. */
function lectures(appels: unknown[][], table: string): { adresse: string; limite: number }[] {
  return appels
    .filter(([, options]) => ((options as RequestInit | undefined)?.method ?? "GET") === "GET")
    .map(([adresse]) => new URL(String(adresse)))
    .filter((u) => u.pathname.startsWith(`/rest/v1/${table}`))
    .map((u) => ({ adresse: u.pathname + u.search, limite: Number(u.searchParams.get("limit") ?? Infinity) }));
}

test("le stock bas et les factures à relancer ne lisent que les lignes montrées et leur nombre, parmi plus de mille", async () => {
  const bas = Array.from({ length: 8 }, (_, i) => ({
    nom: `Bas ${i}`,
    type: "produit",
    prix_ht: 1,
    tva: 20,
    stock: 7 - i,
    seuil_alerte: 10,
    categorie: "Savons",
  }));
  const suffisants = Array.from({ length: N }, (_, i) => ({
    nom: `Produit ${i}`,
    type: "produit",
    prix_ht: 1,
    tva: 20,
    stock: 50,
    seuil_alerte: 5,
  }));
  await inserer("produits", [...suffisants, ...bas]);
  const dans30Jours = jourIso(new Date(Date.now() + 30 * 86_400_000));
  const ilYA30Jours = jourIso(new Date(Date.now() - 30 * 86_400_000));
  await inserer("factures", [
    ...Array.from({ length: N }, (_, i) => ({
      type: "facture",
      numero: `F-A${i}`,
      statut: "envoyee",
      date_emission: jourIso(),
      echeance: dans30Jours,
      total_ttc: 10,
      lignes: [],
    })),
    { type: "devis", numero: "D-1", statut: "envoyee", date_emission: ilYA30Jours, client_nom: "Maison Lune", total_ttc: 80, lignes: [] },
    { type: "devis", numero: "D-2", statut: "envoyee", date_emission: jourIso(), total_ttc: 90, lignes: [] },
  ]);
  viderCache();
  localStorage.setItem(
    cleLocale(ENTREPRISE),
    JSON.stringify(["stock", "afaire", "relancer"].map((type) => ({ id: type, type, taille: 3 }))),
  );
  const requetes = vi.spyOn(globalThis, "fetch");
  render(
    <ContexteApp.Provider value={ENTREE.contexte}>
      <TableauDeBord />
    </ContexteApp.Provider>,
  );

  await bloc("stock").findByText("Bas 7", {}, ATTENTE);
  expect(bloc("stock").getByText("8")).toBeTruthy();
  expect(
    bloc("stock")
      .getAllByRole("listitem")
      .map((l) => l.querySelector("strong")?.textContent),
  ).toEqual(["Bas 7", "Bas 6", "Bas 5", "Bas 4", "Bas 3", "Bas 2"]);
  expect(bloc("stock").getByText("Épuisé")).toBeTruthy();
  await bloc("afaire").findByText("8 produits en stock bas", {}, ATTENTE);
  expect(bloc("afaire").getByText("Bas 0, Bas 1, Bas 2")).toBeTruthy();
  await bloc("relancer").findByText("Devis D-1 · Maison Lune", {}, ATTENTE);
  expect(bloc("relancer").getByText("Facture F-1 · client")).toBeTruthy();
  expect(bloc("relancer").queryByText(/D-2/)).toBeNull();
  expect(bloc("relancer").getByText("2")).toBeTruthy();

  const trop = [...lectures(requetes.mock.calls, "produits"), ...lectures(requetes.mock.calls, "factures")].filter((l) => l.limite > 6);
  expect(trop).toEqual([]);
  requetes.mockRestore();
}, 120_000);

test("les blocs des tâches ne lisent que mes tâches ouvertes, avec les colonnes qu'ils montrent", async () => {
  const moi = ENTREE.contexte.session!.user.id;
  await inserer("taches", [
    { titre: "La mienne", statut: "a_faire", echeance: jourIso(), assigne: moi, note: "x".repeat(2000) },
    { titre: "Celle de personne", statut: "en_cours", echeance: jourIso() },
    { titre: "Déjà faite", statut: "fait", echeance: jourIso(), assigne: moi },
  ]);
  viderCache();
  localStorage.setItem(cleLocale(ENTREPRISE), JSON.stringify([{ id: "taches", type: "taches", taille: 3 }]));
  const requetes = vi.spyOn(globalThis, "fetch");
  render(
    <ContexteApp.Provider value={ENTREE.contexte}>
      <TableauDeBord />
    </ContexteApp.Provider>,
  );
  await bloc("taches").findByText("La mienne", {}, ATTENTE);
  expect(bloc("taches").getByText("Celle de personne")).toBeTruthy();
  expect(bloc("taches").queryByText("Déjà faite")).toBeNull();

  const taches = lectures(requetes.mock.calls, "taches").map((l) => new URL(l.adresse, "http://x").searchParams);
  expect(taches.length).toBeGreaterThan(0);
  for (const p of taches) {
    expect(p.get("select")).toBe("id,titre,statut,priorite,echeance,assigne");
    expect(p.get("statut")).toBe("neq.fait");
    expect(p.get("or")).toBe(`(assigne.is.null,assigne.eq.${moi})`);
  }
  requetes.mockRestore();
}, 120_000);
