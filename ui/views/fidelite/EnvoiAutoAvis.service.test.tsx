// The automatic review requests against the local stand-in: a visit made three hours ago is mailed
// once from the firm's mailbox, however many senders run, and never again in a later window; a
// customer who withdrew his consent is never mailed.
import { createClient } from "@supabase/supabase-js";
import { render, waitFor } from "@testing-library/react";
import { afterAll, beforeAll, beforeEach, expect, inject, test, vi } from "vitest";
import { base } from "../../donnees/base";
import { boitesChangees } from "../../donnees/boitesMail";
import { viderCache } from "../../donnees/cache";
import { CONTEXTE_VIDE, ContexteApp, type Contexte } from "../../kit";
import { creerEntreprisePropre } from "../../tests/entreprisePropre";
import { installerPontFactice, type PontFactice } from "../../tests/pontFactice";
import { EnvoiAutoAvis } from "./EnvoiAutoAvis";

const { url, cleService, admin } = inject("service");
const serveur = createClient(url, cleService, { auth: { persistSession: false, autoRefreshToken: false } });
const BOITE = {
  cle: "boite-avis",
  compte: {
    email: "bonjour@salon.fr",
    nom: "Salon",
    utilisateur: "bonjour@salon.fr",
    imap_hote: "imap.salon.fr",
    imap_port: 993,
    smtp_hote: "smtp.salon.fr",
    smtp_port: 465,
  },
};
let firme: Awaited<ReturnType<typeof creerEntreprisePropre>>;
let pont: PontFactice;

const contexte = (): Contexte => ({
  ...CONTEXTE_VIDE,
  admin: true,
  entreprise: { id: firme.id, nom: "Salon Léa", slug: firme.slug },
  profil: { id: admin.id, nom: "Camille", email: admin.email, couleur: "#333" },
});
const rendre = () =>
  render(
    <ContexteApp.Provider value={contexte()}>
      <EnvoiAutoAvis />
      <EnvoiAutoAvis />
    </ContexteApp.Provider>,
  );
const heures = (n: number) => new Date(Date.now() - n * 3_600_000).toISOString();

async function client(nom: string, email: string, accepte: boolean | null) {
  const { data, error } = await serveur
    .from("contacts")
    .insert({ entreprise_id: firme.id, type: "client", nom, email, accepte_messages: accepte })
    .select("id")
    .single();
  if (error) throw error;
  const rdv = await serveur
    .from("evenements")
    .insert({ entreprise_id: firme.id, titre: "Coupe", type: "rdv", statut: "fait", contact_id: data.id, debut: heures(3) });
  if (rdv.error) throw rdv.error;
}

beforeAll(async () => {
  firme = await creerEntreprisePropre("Avis automatiques");
  await serveur.from("fidelite_reglages").insert({
    entreprise_id: firme.id,
    avis_auto: true,
    avis_auto_depuis: heures(24),
    lien_avis: "https://avis.exemple.test/salon",
    avis_delai_heures: 2,
  });
  await client("Léa Martin", "lea@exemple.test", null);
  await client("Paul Roux", "paul@exemple.test", false);
});

beforeEach(async () => {
  const { error } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (error) throw error;
  pont = installerPontFactice((a) => (a.nom === "mail_comptes" ? [BOITE] : null));
  boitesChangees();
  viderCache();
});

afterAll(async () => {
  await firme.retirer();
  await base.auth.signOut();
});

test("a visit is asked about once from the firm's mailbox, by one of two senders, and not again in a later window", async () => {
  const premiere = rendre();
  await waitFor(
    async () => {
      const { data } = await serveur.from("fidelite_envois").select("statut").eq("entreprise_id", firme.id);
      expect(data).toEqual([{ statut: "envoye" }]);
    },
    { timeout: 15_000 },
  );
  const mails = pont.appelsDe("mail_envoyer");
  expect(mails).toHaveLength(1);
  const { entreprise, envoi } = mails[0].args as { entreprise: string; envoi: { a: string[]; objet: string; texte: string } };
  expect(entreprise).toBe("boite-avis");
  expect(envoi.a).toEqual(["lea@exemple.test"]);
  expect(envoi.objet).toBe("Merci Léa ! Tu nous laisses un avis ?");
  expect(envoi.texte).toContain("Merci pour ta visite chez Salon Léa !");
  expect(envoi.texte).toContain("https://avis.exemple.test/salon");
  premiere.unmount();

  viderCache();
  rendre();
  await new Promise((r) => setTimeout(r, 1500));
  expect(pont.appelsDe("mail_envoyer")).toHaveLength(1);
  const { data } = await serveur.from("fidelite_envois").select("destinataire, origine, auto").eq("entreprise_id", firme.id);
  expect(data).toEqual([{ destinataire: "lea@exemple.test", origine: expect.stringMatching(/^rdv:/), auto: true }]);
});

test("a firm whose automatic requests are off reads its settings only: no customer, sale or visit", async () => {
  const eteinte = await creerEntreprisePropre("Avis éteints");
  try {
    await serveur
      .from("fidelite_reglages")
      .insert({ entreprise_id: eteinte.id, avis_auto: false, lien_avis: "https://avis.exemple.test/salon" });
    const lectures = vi.spyOn(globalThis, "fetch");
    render(
      <ContexteApp.Provider value={{ ...contexte(), entreprise: { id: eteinte.id, nom: "Éteinte", slug: eteinte.slug } }}>
        <EnvoiAutoAvis />
      </ContexteApp.Provider>,
    );
    const tables = () =>
      lectures.mock.calls.map(([a]) => /\/rest\/v1\/([a-z_]+)\?/.exec(String(a instanceof Request ? a.url : a))?.[1]).filter(Boolean);
    await waitFor(() => expect(tables()).toContain("fidelite_reglages"));
    await new Promise((r) => setTimeout(r, 500));
    expect(tables().filter((t) => t !== "fidelite_reglages")).toEqual([]);
    lectures.mockRestore();
  } finally {
    await eteinte.retirer();
  }
});
