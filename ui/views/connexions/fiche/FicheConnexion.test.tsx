// The connection dialog against a stand-in of the hosted `connexions` function: its footers per
// state, the typed values it waits for, the texts of its answers, the shop preview's wait, the
// firm's own apps and disconnecting.
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { ContexteApp, CONTEXTE_VIDE, type Contexte } from "../../../kit/contexte";
import { Toasts } from "../../../kit/toast";
import type { Connexion } from "../../../donnees/lignes";
import { installerPontFactice, retirerPont, type PontFactice } from "../../../tests/pontFactice";
import type { Reponse } from "../../../tests/baseFactice";
import { CATALOGUE_CONNEXIONS } from "../catalogue";

const faux = vi.hoisted(() => ({ courant: null as null | ReturnType<typeof import("../../../tests/baseFactice").creerBaseFactice> }));
vi.mock("../../../donnees/base", async () => {
  const { creerBaseFactice } = await import("../../../tests/baseFactice");
  faux.courant = creerBaseFactice();
  return { base: faux.courant.base };
});

import { FicheConnexion } from "./FicheConnexion";

type Corps = { action: string; entreprise: string; [cle: string]: unknown };
let repondre: (corps: Corps) => Reponse;
let pont: PontFactice;

const service = (id: string) => CATALOGUE_CONNEXIONS.find((s) => s.id === id)!;
const ligne = (type: string, champs: Partial<Connexion> = {}): Connexion => ({
  id: `c-${type}`,
  type,
  etat: "connecte",
  compte: "Compte",
  derniere_synchro: null,
  erreur: null,
  avec_cle: true,
  ...champs,
});
const appels = () => faux.courant!.etat.appels.filter((a) => a.fonction === "fonctions/connexions").map((a) => a.args as Corps);
const ok = (data: unknown): Reponse => ({ data, error: null });
const refus = (message: string): Reponse => ({ data: null, error: { message } });

function rendre(id: string, o: { ligne?: Connexion; admin?: boolean; sansCle?: boolean; cleDirecte?: boolean } = {}) {
  const contexte: Contexte = {
    ...CONTEXTE_VIDE,
    entreprise: { id: "e1", nom: "Atelier Lune", slug: "lune" },
    admin: o.admin ?? true,
    aller: vi.fn(),
  };
  const onFermer = vi.fn();
  const props = { service: service(id), sansCle: o.sansCle ?? false, cleDirecte: o.cleDirecte ?? false, onFermer };
  const vue = render(
    <ContexteApp.Provider value={contexte}>
      <Toasts />
      <FicheConnexion {...props} ligne={o.ligne} />
    </ContexteApp.Provider>,
  );
  const changerLigne = (l: Connexion | undefined) =>
    vue.rerender(
      <ContexteApp.Provider value={contexte}>
        <Toasts />
        <FicheConnexion {...props} ligne={l} />
      </ContexteApp.Provider>,
    );
  return { contexte, onFermer, changerLigne };
}

const pied = () => within(screen.getByRole("dialog").querySelector("footer") as HTMLElement);
const boutonsDuPied = () =>
  pied()
    .queryAllByRole("button")
    .map((b) => b.textContent);
// A field's label also holds its help text: the field is found by the label's start.
const echappe = (t: string) => t.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
const champ = (label: string) => screen.getByLabelText(new RegExp(`^${echappe(label)}`)) as HTMLInputElement;
const saisir = (label: string, valeur: string) => fireEvent.change(champ(label), { target: { value: valeur } });
const progression = () => screen.getByRole("status", { name: "Progression" });
const bouton = (nom: string) => screen.getByRole("button", { name: nom }) as HTMLButtonElement;

beforeEach(() => {
  faux.courant!.etat.appels.length = 0;
  repondre = () => ok(null);
  faux.courant!.etat.repondre((fonction, args) => (fonction === "fonctions/connexions" ? repondre(args as Corps) : ok(null)));
  pont = installerPontFactice((a) => (a.nom === "plugin:dialog|message" ? true : null));
});

afterEach(() => {
  cleanup();
  retirerPont();
  vi.useRealTimers();
});

describe("the footer", () => {
  test.each([
    ["stripe", false, true, ["Fermer", "Connecter"]],
    ["stripe", true, true, ["Débrancher", "Fermer", "Synchroniser maintenant"]],
    ["stripe", false, false, ["Fermer"]],
    ["stripe", true, false, ["Fermer", "Synchroniser maintenant"]],
    ["x", false, true, ["Fermer"]],
    ["app_brenmoor", false, true, ["Fermer", "Connecter"]],
    ["app_brenmoor", true, true, ["Fermer", "Synchroniser maintenant"]],
    ["shopify", true, true, ["Débrancher", "Fermer", "Synchroniser maintenant"]],
  ])("%s, connected %s, admin %s: %j", (id, connecte, admin, attendus) => {
    rendre(id, { ligne: connecte ? ligne(id) : undefined, admin });
    expect(boutonsDuPied()).toEqual(attendus);
  });

  test("a member who is not admin is told to ask an admin, only for a service that can be connected", () => {
    rendre("qonto", { admin: false });
    expect(pied().getByText("Demande à un admin de l'entreprise de le brancher.")).toBeTruthy();
    cleanup();
    rendre("x", { admin: false });
    expect(screen.queryByText("Demande à un admin de l'entreprise de le brancher.")).toBeNull();
    expect(screen.getByText("À la main")).toBeTruthy();
  });

  test.each([
    ["stripe", "Voir les ventes", ["compta", "ventes"]],
    ["qonto", "Voir la banque", ["compta", "banque"]],
    ["impact", "Voir dans la compta", ["compta", undefined]],
    ["app_brenmoor", "Voir dans la compta", ["compta", undefined]],
  ])("once %s is connected, the way on is « %s »", async (id, libelle, destination) => {
    repondre = () => ok({ compte: "Compte", importes: 2 });
    const { contexte, onFermer } = rendre(id);
    if (id === "stripe") saisir("Clé limitée Stripe", "rk_live_1");
    if (id === "qonto") {
      saisir("Identifiant", "lune-1");
      saisir("Clé secrète", "s");
    }
    if (id === "impact") {
      saisir("Account SID", "IR1");
      saisir("Auth Token", "t");
    }
    fireEvent.click(bouton("Connecter"));
    await screen.findByText("C'est connecté");
    expect(boutonsDuPied()).toEqual(["Fermer", libelle]);
    fireEvent.click(bouton(libelle));
    expect(contexte.aller).toHaveBeenCalledWith(...destination);
    expect(onFermer).toHaveBeenCalled();
  });

  test("« Voir dans les stats » for a network connected in the browser", async () => {
    repondre = (c) =>
      c.action === "config"
        ? ok({ meta: true, tiktok: true })
        : c.action === "tiktok_debut"
          ? ok({ url: "https://tiktok.test/auth" })
          : ok(null);
    const { changerLigne } = rendre("tiktok");
    fireEvent.click(await screen.findByRole("button", { name: "Se connecter avec TikTok" }));
    await waitFor(() => expect(pont.appelsDe("plugin:opener|open_url").map((a) => a.args)).toEqual([{ url: "https://tiktok.test/auth" }]));
    expect(progression().textContent).toContain("connecte le compte TikTok de Atelier Lune");
    changerLigne(ligne("tiktok", { compte: "@lune" }));
    await screen.findByText("Connecté : @lune");
    expect(boutonsDuPied()).toEqual(["Fermer", "Voir dans les stats"]);
  });
});

describe("typed keys", () => {
  test.each([
    ["", "", true],
    ["lune-1234", "", true],
    ["", "secret", true],
    ["  ", "secret", true],
    ["lune-1234", "secret", false],
  ])("Qonto with « %s » and « %s »: Connecter disabled %s", (login, cle, desactive) => {
    rendre("qonto");
    saisir("Identifiant", login);
    saisir("Clé secrète", cle);
    expect(bouton("Connecter").disabled).toBe(desactive);
  });

  test("the values go to the function as typed, the secret field is hidden, and Enter connects", async () => {
    repondre = () => ok({ compte: "Lune SAS", importes: 3 });
    rendre("qonto");
    expect(champ("Clé secrète").type).toBe("password");
    saisir("Identifiant", "lune-1234");
    saisir("Clé secrète", " sk ");
    fireEvent.keyDown(champ("Clé secrète"), { key: "Enter" });
    await screen.findByText("C'est connecté");
    expect(appels()).toEqual([{ action: "connecter", entreprise: "e1", type: "qonto", identifiants: { login: "lune-1234", cle: " sk " } }]);
    expect(
      screen.getByText("Lune SAS · 3 mouvements importés sur les 13 derniers mois, prêts à rapprocher dans Finances › Banque."),
    ).toBeTruthy();
  });

  test.each([
    [
      "stripe",
      1,
      "Stripe FR · 1 paiement et remboursement importé sur les 13 derniers mois. Les virements " +
        "vers ta banque ne comptent pas comme des ventes.",
    ],
    [
      "stripe",
      0,
      "Stripe FR · 0 paiement et remboursement importé sur les 13 derniers mois. Les virements " +
        "vers ta banque ne comptent pas comme des ventes.",
    ],
    [
      "stripe",
      12,
      "Stripe FR · 12 paiements et remboursements importés sur les 13 derniers mois. Les " +
        "virements vers ta banque ne comptent pas comme des ventes.",
    ],
    [
      "stripe",
      undefined,
      "Stripe FR · 0 paiement et remboursement importé sur les 13 derniers mois. Les virements " +
        "vers ta banque ne comptent pas comme des ventes.",
    ],
    [
      "notion",
      0,
      "Stripe FR · Aucune page partagée pour l'instant : dans Notion, ajoute Vestrio à tes pages " +
        "(« ⋯ » › Connexions), puis « Synchroniser maintenant ».",
    ],
    ["notion", 4, "Stripe FR · 4 pages importées dans Pages."],
    ["sumup", 1, "Stripe FR · 1 paiement par carte importé sur les 13 derniers mois."],
    ["google_agenda", 2, "Stripe FR · 2 événements dans le Planning. Les nouveautés de Google arrivent chaque heure."],
  ])("%s importing %s: %s", async (id, importes, texte) => {
    repondre = () => ok({ compte: "Stripe FR", importes });
    rendre(id);
    const champ = screen.getByRole("dialog").querySelector("input") as HTMLInputElement;
    fireEvent.change(champ, { target: { value: "k" } });
    fireEvent.click(bouton("Connecter"));
    expect(await screen.findByText(texte)).toBeTruthy();
  });

  test("a refused key shows the function's message, and the button reads « Réessayer »", async () => {
    let finir: (r: Reponse) => void = () => {};
    repondre = () =>
      new Promise<Reponse>((r) => {
        finir = r;
      }) as unknown as Reponse;
    rendre("stripe");
    saisir("Clé limitée Stripe", "rk_live_x");
    fireEvent.click(bouton("Connecter"));
    expect(progression().textContent).toContain("On vérifie la clé et on importe les paiements des 13 derniers mois…");
    expect(boutonsDuPied()).toEqual(["Fermer", "Connecter"]);
    expect(bouton("Connecter").disabled).toBe(true);
    await act(async () => finir(refus("Stripe refuse cette clé.")));
    expect(screen.getByRole("alert", { name: "Progression" }).textContent).toContain("Ça n'a pas marché");
    expect(screen.getByRole("alert", { name: "Progression" }).textContent).toContain("Stripe refuse cette clé.");
    expect(bouton("Réessayer").disabled).toBe(false);
  });
});

describe("synchronising", () => {
  test.each([
    [{ stripe: 3 }, "C'est connecté", "À jour : 3 lignes vérifiées."],
    [{ stripe: 1 }, "C'est connecté", "À jour : 1 ligne vérifiée."],
    [{ stripe: true }, "C'est connecté", "À jour."],
    [{ stripe: { erreur: "Clé révoquée chez Stripe." } }, "Ça n'a pas marché", "Clé révoquée chez Stripe."],
  ])("the answer %j gives %s: %s", async (reponse, titre, texte) => {
    repondre = () => ok(reponse);
    rendre("stripe", { ligne: ligne("stripe") });
    fireEvent.click(bouton("Synchroniser maintenant"));
    expect(await screen.findByText(titre)).toBeTruthy();
    expect(screen.getByText(texte)).toBeTruthy();
    expect(appels()).toEqual([{ action: "synchroniser", entreprise: "e1", type: "stripe" }]);
  });
});

describe("the header", () => {
  test.each([
    ["in error with its message", { etat: "erreur", erreur: "Clé expirée" }, ["Erreur", "Clé expirée"]],
    ["in error without a message", { etat: "erreur", erreur: null }, ["Erreur", "Problème à vérifier"]],
    ["named as the service, never synchronised", { compte: "Stripe", derniere_synchro: null }, ["Branché", "pas encore synchronisé"]],
    [
      "with its own account, just synchronised",
      { compte: "Lune SAS", derniere_synchro: new Date().toISOString() },
      ["Branché", "Lune SAS · à jour à l'instant"],
    ],
  ])("a row %s", (_, champs: Partial<Connexion>, textes) => {
    rendre("stripe", { ligne: ligne("stripe", champs) });
    for (const t of textes) expect(screen.getByText(t)).toBeTruthy();
  });

  test("a shop connected without its key is marked « Articles seulement »", () => {
    rendre("shopify", { ligne: ligne("shopify", { compte: "Lune · lune.fr" }), sansCle: true });
    expect(screen.getByText("Articles seulement")).toBeTruthy();
  });
});

describe("the shop", () => {
  test.each([
    ["abc", false],
    ["abcd", false],
    ["lune.", true],
    ["a.fr", true],
    [" a.f ", false],
  ])("the link « %s » asks for a preview: %s", async (lien, demande) => {
    vi.useFakeTimers();
    rendre("shopify");
    saisir("Lien de ta boutique", lien);
    await act(async () => {
      vi.advanceTimersByTime(700);
    });
    expect(appels().filter((c) => c.action === "apercu_boutique").length).toBe(demande ? 1 : 0);
  });

  test("typing on within 600 ms asks once, for the last link; the answer shows the shop", async () => {
    vi.useFakeTimers();
    repondre = (c) => (c.action === "apercu_boutique" ? ok({ nom: "Lune", articles: 12, lien: "https://lune.fr" }) : ok(null));
    rendre("shopify");
    saisir("Lien de ta boutique", "lune.f");
    await act(async () => {
      vi.advanceTimersByTime(599);
    });
    saisir("Lien de ta boutique", "lune.fr");
    expect(screen.getByText("On cherche la boutique…")).toBeTruthy();
    await act(async () => {
      vi.advanceTimersByTime(599);
    });
    expect(appels()).toEqual([]);
    await act(async () => {
      vi.advanceTimersByTime(1);
    });
    expect(appels()).toEqual([{ action: "apercu_boutique", entreprise: "e1", lien: "lune.fr" }]);
    vi.useRealTimers();
    expect(await screen.findByText("12 articles publiés · lune.fr", { exact: false })).toBeTruthy();
    saisir("Lien de ta boutique", "lune.frx");
    expect(screen.queryByText("12 articles publiés · lune.fr", { exact: false })).toBeNull();
  });

  test("a preview failure shows its message under the link", async () => {
    repondre = () => refus("Ce lien ne mène à aucune boutique.");
    rendre("shopify");
    saisir("Lien de ta boutique", "pas-une.boutique");
    expect((await screen.findByRole("alert", {}, { timeout: 2000 })).textContent).toBe("Ce lien ne mène à aucune boutique.");
  });

  test.each([
    [
      null,
      { lien: "lune.fr" },
      "On récupère les articles de la boutique…",
      "Lune · 1 article dans Produits & stock. Ajoute la clé (facultatif) pour avoir aussi les commandes et les clients.",
    ],
    [
      "jeton",
      { lien: "lune.fr", jeton: "shpat_1" },
      "On récupère les articles de la boutique, les commandes et les clients…",
      "Lune · 8 articles dans Produits & stock, avec les commandes, les clients et le stock exact.",
    ],
    [
      "client",
      { lien: "lune.fr", client_id: "id", client_secret: "s" },
      "On récupère les articles de la boutique, les commandes et les clients…",
      "Lune · 8 articles dans Produits & stock, avec les commandes, les clients et le stock exact.",
    ],
  ])("connecting with key mode %s", async (mode, envoyes, attente, fait) => {
    let finir: (r: Reponse) => void = () => {};
    repondre = (c) =>
      c.action === "connecter"
        ? (new Promise<Reponse>((r) => {
            finir = r;
          }) as unknown as Reponse)
        : ok(null);
    rendre("shopify");
    saisir("Lien de ta boutique", "lune.fr");
    if (mode) {
      fireEvent.click(screen.getByRole("checkbox"));
      expect(screen.getByText("Créer la clé Shopify")).toBeTruthy();
      expect(screen.getByRole("dialog").className).toContain("large");
      if (mode === "client") fireEvent.click(bouton("Utiliser plutôt l'identifiant client et la clé secrète"));
      expect(bouton("Connecter").disabled).toBe(true);
      for (const [c, v] of Object.entries(envoyes))
        if (c !== "lien") saisir({ jeton: "Jeton de l'API Admin", client_id: "Client ID", client_secret: "Client secret" }[c]!, v);
    }
    fireEvent.click(bouton("Connecter"));
    expect(progression().textContent).toContain(attente);
    await act(async () =>
      finir(ok(mode ? { compte: "Lune", articles: 8, avec_cle: true } : { compte: "Lune", articles: 1, avec_cle: false })),
    );
    expect(screen.getByText(fait)).toBeTruthy();
    expect(appels().find((c) => c.action === "connecter")).toEqual({
      action: "connecter",
      entreprise: "e1",
      type: "shopify",
      identifiants: envoyes,
    });
  });

  test("opened on the key section of a connected shop: the link comes from the account, « Enregistrer la clé »", () => {
    rendre("shopify", { ligne: ligne("shopify", { compte: "Lune · Boutique · lune.fr" }), cleDirecte: true });
    expect(champ("Lien de ta boutique").value).toBe("lune.fr");
    expect(boutonsDuPied()).toEqual(["Débrancher", "Fermer", "Enregistrer la clé"]);
    expect(bouton("Enregistrer la clé").disabled).toBe(true);
    saisir("Jeton de l'API Admin", "shpat_2");
    expect(bouton("Enregistrer la clé").disabled).toBe(false);
  });

  test("a connected shop offers to add its key, which fills the link from the row", () => {
    rendre("shopify", { ligne: ligne("shopify", { compte: "Lune · lune.fr" }) });
    expect(screen.queryByLabelText(/^Lien de ta boutique/)).toBeNull();
    fireEvent.click(bouton("Ajouter la clé pour les commandes et les clients"));
    expect(champ("Lien de ta boutique").value).toBe("lune.fr");
    expect(boutonsDuPied()).toContain("Enregistrer la clé");
  });

  test("the key section is not opened by its parameter for a shop not connected yet", () => {
    rendre("shopify", { cleDirecte: true });
    expect(screen.queryByText("Créer la clé Shopify")).toBeNull();
    expect(boutonsDuPied()).toEqual(["Fermer", "Connecter"]);
  });
});

describe("the firm's own apps", () => {
  test("not saved: the set-up with the function's return address, copied on request; validating saves it", async () => {
    const ecrire = vi.fn(async () => {});
    Object.defineProperty(navigator, "clipboard", { value: { writeText: ecrire }, configurable: true });
    repondre = (c) =>
      c.action === "config" ? ok({ meta: false, tiktok: false, redirection: "https://service.test/retour-meta" }) : ok(null);
    rendre("meta");
    expect(screen.getByText("Vérification…")).toBeTruthy();
    expect(await screen.findByText("À faire une seule fois pour toute l'entreprise (5 minutes)")).toBeTruthy();
    expect((screen.getByLabelText("Adresse de retour") as HTMLInputElement).value).toBe("https://service.test/retour-meta");
    expect(
      screen.getByText("Ton compte Instagram doit être un compte pro (Créateur ou Entreprise) relié à la page Facebook de Atelier Lune."),
    ).toBeTruthy();
    fireEvent.click(bouton("Copier"));
    expect(await screen.findByText("Adresse copiée")).toBeTruthy();
    expect(ecrire).toHaveBeenCalledWith("https://service.test/retour-meta");
    expect(bouton("Valider l'app Meta").disabled).toBe(true);
    saisir("ID de l'app", "1234567890123456");
    saisir("Clé secrète", "abc");
    fireEvent.click(bouton("Valider l'app Meta"));
    expect(await screen.findByText("App Meta enregistrée : il reste à te connecter avec Facebook")).toBeTruthy();
    expect(appels().at(-1)).toEqual({ action: "configurer_meta", entreprise: "e1", app_id: "1234567890123456", secret: "abc" });
    expect(screen.getByText(/L'app Meta est prête/)).toBeTruthy();
    expect(boutonsDuPied()).toEqual(["Fermer", "Se connecter avec Facebook"]);
  });

  test("without an address from the function, the return address is the service's own", async () => {
    repondre = (c) => (c.action === "config" ? ok({ meta: false, tiktok: false }) : ok(null));
    rendre("tiktok");
    const champ = (await screen.findByLabelText("Adresse de retour")) as HTMLInputElement;
    expect(champ.value).toMatch(/\/functions\/v1\/connexions\/tiktok$/);
  });

  test.each([
    ["meta", "META_NON_CONFIGURE", "Se connecter avec Facebook", "Valider l'app Meta"],
    ["tiktok", "TIKTOK_NON_CONFIGURE", "Se connecter avec TikTok", "Valider l'app TikTok"],
  ])("%s: starting fails with %s, which goes back to the app set-up instead of an error", async (id, code, seConnecter, valider) => {
    repondre = (c) => (c.action === "config" ? ok({ meta: true, tiktok: true }) : refus(`${code} : app absente`));
    rendre(id);
    fireEvent.click(await screen.findByRole("button", { name: seConnecter }));
    expect(await screen.findByRole("button", { name: valider })).toBeTruthy();
    expect(screen.queryByRole("alert")).toBeNull();
    expect(screen.getByText("À faire une seule fois pour toute l'entreprise (5 minutes)")).toBeTruthy();
  });

  test("a config that fails counts as not saved; another start failure is shown", async () => {
    repondre = (c) => (c.action === "config" ? refus("hors ligne") : ok(null));
    rendre("meta");
    expect(await screen.findByRole("button", { name: "Valider l'app Meta" })).toBeTruthy();
    cleanup();
    repondre = (c) => (c.action === "config" ? ok({ meta: true }) : refus("Meta ne répond pas."));
    rendre("meta");
    fireEvent.click(await screen.findByRole("button", { name: "Se connecter avec Facebook" }));
    expect((await screen.findByRole("alert")).textContent).toContain("Meta ne répond pas.");
  });
});

describe("disconnecting", () => {
  test("after the confirmation, the function disconnects the type and the dialog closes", async () => {
    const { onFermer } = rendre("qonto", { ligne: ligne("qonto") });
    fireEvent.click(bouton("Débrancher"));
    await waitFor(() => expect(onFermer).toHaveBeenCalled());
    expect(pont.appelsDe("plugin:dialog|message")[0].args).toMatchObject({
      message: "Débrancher Qonto (banque) ? Les chiffres déjà importés restent.",
    });
    expect(appels()).toEqual([{ action: "deconnecter", entreprise: "e1", type: "qonto" }]);
  });

  test("a refused confirmation keeps everything; a failure is toasted", async () => {
    pont.repondre((a) => (a.nom === "plugin:dialog|message" ? false : null));
    const { onFermer } = rendre("qonto", { ligne: ligne("qonto") });
    fireEvent.click(bouton("Débrancher"));
    await waitFor(() => expect(pont.appelsDe("plugin:dialog|message").length).toBe(1));
    await act(async () => {});
    expect(onFermer).not.toHaveBeenCalled();
    expect(appels()).toEqual([]);
    pont.repondre((a) => (a.nom === "plugin:dialog|message" ? true : null));
    repondre = () => refus("Seul un admin peut débrancher.");
    fireEvent.click(bouton("Débrancher"));
    expect(await screen.findByText("Seul un admin peut débrancher.")).toBeTruthy();
  });
});
