// The conditions of the customers page's views, segments and chips as the service applies them to
// the list (`contacts_liste`), and the firm's tags most used first, against the local stand-in.
import { createClient } from "@supabase/supabase-js";
import { afterAll, beforeAll, beforeEach, describe, expect, inject, test } from "vitest";
import { base } from "../../donnees/base";
import { lireToutes } from "../../donnees/pages";
import { pageRpc } from "../../donnees";
import type { Filtre } from "../../donnees/useLignes";
import { creerEntreprisePropre } from "../../tests/entreprisePropre";
import { conditionARelancer, conditionSegment } from "./modele";
import type { FiltreSegment } from "../../donnees/lignes";

const { admin, url, cleService } = inject("service");
// shop fields are written by the server only
const serveur = createClient(url, cleService, { auth: { persistSession: false, autoRefreshToken: false } });
const MAINTENANT = Date.now();
const JOUR = 86_400_000;
const ilYa = (jours: number) => new Date(MAINTENANT - jours * JOUR).toISOString();

let firme: Awaited<ReturnType<typeof creerEntreprisePropre>>;
const ids = new Map<string, string>();

/** Each case's contact, named by the case, with what its purchases need. */
const CONTACTS: { nom: string; champs: Record<string, unknown>; vente?: { date: string; client_id?: string; source?: string } }[] = [
  { nom: "vip", champs: { etiquettes: ["vip"] } },
  { nom: "pro noel", champs: { etiquettes: ["pro", "noel"] } },
  { nom: "pro", champs: { etiquettes: ["pro"] } },
  { nom: "fournisseur du mois", champs: { type: "fournisseur" } },
  { nom: "boutique ancienne", champs: { infos_boutique: { client_depuis: ilYa(400) } } },
  { nom: "partenaire", champs: { type: "partenaire" } },
  { nom: "acheteur fidèle", champs: { infos_boutique: { commandes: 2 } } },
  { nom: "autre", champs: { type: "autre" } },
  { nom: "achat 91 jours", champs: { source_id: "b91" }, vente: { date: ilYa(91), client_id: "b91" } },
  {
    nom: "achat 90 jours",
    champs: { source_id: "b90" },
    vente: { date: new Date(MAINTENANT - 90 * JOUR).toISOString(), client_id: "b90" },
  },
  { nom: "achat 10 jours", champs: { source_id: "b10" }, vente: { date: ilYa(10), client_id: "b10" } },
  { nom: "fournisseur 91 jours", champs: { type: "fournisseur", source_id: "f91" }, vente: { date: ilYa(91), client_id: "f91" } },
  { nom: "vente de caisse", champs: {}, vente: { date: ilYa(200), source: "caisse" } },
];

async function connecter() {
  const { error } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (error) throw error;
}

beforeEach(connecter);

beforeAll(async () => {
  firme = await creerEntreprisePropre("Conditions");
  for (const c of CONTACTS) {
    const { data, error: refus } = await serveur
      .from("contacts")
      .insert({ entreprise_id: firme.id, type: "client", nom: c.nom, etiquettes: [], ...c.champs })
      .select("id")
      .single();
    if (refus) throw refus;
    ids.set(c.nom, data.id);
  }
  const ventes = CONTACTS.filter((c) => c.vente).map((c) => ({
    entreprise_id: firme.id,
    source: c.vente?.source ?? "shopify",
    date: c.vente?.date,
    brut: 40,
    details: { client_id: c.vente?.client_id ?? ids.get(c.nom) },
  }));
  const { error: refusVentes } = await serveur.from("ventes").insert(ventes);
  if (refusVentes) throw refusVentes;
});

afterAll(async () => {
  await base.auth.signOut();
  await firme?.retirer();
});

async function correspond(nom: string, condition: Filtre): Promise<boolean> {
  const { data, error } = await condition(base.from("contacts_liste").select("id").eq("entreprise_id", firme.id).eq("id", ids.get(nom)));
  if (error) throw error;
  return data.length === 1;
}

describe("segments", () => {
  test.each<{ cas: string; filtre: FiltreSegment | null; nom: string; attendu: boolean }>([
    { cas: "vip ou noel : vip", filtre: { etiquettes: ["vip", "noel"] }, nom: "vip", attendu: true },
    { cas: "vip ou noel : noel", filtre: { etiquettes: ["vip", "noel"] }, nom: "pro noel", attendu: true },
    { cas: "vip ou noel : aucune", filtre: { etiquettes: ["vip", "noel"] }, nom: "pro", attendu: false },
    { cas: "liste vide : pas de condition", filtre: { etiquettes: [] }, nom: "pro", attendu: true },
    { cas: "nouveaux sans type : fournisseur de ce mois", filtre: { achats: "nouveaux" }, nom: "fournisseur du mois", attendu: true },
    { cas: "nouveaux : date de la boutique", filtre: { achats: "nouveaux" }, nom: "boutique ancienne", attendu: false },
    { cas: "type client : partenaire refusé", filtre: { type: "client" }, nom: "partenaire", attendu: false },
    { cas: "type et achats : client fidèle", filtre: { type: "client", achats: "fideles" }, nom: "acheteur fidèle", attendu: true },
    { cas: "jamais acheté : acheteur refusé", filtre: { achats: "aucun" }, nom: "acheteur fidèle", attendu: false },
    { cas: "ont déjà acheté : sans achat refusé", filtre: { achats: "acheteurs" }, nom: "pro", attendu: false },
    { cas: "une vente de caisse ne compte pas : jamais acheté", filtre: { achats: "aucun" }, nom: "vente de caisse", attendu: true },
    { cas: "filtre absent", filtre: null, nom: "autre", attendu: true },
  ])("$cas", async ({ filtre, nom, attendu }) => {
    expect(await correspond(nom, conditionSegment(filtre, MAINTENANT))).toBe(attendu);
  });
});

describe("à relancer", () => {
  test.each([
    { nom: "achat 91 jours", attendu: true },
    { nom: "achat 90 jours", attendu: false },
    { nom: "achat 10 jours", attendu: false },
    { nom: "fournisseur 91 jours", attendu: false },
    { nom: "vente de caisse", attendu: false },
  ])("$nom : $attendu", async ({ nom, attendu }) => {
    expect(await correspond(nom, conditionARelancer(MAINTENANT))).toBe(attendu);
  });
});

test("les étiquettes connues, les plus utilisées d'abord, à égalité dans l'ordre d'apparition", async () => {
  const autre = await creerEntreprisePropre("Étiquettes");
  try {
    const contacts = [
      ["a1", ["b", "a"]],
      ["a2", ["c"]],
      ["a3", ["a", "c"]],
      ["a4", []],
      ["a5", ["d"]],
    ] as const;
    const { error } = await base
      .from("contacts")
      .insert(contacts.map(([nom, etiquettes]) => ({ entreprise_id: autre.id, nom, etiquettes })));
    if (error) throw error;
    const lues = await lireToutes<{ etiquette: string }>(pageRpc("contacts_etiquettes", { e: autre.id }));
    expect(lues.map((t) => t.etiquette)).toEqual(["a", "c", "b", "d"]);
  } finally {
    await autre.retirer();
  }
});
