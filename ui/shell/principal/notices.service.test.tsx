// The main screen's notices against the local stand-in of the hosted service, signed in as the
// firm's admin, with the shell's commands played by a stand-in of the page bridge: the five badge
// counts, and one pass of the desktop reminders (coming events, the morning summary from 8:00).
import { createClient } from "@supabase/supabase-js";
import { cleanup, render, screen, waitFor } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, inject, test, vi } from "vitest";
import { boitesChangees } from "../../donnees";
import { base } from "../../donnees/base";
import { viderCache } from "../../donnees/cache";
import { jourIso } from "../../kit";
import { installerPontFactice, retirerPont, type PontFactice } from "../../tests/pontFactice";
import { minuitLocal, useBadges } from "./crochets";
import { CLE_RAPPELS_VUS, cleMatin } from "./rappels";
import { verifierRappels } from "./verifierRappels";

const { url, cleService, entreprise: ENTREPRISE, admin, membre } = inject("service");
const MINUTE = 60_000;
// online sales are written by the hosted service only
const serveur = createClient(url, cleService, { auth: { persistSession: false, autoRefreshToken: false } });

async function connecter(qui: { email: string; motDePasse: string }) {
  const { error } = await base.auth.signInWithPassword({ email: qui.email, password: qui.motDePasse });
  if (error) throw error;
}

/** Every row written here, to take out only those: other files share the firm. */
const ecrites: [string, string][] = [];

/** Rows written together must name the same columns: `defauts` gives those some rows leave out. */
async function ecrire(table: string, defauts: Record<string, unknown>, lignes: Record<string, unknown>[], client = base) {
  const { data, error } = await client
    .from(table)
    .insert(lignes.map((l) => ({ entreprise_id: ENTREPRISE, ...defauts, ...l })))
    .select("id");
  if (error) throw error;
  for (const { id } of data as { id: string }[]) ecrites.push([table, id]);
}

async function effacer() {
  await connecter(admin);
  for (const [table, id] of ecrites.splice(0).reverse()) {
    const { error } = await (table === "ventes" ? serveur : base).from(table).delete().eq("id", id);
    if (error) throw error;
  }
}

// the shared set-up empties browser storage, and the stored session with it, after each test
beforeEach(() => connecter(admin));

afterEach(() => {
  cleanup();
  retirerPont();
  viderCache();
  boitesChangees();
});

afterAll(async () => {
  await base.removeAllChannels();
  await base.auth.signOut();
});

function Badges() {
  return <output aria-label="badges">{JSON.stringify(useBadges(ENTREPRISE, "essai", admin.id))}</output>;
}
const lus = () => JSON.parse(screen.getByRole("status", { name: "badges" }).textContent ?? "{}") as Record<string, number>;

describe("badge counts", () => {
  beforeAll(async () => {
    await connecter(admin);
    await ecrire("chat_salons", {}, [{ nom: "boutique" }]);
    const salon = ecrites[ecrites.length - 1][1];
    await connecter(membre);
    await ecrire("chat_messages", { salon_id: salon }, [{ texte: "Bonjour" }, { texte: "Le stock est arrivé" }]);
    await connecter(admin);
    const minuit = Date.parse(minuitLocal());
    await ecrire(
      "ventes",
      { source: "boutique" },
      [
        { date: new Date(minuit + 60_000).toISOString(), libelle: "Commande 1" },
        { date: new Date().toISOString(), libelle: "Commande 2" },
        { date: new Date(minuit - 60_000).toISOString(), libelle: "Commande d'hier" },
      ],
      serveur,
    );
    await ecrire("factures", { type: "facture" }, [
      { numero: "FA-1", statut: "envoyee" },
      { numero: "FA-2", statut: "envoyee" },
      { numero: "FA-3", statut: "payee" },
      { numero: "FA-4", statut: "brouillon" },
      { numero: "D-1", type: "devis", statut: "envoyee" },
    ]);
    await ecrire("taches", { statut: "a_faire", assigne: null }, [
      { titre: "À moi", assigne: admin.id },
      { titre: "À personne", statut: "en_cours" },
      { titre: "À Lucas", assigne: membre.id },
      { titre: "Faite", assigne: admin.id, statut: "fait" },
    ]);
  });

  afterAll(effacer);

  test("today's sales, invoices waiting, unread mails, open tasks of mine or nobody's, unread chat", async () => {
    installerPontFactice((a) => {
      if (a.nom === "mail_comptes") return [{ cle: "essai", compte: { email: "contact@essai.fr" } }];
      if (a.nom === "mail_liste") {
        const mail = (uid: number, lu: boolean) => ({
          uid,
          de: "x@y.fr",
          de_nom: "",
          a: "contact@essai.fr",
          objet: `m${uid}`,
          date: "2026-12-01T10:00:00Z",
          lu,
          taille: 1,
        });
        return [3, [mail(1, false), mail(2, true), mail(3, false)]];
      }
      return null;
    });
    render(<Badges />);
    await waitFor(() => expect(lus()).toEqual({ ventesJour: 2, facturesAttente: 2, mails: 2, taches: 2, chat: 2 }), { timeout: 10_000 });
  });

  test("a task given to nobody is counted as it is written; one done leaves the count", async () => {
    installerPontFactice(() => null);
    render(<Badges />);
    await waitFor(() => expect(lus().taches).toBe(2), { timeout: 10_000 });
    await ecrire("taches", { statut: "a_faire", assigne: null }, [{ titre: "Nouvelle" }]);
    await waitFor(() => expect(lus().taches).toBe(3), { timeout: 10_000 });
    const { error } = await base
      .from("taches")
      .update({ statut: "fait" })
      .eq("id", ecrites[ecrites.length - 1][1]);
    if (error) throw error;
    await waitFor(() => expect(lus().taches).toBe(2), { timeout: 10_000 });
  });
});

describe("a reminder pass", () => {
  let pont: PontFactice;
  beforeEach(() => {
    pont = installerPontFactice((a) => (a.nom === "plugin:notification|is_permission_granted" ? true : null));
  });
  afterEach(async () => {
    localStorage.clear();
    await effacer();
  });

  /** The desktop notifications sent during the test, as "title — body". */
  const envoyees = () =>
    pont.appelsDe("plugin:notification|notify").map((a) => {
      const { options } = a.args as { options: { title: string; body: string } };
      return `${options.title} — ${options.body}`;
    });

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

  test("the morning summary counts past a page of the service and reads only the rows it names", async () => {
    const aujourdhui = new Date();
    const huit = new Date(aujourdhui.getFullYear(), aujourdhui.getMonth(), aujourdhui.getDate(), 8, 0);
    const jour = jourIso(huit);
    const titres = Array.from({ length: 1_050 }, (_, i) => `Étiquetage ${String(i).padStart(4, "0")}`);
    const { error } = await base
      .from("taches")
      .insert(titres.map((titre) => ({ entreprise_id: ENTREPRISE, titre, statut: "a_faire", echeance: jour, assigne: null })));
    if (error) throw error;
    const requetes = vi.spyOn(globalThis, "fetch");
    try {
      await verifierRappels(ENTREPRISE, "Essai", admin.id, huit);
      expect(envoyees()).toHaveLength(1);
      expect(envoyees()[0].replace(/\u202f/g, " ")).toMatch(
        /^Essai · 1 050 tâches pour aujourd'hui — Étiquetage \d{4}, Étiquetage \d{4}, Étiquetage \d{4}$/,
      );
      const lues = requetes.mock.calls
        .map(([adresse]) => new URL(String(adresse)))
        .filter((u) => /^\/rest\/v1\/(taches|produits_liste|produits|documents|factures)$/.test(u.pathname));
      expect(lues.length).toBeGreaterThan(0);
      for (const u of lues) expect(Number(u.searchParams.get("limit")), u.toString()).toBeLessThanOrEqual(4);
    } finally {
      requetes.mockRestore();
      await base.from("taches").delete().eq("entreprise_id", ENTREPRISE).like("titre", "Étiquetage %");
    }
  });
});
