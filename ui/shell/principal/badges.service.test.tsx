// The five badge counts of the main screen against the local stand-in of the hosted service, signed
// in as the firm's admin, with the shell's mail commands played by a stand-in of the page bridge.
import { createClient } from "@supabase/supabase-js";
import { cleanup, render, screen, waitFor } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, inject, test } from "vitest";
import { boitesChangees } from "../../donnees";
import { base } from "../../donnees/base";
import { viderCache } from "../../donnees/cache";
import { installerPontFactice, retirerPont } from "../../tests/pontFactice";
import { minuitLocal, useBadges } from "./crochets";

const { url, cleService, entreprise: ENTREPRISE, admin, membre } = inject("service");
const TABLES = ["factures", "taches", "chat_messages", "chat_salons"];
// online sales are written by the hosted service only
const serveur = createClient(url, cleService, { auth: { persistSession: false, autoRefreshToken: false } });

async function connecter(qui: { email: string; motDePasse: string }) {
  const { error } = await base.auth.signInWithPassword({ email: qui.email, password: qui.motDePasse });
  if (error) throw error;
}

async function ecrire(table: string, defauts: Record<string, unknown>, lignes: Record<string, unknown>[]) {
  const { error } = await base.from(table).insert(lignes.map((l) => ({ entreprise_id: ENTREPRISE, ...defauts, ...l })));
  if (error) throw error;
}

async function vider() {
  const { error: erreurVentes } = await serveur.from("ventes").delete().eq("entreprise_id", ENTREPRISE);
  if (erreurVentes) throw erreurVentes;
  await connecter(admin);
  for (const table of TABLES) {
    const { error } = await base.from(table).delete().eq("entreprise_id", ENTREPRISE);
    if (error) throw error;
  }
}

function Badges() {
  return <output aria-label="badges">{JSON.stringify(useBadges(ENTREPRISE, "essai", admin.id))}</output>;
}
const lus = () => JSON.parse(screen.getByRole("status", { name: "badges" }).textContent ?? "{}") as Record<string, number>;

beforeAll(async () => {
  await vider();
  const { data: salon, error } = await base.from("chat_salons").insert({ entreprise_id: ENTREPRISE, nom: "général" }).select("id").single();
  if (error) throw error;
  await connecter(membre);
  await ecrire("chat_messages", { salon_id: salon.id }, [{ texte: "Bonjour" }, { texte: "Le stock est arrivé" }]);
  await connecter(admin);
  const minuit = Date.parse(minuitLocal());
  const { error: erreurVentes } = await serveur.from("ventes").insert([
    { date: new Date(minuit + 60_000).toISOString(), libelle: "Commande 1" },
    { date: new Date().toISOString(), libelle: "Commande 2" },
    { date: new Date(minuit - 60_000).toISOString(), libelle: "Commande d'hier" },
  ].map((v) => ({ entreprise_id: ENTREPRISE, source: "boutique", ...v })));
  if (erreurVentes) throw erreurVentes;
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

// the shared set-up empties browser storage, and the stored session with it, after each test
beforeEach(() => connecter(admin));

afterEach(() => {
  cleanup();
  retirerPont();
  viderCache();
  boitesChangees();
});

afterAll(async () => {
  await vider();
  await base.removeAllChannels();
  await base.auth.signOut();
});

describe("badge counts", () => {
  test("today's sales, invoices waiting, unread mails, open tasks of mine or nobody's, unread chat", async () => {
    installerPontFactice((a) => {
      if (a.nom === "mail_comptes") return [{ cle: "essai", compte: { email: "contact@essai.fr" } }];
      if (a.nom === "mail_liste") {
        const mail = (uid: number, lu: boolean) => ({ uid, de: "x@y.fr", de_nom: "", a: "contact@essai.fr", objet: `m${uid}`, date: "2026-12-01T10:00:00Z", lu, taille: 1 });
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
    const { error } = await base.from("taches").update({ statut: "fait" }).eq("entreprise_id", ENTREPRISE).eq("titre", "Nouvelle");
    if (error) throw error;
    await waitFor(() => expect(lus().taches).toBe(2), { timeout: 10_000 });
  });
});
