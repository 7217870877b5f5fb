// The reminders due against the local stand-in, which answers at most 1,000 rows a request: among
// more than a thousand sent invoices, the waiting reminders are read with only the invoices they stand
// for and those invoices' credit notes, never the firm's every invoice.
import { createClient } from "@supabase/supabase-js";
import { afterAll, beforeAll, expect, inject, test, vi } from "vitest";
import { base } from "../../../donnees/base";
import { resteFacture } from "../../../ventes/documents";
import { creerEntreprisePropre } from "../../../tests/entreprisePropre";
import { lireRelancesDues } from "./lectures";

const { url, cleService, admin } = inject("service");
const serveur = createClient(url, cleService, { auth: { persistSession: false, autoRefreshToken: false } });
let ENTREPRISE = "";
let retirerEntreprise = async () => {};
const N_FACTURES = 1200;
const id = (i: number) => `f7000000-0000-4000-8000-${String(i).padStart(12, "0")}`;

const inserer = async (table: string, lignes: Record<string, unknown>[]) => {
  const { error } = await serveur.from(table).insert(
    lignes.map((l) => ({ entreprise_id: ENTREPRISE, ...l })),
    { defaultToNull: false },
  );
  if (error) throw new Error(`${table} : ${error.message}`);
};

beforeAll(async () => {
  ({ id: ENTREPRISE, retirer: retirerEntreprise } = await creerEntreprisePropre("Essai relances dues"));
  await inserer(
    "factures",
    Array.from({ length: N_FACTURES }, (_, i) => ({
      id: id(i),
      type: "facture",
      numero: `F-${i}`,
      statut: i === 1 ? "payee" : "envoyee",
      date_emission: "2026-01-05",
      echeance: "2026-01-20",
      client_nom: "Lune",
      client_email: "lune@exemple.test",
      lignes: [],
      total_ht: 100,
      total_tva: 20,
      total_ttc: 120,
    })),
  );
  await inserer("factures", [
    {
      type: "avoir",
      numero: "A-1",
      statut: "envoyee",
      date_emission: "2026-01-10",
      liee_a: id(1100),
      client_nom: "Lune",
      lignes: [],
      total_ht: -25,
      total_tva: -5,
      total_ttc: -30,
    },
  ]);
  await inserer("relances", [
    { facture_id: id(0), niveau: 0, statut: "a_envoyer", prevue_le: "2026-01-27" },
    { facture_id: id(1), niveau: 0, statut: "a_envoyer", prevue_le: "2026-01-27" },
    { facture_id: id(2), niveau: 0, statut: "envoyee", prevue_le: "2026-01-27", envoyee_le: "2026-01-27T10:00:00Z" },
    { facture_id: id(1100), niveau: 0, statut: "a_envoyer", prevue_le: "2026-01-27" },
    { facture_id: id(1199), niveau: 1, statut: "a_envoyer", prevue_le: "2026-02-04" },
  ]);
  const { error } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (error) throw error;
}, 90_000);

afterAll(async () => {
  await base.auth.signOut();
  await retirerEntreprise();
});

test("les relances dues se lisent avec leurs seules factures et leurs avoirs, sans lire toutes les factures", async () => {
  const requetes = vi.spyOn(globalThis, "fetch");
  const { relances, documents } = await lireRelancesDues(ENTREPRISE);
  // The paid invoice's reminder does not wait any more; the sent one is done.
  expect(relances.map((r) => r.facture_id).sort()).toEqual([id(0), id(1100), id(1199)]);
  expect(documents.map((d) => d.numero).sort()).toEqual(["A-1", "F-0", "F-1100", "F-1199"]);
  const facture = documents.find((d) => d.numero === "F-1100")!;
  expect(resteFacture(facture, documents)).toBe(90);

  const factures = requetes.mock.calls
    .map(([adresse]) => decodeURIComponent(String(adresse)))
    .filter((a) => a.includes("/rest/v1/factures"));
  expect(factures.length).toBeGreaterThan(0);
  expect(factures.filter((a) => !/[?&](id|liee_a)=in\.\(/.test(a))).toEqual([]);
  requetes.mockRestore();
}, 60_000);
