// Two computers of one firm opening the finance page at the same time, against the local stand-in
// of the hosted service: one saves a recurring template that is due while the other prepares the
// finances; each due invoice of the template is made once, as a numbered draft.
import "../../../tests/fuseauParis";
import { afterAll, beforeAll, expect, inject, test, vi } from "vitest";
import { createClient } from "@supabase/supabase-js";
import { creerEntreprisePropre } from "../../../tests/entreprisePropre";
import { jourIso } from "../../../kit/format";
import type { ModeleDocument } from "../../../ventes/modeles";

const { url, cleService, admin } = inject("service");
const serveur = createClient(url, cleService, { auth: { persistSession: false, autoRefreshToken: false } });
let firme: Awaited<ReturnType<typeof creerEntreprisePropre>>;

async function poste() {
  vi.resetModules();
  const { base } = await import("../../../donnees/base");
  const { appelRpc } = await import("../../../donnees/rpc");
  const ecritures = await import("./ecritures");
  const { error } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (error) throw error;
  return { base, appelRpc, ecritures };
}

beforeAll(async () => {
  firme = await creerEntreprisePropre("Factures récurrentes");
});

afterAll(async () => {
  await firme.retirer();
});

const valeur = <T>(r: { data: T | null; error: { message: string } | null }): T => {
  if (r.error) throw new Error(r.error.message);
  return r.data as T;
};

test("deux postes qui préparent les finances en même temps font chaque facture récurrente due une fois", async () => {
  const maintenant = new Date();
  const mois = (decalage: number) => jourIso(new Date(maintenant.getFullYear(), maintenant.getMonth() + decalage, 1));
  const modele: ModeleDocument = {
    nom: "Forfait mensuel",
    type: "facture",
    recurrence: "mensuelle",
    prochaine: mois(-2),
    fin: null,
    actif: true,
    contenu: {
      contact_id: null,
      client_nom: "Julie Bernard",
      client_adresse: "",
      client_email: "julie@exemple.test",
      objet: "Entretien",
      note: "",
      lignes: [{ designation: "Entretien", quantite: 1, prix_ht: 50, tva: 20 }],
      remise: 0,
      total_ht: 50,
      total_tva: 10,
      total_ttc: 60,
    },
  };
  const premier = await poste();
  const second = await poste();
  expect(premier.base).not.toBe(second.base);

  const premierModele = valeur(
    await serveur
      .from("factures_modeles")
      .insert({ ...modele, entreprise_id: firme.id })
      .select("id")
      .single(),
  ) as { id: string };
  const bilans = await Promise.all([
    premier.appelRpc<{ factures: number }>("preparer_finances", { e: firme.id }),
    second.appelRpc<{ factures: number }>("preparer_finances", { e: firme.id }),
  ]);
  expect(bilans.map((b) => b.factures).sort()).toEqual([0, 3]);

  const [enregistre, pendant] = await Promise.all([
    premier.ecritures.enregistrerModele(firme.id, { ...modele, nom: "Forfait du mois", prochaine: mois(0) }, maintenant),
    second.appelRpc<{ factures: number }>("preparer_finances", { e: firme.id }),
  ]);
  expect(enregistre.erreur).toBeNull();
  const apres = await premier.appelRpc<{ factures: number }>("preparer_finances", { e: firme.id });
  expect(pendant.factures + apres.factures).toBeLessThanOrEqual(1);
  const duSecond = valeur(await serveur.from("factures").select("date_emission").eq("modele_id", enregistre.id!)) as {
    date_emission: string;
  }[];
  expect(duSecond.map((f) => f.date_emission)).toEqual([mois(0)]);

  const factures = valeur(
    await second.base
      .from("factures")
      .select("numero, statut, date_emission, modele_id, client_nom, total_ttc")
      .eq("modele_id", premierModele.id)
      .order("date_emission"),
  ) as { numero: string; statut: string; date_emission: string; modele_id: string; client_nom: string; total_ttc: number }[];
  expect(factures.map((f) => f.date_emission)).toEqual([mois(-2), mois(-1), mois(0)]);
  expect(new Set(factures.map((f) => f.numero)).size).toBe(3);
  for (const f of factures) {
    expect(f).toMatchObject({ statut: "brouillon", modele_id: premierModele.id, client_nom: "Julie Bernard" });
    expect(f.numero).toMatch(/^F\d{4}-\d{3}$/);
    expect(Number(f.total_ttc)).toBe(60);
  }
  const relu = valeur(await serveur.from("factures_modeles").select("prochaine").eq("id", premierModele.id).single()) as {
    prochaine: string;
  };
  expect(relu.prochaine).toBe(mois(1));
});
