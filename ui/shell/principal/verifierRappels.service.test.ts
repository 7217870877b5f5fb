// One pass of the desktop reminders against the local stand-in of the hosted service, signed in as
// the firm's admin: which coming events are announced, and the morning summary once a day from 8:00.
import { afterAll, afterEach, beforeEach, describe, expect, inject, test } from "vitest";
import { base } from "../../donnees/base";
import { jourIso } from "../../kit";
import { installerPontFactice, retirerPont, type PontFactice } from "../../tests/pontFactice";
import { CLE_RAPPELS_VUS, cleMatin } from "./rappels";
import { verifierRappels } from "./verifierRappels";

const { entreprise: ENTREPRISE, admin, membre } = inject("service");
const MINUTE = 60_000;

let pont: PontFactice;

/** The desktop notifications sent during the test, as "title — body". */
const envoyees = () =>
  pont.appelsDe("plugin:notification|notify").map((a) => {
    const { options } = a.args as { options: { title: string; body: string } };
    return `${options.title} — ${options.body}`;
  });

/** Rows written together must name the same columns: `defauts` gives those some rows leave out. */
async function ecrire(table: string, defauts: Record<string, unknown>, lignes: Record<string, unknown>[]) {
  const { error } = await base.from(table).insert(lignes.map((l) => ({ entreprise_id: ENTREPRISE, ...defauts, ...l })));
  if (error) throw error;
}

beforeEach(async () => {
  const { error } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (error) throw error;
  pont = installerPontFactice((a) => (a.nom === "plugin:notification|is_permission_granted" ? true : null));
});

afterEach(async () => {
  retirerPont();
  localStorage.clear();
  for (const table of ["evenements", "taches"]) await base.from(table).delete().eq("entreprise_id", ENTREPRISE);
});

afterAll(async () => {
  await base.auth.signOut();
});

describe("a reminder pass", () => {
  test("coming events: a meeting within 30 minutes, a post within 60, never someone else's, an all-day or a started one", async () => {
    const maintenant = new Date();
    const dans = (minutes: number) => new Date(maintenant.getTime() + minutes * MINUTE).toISOString();
    await ecrire("evenements", { journee: false, assigne: null }, [
      { titre: "Point équipe", type: "autre", debut: dans(20) },
      { titre: "Visite client", type: "rdv", debut: dans(50) },
      { titre: "Carrousel de Noël", type: "post", debut: dans(50) },
      { titre: "Reel du soir", type: "post", debut: dans(70) },
      { titre: "Point de Lucas", type: "autre", debut: dans(10), assigne: membre.id },
      { titre: "Mon point", type: "autre", debut: dans(25), assigne: admin.id },
      { titre: "Salon", type: "autre", debut: dans(15), journee: true },
      { titre: "Déjà commencé", type: "autre", debut: dans(-5) },
    ]);
    // today's summary already shown: this pass is about the events only
    localStorage.setItem(CLE_RAPPELS_VUS, JSON.stringify({ [cleMatin(ENTREPRISE, maintenant)]: maintenant.getTime() }));
    await verifierRappels(ENTREPRISE, "Essai", admin.id, maintenant);
    const heure = (minutes: number) => new Date(maintenant.getTime() + minutes * MINUTE).toTimeString().slice(0, 5);
    expect(envoyees().sort()).toEqual([
      `Essai · Bientôt — Mon point à ${heure(25)}`,
      `Essai · Bientôt — Point équipe à ${heure(20)}`,
      `Essai · Post à publier — Carrousel de Noël à ${heure(50)}`,
    ]);
    await verifierRappels(ENTREPRISE, "Essai", admin.id, new Date(maintenant.getTime() + 2 * MINUTE));
    expect(envoyees()).toHaveLength(3);
  });

  test("the morning summary: none at 7:30, once at the first pass from 8:00, its key recorded first", async () => {
    const aujourdhui = new Date();
    const a = (h: number, m: number) => new Date(aujourdhui.getFullYear(), aujourdhui.getMonth(), aujourdhui.getDate(), h, m);
    const veille = jourIso(new Date(a(12, 0).getTime() - 24 * 60 * MINUTE));
    await ecrire("taches", { statut: "a_faire", assigne: null }, [
      { titre: "Inventaire", echeance: veille, assigne: admin.id },
      { titre: "Vitrine", echeance: jourIso(a(12, 0)) },
      { titre: "Commande de Lucas", echeance: veille, assigne: membre.id },
      { titre: "Déjà faite", echeance: veille, statut: "fait" },
      { titre: "Pour demain", echeance: jourIso(new Date(a(12, 0).getTime() + 24 * 60 * MINUTE)) },
    ]);
    const cle = cleMatin(ENTREPRISE, a(8, 0));
    expect(cle).toBe(`matin:${ENTREPRISE}:${jourIso(aujourdhui)}`);

    await verifierRappels(ENTREPRISE, "Essai", admin.id, a(7, 30));
    expect(envoyees()).toEqual([]);
    expect(JSON.parse(localStorage.getItem(CLE_RAPPELS_VUS) ?? "{}")).not.toHaveProperty(cle);

    await verifierRappels(ENTREPRISE, "Essai", admin.id, a(8, 0));
    expect(envoyees()).toHaveLength(1);
    expect(envoyees()[0]).toMatch(/^Essai · 2 tâches pour aujourd'hui — dont 1 en retard · (Inventaire, Vitrine|Vitrine, Inventaire)$/);
    expect(JSON.parse(localStorage.getItem(CLE_RAPPELS_VUS) ?? "{}")).toHaveProperty(cle, a(8, 0).getTime());

    await verifierRappels(ENTREPRISE, "Essai", admin.id, a(8, 2));
    await verifierRappels(ENTREPRISE, "Essai", admin.id, a(14, 0));
    expect(envoyees()).toHaveLength(1);
  });
});
