// The pipeline's writes against the local stand-in: a new deal comes first in its stage and its
// creation is in its history; the settings are saved normalised, and refused to a member with the
// page's text.
import { createClient } from "@supabase/supabase-js";
import { afterAll, beforeAll, beforeEach, describe, expect, inject, test } from "vitest";
import { base } from "../../donnees/base";
import { REFUS } from "../../donnees/reponse";
import { creerEntreprisePropre } from "../../tests/entreprisePropre";
import { creerAffaire, enregistrerReglages, type NouvelleAffaireSaisie } from "./ecritures";
import type { Affaire } from "../../donnees/lignes";

const { url, cleService, admin, membre } = inject("service");
const serveur = createClient(url, cleService, { auth: { persistSession: false, autoRefreshToken: false } });
let firme: Awaited<ReturnType<typeof creerEntreprisePropre>>;

const saisie = (champs: Partial<NouvelleAffaireSaisie> = {}): NouvelleAffaireSaisie => ({
  titre: "  Contrat  ",
  contact_id: null,
  montant: "1 200,50",
  etape: "rdv",
  signature_prevue: "",
  responsable: null,
  source: "Salon",
  prochaine_action: " Rappeler ",
  prochaine_date: "",
  ...champs,
});

async function connecter(qui: { email: string; motDePasse: string }) {
  const { error } = await base.auth.signInWithPassword({ email: qui.email, password: qui.motDePasse });
  if (error) throw error;
}

beforeAll(async () => {
  firme = await creerEntreprisePropre("Suivi commercial");
  await serveur
    .from("membres")
    .update({ droits: ["affaires"] })
    .eq("entreprise_id", firme.id)
    .eq("user_id", membre.id);
});

beforeEach(async () => {
  await serveur.from("affaires").delete().eq("entreprise_id", firme.id);
  await serveur.from("affaires_reglages").delete().eq("entreprise_id", firme.id);
});

afterAll(async () => {
  await firme.retirer();
  await base.auth.signOut();
});

describe("deals", () => {
  test(
    "a new deal is written trimmed with its stage's probability, before the stage's other " + "cards, and its creation is in its history",
    async () => {
      await connecter(admin);
      const premiere = await creerAffaire(firme.id, saisie(), [], null);
      expect(premiere).toMatchObject({
        titre: "Contrat",
        montant: 1200.5,
        probabilite: 30,
        etape: "rdv",
        prochaine_action: "Rappeler",
        ordre: 0,
        cree_par: admin.id,
        gagne_le: null,
      });
      const seconde = await creerAffaire(
        firme.id,
        saisie({ etape: "gagne" }),
        [premiere, { ...premiere, id: "x", etape: "gagne", ordre: -2 } as Affaire],
        null,
      );
      expect(seconde).toMatchObject({ probabilite: 100, ordre: -3 });
      expect(seconde.gagne_le).not.toBeNull();
      const { data } = await serveur.from("affaires_historique").select("type, vers_etape").eq("affaire_id", premiere.id);
      expect(data).toEqual([{ type: "creation", vers_etape: "rdv" }]);
    },
  );
});

describe("settings", () => {
  test("an admin's stages and sources are saved normalised", async () => {
    await connecter(admin);
    await enregistrerReglages(
      firme.id,
      { nouveau: "  ", rdv: "Visite en boutique" },
      { nouveau: "15", rdv: "150", gagne: "20" },
      "Salon\n Salon \n\nInstagram",
    );
    const { data } = await serveur.from("affaires_reglages").select("etapes, sources").eq("entreprise_id", firme.id).single();
    expect(data!.sources).toEqual(["Salon", "Instagram"]);
    expect((data!.etapes as { id: string; nom: string; proba: number }[]).map((e) => [e.id, e.nom, e.proba])).toEqual([
      ["nouveau", "Nouveau contact", 15],
      ["rdv", "Visite en boutique", 100],
      ["devis", "Devis envoyé", 50],
      ["nego", "Négociation", 70],
      ["gagne", "Gagné", 100],
      ["perdu", "Perdu", 0],
    ]);
  });

  test("a member is refused with the page's text and nothing is saved", async () => {
    await connecter(membre);
    await expect(enregistrerReglages(firme.id, {}, {}, "Salon")).rejects.toThrow(REFUS.reglages);
    const { data } = await serveur.from("affaires_reglages").select("id").eq("entreprise_id", firme.id);
    expect(data).toEqual([]);
  });
});
