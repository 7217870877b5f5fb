// The customers page against the local stand-in of the hosted service, in the firm of which Inès is
// the admin (the data-layer tests use the other firm): the contact form, the sheet's timeline, notes
// and tags, bulk tagging, the segment form and the writes of a customers file import.
import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, inject, test, vi } from "vitest";
import { base } from "../../donnees/base";
import { viderCache } from "../../donnees/cache";
import { REFUS } from "../../donnees/reponse";
import { ContexteApp, CONTEXTE_VIDE, type Contexte } from "../../kit/contexte";
import { Toasts } from "../../kit/toast";
import { installerPontFactice, retirerPont, type PontFactice } from "../../tests/pontFactice";
import { retenirRequete } from "../../tests/retenirRequete";
import Contacts from "../Contacts";
import { importerContacts } from "./importContacts";

const { entreprise: AUTRE_FIRME, autreEntreprise: FIRME, etranger: ines, membre: lucas } = inject("service");

let pont: PontFactice;

async function connecter({ email, motDePasse }: { email: string; motDePasse: string }) {
  const { error } = await base.auth.signInWithPassword({ email, password: motDePasse });
  if (error) throw error;
}

beforeEach(async () => {
  pont = installerPontFactice((appel) => (appel.nom === "plugin:dialog|message" ? true : null));
  await connecter(ines);
  await base.from("segments").delete().eq("entreprise_id", FIRME);
  await base.from("contacts").delete().eq("entreprise_id", FIRME);
  viderCache();
});

afterEach(async () => {
  vi.restoreAllMocks();
  retirerPont();
  await base.removeAllChannels();
  await base.auth.signOut();
});

async function ouvrirPage(firme = FIRME): Promise<Contexte> {
  const { data } = await base.auth.getSession();
  const contexte: Contexte = {
    ...CONTEXTE_VIDE,
    session: data.session,
    entreprise: { id: firme, nom: "Ailleurs", slug: "ailleurs" },
    admin: true,
    membres: [{ user_id: ines.id, role: "admin", droits: null, profils: { nom: "Inès", email: ines.email, couleur: "#000" } }],
    aller: vi.fn(),
    creer: vi.fn(),
  };
  render(
    <ContexteApp.Provider value={contexte}>
      <Toasts />
      <Contacts />
    </ContexteApp.Provider>,
  );
  return contexte;
}

async function semer(contacts: Record<string, unknown>[]): Promise<{ id: string; nom: string }[]> {
  const { data, error } = await base
    .from("contacts")
    .insert(contacts.map((c) => ({ entreprise_id: FIRME, type: "client", email: null, adresse: null, etiquettes: [], ...c })))
    .select("id, nom");
  if (error) throw error;
  return data;
}

const lireContacts = async () =>
  (await base.from("contacts").select("nom, type, societe, email, etiquettes").eq("entreprise_id", FIRME).order("nom")).data ?? [];

/** The dialog whose heading is `titre`, the last one opened when there are several. */
async function fenetre(titre: string): Promise<HTMLElement> {
  const titres = await screen.findAllByRole("heading", { name: titre });
  return titres[titres.length - 1].closest("[role=dialog]") as HTMLElement;
}

/** A row of the list, found by a text it shows. */
const ligne = async (texte: string) => within(await screen.findByRole("table")).findByText(texte);

describe("formulaire d'un contact", () => {
  test("créé depuis le panneau de départ, sa fiche s'ouvre ; modifié, puis supprimé", async () => {
    await ouvrirPage();
    fireEvent.click(await screen.findByText("Ajouter un premier client"));
    let formulaire = await fenetre("Nouveau contact");
    const enregistrer = within(formulaire).getByRole("button", { name: "Enregistrer" }) as HTMLButtonElement;
    expect(enregistrer.disabled).toBe(true);
    fireEvent.change(within(formulaire).getByLabelText("Nom et prénom"), { target: { value: "  Zoé Martin " } });
    fireEvent.change(within(formulaire).getByLabelText("E-mail"), { target: { value: " zoe@ex.fr " } });
    fireEvent.click(enregistrer);

    const fiche = await fenetre("Zoé Martin");
    expect(within(fiche).getByText("Ajouté dans Vestrio")).toBeTruthy();
    expect(await lireContacts()).toEqual([{ nom: "Zoé Martin", type: "client", societe: "", email: "zoe@ex.fr", etiquettes: [] }]);

    fireEvent.click(within(fiche).getByRole("button", { name: "Modifier" }));
    formulaire = await fenetre("Zoé Martin");
    expect(formulaire).not.toBe(fiche);
    fireEvent.change(within(formulaire).getByLabelText("Société (facultatif)"), { target: { value: "Atelier Zoé" } });
    fireEvent.click(within(formulaire).getByRole("tab", { name: "Fournisseur" }));
    fireEvent.click(within(formulaire).getByRole("button", { name: "Enregistrer" }));
    await screen.findByRole("heading", { name: "Atelier Zoé" });
    expect((await lireContacts())[0]).toMatchObject({ type: "fournisseur", societe: "Atelier Zoé" });

    fireEvent.click(screen.getByRole("button", { name: "Modifier" }));
    fireEvent.click(within(await fenetre("Atelier Zoé")).getByRole("button", { name: "Supprimer" }));
    await screen.findByText("Ton fichier clients, au même endroit");
    expect(screen.queryByRole("heading", { name: "Atelier Zoé" })).toBeNull();
    expect(pont.appelsDe("plugin:dialog|message").map((a) => (a.args as { message: string }).message)).toEqual(["Supprimer ce contact ?"]);
    expect(await lireContacts()).toEqual([]);
  });

  test("un refus du service est montré et le formulaire garde la saisie", async () => {
    await connecter(lucas);
    await ouvrirPage(AUTRE_FIRME);
    fireEvent.click(await screen.findByText("Ajouter un premier client"));
    const formulaire = await fenetre("Nouveau contact");
    fireEvent.change(within(formulaire).getByLabelText("Nom et prénom"), { target: { value: "Jean Dupont" } });
    fireEvent.click(within(formulaire).getByRole("button", { name: "Enregistrer" }));
    await waitFor(() => expect(document.querySelector(".toast")?.textContent).toContain(REFUS.droits));
    expect((within(formulaire).getByLabelText("Nom et prénom") as HTMLInputElement).value).toBe("Jean Dupont");
    expect(within(formulaire).getByRole("button", { name: "Enregistrer" })).toHaveProperty("disabled", false);
  });
});

const blancs = (t: string | null | undefined) => (t ?? "").replace(/[\u202f\u00a0]/g, " ");
const premiereColonne = () =>
  within(screen.getByRole("table"))
    .getAllByRole("row")
    .slice(1)
    .map((r) => within(r).getAllByRole("cell")[1].querySelector("strong")?.textContent);

describe("liste des contacts", () => {
  test(
    "au-delà d'une page du service : 50 lignes et le vrai total, la recherche, le tri, les " +
      "puces et l'export, sans lire toute la table",
    async () => {
      await semer(
        Array.from({ length: 1234 }, (_, i) => ({
          nom: i === 7 ? "Élodie Été" : `Client ${String(i).padStart(4, "0")}`,
          email: `client${i}@exemple.test`,
          etiquettes: i % 4 === 0 ? ["vip"] : [],
        })),
      );
      pont = installerPontFactice((appel) =>
        appel.nom === "plugin:dialog|save" ? "/tmp/clients.csv" : appel.nom === "plugin:dialog|message" ? true : null,
      );
      const requetes = vi.spyOn(globalThis, "fetch");
      await ouvrirPage();
      // the list is drawn hidden until the figures above it are there: wait for it to show
      await screen.findByRole("table", undefined, { timeout: 20_000 });
      expect(await screen.findByText(/^1\s234 contacts$/, undefined, { timeout: 20_000 })).toBeTruthy();
      expect(screen.getByText(/^1–50 sur 1\s234$/)).toBeTruthy();
      expect(within(screen.getByRole("table")).getAllByRole("row")).toHaveLength(51);
      // first sort on the last purchase, none here: equal keys keep the names' order
      expect(premiereColonne().slice(0, 3)).toEqual(["Client 0000", "Client 0001", "Client 0002"]);
      expect(await screen.findByRole("button", { name: /^vip · 309$/ })).toBeTruthy();
      expect(blancs(screen.getByRole("tab", { name: /^Tous/ }).textContent)).toBe("Tous1 234");

      // what the page asked: pages of 50 rows with their count, and counts; never every contact, sale or invoice
      const lues = requetes.mock.calls
        .map(([adresse, init]) => ({ url: new URL(String(adresse)), methode: init?.method ?? "GET" }))
        .filter(({ url }) => url.pathname.startsWith("/rest/v1/"));
      expect(lues.filter(({ url }) => /\/(ventes|factures)$/.test(url.pathname))).toEqual([]);
      for (const { url, methode } of lues.filter(({ url }) => /\/contacts(_liste)?$/.test(url.pathname))) {
        if (methode === "HEAD") continue;
        expect(Number(url.searchParams.get("limit")), url.toString()).toBeLessThanOrEqual(50);
      }

      // the search runs in the service, accents and case aside, back on the first page
      fireEvent.click(screen.getByRole("button", { name: "Suivant" }));
      await screen.findByText(/^51–100 sur 1\s234$/);
      fireEvent.change(screen.getByPlaceholderText("Rechercher"), { target: { value: "ELODIE ete" } });
      expect(await screen.findByText("1 contact")).toBeTruthy();
      expect(premiereColonne()).toEqual(["Élodie Été"]);
      fireEvent.change(screen.getByPlaceholderText("Rechercher"), { target: { value: "" } });
      await screen.findByText(/^1\s234 contacts$/);

      // sorting on the name: descending first, then ascending
      fireEvent.click(screen.getByRole("columnheader", { name: "Client" }));
      await waitFor(() => expect(premiereColonne()[0]).toBe("Élodie Été"));
      expect(premiereColonne()[1]).toBe("Client 1233");
      fireEvent.click(screen.getByRole("columnheader", { name: /^Client/ }));
      await waitFor(() => expect(premiereColonne().slice(0, 2)).toEqual(["Client 0000", "Client 0001"]));

      // a chip is a filter of the service
      fireEvent.click(screen.getByRole("button", { name: /^vip · 309$/ }));
      expect(await screen.findByText(/^309 contacts$/)).toBeTruthy();
      expect(screen.getByText(/^1–50 sur 309$/)).toBeTruthy();

      // the export reads the chosen list to its end at export time, in the shown order
      fireEvent.click(screen.getByRole("button", { name: "Exporter" }));
      await waitFor(() => expect(document.querySelector(".toast")?.textContent).toMatch(/^309 contacts exportés$/));
      const { base64 } = pont.appelsDe("ecrire_fichier")[0].args as { base64: string };
      const lignes = new TextDecoder("utf-8", { ignoreBOM: true })
        .decode(Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)))
        .split("\r\n");
      expect(lignes).toHaveLength(310);
      expect(lignes[1]).toMatch(/^"Client 0000";"client0@exemple.test";"vip"/);
      expect(lignes[309]).toMatch(/^"Client 1232";/);
    },
    60_000,
  );

  test("la liste demande sa première page sans attendre les chiffres, et se montre avec eux", async () => {
    await semer([{ nom: "Anne Abel" }, { nom: "Bruno Bal" }]);
    const chiffres = retenirRequete("/rpc/contacts_chiffres");
    await ouvrirPage();
    await waitFor(() => expect(chiffres.envoyee("/rest/v1/contacts_liste", "GET", { limit: "50" })).toBe(true), { timeout: 20_000 });
    // nothing of the list shows before the figures above it
    expect(screen.queryByRole("table")).toBeNull();
    chiffres.liberer();
    expect(await ligne("Anne Abel")).toBeTruthy();
  });

  test("au-delà de mille contacts, l'export de toute la liste les écrit tous", async () => {
    await semer(Array.from({ length: 1100 }, (_, i) => ({ nom: `Client ${String(i).padStart(4, "0")}` })));
    pont = installerPontFactice((appel) => (appel.nom === "plugin:dialog|save" ? "/tmp/clients.csv" : null));
    await ouvrirPage();
    await screen.findByRole("table", undefined, { timeout: 20_000 });
    await screen.findByText(/^1\s100 contacts$/, undefined, { timeout: 20_000 });
    fireEvent.click(screen.getByRole("button", { name: "Exporter" }));
    await waitFor(() => expect(blancs(document.querySelector(".toast")?.textContent)).toBe("1 100 contacts exportés"), { timeout: 20_000 });
    const { base64 } = pont.appelsDe("ecrire_fichier")[0].args as { base64: string };
    const texte = new TextDecoder("utf-8", { ignoreBOM: true }).decode(Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)));
    expect(new Set(texte.split("\r\n").slice(1)).size).toBe(1100);
  }, 60_000);
});

describe("fiche d'un contact", () => {
  test("la chronologie montre 30 événements, puis 50 de plus, puis le reste ; une note s'ajoute et se supprime", async () => {
    const [lea] = await semer([{ nom: "Léa Roux" }]);
    const maintenant = Date.now();
    const { error } = await base.from("contact_notes").insert(
      Array.from({ length: 99 }, (_, i) => ({
        entreprise_id: FIRME,
        contact_id: lea.id,
        texte: `Note ${i}`,
        created_at: new Date(maintenant - (i + 1) * 60_000).toISOString(),
      })),
    );
    expect(error).toBeNull();
    await ouvrirPage();
    fireEvent.click(await ligne("Léa Roux"));
    const fiche = await fenetre("Léa Roux");
    const lignes = () => fiche.querySelectorAll(".activite-ligne").length;
    await waitFor(() => expect(lignes()).toBe(30));
    fireEvent.click(within(fiche).getByRole("button", { name: "Voir 50 de plus" }));
    expect(lignes()).toBe(80);
    fireEvent.click(within(fiche).getByRole("button", { name: "Voir 20 de plus" }));
    expect(lignes()).toBe(100);
    expect(within(fiche).queryByRole("button", { name: /^Voir / })).toBeNull();

    const composeur = within(fiche).getByPlaceholderText("Ajouter une note (appel, rendez-vous, préférence…)") as HTMLTextAreaElement;
    fireEvent.change(composeur, { target: { value: "  Rappeler jeudi  " } });
    fireEvent.keyDown(composeur, { key: "Enter", ctrlKey: true });
    await waitFor(() => expect(fiche.querySelector(".activite-ligne")?.textContent).toContain("Rappeler jeudi"));
    expect(composeur.value).toBe("");
    const premiere = fiche.querySelector(".activite-ligne") as HTMLElement;
    expect(within(premiere).getByText("Inès")).toBeTruthy();
    const { data: notes } = await base
      .from("contact_notes")
      .select("texte, auteur")
      .eq("contact_id", lea.id)
      .order("created_at", { ascending: false })
      .limit(1);
    expect(notes).toEqual([{ texte: "Rappeler jeudi", auteur: ines.id }]);

    fireEvent.click(within(premiere).getByRole("button", { name: "Supprimer la note" }));
    await waitFor(() => expect(fiche.querySelector(".activite-ligne")?.textContent).not.toContain("Rappeler jeudi"));
    expect((await base.from("contact_notes").select("id").eq("contact_id", lea.id)).data).toHaveLength(99);
  });

  test("les étiquettes s'écrivent nettoyées, sans doublon ; « Facture » ferme la fiche et prépare la facture", async () => {
    const [lea] = await semer([
      { nom: "Léa Roux", email: "lea@ex.fr", adresse: "3 rue Haute", etiquettes: ["pro"] },
      { nom: "Jean", etiquettes: ["vip"] },
    ]);
    const contexte = await ouvrirPage();
    fireEvent.click(await ligne("Léa Roux"));
    const fiche = await fenetre("Léa Roux");
    const champ = within(fiche).getByPlaceholderText("Ajouter une étiquette (ex. VIP)");
    fireEvent.change(champ, { target: { value: "  noël  " } });
    fireEvent.submit(champ);
    await within(fiche).findByRole("button", { name: "Retirer noël" });
    fireEvent.click(within(fiche).getByRole("button", { name: "+ vip" }));
    await within(fiche).findByRole("button", { name: "Retirer vip" });
    fireEvent.change(champ, { target: { value: "pro " } });
    fireEvent.submit(champ);
    await waitFor(async () => expect((await lireContacts()).find((c) => c.nom === "Léa Roux")?.etiquettes).toEqual(["pro", "noël", "vip"]));
    fireEvent.click(within(fiche).getByRole("button", { name: "Retirer pro" }));
    await waitFor(async () => expect((await lireContacts()).find((c) => c.nom === "Léa Roux")?.etiquettes).toEqual(["noël", "vip"]));

    fireEvent.click(within(fiche).getByRole("button", { name: "Facture" }));
    expect(contexte.creer).toHaveBeenCalledWith("facture", {
      contact_id: lea.id,
      client_nom: "Léa Roux",
      client_email: "lea@ex.fr",
      client_adresse: "3 rue Haute",
    });
    await waitFor(() => expect(screen.queryByRole("heading", { name: "Léa Roux" })).toBeNull());
  });
});

describe("étiquette groupée et segments", () => {
  test("trois contacts dont un a déjà l'étiquette : deux écritures, un toast pour les trois", async () => {
    await semer([{ nom: "Ada", etiquettes: ["noel"] }, { nom: "Bea", etiquettes: ["vip"] }, { nom: "Cy" }]);
    await ouvrirPage();
    await ligne("Ada");
    const requetes = vi.spyOn(globalThis, "fetch");
    fireEvent.click(screen.getByRole("checkbox", { name: "Tout sélectionner" }));
    fireEvent.click(await screen.findByRole("button", { name: "Ajouter une étiquette" }));
    const dialogue = await fenetre("Étiquette pour 3 contacts");
    fireEvent.change(within(dialogue).getByPlaceholderText("Ex. : VIP, Noël 2026…"), { target: { value: " noel " } });
    fireEvent.click(within(dialogue).getByRole("button", { name: "Ajouter" }));
    await waitFor(() => expect(document.querySelector(".toast")?.textContent).toBe("« noel » ajoutée à 3 contacts"));
    expect(screen.queryByRole("heading", { name: "Étiquette pour 3 contacts" })).toBeNull();
    const ecritures = requetes.mock.calls.filter(
      ([adresse, init]) => String(adresse).includes("/rest/v1/contacts") && init?.method === "PATCH",
    );
    expect(ecritures).toHaveLength(2);
    expect((await lireContacts()).map((c) => c.etiquettes)).toEqual([["noel"], ["vip", "noel"], ["noel"]]);
  });

  test("un segment compte ses contacts, s'enregistre en vue, se modifie d'un double-clic et se supprime", async () => {
    await semer([{ nom: "Ada", etiquettes: ["vip"] }, { nom: "Bea" }, { nom: "Cy", type: "fournisseur", etiquettes: ["vip"] }]);
    await ouvrirPage();
    await ligne("Ada");
    fireEvent.click(screen.getByRole("tab", { name: "Segment" }));
    const formulaire = await fenetre("Nouveau segment");
    const bouton = () => within(formulaire).getByRole("button", { name: /^Enregistrer/ }) as HTMLButtonElement;
    // the count is the service's, asked again at each change of the filter
    await waitFor(() => expect([bouton().textContent, bouton().disabled]).toEqual(["Enregistrer · 2 contacts", true]));
    fireEvent.click(within(formulaire).getByRole("button", { name: "vip" }));
    await waitFor(() => expect(bouton().textContent).toBe("Enregistrer · 1 contact"));
    fireEvent.click(within(formulaire).getByRole("tab", { name: "Tous" }));
    await waitFor(() => expect(bouton().textContent).toBe("Enregistrer · 2 contacts"));
    fireEvent.change(within(formulaire).getByPlaceholderText("Ex. : Clients VIP à relancer"), { target: { value: " VIP " } });
    fireEvent.click(bouton());

    const onglet = await screen.findByRole("tab", { name: /^VIP/ });
    await waitFor(() => expect(onglet.getAttribute("aria-selected")).toBe("true"));
    // the view's list reads its own page from the service
    await ligne("Ada");
    expect(within(screen.getByRole("table")).queryByText("Bea")).toBeNull();
    const { data: segments } = await base.from("segments").select("nom, filtre, ordre").eq("entreprise_id", FIRME);
    expect(segments).toMatchObject([{ nom: "VIP", filtre: { etiquettes: ["vip"] } }]);
    expect(segments![0].ordre).toBeGreaterThanOrEqual(0);
    expect(segments![0].ordre).toBeLessThan(1_000_000_000);

    fireEvent.doubleClick(onglet);
    fireEvent.click(within(await fenetre("Segment « VIP »")).getByRole("button", { name: "Supprimer" }));
    await waitFor(() => expect(screen.queryByRole("tab", { name: /^VIP/ })).toBeNull());
    expect(screen.getByRole("tab", { name: /^Tous/ }).getAttribute("aria-selected")).toBe("true");
    expect((await base.from("segments").select("id").eq("entreprise_id", FIRME)).data).toEqual([]);
    expect(pont.appelsDe("plugin:dialog|message").map((a) => (a.args as { message: string }).message)).toEqual([
      "Supprimer le segment « VIP » ? (Les clients ne sont pas touchés.)",
    ]);
  });
});

describe("import d'un fichier de clients", () => {
  test("un client supprimé entre-temps n'est pas compté comme mis à jour ni recréé", async () => {
    const [lea, zoe] = await semer([
      { nom: "Léa", email: "lea@ex.fr", etiquettes: ["vip"] },
      { nom: "Zoé", email: "zoe@ex.fr", etiquettes: [] },
    ]);
    const connus = [
      { id: lea.id, email: "lea@ex.fr", etiquettes: ["vip"] },
      { id: zoe.id, email: "zoe@ex.fr", etiquettes: [] },
    ];
    await base.from("contacts").delete().eq("id", zoe.id);
    const lignes = [
      { nom: "Léa", email: "lea@ex.fr", etiquettes: "fidèle" },
      { nom: "Zoé", email: "zoe@ex.fr", etiquettes: "fidèle" },
      { nom: "Noé", email: "noe@ex.fr", etiquettes: "" },
    ];
    expect(await importerContacts(lignes, true, FIRME, connus)).toEqual({ ajoutes: 1, maj: 1, ignores: 1 });
    expect(await lireContacts()).toEqual([
      { nom: "Léa", type: "client", societe: null, email: "lea@ex.fr", etiquettes: ["vip", "fidèle"] },
      { nom: "Noé", type: "client", societe: "", email: "noe@ex.fr", etiquettes: [] },
    ]);
  });
});
