// The sorting panel, the banner of a message and the undo against the local stand-in of the hosted
// service, signed in as the firm's admin (and its member for the switches).
import "../../tests/fuseauParis";
import { createClient } from "@supabase/supabase-js";
import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterAll, beforeAll, beforeEach, describe, expect, inject, test } from "vitest";
import { base } from "../../donnees/base";
import { viderCache } from "../../donnees/cache";
import { REFUS } from "../../donnees/reponse";
import { CONTEXTE_VIDE, ContexteApp, Toasts, type Contexte } from "../../kit";
import { creerEntreprisePropre } from "../../tests/entreprisePropre";
import { EVENEMENT_TRI } from "../TriMails";
import { BandeauTri } from "./BandeauTri";
import { useTriDuJour } from "./lectures";
import { PanneauTri } from "./PanneauTri";
import type { EntreeTri } from "../../donnees/lignes";

const { url, cleService, admin, membre } = inject("service");
const serveur = createClient(url, cleService, { auth: { persistSession: false, autoRefreshToken: false } });
const BOITE = "accueil@salon.fr";

let firme: Awaited<ReturnType<typeof creerEntreprisePropre>>;
let contexte: Contexte;
const pages: [string, string | null | undefined][] = [];

const connecter = async (qui = admin) => {
  const { error } = await base.auth.signInWithPassword({ email: qui.email, password: qui.motDePasse });
  if (error) throw error;
};

async function evenement(statut = "confirme"): Promise<string> {
  const { data, error } = await serveur
    .from("evenements")
    .insert({ entreprise_id: firme.id, titre: "Coupe", debut: "2025-03-05T10:00:00Z", statut })
    .select("id")
    .single();
  if (error) throw error;
  return data.id as string;
}

async function entree(champs: Partial<EntreeTri>): Promise<EntreeTri> {
  const { data, error } = await serveur
    .from("tri_mails_journal")
    .insert({
      entreprise_id: firme.id,
      cle: crypto.randomUUID(),
      type: "rdv",
      statut: "fait",
      methode: "ics",
      boite: BOITE,
      uid: 7,
      message_id: "m7@essai",
      objet: "Invitation : Coupe",
      expediteur: "Marie <marie@exemple.fr>",
      resume: "mer. 5 mars 11:00 · Coupe",
      ...champs,
    })
    .select()
    .single();
  if (error) throw error;
  return data as EntreeTri;
}

const lire = async (table: string, id: string) => (await serveur.from(table).select("*").eq("id", id).maybeSingle()).data;

beforeAll(async () => {
  firme = await creerEntreprisePropre("Panneau de tri");
  contexte = {
    ...CONTEXTE_VIDE,
    entreprise: { id: firme.id, nom: firme.nom, slug: firme.slug },
    aller: (page, param) => void pages.push([page, param]),
  };
});

beforeEach(async () => {
  await connecter();
  viderCache();
  pages.length = 0;
  for (const table of ["tri_mails_journal", "tri_mails_curseurs", "evenements", "tri_mails_reglages"]) {
    await serveur.from(table).delete().eq("entreprise_id", firme.id);
  }
});

afterAll(async () => {
  await firme.retirer();
  await base.removeAllChannels();
  await base.auth.signOut();
});

function afficher(enfant: React.ReactNode) {
  return render(
    <ContexteApp.Provider value={contexte}>
      {enfant}
      <Toasts />
    </ContexteApp.Provider>,
  );
}

describe("PanneauTri", () => {
  test("before the first pass: both switches on, no last pass; flipping one writes a row with the other still on", async () => {
    afficher(<PanneauTri />);
    expect(await screen.findByText("Rien encore : les réservations et les factures des prochains mails apparaîtront ici.")).toBeTruthy();
    expect(screen.getByText("pas encore")).toBeTruthy();
    const [agenda, factures] = screen.getAllByRole("switch");
    expect([agenda.getAttribute("aria-checked"), factures.getAttribute("aria-checked")]).toEqual(["true", "true"]);
    fireEvent.click(agenda);
    await waitFor(async () =>
      expect((await serveur.from("tri_mails_reglages").select("agenda, factures").eq("entreprise_id", firme.id)).data).toEqual([
        { agenda: false, factures: true },
      ]),
    );
    await waitFor(() => expect(screen.getAllByRole("switch")[0].getAttribute("aria-checked")).toBe("false"));
  });

  test("a member without the right to change the switches sees the service's refusal", async () => {
    await serveur
      .from("membres")
      .update({ droits: ["mails"] })
      .eq("entreprise_id", firme.id)
      .eq("user_id", membre.id);
    await connecter(membre);
    afficher(<PanneauTri />);
    fireEvent.click((await screen.findAllByRole("switch"))[1]);
    expect(await screen.findByText(REFUS.droits)).toBeTruthy();
    expect((await serveur.from("tri_mails_reglages").select("*").eq("entreprise_id", firme.id)).data).toEqual([]);
  });

  test("figures of the week, the last pass, the list without entries in progress, its filters, and sorting now", async () => {
    const ev = await evenement();
    await entree({ evenement_id: ev });
    await entree({ type: "facture", methode: "facturx", resume: "Facture Lumen · 120,00 €", objet: "Votre facture" });
    await entree({ statut: "erreur", erreur: "new row violates row-level security policy", objet: "Refusé" });
    await entree({ statut: "en_cours", objet: "Pas fini" });
    await serveur.from("tri_mails_curseurs").insert({ entreprise_id: firme.id, boite: BOITE, passe_le: "2025-03-05T08:07:00Z" });
    let demandes = 0;
    const compter = () => (demandes += 1);
    window.addEventListener(EVENEMENT_TRI, compter);
    afficher(<PanneauTri />);
    expect(await screen.findByText("3 mails triés", { exact: false })).toBeTruthy();
    expect(screen.queryByText("Pas fini")).toBeNull();
    const stat = (label: string) => screen.getByText(label).closest(".stat")!;
    expect(within(stat("Ajoutés à l'agenda") as HTMLElement).getByText("1")).toBeTruthy();
    expect(within(stat("Factures envoyées") as HTMLElement).getByText("1")).toBeTruthy();
    expect(await within(stat("Dernier passage") as HTMLElement).findByText("09:07")).toBeTruthy();
    expect(screen.getByText("Erreur")).toBeTruthy();
    expect(screen.getByTitle("new row violates row-level security policy")).toBeTruthy();
    expect(screen.getByText("Factur-X")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: /^Factures/ }));
    expect(screen.queryByText("Refusé")).toBeNull();
    expect(screen.getByText("Votre facture")).toBeTruthy();
    fireEvent.click(screen.getAllByRole("button", { name: "Voir" })[0]);
    expect(pages).toEqual([["recues", "factures"]]);
    fireEvent.click(screen.getByRole("button", { name: "Trier maintenant" }));
    expect(demandes).toBe(1);
    expect(await screen.findByText("Tri lancé")).toBeTruthy();
    window.removeEventListener(EVENEMENT_TRI, compter);
  });

  test("Annuler removes the event and marks the entry undone; an event the user already deleted is no error", async () => {
    const ev = await evenement();
    const e = await entree({ evenement_id: ev });
    afficher(<PanneauTri />);
    fireEvent.click(await screen.findByRole("button", { name: "Annuler" }));
    expect(await screen.findByText("Retiré de l'agenda")).toBeTruthy();
    expect(await lire("evenements", ev)).toBeNull();
    await waitFor(async () => expect((await lire("tri_mails_journal", e.id))?.statut).toBe("annule"));
    expect(await screen.findByText("Défait")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Annuler" })).toBeNull();

    const sansEvenement = await entree({ evenement_id: null, objet: "Déjà effacé" });
    viderCache();
    afficher(<PanneauTri />);
    const ligne = (await screen.findAllByText("Déjà effacé"))[0].closest("tr")!;
    fireEvent.click(within(ligne as HTMLElement).getByRole("button", { name: "Annuler" }));
    await waitFor(async () => expect((await lire("tri_mails_journal", sansEvenement.id))?.statut).toBe("annule"));
  });
});

test("the day's count: entries done since local midnight", async () => {
  const hier = new Date();
  hier.setHours(0, 0, 0, 0);
  hier.setMinutes(-1);
  await entree({});
  await entree({});
  await entree({ statut: "deja" });
  await entree({ created_at: hier.toISOString() });
  function Compte() {
    return <p>{`${useTriDuJour()} aujourd'hui`}</p>;
  }
  afficher(<Compte />);
  expect(await screen.findByText("2 aujourd'hui")).toBeTruthy();
});

describe("BandeauTri", () => {
  test("an appointment filed, a cancellation undone, an invoice already there: each line with its state and buttons", async () => {
    const ev = await evenement("annule");
    await entree({ evenement_id: ev });
    await entree({ type: "annulation", statut: "annule", resume: "jeu. 6 mars · Coupe" });
    await entree({ type: "facture", statut: "deja", resume: "Facture Lumen · 120,00 € · déjà dans Factures reçues" });
    await entree({ statut: "erreur", resume: "pas montré" });
    afficher(<BandeauTri boite={BOITE} uid={7} messageId="m7@essai" />);
    const lignes = await screen.findAllByText(/ — /);
    expect(lignes.map((l) => l.textContent)).toEqual([
      "Rendez-vous trouvé : mer. 5 mars 11:00 · Coupe — Ajouté à l'agenda",
      "Annulation trouvée : jeu. 6 mars · Coupe — Rendez-vous rétabli",
      "Facture Lumen · 120,00 € — Déjà dans Factures reçues",
    ]);
    const [rdv, annulation, facture] = lignes.map((l) => l.closest(".tri-bandeau") as HTMLElement);
    expect(annulation.className).toContain("defait");
    expect(
      within(rdv)
        .getAllByRole("button")
        .map((b) => b.textContent),
    ).toEqual(["Voir", "Retirer"]);
    expect(within(annulation).queryAllByRole("button")).toEqual([]);
    expect(
      within(facture)
        .getAllByRole("button")
        .map((b) => b.textContent),
    ).toEqual(["Voir"]);
  });

  test("Rétablir puts a cancelled event back to its status before; without a Message-ID the mailbox and UID find the entries", async () => {
    const ev = await evenement("annule");
    const e = await entree({
      type: "annulation",
      message_id: "",
      evenement_id: ev,
      details: { statut_avant: "a_confirmer" },
      resume: "jeu. 6 mars · Coupe",
    });
    afficher(<BandeauTri boite={BOITE} uid={7} messageId="" />);
    fireEvent.click(await screen.findByRole("button", { name: "Rétablir" }));
    expect(await screen.findByText("Rendez-vous rétabli")).toBeTruthy();
    expect((await lire("evenements", ev))?.statut).toBe("a_confirmer");
    expect((await lire("tri_mails_journal", e.id))?.statut).toBe("annule");
  });

  test("nothing shown for a message whose entries are still in progress or failed", async () => {
    await entree({ statut: "en_cours" });
    await entree({ statut: "erreur" });
    await entree({ message_id: "m8@essai", uid: 8, resume: "Autre" });
    afficher(
      <>
        <div data-testid="m7">
          <BandeauTri boite={BOITE} uid={7} messageId="m7@essai" />
        </div>
        <BandeauTri boite={BOITE} uid={8} messageId="m8@essai" />
      </>,
    );
    expect(await screen.findByText("Rendez-vous trouvé : Autre — Ajouté à l'agenda")).toBeTruthy();
    expect(screen.getByTestId("m7").querySelector(".tri-bandeau")).toBeNull();
  });
});
