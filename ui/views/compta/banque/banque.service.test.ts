// The bank's links against the local stand-in: a credit linked to an invoice pays it on the
// movement's day with its stock exit, undoing the link reopens the invoice only when the link paid
// it, and the synchronisation fills the movements from the simulated bank. The tab itself, in a firm
// with more than a thousand invoices paid long ago, shows the invoice and the expense its movements
// are linked with, however old, while reading only what it weighs.
import "../../../tests/fuseauParis";
import { createClient } from "@supabase/supabase-js";
import { fireEvent, screen, within } from "@testing-library/react";
import { afterAll, beforeAll, beforeEach, expect, inject, test, vi } from "vitest";
import { base } from "../../../donnees/base";
import { viderCache } from "../../../donnees/cache";
import { dateCourte, formaterEuros } from "../../../kit";
import { rendrePageCompta } from "../../../tests/pageCompta";
import { construirePeriode, stockerPeriode } from "../../graphique/periodes";
import { documentNeuf, type DocumentVente } from "../../../ventes/documents";
import type { MouvementBanque } from "../../../ventes/depenses";
import { creerEntreprisePropre } from "../../../tests/entreprisePropre";
import { enregistrerDocument } from "../editeur/ecritures";
import { annulerRapprochement, lierDepense, lierFacture, synchroniserBanque } from "./ecritures";

const { admin, url, cleService } = inject("service");
const serveur = createClient(url, cleService, { auth: { persistSession: false, autoRefreshToken: false } });
let firme: Awaited<ReturnType<typeof creerEntreprisePropre>>;

beforeAll(async () => {
  firme = await creerEntreprisePropre("Banque");
});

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

/** A movement as the server's import makes it. */
const importer = (montant: number, date = "2026-03-12T09:00:00Z") =>
  lire<MouvementBanque>(
    serveur
      .from("banque_mouvements")
      .insert({ entreprise_id: firme.id, date, libelle: "VIR SEPA", montant, details: { solde_compte: 1000 } })
      .select()
      .single(),
  );
const relire = (table: string, id: string | undefined, colonnes: string) =>
  lire<Record<string, unknown>>(
    base
      .from(table)
      .select(colonnes)
      .eq("id", id as string)
      .single(),
  );

async function factureEnvoyee(produit: string): Promise<DocumentVente> {
  const entreprise = { id: firme.id, tva_applicable: false };
  const brouillon = documentNeuf("facture", "", entreprise, {
    client_nom: "Marie Dubois",
    statut: "envoyee",
    lignes: [{ designation: "Savon", quantite: 2, prix_ht: 6, tva: 0, produit_id: produit }],
  });
  return enregistrerDocument(entreprise, brouillon);
}

test(
  "a credit linked to an invoice pays it on the movement's day and takes its product out of " + "stock once; undoing reopens it",
  async () => {
    const produit = await lire<{ id: string }>(
      base.from("produits").insert({ entreprise_id: firme.id, nom: "Savon", type: "produit", prix_ht: 6 }).select("id").single(),
    );
    await lire(
      base.from("mouvements_stock").insert({ entreprise_id: firme.id, produit_id: produit.id, quantite: 10, motif: "Stock de départ" }),
    );
    const stock = async () => Number((await relire("produits", produit.id, "stock")).stock);
    const facture = await factureEnvoyee(produit.id);
    const m = await importer(12);

    await lierFacture(firme.id, m, facture);
    expect(await relire("factures", facture.id, "statut, payee_le")).toEqual({ statut: "payee", payee_le: "2026-03-12" });
    expect(await relire("banque_mouvements", m.id, "facture_id, depense_id, ignore, a_paye")).toEqual({
      facture_id: facture.id,
      depense_id: null,
      ignore: false,
      a_paye: true,
    });
    expect(await stock()).toBe(8);

    const lie = { ...m, facture_id: facture.id, a_paye: true };
    expect(await annulerRapprochement(lie, [{ ...facture, statut: "payee" }])).toBe(facture.numero);
    expect(await relire("factures", facture.id, "statut, payee_le")).toEqual({ statut: "envoyee", payee_le: null });
    expect(await relire("banque_mouvements", m.id, "facture_id, a_paye")).toEqual({ facture_id: null, a_paye: false });
    expect(await stock(), "the stock exits made when it was paid stay").toBe(8);

    await lierFacture(firme.id, m, facture);
    expect(await stock(), "paid again by the bank: still one exit per line").toBe(8);
  },
);

test("undoing the link of an invoice paid another way leaves it paid", async () => {
  const entreprise = { id: firme.id, tva_applicable: false };
  const facture = await enregistrerDocument(
    entreprise,
    documentNeuf("facture", "", entreprise, {
      client_nom: "Léa Martin",
      statut: "payee",
      lignes: [{ designation: "Atelier", quantite: 1, prix_ht: 80, tva: 0 }],
    }),
  );
  const m = await importer(80);
  await lierFacture(firme.id, m, facture);
  expect(await relire("banque_mouvements", m.id, "facture_id, a_paye")).toEqual({ facture_id: facture.id, a_paye: false });
  expect(await annulerRapprochement({ ...m, facture_id: facture.id, a_paye: false }, [facture])).toBeNull();
  expect(await relire("factures", facture.id, "statut")).toEqual({ statut: "payee" });
});

test("a debit linked to an expense, and an expense of another firm refused", async () => {
  const depense = await lire<{ id: string }>(
    base
      .from("depenses")
      .insert({ entreprise_id: firme.id, date: "2026-03-11", libelle: "Huiles", montant_ttc: 54.9 })
      .select("id")
      .single(),
  );
  const m = await importer(-54.9);
  await lierDepense(m, depense.id);
  expect(await relire("banque_mouvements", m.id, "depense_id, facture_id")).toEqual({ depense_id: depense.id, facture_id: null });
  const ailleurs = await creerEntreprisePropre("Ailleurs");
  try {
    const autre = await lire<{ id: string }>(
      serveur
        .from("depenses")
        .insert({ entreprise_id: ailleurs.id, date: "2026-03-11", libelle: "x", montant_ttc: 1 })
        .select("id")
        .single(),
    );
    await expect(lierDepense(m, autre.id)).rejects.toThrow();
    expect(await relire("banque_mouvements", m.id, "depense_id")).toEqual({ depense_id: depense.id });
  } finally {
    await ailleurs.retirer();
  }
});

test("the synchronisation fills the movements from the bank, and says when the bank is not connected", async () => {
  await expect(synchroniserBanque(firme.id)).rejects.toThrow("Cette connexion n'est pas branchée.");
  await lire(
    serveur.from("connexions").insert({ entreprise_id: firme.id, type: "qonto", etat: "connecte", compte: "Banque SAS" }).select(),
  );
  await synchroniserBanque(firme.id);
  const lus = await lire<{ compte: string; details: { solde_compte: unknown } }[]>(
    base.from("banque_mouvements").select("compte, details").eq("entreprise_id", firme.id).not("reference", "is", null),
  );
  expect(lus.length).toBeGreaterThan(20);
  expect(lus.every((l) => l.compte === "Banque SAS" && typeof l.details.solde_compte === "number")).toBe(true);
});

test("a link to an invoice paid long ago, among a thousand paid ones, keeps its label and drawer; undoing reopens it", async () => {
  const vieille = await creerEntreprisePropre("Banque ancienne");
  try {
    const e = vieille.id;
    const facture = (numero: string, champs: Record<string, unknown>) => ({
      entreprise_id: e,
      type: "facture",
      numero,
      client_nom: "Atelier Lune",
      lignes: [],
      ...champs,
    });
    const [vie, att] = await lire<{ id: string }[]>(
      serveur
        .from("factures")
        .insert(
          [
            facture("VIE-1", { statut: "payee", date_emission: "2024-05-02", payee_le: "2024-05-10", total_ttc: 321.5 }),
            facture("ATT-1", { statut: "envoyee", date_emission: "2026-01-02", echeance: "2026-01-10", total_ttc: 600 }),
          ],
          { defaultToNull: false },
        )
        .select("id"),
    );
    await lire(
      serveur
        .from("factures")
        .insert(
          [
            { ...facture("AV-1", { statut: "envoyee", date_emission: "2026-01-05", total_ttc: -100 }), type: "avoir", liee_a: att.id },
            ...Array.from({ length: 1100 }, (_, i) =>
              facture(`ANC-${i}`, { statut: "payee", date_emission: "2025-06-01", payee_le: "2025-06-20", total_ttc: 10 }),
            ),
          ],
          { defaultToNull: false },
        ),
    );
    const [loyer] = await lire<{ id: string }[]>(
      serveur
        .from("depenses")
        .insert([
          { entreprise_id: e, date: "2024-05-03", libelle: "Loyer mai 2024", categorie: "Loyer", montant_ttc: 700 },
          { entreprise_id: e, date: "2026-03-11", libelle: "Huiles", categorie: "Achats", montant_ttc: 54.9 },
        ])
        .select("id"),
    );
    const mouvement = (contrepartie: string, date: string, montant: number, champs: Record<string, unknown> = {}) => ({
      entreprise_id: e,
      date,
      libelle: "VIR SEPA",
      contrepartie,
      montant,
      details: { solde_compte: 1000 },
      ...champs,
    });
    await lire(
      serveur
        .from("banque_mouvements")
        .insert(
          [
            mouvement("Atelier Lune", "2024-05-10T09:00:00Z", 321.5, { facture_id: vie.id, a_paye: true }),
            mouvement("SCI du Port", "2024-05-04T09:00:00Z", -700, { depense_id: loyer.id }),
            mouvement("Huiles du Sud", "2026-03-12T09:00:00Z", -54.9),
          ],
          { defaultToNull: false },
        ),
    );

    stockerPeriode("finances", construirePeriode("perso", { debut: "2024-01-01", fin: "2026-03-31" }));
    viderCache();
    const requetes = vi.spyOn(globalThis, "fetch");
    try {
      rendrePageCompta("banque", { id: e, nom: vieille.nom, slug: vieille.slug, tva_applicable: false });
      await screen.findByText("Facture VIE-1", { selector: ".badge" }, { timeout: 30_000 });
      expect(screen.getByText("Dépense Loyer mai 2024", { selector: ".badge" })).toBeTruthy();
      expect(screen.getByText("+ Factures à encaisser (1)").nextElementSibling?.textContent, "600 € less its credit note").toBe(
        formaterEuros(500),
      );

      fireEvent.click(screen.getByText("SCI du Port"));
      let tiroir = within(await screen.findByRole("dialog"));
      expect(tiroir.getByText("Loyer mai 2024")).toBeTruthy();
      expect(tiroir.getByText(`Loyer · ${dateCourte("2024-05-03")}`)).toBeTruthy();
      fireEvent.click(tiroir.getAllByRole("button", { name: "Fermer" })[0]);

      fireEvent.click(screen.getByText("Huiles du Sud"));
      tiroir = within(await screen.findByRole("dialog"));
      expect(tiroir.getByText("Dépenses qui correspondent")).toBeTruthy();
      expect(await tiroir.findByText("Huiles", { selector: "strong" })).toBeTruthy();
      fireEvent.click(tiroir.getAllByRole("button", { name: "Fermer" })[0]);

      fireEvent.click(screen.getByText("Atelier Lune"));
      tiroir = within(await screen.findByRole("dialog"));
      const carte = tiroir.getByText("Facture VIE-1", { selector: "strong" }).closest("button") as HTMLElement;
      expect(within(carte).getByText(`Atelier Lune · émise le ${dateCourte("2024-05-02")}`)).toBeTruthy();
      expect(within(carte).getByText("Payée")).toBeTruthy();
      expect(carte.textContent).toContain(formaterEuros(321.5));
      fireEvent.click(tiroir.getByRole("button", { name: "Annuler le rapprochement" }));
      await screen.findByText("Rapprochement annulé, VIE-1 repasse en attente", {}, { timeout: 30_000 });
      const appels = [...requetes.mock.calls];
      expect(await relire("factures", vie.id, "statut, payee_le")).toEqual({ statut: "envoyee", payee_le: null });

      // every read of invoices and expenses the tab made names what it weighs: never the paid invoices whole
      const lectures = appels
        .filter(([, init]) => (init?.method ?? "GET") === "GET")
        .map(([adresse]) => decodeURIComponent(String(adresse)))
        .filter((a) => /\/rest\/v1\/(factures|depenses)\?/.test(a));
      expect(lectures.length).toBeGreaterThan(0);
      const formes = [
        /\/factures\?select=\*&entreprise_id=eq\.[^&]+&type=eq\.facture&statut=in\.\(envoyee,en_retard\)&/,
        /\/factures\?select=\*&entreprise_id=eq\.[^&]+&type=eq\.avoir&liee_a=in\.\(/,
        /\/(factures|depenses)\?select=\*,banque_mouvements!inner\(\)&entreprise_id=eq\.[^&]+&/,
        /\/depenses\?select=\*&entreprise_id=eq\.[^&]+&or=\(and\(montant_ttc\.gte\./,
        /\/depenses\?select=\*&entreprise_id=eq\.[^&]+&order=date\.desc,id\.asc&offset=0&limit=250$/,
      ];
      for (const a of lectures)
        expect(
          formes.some((f) => f.test(a)),
          a,
        ).toBe(true);
    } finally {
      requetes.mockRestore();
    }
  } finally {
    viderCache();
    await base.removeAllChannels();
    await vieille.retirer();
  }
}, 120_000);
