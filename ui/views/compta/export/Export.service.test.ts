// The accounting export against the local stand-in: 2 500 invoices and 2 500 expenses of a firm of
// its own are all read, and the entries file carries the same totals as the service's own sums.
import "../../../tests/fuseauParis";
import { createClient } from "@supabase/supabase-js";
import { afterAll, beforeAll, expect, inject, test } from "vitest";
import { base } from "../../../donnees/base";
import { creerEntreprisePropre } from "../../../tests/entreprisePropre";
import { fautesFec } from "../../../tests/controleFec";
import { fecDe, lireDonneesCompta } from "./ecritures";
import { construirePeriode } from "../../graphique/periodes";

const { admin, url, cleService } = inject("service");
const serveur = createClient(url, cleService, { auth: { persistSession: false, autoRefreshToken: false } });
let ENTREPRISE = "";
let retirerEntreprise = async () => {};

beforeAll(async () => {
  ({ id: ENTREPRISE, retirer: retirerEntreprise } = await creerEntreprisePropre("Essai FEC"));
  const { error } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (error) throw error;
}, 30_000);

afterAll(async () => {
  await base.auth.signOut();
  await retirerEntreprise();
}, 60_000);

async function insererParLots(table: string, rangs: Record<string, unknown>[]) {
  for (let i = 0; i < rangs.length; i += 500) {
    const { error } = await serveur.from(table).insert(rangs.slice(i, i + 500));
    if (error) throw error;
  }
}

test("2 500 factures payées et 2 500 dépenses : le FEC les porte toutes, aux sommes du service", async () => {
  const jour = (i: number) => `2025-${String((i % 12) + 1).padStart(2, "0")}-${String((i % 28) + 1).padStart(2, "0")}`;
  await insererParLots(
    "factures",
    Array.from({ length: 2500 }, (_, i) => {
      const ht = ((i * 53) % 40000) / 100 + 1;
      const tva = Math.round(ht * 20) / 100;
      return {
        entreprise_id: ENTREPRISE,
        type: "facture",
        numero: `F2025-${String(i + 1).padStart(4, "0")}`,
        statut: "payee",
        date_emission: jour(i),
        payee_le: jour(i),
        client_nom: `Client ${i % 40}`,
        lignes: [],
        total_ht: ht,
        total_tva: tva,
        total_ttc: Math.round((ht + tva) * 100) / 100,
      };
    }),
  );
  await insererParLots(
    "depenses",
    Array.from({ length: 2500 }, (_, i) => ({
      entreprise_id: ENTREPRISE,
      date: jour(i),
      libelle: `Achat ${i}`,
      categorie: "Autre",
      montant_ttc: ((i * 37) % 9000) / 100 + 0.01,
      tva: 0,
    })),
  );
  const somme = async (table: string, colonne: string) => {
    const { data, error } = await serveur.from(table).select(`s:${colonne}.sum()`).eq("entreprise_id", ENTREPRISE).single();
    if (error) throw error;
    return Math.round(Number((data as unknown as { s: unknown }).s) * 100);
  };

  const donnees = await lireDonneesCompta(ENTREPRISE);
  expect([donnees.documents.length, donnees.depenses.length]).toEqual([2500, 2500]);
  const fichier = await fecDe(
    { id: ENTREPRISE, nom: "Essai", tva_applicable: true },
    donnees,
    construirePeriode("perso", { debut: "2025-01-01", fin: "2025-12-31" }),
  );
  const texte = Buffer.from(fichier.base64, "base64").toString("utf8");
  expect(fautesFec(texte)).toEqual([]);
  const rangs = texte
    .split("\r\n")
    .slice(1)
    .map((l) => l.split("\t"));
  const total = (journal: string, compte: string, colonne: 11 | 12) =>
    rangs
      .filter((c) => c[0] === journal && c[4] === compte)
      .reduce((t, c) => t + Math.round(Number(c[colonne].replace(",", ".")) * 100), 0);
  expect(total("VE", "411000", 11)).toBe(await somme("factures", "total_ttc"));
  expect(total("VE", "706000", 12)).toBe(await somme("factures", "total_ht"));
  expect(total("BQ", "512000", 11)).toBe(await somme("factures", "total_ttc"));
  expect(total("AC", "401000", 12)).toBe(await somme("depenses", "montant_ttc"));
  expect(fichier.lignes).toBe(2500 * 5 + 2500 * 4);
}, 120_000);
