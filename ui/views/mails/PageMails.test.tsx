// The mails page against a stand-in of the native mail commands: its columns and states, paging and
// search, opening, trash, marks, the reading frame, drafts and sending, the connection form.
import "../../tests/fuseauParis";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { ContexteApp, CONTEXTE_VIDE, type Contexte, type Entreprise } from "../../kit/contexte";
import { Toasts } from "../../kit/toast";
import { viderCache } from "../../donnees/cache";
import { boitesChangees } from "../../donnees/boitesMail";
import type { CompteBranche, DossierMail, MailComplet, MailResume } from "../../donnees/typesNatifs";
import { installerPontFactice, retirerPont, type Appel, type PontFactice } from "../../tests/pontFactice";

const faux = vi.hoisted(() => ({ courant: null as null | ReturnType<typeof import("../../tests/baseFactice").creerBaseFactice> }));
vi.mock("../../donnees/base", async () => {
  const { creerBaseFactice } = await import("../../tests/baseFactice");
  faux.courant = creerBaseFactice();
  return { base: faux.courant.base };
});

import PageMails from "../Mails";

const FIRME: Entreprise = { id: "e1", nom: "Atelier Lune", slug: "lune", email: "contact@lune.test" };
const compte = (email: string) => ({
  email,
  nom: "Lune",
  utilisateur: email,
  imap_hote: "imap.lune.test",
  imap_port: 993,
  smtp_hote: "smtp.lune.test",
  smtp_port: 465,
});
const DOSSIERS: DossierMail[] = [
  { nom: "INBOX", role: "inbox" },
  { nom: "Sent", role: "sent" },
  { nom: "Trash", role: "trash" },
  { nom: "Clients/2026", role: "autre" },
];

function resume(uid: number, champs: Partial<MailResume> = {}): MailResume {
  return {
    uid,
    de_nom: `Expéditeur ${uid}`,
    de: `e${uid}@client.test`,
    a: "contact@lune.test",
    objet: `Objet ${uid}`,
    date: new Date(Date.UTC(2026, 11, 1, 8, 0) + uid * 60_000).toISOString(),
    lu: uid % 2 === 0,
    taille: 100,
    ...champs,
  };
}

function complet(r: MailResume, champs: Partial<MailComplet> = {}): MailComplet {
  return {
    ...r,
    a: [r.a],
    cc: [],
    texte: "Bonjour",
    html: null,
    pieces: [],
    message_id: `m${r.uid}@client.test`,
    references: "",
    ...champs,
  };
}

interface Boite {
  compte: ReturnType<typeof compte>;
  dossiers: DossierMail[] | Error;
  /** Messages by folder, newest first. */
  messages: Record<string, MailResume[]>;
  lus?: Record<number, Partial<MailComplet>>;
}

let pont: PontFactice;
let boites: Record<string, Boite>;
let liste: (a: { entreprise: string; dossier: string; page: number; recherche: string | null }) => unknown;

function servir(a: Appel): unknown {
  const args = (a.args ?? {}) as Record<string, unknown>;
  const boite = boites[args.entreprise as string];
  switch (a.nom) {
    case "mail_comptes":
      return Object.entries(boites).map(([cle, b]): CompteBranche => ({ cle, compte: b.compte }));
    case "mail_dossiers":
      if (boite.dossiers instanceof Error) throw boite.dossiers.message;
      return boite.dossiers;
    case "mail_liste":
      return liste(args as never);
    case "mail_lire": {
      const r = (boite.messages[args.dossier as string] ?? []).find((m) => m.uid === args.uid);
      return r ? complet(r, boite.lus?.[r.uid]) : null;
    }
    case "plugin:dialog|message":
      return true;
    default:
      return null;
  }
}

function listeParDefaut({
  entreprise,
  dossier,
  page,
  recherche,
}: {
  entreprise: string;
  dossier: string;
  page: number;
  recherche: string | null;
}) {
  const tous = (boites[entreprise].messages[dossier] ?? []).filter((m) => !recherche || m.objet.includes(recherche));
  return [tous.length, tous.slice(page * 40, page * 40 + 40)];
}

function rendre(champs: Partial<Contexte> = {}) {
  const valeur: Contexte = { ...CONTEXTE_VIDE, entreprise: FIRME, aller: vi.fn(), ...champs };
  render(
    <ContexteApp.Provider value={valeur}>
      <Toasts />
      <PageMails />
    </ContexteApp.Provider>,
  );
  return valeur;
}

const colonne = () => within(screen.getByRole("navigation", { name: "Boîtes mail" }));
const lignes = () =>
  within(screen.getByRole("list", { name: "Mails" }))
    .getAllByRole("button")
    .map((b) => b.textContent ?? "");
const appelsListe = () =>
  pont.appelsDe("mail_liste").map((a) => a.args as { entreprise: string; dossier: string; page: number; recherche: string | null });

const enListe = (objet: string) => waitFor(() => within(screen.getByRole("list", { name: "Mails" })).getByText(objet));

async function ouvrirLigne(objet: string) {
  fireEvent.click(within(screen.getByRole("list", { name: "Mails" })).getByText(objet));
  return screen.findByRole("article", { name: "Mail ouvert" });
}

beforeEach(() => {
  viderCache();
  boitesChangees();
  for (const t of Object.keys(faux.courant!.etat.tables)) delete faux.courant!.etat.tables[t];
  faux.courant!.etat.ecritures.length = 0;
  faux.courant!.etat.tables.contacts = [
    { id: "c1", entreprise_id: "e1", nom: "Paul Dupont", email: "E3@Client.test", type: "client", created_at: "" },
  ];
  boites = {
    lune: {
      compte: compte("contact@lune.test"),
      dossiers: DOSSIERS,
      messages: { INBOX: [3, 2, 1].map((n) => resume(n)), Sent: [resume(9, { a: "paul@dupont.test", lu: true })] },
    },
  };
  liste = listeParDefaut;
  pont = installerPontFactice(servir);
});

afterEach(() => {
  cleanup();
  retirerPont();
  vi.useRealTimers();
});

describe("the columns", () => {
  test("one mailbox: no merged view, its entry reads « Réception », its folders by label, customers marked", async () => {
    rendre();
    await enListe("Objet 3");
    expect(colonne().queryByText("Toutes les boîtes")).toBeNull();
    await waitFor(() => expect(colonne().getByText("Envoyés")).toBeTruthy());
    // The mailbox's entry, then its inbox line among its folders, each with the unread count.
    expect(
      colonne()
        .getAllByText("Réception")
        .map((e) => e.parentElement?.textContent),
    ).toEqual(["Réception2", "Réception2"]);
    expect(colonne().getByText("Corbeille")).toBeTruthy();
    expect(colonne().getByText("2026")).toBeTruthy();
    expect(appelsListe()[0]).toEqual({ entreprise: "lune", dossier: "INBOX", page: 0, recherche: null });
    expect(lignes()[0]).toContain("Client");
    expect(lignes()[1]).not.toContain("Client");
    expect(screen.getByRole("button", { name: "Tous · 3" })).toBeTruthy();
    expect(screen.getByRole("button", { name: "Non lus · 2" })).toBeTruthy();
    expect(screen.getByRole("button", { name: "Clients · 1" })).toBeTruthy();
    expect(screen.getByText("3 mails")).toBeTruthy();
    expect(colonne().getByText("contact@lune.test")).toBeTruthy();
    expect(colonne().getByText("Débrancher")).toBeTruthy();
  });

  test("two mailboxes start on the merged view, newest first, without a pager, each row badged by its mailbox", async () => {
    boites.atelier = {
      compte: compte("bonjour@atelier.test"),
      dossiers: DOSSIERS,
      messages: { INBOX: [resume(50, { date: "2026-12-01T09:30:00Z" })] },
    };
    rendre();
    await enListe("Objet 50");
    expect(colonne().getByText("Toutes les boîtes")).toBeTruthy();
    expect(colonne().getByText("Boîtes")).toBeTruthy();
    expect(colonne().getByText("2 boîtes branchées")).toBeTruthy();
    expect(lignes().map((l) => l.match(/Objet \d+/)?.[0])).toEqual(["Objet 50", "Objet 3", "Objet 2", "Objet 1"]);
    expect(lignes()[0]).toContain("bonjour");
    expect(screen.getByText("4 mails")).toBeTruthy();
    expect(screen.getByPlaceholderText("Rechercher dans toutes les boîtes")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Écrire" }));
    const dialogue = await screen.findByRole("dialog");
    expect(((await within(dialogue).findByLabelText("De")) as HTMLSelectElement).value).toBe("lune");
  });

  test("a failed folder listing leaves the mailbox with its inbox only", async () => {
    boites.lune.dossiers = new Error("LIST refusé");
    rendre();
    await enListe("Objet 3");
    expect(colonne().queryByText("Envoyés")).toBeNull();
  });
});

describe("the list", () => {
  test("41 messages page by 40: « 1–40 sur 41 », then « Plus anciens » shows « 41–41 sur 41 »", async () => {
    boites.lune.messages.INBOX = Array.from({ length: 41 }, (_, i) => resume(41 - i));
    rendre();
    await screen.findByText("1–40 sur 41");
    expect(screen.getByRole("button", { name: "Plus récents" }).hasAttribute("disabled")).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Plus anciens" }));
    await screen.findByText("41–41 sur 41");
    expect(lignes()).toHaveLength(1);
    expect(screen.getByRole("button", { name: "Plus anciens" }).hasAttribute("disabled")).toBe(true);
  });

  test("a search submitted on page 2 reloads page 0 with it; the 180 s refresh keeps search and page; clearing goes back", async () => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
    boites.lune.messages.INBOX = Array.from({ length: 90 }, (_, i) => resume(90 - i, { objet: i % 2 ? `Facture ${i}` : `Note ${i}` }));
    rendre();
    await screen.findByText("1–40 sur 90");
    fireEvent.click(screen.getByRole("button", { name: "Plus anciens" }));
    await screen.findByText("41–80 sur 90");
    fireEvent.change(screen.getByPlaceholderText("Rechercher"), { target: { value: "Facture" } });
    fireEvent.submit(screen.getByRole("search"));
    await screen.findByText("1–40 sur 45");
    expect(appelsListe().at(-1)).toEqual({ entreprise: "lune", dossier: "INBOX", page: 0, recherche: "Facture" });
    fireEvent.click(screen.getByRole("button", { name: "Plus anciens" }));
    await screen.findByText("41–45 sur 45");
    const avant = appelsListe().length;
    await act(async () => {
      await vi.advanceTimersByTimeAsync(180_000);
    });
    expect(appelsListe().slice(avant)).toEqual([{ entreprise: "lune", dossier: "INBOX", page: 1, recherche: "Facture" }]);
    fireEvent.click(screen.getByRole("button", { name: "Effacer la recherche" }));
    await screen.findByText("1–40 sur 90");
    expect(appelsListe().at(-1)).toEqual({ entreprise: "lune", dossier: "INBOX", page: 0, recherche: null });
  });

  test.each([
    ["no message", {}, "Aucun mail"],
    ["a search without result", { recherche: "zzz" }, "Aucun résultat"],
    ["an empty filter", { filtre: "Clients · 0" }, "Rien dans ce filtre"],
  ])("the empty state of %s", async (_cas, o: { recherche?: string; filtre?: string }, texte) => {
    if (!o.recherche) boites.lune.messages.INBOX = o.filtre ? [resume(1)] : [];
    rendre();
    await waitFor(() => expect(appelsListe()).toHaveLength(1));
    if (o.recherche) {
      await enListe("Objet 3");
      fireEvent.change(screen.getByPlaceholderText("Rechercher"), { target: { value: o.recherche } });
      fireEvent.submit(screen.getByRole("search"));
    }
    if (o.filtre) fireEvent.click(await screen.findByRole("button", { name: o.filtre }));
    expect(await screen.findByText(texte)).toBeTruthy();
  });

  test("a server that drops the connection while listing: its text shows above the list, which stays usable", async () => {
    rendre();
    await enListe("Objet 3");
    liste = () => {
      throw "Connection Lost";
    };
    fireEvent.click(screen.getByRole("button", { name: "Actualiser" }));
    expect((await screen.findByRole("alert")).textContent).toBe(
      "La connexion au serveur mail a été coupée. Réessaie avec « Actualiser ». (Connection Lost)",
    );
    expect(lignes()).toHaveLength(3);
    const article = await ouvrirLigne("Objet 2");
    expect(within(article).getByText("Objet 2")).toBeTruthy();
    liste = listeParDefaut;
    fireEvent.click(screen.getByRole("button", { name: "Actualiser" }));
    await waitFor(() => expect(screen.queryByRole("alert")).toBeNull());
  });

  test("the sent folder shows the recipients in place of the senders", async () => {
    rendre();
    await enListe("Objet 3");
    fireEvent.click(await colonne().findByText("Envoyés"));
    await enListe("Objet 9");
    expect(lignes()[0]).toContain("paul@dupont.test");
    expect(appelsListe().at(-1)).toEqual({ entreprise: "lune", dossier: "Sent", page: 0, recherche: null });
  });
});

describe("an open message", () => {
  test("opening reads it, marks its row read and asks the sorting to run when it was unread in the inbox", async () => {
    const tri = vi.fn();
    window.addEventListener("vestrio-tri-mails", tri);
    rendre();
    await enListe("Objet 3");
    const article = await ouvrirLigne("Objet 3");
    expect(pont.appelsDe("mail_lire").at(-1)?.args).toEqual({ entreprise: "lune", dossier: "INBOX", uid: 3 });
    expect(within(article).getByText("Fiche client")).toBeTruthy();
    expect(lignes()[0]).not.toMatch(/Non lu/);
    expect(screen.getByRole("button", { name: "Non lus · 1" })).toBeTruthy();
    expect(tri).toHaveBeenCalledTimes(1);
    window.removeEventListener("vestrio-tri-mails", tri);
  });

  test("opening a second message before the first answered shows the second, whatever answers last", async () => {
    let libererPremier: () => void = () => {};
    const premier = new Promise<void>((r) => (libererPremier = r));
    pont.repondre((a) => (a.nom === "mail_lire" && (a.args as { uid: number }).uid === 3 ? premier.then(() => servir(a)) : servir(a)));
    rendre();
    await enListe("Objet 3");
    fireEvent.click(within(screen.getByRole("list", { name: "Mails" })).getByText("Objet 3"));
    const article = await ouvrirLigne("Objet 2");
    await act(async () => {
      libererPremier();
      await premier;
    });
    expect(within(screen.getByRole("article", { name: "Mail ouvert" })).getByRole("heading", { name: "Objet 2" })).toBeTruthy();
    expect(screen.getByRole("article", { name: "Mail ouvert" })).toBe(article);
  });

  test("what the sorting took from a message shows above it in any folder of the mailbox", async () => {
    faux.courant!.etat.tables.tri_mails_journal = [
      {
        id: "j1",
        entreprise_id: "e1",
        cle: "ics:x",
        type: "rdv",
        statut: "fait",
        boite: "contact@lune.test",
        uid: 9,
        message_id: "m9@client.test",
        resume: "mer. 3 déc. 10:00 · Essayage",
        created_at: "2026-12-01T08:00:00Z",
      },
    ];
    rendre();
    await enListe("Objet 3");
    await waitFor(() => expect(colonne().getByText("Envoyés")).toBeTruthy());
    fireEvent.click(colonne().getByText("Envoyés"));
    await enListe("Objet 9");
    const article = await ouvrirLigne("Objet 9");
    expect(await within(article).findByText("Rendez-vous trouvé : mer. 3 déc. 10:00 · Essayage — Ajouté à l'agenda")).toBeTruthy();
  });

  test(
    "the frame has no scripts nor same origin, its document carries the blocking policy, and " + "the privacy band lets images in",
    async () => {
      boites.lune.lus = { 3: { html: '<p>Salut</p><img src="https://suivi.test/pixel.gif"><script>parent.x=1</script>' } };
      rendre();
      await enListe("Objet 3");
      const article = await ouvrirLigne("Objet 3");
      const cadre = article.querySelector("iframe")!;
      expect(cadre.getAttribute("sandbox")).toBe("allow-popups allow-popups-to-escape-sandbox");
      expect(cadre.getAttribute("srcdoc")).toContain("img-src data:;");
      fireEvent.click(within(article).getByRole("button", { name: "Afficher les images" }));
      expect(cadre.getAttribute("srcdoc")).toContain("img-src * data:");
      expect(within(article).queryByText("Images bloquées pour protéger ta vie privée.")).toBeNull();
      fireEvent.click(within(article).getByRole("button", { name: "Fermer" }));
      const encore = await ouvrirLigne("Objet 3");
      expect(encore.querySelector("iframe")!.getAttribute("srcdoc")).toContain("img-src data:;");
      expect(within(encore).getByText("Images bloquées pour protéger ta vie privée.")).toBeTruthy();
    },
  );

  test("an attachment is fetched, saved under its stripped name through the save dialog, then opened", async () => {
    boites.lune.lus = { 2: { pieces: [{ index: 1, nom: "../../.bashrc", type_mime: "text/plain", taille: 20 * 1_048_576 }] } };
    pont.repondre((a) => {
      if (a.nom === "mail_piece") return "QUJD";
      if (a.nom === "plugin:dialog|save") return "/home/u/Documents/bashrc";
      return servir(a);
    });
    rendre();
    await enListe("Objet 2");
    const article = await ouvrirLigne("Objet 2");
    expect(within(article).getByText("1 pièce jointe")).toBeTruthy();
    fireEvent.click(within(article).getByTitle("Enregistrer et ouvrir"));
    expect(within(article).getByText("20 Mo")).toBeTruthy();
    await waitFor(() => expect(pont.appelsDe("plugin:opener|open_path")).toHaveLength(1));
    expect(pont.appelsDe("mail_piece")[0].args).toEqual({ entreprise: "lune", dossier: "INBOX", uid: 2, index: 1 });
    expect(pont.appelsDe("plugin:dialog|save")[0].args).toEqual({ defaultPath: ".bashrc" });
    expect(pont.appelsDe("ecrire_fichier")[0].args).toEqual({ chemin: "/home/u/Documents/bashrc", base64: "QUJD" });
  });

  test("to the trash: the row leaves and the message closes; without a trash folder it stays with a toast", async () => {
    rendre();
    await enListe("Objet 3");
    await waitFor(() => expect(colonne().getByText("Corbeille")).toBeTruthy());
    let article = await ouvrirLigne("Objet 2");
    fireEvent.click(within(article).getByRole("button", { name: "Mettre à la corbeille" }));
    await waitFor(() => expect(screen.queryByRole("article")).toBeNull());
    expect(pont.appelsDe("mail_corbeille")[0].args).toEqual({ entreprise: "lune", dossier: "INBOX", uid: 2, corbeille: "Trash" });
    expect(lignes()).toHaveLength(2);

    cleanup();
    boitesChangees();
    boites.lune.dossiers = [{ nom: "INBOX", role: "inbox" }];
    rendre();
    await enListe("Objet 3");
    article = await ouvrirLigne("Objet 2");
    fireEvent.click(within(article).getByRole("button", { name: "Mettre à la corbeille" }));
    expect(await screen.findByText("Pas de corbeille trouvée sur cette boîte")).toBeTruthy();
    expect(screen.getByRole("article")).toBeTruthy();
    expect(pont.appelsDe("mail_corbeille")).toHaveLength(1);
  });

  test("« Marquer comme non lu » marks it on the server and in the list, and closes it", async () => {
    rendre();
    await enListe("Objet 2");
    const article = await ouvrirLigne("Objet 2");
    fireEvent.click(within(article).getByRole("button", { name: "Marquer comme non lu" }));
    await waitFor(() => expect(screen.queryByRole("article")).toBeNull());
    expect(pont.appelsDe("mail_marquer")[0].args).toEqual({ entreprise: "lune", dossier: "INBOX", uid: 2, lu: false });
    expect(screen.getByRole("button", { name: "Non lus · 3" })).toBeTruthy();
  });

  test("a sender who is no contact can be added; a message becomes a task", async () => {
    faux.courant!.etat.tables.taches = [];
    rendre({ session: { user: { id: "u1" } } as Contexte["session"] });
    await enListe("Objet 2");
    const article = await ouvrirLigne("Objet 2");
    fireEvent.click(within(article).getByRole("button", { name: "Ajouter aux contacts" }));
    expect(await screen.findByText("Ajouté aux contacts")).toBeTruthy();
    fireEvent.click(within(article).getByRole("button", { name: "Plus d'actions sur ce mail" }));
    expect(screen.queryByRole("menuitem", { name: "Répondre à tous" })).toBeNull();
    fireEvent.click(screen.getByRole("menuitem", { name: "En faire une tâche" }));
    expect(await screen.findByText("Tâche créée")).toBeTruthy();
    const inserts = faux.courant!.etat.ecritures.filter((e) => e.operation === "insert");
    expect(inserts.map((e) => e.table)).toEqual(["contacts", "taches", "journal"]);
    expect(inserts[0].valeurs).toEqual({ entreprise_id: "e1", type: "client", nom: "Expéditeur 2", email: "e2@client.test" });
    expect(inserts[1].valeurs).toMatchObject({
      entreprise_id: "e1",
      titre: "Répondre : Objet 2",
      note: "Mail de Expéditeur 2 (e2@client.test) du 01/12/2026",
      assigne: "u1",
    });
    expect(inserts[2].valeurs).toEqual({ entreprise_id: "e1", action: "a créé une tâche depuis un mail", cible: "Objet 2" });
  });
});

describe("writing", () => {
  async function repondre(champs: Partial<MailComplet>) {
    boites.lune.lus = { 3: champs };
    rendre();
    await enListe("Objet 3");
    const article = await ouvrirLigne("Objet 3");
    fireEvent.click(within(article).getByRole("button", { name: "Répondre" }));
    return screen.findByRole("dialog");
  }

  test("a reply is sent to the sender with the thread's identifiers and the sent folder of its mailbox", async () => {
    const dialogue = await repondre({ references: "premier@client.test", texte: "L1\nL2" });
    expect(within(dialogue).getByRole("heading").textContent).toBe("Répondre");
    expect((within(dialogue).getByLabelText("Objet") as HTMLInputElement).value).toBe("Re : Objet 3");
    expect((within(dialogue).getByLabelText("Message") as HTMLTextAreaElement).value).toMatch(/a écrit :\n> L1\n> L2$/);
    await waitFor(() => expect(pont.appelsDe("mail_dossiers").length).toBeGreaterThanOrEqual(2));
    fireEvent.click(within(dialogue).getByRole("button", { name: "Envoyer" }));
    expect(await screen.findByText("Envoyé")).toBeTruthy();
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(pont.appelsDe("mail_envoyer")[0].args).toEqual({
      entreprise: "lune",
      envoi: {
        a: ["e3@client.test"],
        cc: [],
        objet: "Re : Objet 3",
        texte: expect.stringContaining("> L1"),
        pieces: [],
        repond_a: "m3@client.test",
        references: "premier@client.test",
        dossier_envoyes: "Sent",
      },
    });
  });

  test("a message with several recipients shows them, and « Répondre à tous » copies its Cc list", async () => {
    boites.lune.lus = { 3: { a: ["contact@lune.test", "autre@lune.test"], cc: ["chef@client.test", "compta@client.test"] } };
    rendre();
    await enListe("Objet 3");
    const article = await ouvrirLigne("Objet 3");
    expect(within(article).getByText("à contact@lune.test, autre@lune.test · cc chef@client.test, compta@client.test")).toBeTruthy();
    fireEvent.click(within(article).getByRole("button", { name: "Plus d'actions sur ce mail" }));
    fireEvent.click(screen.getByRole("menuitem", { name: "Répondre à tous" }));
    const dialogue = await screen.findByRole("dialog");
    expect((within(dialogue).getByLabelText("À") as HTMLInputElement).value).toBe("e3@client.test");
    expect((within(dialogue).getByLabelText("Cc") as HTMLInputElement).value).toBe("chef@client.test, compta@client.test");
  });

  test(
    "« À » holding two addresses split by « ; » with a trailing « , » sends two recipients; " + "attachments come from the open dialog",
    async () => {
      pont.repondre((a) => {
        if (a.nom === "plugin:dialog|open") return ["/home/u/devis.pdf", "/home/u/illisible.bin", "/home/u/photo.png"];
        if (a.nom === "lire_fichier") {
          if ((a.args as { chemin: string }).chemin.endsWith(".bin")) throw "Chemin non autorisé.";
          return "JVBERi0=";
        }
        return servir(a);
      });
      rendre();
      await enListe("Objet 3");
      fireEvent.click(colonne().getByRole("button", { name: "Écrire" }));
      const dialogue = await screen.findByRole("dialog");
      expect(within(dialogue).getByRole("heading").textContent).toBe("Nouveau mail");
      expect(document.activeElement).toBe(within(dialogue).getByLabelText("À"));
      fireEvent.change(within(dialogue).getByLabelText("À"), { target: { value: "a@x.test; b@x.test," } });
      fireEvent.change(within(dialogue).getByLabelText("Objet"), { target: { value: "Devis\r\nBcc: pirate@x.test" } });
      fireEvent.click(within(dialogue).getByRole("button", { name: "Joindre un fichier" }));
      await within(dialogue).findByText("photo.png");
      expect(within(dialogue).queryByText("illisible.bin")).toBeNull();
      fireEvent.click(within(dialogue).getByRole("button", { name: "Envoyer" }));
      await screen.findByText("Envoyé");
      const envoi = (pont.appelsDe("mail_envoyer")[0].args as { envoi: Record<string, unknown> }).envoi;
      expect(envoi.a).toEqual(["a@x.test", "b@x.test"]);
      expect(envoi.pieces).toEqual([
        { nom: "devis.pdf", type_mime: "application/octet-stream", base64: "JVBERi0=" },
        { nom: "photo.png", type_mime: "image/png", base64: "JVBERi0=" },
      ]);
      expect(envoi.objet).not.toMatch(/[\r\n]/);
      expect(envoi.repond_a).toBeNull();
      expect(envoi.references).toBeNull();
    },
  );

  test("no recipient is refused before sending; a failed send keeps the dialog with what was typed", async () => {
    pont.repondre((a) => {
      if (a.nom === "mail_envoyer") throw "Le serveur SMTP a refusé l'adresse inconnu@exemple.fr.";
      return servir(a);
    });
    rendre();
    await enListe("Objet 3");
    fireEvent.click(colonne().getByRole("button", { name: "Écrire" }));
    const dialogue = await screen.findByRole("dialog");
    fireEvent.click(within(dialogue).getByRole("button", { name: "Envoyer" }));
    expect(await screen.findByText("Ajoute au moins un destinataire")).toBeTruthy();
    fireEvent.change(within(dialogue).getByLabelText("À"), { target: { value: "inconnu@exemple.fr" } });
    fireEvent.change(within(dialogue).getByLabelText("Message"), { target: { value: "Texte gardé" } });
    fireEvent.click(within(dialogue).getByRole("button", { name: "Envoyer" }));
    expect(await screen.findByText("Le serveur SMTP a refusé l'adresse inconnu@exemple.fr.")).toBeTruthy();
    expect((within(screen.getByRole("dialog")).getByLabelText("Message") as HTMLTextAreaElement).value).toBe("Texte gardé");
  });

  test("with several mailboxes the « De » selector lists them and sends from the one chosen", async () => {
    boites.atelier = {
      compte: { ...compte("bonjour@atelier.test"), nom: "" },
      dossiers: [{ nom: "INBOX", role: "inbox" }],
      messages: { INBOX: [] },
    };
    rendre();
    await enListe("Objet 3");
    fireEvent.click(colonne().getByText("contact@lune.test"));
    fireEvent.click(colonne().getByRole("button", { name: "Écrire" }));
    const dialogue = await screen.findByRole("dialog");
    const de = (await within(dialogue).findByLabelText("De")) as HTMLSelectElement;
    expect([...de.options].map((o) => o.textContent)).toEqual(["Lune <contact@lune.test>", "bonjour@atelier.test"]);
    expect(de.value).toBe("lune");
    fireEvent.change(de, { target: { value: "atelier" } });
    fireEvent.change(within(dialogue).getByLabelText("À"), { target: { value: "x@y.test" } });
    await waitFor(() =>
      expect(pont.appelsDe("mail_dossiers").some((a) => (a.args as { entreprise: string }).entreprise === "atelier")).toBe(true),
    );
    fireEvent.click(within(dialogue).getByRole("button", { name: "Envoyer" }));
    await screen.findByText("Envoyé");
    expect(pont.appelsDe("mail_envoyer")[0].args).toMatchObject({ entreprise: "atelier", envoi: { dossier_envoyes: null } });
  });
});

describe("connecting and disconnecting", () => {
  test("with no mailbox the page is the form; a port typed as letters is sent as 993, the password only to the command", async () => {
    boites = {};
    rendre();
    expect(await screen.findByText("Brancher la boîte mail")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Annuler" })).toBeNull();
    expect((screen.getByLabelText("Adresse e-mail") as HTMLInputElement).value).toBe("contact@lune.test");
    expect((screen.getByLabelText("Nom affiché") as HTMLInputElement).value).toBe("Atelier Lune");
    expect(screen.getByRole("button", { name: "iCloud" }).getAttribute("aria-pressed")).toBe("true");
    const brancher = screen.getByRole("button", { name: "Brancher la boîte" });
    expect(brancher.hasAttribute("disabled")).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Autre" }));
    fireEvent.change(screen.getByLabelText("Serveur IMAP"), { target: { value: "imap.lune.test" } });
    fireEvent.change(screen.getByLabelText("Port IMAP"), { target: { value: "abc" } });
    fireEvent.change(screen.getByLabelText("Serveur SMTP"), { target: { value: "smtp.lune.test" } });
    fireEvent.change(screen.getByLabelText("Mot de passe d'application"), { target: { value: 'p"w\\s' } });
    pont.repondre((a) => (a.nom === "mail_brancher" ? Promise.reject("Identifiants refusés par le serveur IMAP.") : servir(a)));
    fireEvent.click(brancher);
    expect((await screen.findByRole("alert")).textContent).toBe("Identifiants refusés par le serveur IMAP.");
    expect(pont.appelsDe("mail_brancher")[0].args).toEqual({
      entreprise: "lune",
      reglage: {
        email: "contact@lune.test",
        nom: "Atelier Lune",
        imap_hote: "imap.lune.test",
        imap_port: 993,
        smtp_hote: "smtp.lune.test",
        smtp_port: 465,
        mot_de_passe: 'p"w\\s',
      },
    });
    pont.repondre((a) => {
      if (a.nom === "mail_brancher") {
        boites.lune = { compte: compte("contact@lune.test"), dossiers: DOSSIERS, messages: { INBOX: [resume(1)] } };
        return null;
      }
      return servir(a);
    });
    fireEvent.click(brancher);
    expect(await screen.findByText("Boîte mail branchée")).toBeTruthy();
    expect(await enListe("Objet 1")).toBeTruthy();
  });

  test(
    "« Ajouter une boîte » opens the form with the next key; the intention with type outlook " +
      "preselects « Autre » with Microsoft's servers",
    async () => {
      const ctx = rendre();
      await enListe("Objet 3");
      fireEvent.click(colonne().getByText("Ajouter une boîte"));
      expect(await screen.findByText("Ajouter une boîte mail")).toBeTruthy();
      expect(screen.getByText("Tu verras ses mails dans « Toutes les boîtes ».")).toBeTruthy();
      fireEvent.click(screen.getByRole("button", { name: "Annuler" }));
      await enListe("Objet 3");
      cleanup();
      rendre({ ...ctx, intention: { quoi: "ajouter-boite", donnees: { type: "outlook" }, n: 1_000 } });
      await screen.findByText("Ajouter une boîte mail");
      expect(screen.getByRole("button", { name: "Autre" }).getAttribute("aria-pressed")).toBe("true");
      expect((screen.getByLabelText("Serveur IMAP") as HTMLInputElement).value).toBe("outlook.office365.com");
      expect((screen.getByLabelText("Port SMTP") as HTMLInputElement).value).toBe("587");
      fireEvent.change(screen.getByLabelText("Mot de passe d'application"), { target: { value: "x" } });
      fireEvent.change(screen.getByLabelText("Adresse e-mail"), { target: { value: "b@lune.test" } });
      fireEvent.click(screen.getByRole("button", { name: "Brancher la boîte" }));
      await waitFor(() => expect(pont.appelsDe("mail_brancher")).toHaveLength(1));
      expect((pont.appelsDe("mail_brancher")[0].args as { entreprise: string }).entreprise).toBe("lune~2");
    },
  );

  test("« Débrancher » asks first, then removes the mailbox", async () => {
    rendre();
    await enListe("Objet 3");
    pont.repondre((a) => {
      if (a.nom === "mail_debrancher") delete boites.lune;
      return servir(a);
    });
    fireEvent.click(colonne().getByRole("button", { name: "Débrancher" }));
    expect(await screen.findByText("Brancher la boîte mail")).toBeTruthy();
    expect((pont.appelsDe("plugin:dialog|message")[0].args as { message: string }).message).toBe(
      "Débrancher contact@lune.test de Vestrio sur cet ordinateur ? Tes mails restent dans ta boîte.",
    );
    expect(pont.appelsDe("mail_debrancher")[0].args).toEqual({ entreprise: "lune" });
  });
});
