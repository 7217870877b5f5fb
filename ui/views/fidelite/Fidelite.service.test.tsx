// The loyalty page against the local stand-in: an unknown tab shows the card; the settings are
// saved clamped; a send to three customers where one visit was already asked about reports two
// sent and no failure.
import { createClient } from "@supabase/supabase-js";
import { fireEvent, render, screen } from "@testing-library/react";
import { afterAll, beforeAll, beforeEach, describe, expect, inject, test } from "vitest";
import { base } from "../../donnees/base";
import { boitesChangees } from "../../donnees/boitesMail";
import { viderCache } from "../../donnees/cache";
import type { Contact } from "../../donnees/lignes";
import { CONTEXTE_VIDE, ContexteApp, Toasts, type Contexte } from "../../kit";
import { creerEntreprisePropre } from "../../tests/entreprisePropre";
import { installerPontFactice, type PontFactice } from "../../tests/pontFactice";
import PageFidelite from "../Fidelite";
import { EnvoiFidelite } from "./EnvoiFidelite";
import { DEFAUTS_FIDELITE, fichesFidelite } from "./regles";
import { ReglagesFidelite } from "./ReglagesFidelite";
import type { DonneesFidelite } from "./useFidelite";

const { url, cleService, admin } = inject("service");
const serveur = createClient(url, cleService, { auth: { persistSession: false, autoRefreshToken: false } });
const BOITE = {
  cle: "boite-fidelite",
  compte: {
    email: "bonjour@salon.fr",
    nom: "Salon",
    utilisateur: "bonjour@salon.fr",
    imap_hote: "i",
    imap_port: 993,
    smtp_hote: "s",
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
const dans = (enfant: React.ReactNode) =>
  render(
    <ContexteApp.Provider value={contexte()}>
      {enfant}
      <Toasts />
    </ContexteApp.Provider>,
  );
const reglages = async () => (await serveur.from("fidelite_reglages").select("*").eq("entreprise_id", firme.id).maybeSingle()).data;

beforeAll(async () => {
  firme = await creerEntreprisePropre("Page fidélité");
});

beforeEach(async () => {
  const { error } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (error) throw error;
  pont = installerPontFactice((a) => (a.nom === "mail_comptes" ? [BOITE] : a.nom === "plugin:dialog|message" ? true : null));
  boitesChangees();
  viderCache();
  await serveur.from("fidelite_reglages").delete().eq("entreprise_id", firme.id);
  await serveur.from("fidelite_envois").delete().eq("entreprise_id", firme.id);
});

afterAll(async () => {
  await firme.retirer();
  await base.auth.signOut();
});

test("an unknown tab shows the card tab, here its getting-started cards", async () => {
  dans(<PageFidelite ouvrir="n-importe-quoi" />);
  expect(await screen.findByText("1. Choisis ta règle")).toBeTruthy();
  expect(screen.getByText("Voir mes clients")).toBeTruthy();
});

test("the « Retours » tab shows the customers to win back, not the card", async () => {
  const { data: c, error } = await serveur
    .from("contacts")
    .insert({ entreprise_id: firme.id, type: "client", nom: "Léa Perdue", email: "lea@perdue.test" })
    .select("id")
    .single();
  if (error) throw error;
  const il_y_a = new Date(Date.now() - 120 * 86_400_000).toISOString();
  await serveur
    .from("evenements")
    .insert({ entreprise_id: firme.id, type: "rdv", titre: "Coupe", statut: "fait", contact_id: c.id, debut: il_y_a, prix: 30 });
  try {
    dans(<PageFidelite ouvrir="retour" />);
    expect(await screen.findByText(/^Plus venus depuis \d+ j$/, undefined, { timeout: 5000 })).toBeTruthy();
    expect(screen.getByText("Léa Perdue")).toBeTruthy();
    expect(screen.queryByText("Clients sur la carte")).toBeNull();
  } finally {
    await serveur.from("evenements").delete().eq("entreprise_id", firme.id);
    await serveur.from("contacts").delete().eq("id", c.id);
  }
});

describe("settings", () => {
  test("a delay of 200 hours is saved as 168, a win-back delay of 3 days as 7, and switching the sender on stamps it", async () => {
    dans(<ReglagesFidelite reglages={{ ...DEFAUTS_FIDELITE, entreprise_id: firme.id }} onFermer={() => {}} />);
    fireEvent.change(screen.getByLabelText(/^Lien d'avis Google/), { target: { value: "https://avis.exemple.test/salon" } });
    fireEvent.click(screen.getByRole("tab", { name: "Activé" }));
    fireEvent.change(await screen.findByLabelText("Délai après le passage (heures)"), { target: { value: "200" } });
    fireEvent.change(screen.getByLabelText("Relancer après (jours sans visite ni achat)"), { target: { value: "3" } });
    fireEvent.click(screen.getByRole("button", { name: "Enregistrer" }));
    await screen.findByText("Réglages enregistrés");
    expect(await reglages()).toMatchObject({
      avis_delai_heures: 168,
      retour_jours: 7,
      avis_auto: true,
      lien_avis: "https://avis.exemple.test/salon",
    });
    expect((await reglages())!.avis_auto_depuis).not.toBeNull();
  });
});

describe("sending", () => {
  test("three customers, one already asked about for that visit: two sent, no failure", async () => {
    const { data: contacts } = await serveur
      .from("contacts")
      .insert(
        ["a", "b", "c"].map((n) => ({
          entreprise_id: firme.id,
          type: "client",
          nom: `Client ${n}`,
          email: `${n}@exemple.test`,
          accepte_messages: true,
        })),
      )
      .select();
    const ventes = (contacts as Contact[]).map((c, i) => ({
      id: `v${i}`,
      date: new Date().toISOString(),
      brut: 10,
      details: { contact_id: c.id },
    }));
    const fiches = fichesFidelite(contacts as Contact[], ventes, [], [], [], DEFAUTS_FIDELITE);
    await serveur
      .from("fidelite_envois")
      .insert({ entreprise_id: firme.id, contact_id: (contacts as Contact[])[1].id, type: "avis", origine: "vente:v1", statut: "envoye" });
    const r = { ...DEFAUTS_FIDELITE, lien_avis: "https://avis.exemple.test/salon" };
    const d = { fiches, envois: [], reglages: r, reservationActive: false, accord: () => "oui" } as unknown as DonneesFidelite;
    let ferme = false;
    dans(
      <EnvoiFidelite
        type="avis"
        fiches={[...fiches.values()]}
        d={d}
        onFermer={() => {
          ferme = true;
        }}
      />,
    );
    fireEvent.click(await screen.findByRole("button", { name: "Envoyer 3 e-mails" }));
    await screen.findByText("2 e-mails envoyés");
    expect(pont.appelsDe("mail_envoyer")).toHaveLength(2);
    expect(ferme).toBe(true);
  });
});
