// The connections page against stand-ins of the hosted service and of the native mailboxes: what
// each firm sees, the tabs and categories, the search, the tiles' labels, the mailboxes' dialog,
// synchronising everything and the dialog opened by the page's parameter.
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { ContexteApp, CONTEXTE_VIDE, type Contexte } from "../../kit/contexte";
import { Toasts } from "../../kit/toast";
import { viderCache } from "../../donnees/cache";
import { boitesChangees } from "../../donnees/boitesMail";
import type { Connexion } from "../../donnees/lignes";
import type { CompteBranche } from "../../donnees/typesNatifs";
import type { Reponse } from "../../tests/baseFactice";
import { installerPontFactice, retirerPont } from "../../tests/pontFactice";

const faux = vi.hoisted(() => ({ courant: null as null | ReturnType<typeof import("../../tests/baseFactice").creerBaseFactice> }));
vi.mock("../../donnees/base", async () => {
  const { creerBaseFactice } = await import("../../tests/baseFactice");
  faux.courant = creerBaseFactice();
  return { base: faux.courant.base };
});

import Connexions from "../Connexions";

let boites: CompteBranche[];
let repondre: (corps: Record<string, unknown>) => Reponse;

const boite = (email: string, imap_hote: string, nom = ""): CompteBranche => ({
  cle: email,
  compte: { email, nom, utilisateur: email, imap_hote, imap_port: 993, smtp_hote: imap_hote, smtp_port: 465 },
});
const ligne = (type: string, etat = "connecte"): Record<string, unknown> & Connexion => ({
  id: `c-${type}`,
  entreprise_id: "e1",
  type,
  etat,
  compte: null,
  derniere_synchro: null,
  erreur: null,
  avec_cle: false,
});

function rendre(champs: Partial<Contexte> & { slug?: string; ouvrir?: string } = {}) {
  const { slug = "lune", ouvrir, ...reste } = champs;
  const contexte: Contexte = {
    ...CONTEXTE_VIDE,
    entreprise: { id: "e1", nom: "Atelier Lune", slug },
    admin: true,
    aller: vi.fn(),
    creer: vi.fn(),
    ...reste,
  };
  render(
    <ContexteApp.Provider value={contexte}>
      <Toasts />
      <Connexions ouvrir={ouvrir} />
    </ContexteApp.Provider>,
  );
  return contexte;
}

const cartes = () => within(screen.getByRole("list", { name: "Services" })).getAllByRole("button");
const grille = () => cartes().map((b) => b.querySelector("strong")?.textContent);
const carte = (nom: string) => cartes().find((b) => b.querySelector("strong")?.textContent === nom)!;
const categories = () =>
  within(screen.getByRole("navigation", { name: "Catégories" }))
    .getAllByRole("button")
    .map((b) => b.textContent);
const chercher = (texte: string) =>
  fireEvent.change(screen.getByRole("searchbox", { name: "Rechercher une connexion" }), { target: { value: texte } });
const onglet = (nom: RegExp) => fireEvent.click(screen.getByRole("tab", { name: nom }));

beforeEach(() => {
  viderCache();
  boitesChangees();
  boites = [];
  faux.courant!.etat.tables.connexions = [];
  faux.courant!.etat.appels.length = 0;
  repondre = () => ({ data: null, error: null });
  faux.courant!.etat.repondre((fonction, args) =>
    fonction === "fonctions/connexions" ? repondre(args as Record<string, unknown>) : { data: null, error: null },
  );
  installerPontFactice((a) => (a.nom === "mail_comptes" ? boites : null));
});

afterEach(() => {
  cleanup();
  retirerPont();
});

describe("what a firm sees", () => {
  test.each([
    ["lune", false],
    ["brenmoor", true],
  ])("the firm %s sees the maker's own services: %s", async (slug, voit) => {
    rendre({ slug });
    await screen.findByText("Stripe");
    expect(grille().includes("App brenmoor.")).toBe(voit);
    expect(grille().includes("Impact (Ticketmaster)")).toBe(voit);
    expect(categories().includes("Autres")).toBe(voit);
  });

  test("every service in catalogue order, and the categories holding one", async () => {
    rendre();
    await screen.findByText("Stripe");
    expect(grille()).toEqual([
      "Instagram & Facebook",
      "Boutique Shopify",
      "TikTok",
      "X (Twitter)",
      "Stripe",
      "SumUp / terminal CB",
      "Qonto (banque)",
      "Google Agenda",
      "Gmail",
      "Outlook",
      "iCloud Mail",
      "Autre boîte (IMAP)",
      "Notion",
    ]);
    expect(categories()).toEqual([
      "À la une",
      "Boutique en ligne",
      "Paiements",
      "Banque",
      "Mails",
      "Agenda",
      "Réseaux sociaux",
      "Notes & pages",
    ]);
    fireEvent.click(screen.getByRole("button", { name: "Réseaux sociaux" }));
    expect(grille()).toEqual(["Instagram & Facebook", "TikTok", "X (Twitter)"]);
  });
});

describe("mine", () => {
  test("two Gmail boxes count once, a Stripe in error counts too; only their categories are listed", async () => {
    boites = [
      boite("a@gmail.com", "imap.gmail.com", "Atelier"),
      boite("b@atelier.fr", "imap.gmail.com"),
      boite("c@atelier.fr", "ssl0.ovh.net"),
    ];
    faux.courant!.etat.tables.connexions = [ligne("stripe", "erreur")];
    rendre();
    expect(await screen.findByText("a@gmail.com +1")).toBeTruthy();
    expect(screen.getByText("c@atelier.fr")).toBeTruthy();
    expect(screen.getByRole("tab", { name: "Mes connexions · 3" })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Banque" }));
    expect(grille()).toEqual(["Qonto (banque)"]);
    onglet(/^Mes connexions/);
    expect(grille()).toEqual(["Stripe", "Gmail", "Autre boîte (IMAP)"]);
    expect(categories()).toEqual(["À la une", "Paiements", "Mails"]);
    expect(screen.getByRole("button", { name: "À la une" }).getAttribute("aria-current")).toBe("true");
  });

  test("a category chosen in one tab that the other lacks falls back to « À la une »", async () => {
    faux.courant!.etat.tables.connexions = [ligne("qonto")];
    rendre();
    await screen.findByRole("tab", { name: "Mes connexions · 1" });
    onglet(/^Mes connexions/);
    fireEvent.click(screen.getByRole("button", { name: "Banque" }));
    expect(grille()).toEqual(["Qonto (banque)"]);
    onglet(/^Toutes/);
    expect(grille()).toHaveLength(13);
  });

  test("nothing connected: the empty tab leads back to every connection", async () => {
    rendre();
    await screen.findByText("Stripe");
    onglet(/^Mes connexions · 0/);
    expect(screen.getByText("Aucune connexion branchée")).toBeTruthy();
    expect(screen.getByText("Branche un service pour que ses chiffres arrivent tout seuls dans Vestrio.")).toBeTruthy();
    expect(categories()).toEqual(["À la une"]);
    fireEvent.click(screen.getByRole("button", { name: "Voir toutes les connexions" }));
    expect(grille()).toHaveLength(13);
  });
});

describe("tile labels", () => {
  test.each([
    ["stripe", "erreur", "Stripe", "Erreur"],
    ["qonto", "connecte", "Qonto (banque)", "Branché"],
    ["qonto", "deconnecte", "Qonto (banque)", "Branché"],
    ["shopify", "connecte", "Boutique Shopify", "Articles seulement"],
  ])("a %s row in state %s: the %s tile reads « %s »", async (type, etat, nom, libelle) => {
    faux.courant!.etat.tables.connexions = [ligne(type, etat)];
    rendre();
    await waitFor(() => expect(carte(nom).textContent).toContain(libelle));
    expect(carte("Notion").textContent).toBe("NotionNotion");
  });

  test("a connected mailbox's tile reads « Branché »", async () => {
    boites = [boite("lea@icloud.com", "imap.mail.me.com")];
    rendre();
    await waitFor(() => expect(carte("iCloud Mail").textContent).toContain("Branché"));
  });
});

describe("search", () => {
  test.each([
    ["evenements", ["Google Agenda"]],
    ["  ÉVÉNEMENTS ", ["Google Agenda"]],
    ["paiements", ["Stripe", "SumUp / terminal CB"]],
    ["banque", ["Qonto (banque)"]],
    ["stats réseaux", ["Instagram & Facebook", "TikTok", "X (Twitter)"]],
  ])("« %s » finds %j", async (texte, attendus) => {
    rendre();
    await screen.findByText("Stripe");
    chercher(texte);
    expect(grille()).toEqual(attendus);
  });

  test("nothing found names the search; « Effacer » brings everything back", async () => {
    rendre();
    await screen.findByText("Stripe");
    chercher("fax");
    expect(screen.getByText("Aucune connexion trouvée")).toBeTruthy();
    expect(screen.getByText("Rien pour « fax ».")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Effacer" }));
    expect(grille()).toHaveLength(13);
  });
});

describe("actions", () => {
  test("« Tout synchroniser » shows only with a connected service other than a mailbox, then toasts its outcome", async () => {
    boites = [boite("a@gmail.com", "imap.gmail.com")];
    rendre();
    await screen.findByText("a@gmail.com");
    expect(screen.queryByRole("button", { name: "Tout synchroniser" })).toBeNull();
    cleanup();
    viderCache();
    faux.courant!.etat.tables.connexions = [ligne("stripe")];
    rendre();
    fireEvent.click(await screen.findByRole("button", { name: "Tout synchroniser" }));
    expect(await screen.findByText("Tout est à jour")).toBeTruthy();
    expect(faux.courant!.etat.appels.filter((a) => a.fonction === "fonctions/connexions").map((a) => a.args)).toEqual([
      { action: "synchroniser", entreprise: "e1" },
    ]);
    repondre = () => ({ data: null, error: { message: "Le service ne répond pas." } });
    fireEvent.click(screen.getByRole("button", { name: "Tout synchroniser" }));
    expect(await screen.findByText("Le service ne répond pas.")).toBeTruthy();
  });

  test("a member who is not admin is told who connects", async () => {
    rendre({ admin: false });
    expect(await screen.findByText("Seul un admin de l'entreprise peut brancher ou débrancher un service.")).toBeTruthy();
  });
});

describe("the mailboxes' dialog", () => {
  test("lists the boxes of its kind and adds one through the Mails page", async () => {
    boites = [boite("a@gmail.com", "imap.gmail.com", "Atelier Lune"), boite("c@atelier.fr", "ssl0.ovh.net")];
    const contexte = rendre();
    await screen.findByText("a@gmail.com");
    fireEvent.click(carte("Gmail"));
    const fiche = within(screen.getByRole("dialog"));
    expect(fiche.getByText("Dans Vestrio : Mails")).toBeTruthy();
    expect(fiche.getByText("a@gmail.com")).toBeTruthy();
    expect(fiche.getByText("Atelier Lune")).toBeTruthy();
    expect(fiche.queryByText("c@atelier.fr")).toBeNull();
    expect(fiche.getAllByText("Branché")).toHaveLength(2);
    fireEvent.click(fiche.getByRole("button", { name: "Ajouter cette boîte" }));
    expect(contexte.creer).toHaveBeenCalledWith("ajouter-boite", { type: "gmail" });
    expect(screen.queryByRole("dialog")).toBeNull();
    fireEvent.click(carte("Gmail"));
    fireEvent.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Voir les mails" }));
    expect(contexte.aller).toHaveBeenCalledWith("mails");
  });

  test.each([
    ["Outlook", "outlook"],
    ["iCloud Mail", "icloud"],
    ["Autre boîte (IMAP)", "imap"],
  ])("a kind without a box (%s): « Pas branché », no way to the mails, adding asks for %s", async (nom, type) => {
    const contexte = rendre();
    await screen.findByText("Stripe");
    fireEvent.click(carte(nom));
    const fiche = within(screen.getByRole("dialog"));
    expect(fiche.getByText("Pas branché")).toBeTruthy();
    expect(
      fiche
        .getAllByRole("button")
        .map((b) => b.textContent)
        .slice(-2),
    ).toEqual(["Fermer", "Ajouter cette boîte"]);
    expect(fiche.queryByRole("button", { name: "Voir les mails" })).toBeNull();
    fireEvent.click(fiche.getByRole("button", { name: "Ajouter cette boîte" }));
    expect(contexte.creer).toHaveBeenCalledWith("ajouter-boite", { type });
  });
});

describe("the page's parameter", () => {
  test("« shopify » opens the shop's dialog on its key section", async () => {
    faux.courant!.etat.tables.connexions = [{ ...ligne("shopify"), compte: "Lune · lune.fr" }];
    rendre({ ouvrir: "shopify" });
    const fiche = within(await screen.findByRole("dialog"));
    await waitFor(() => expect(fiche.getByRole("button", { name: "Enregistrer la clé" })).toBeTruthy());
    expect(fiche.getByText("Créer la clé Shopify")).toBeTruthy();
  });

  test.each([
    ["qonto", "Qonto (banque)"],
    ["mail_gmail", "Gmail"],
  ])("« %s » opens its dialog", async (ouvrir, titre) => {
    rendre({ ouvrir });
    expect(within(await screen.findByRole("dialog")).getByRole("heading", { name: titre })).toBeTruthy();
  });

  test("a service the firm does not see opens nothing", async () => {
    rendre({ ouvrir: "app_brenmoor" });
    await screen.findByText("Stripe");
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});
