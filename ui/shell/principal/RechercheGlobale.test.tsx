// The mail part of the global search, through a stand-in of the shell's mail commands: the filtered
// merged inbox first, then the servers' own search 450 ms after the last keystroke.
import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { boitesChangees, type MailResume } from "../../donnees";
import { CONTEXTE_VIDE, ContexteApp, type Contexte } from "../../kit";
import { installerPontFactice, retirerPont, type Appel, type PontFactice } from "../../tests/pontFactice";
import { fixerDroits } from "../modules";
import { RechercheGlobale } from "./RechercheGlobale";
import { ATTENTE_MAILS_SERVEUR_MS } from "./recherche";

vi.mock("../../donnees/base", async () => (await import("../../tests/baseFactice")).creerBaseFactice());

const FIRME = { id: "f1", nom: "Atelier Lune", slug: "atelier-lune", modules: null };
const COMPTE = {
  email: "contact@lune.test",
  nom: "Lune",
  utilisateur: "contact",
  imap_hote: "i",
  imap_port: 993,
  smtp_hote: "s",
  smtp_port: 465,
};

function mail(uid: number, objet: string, de: string, de_nom = ""): MailResume {
  return {
    uid,
    objet,
    de,
    de_nom,
    a: COMPTE.email,
    date: `2026-12-${String(10 - (uid % 9)).padStart(2, "0")}T09:00:00Z`,
    lu: false,
    taille: 1,
  };
}

const attendre = (ms: number) => new Promise((ok) => setTimeout(ok, ms));

interface Boite {
  /** What the merged inbox holds, and how long its read takes. */
  reception: MailResume[];
  lectureMs: number;
  /** The servers' answer to a search, or a thrown error text. */
  serveurs: (recherche: string) => MailResume[];
}

function pontMails(boite: Boite): PontFactice {
  return installerPontFactice(async (a: Appel) => {
    const args = a.args as { recherche?: string | null };
    if (a.nom === "mail_comptes") return [{ cle: "atelier-lune", compte: COMPTE }];
    if (a.nom === "mail_liste" && !args.recherche) {
      await attendre(boite.lectureMs);
      return [boite.reception.length, boite.reception];
    }
    if (a.nom === "mail_liste") {
      const trouves = boite.serveurs(args.recherche as string);
      return [trouves.length, trouves];
    }
    return null;
  });
}

const recherches = (pont: PontFactice) =>
  pont
    .appelsDe("mail_liste")
    .map((a) => (a.args as { recherche: string | null }).recherche)
    .filter((r) => r !== null);

function ouvrir(suite: Partial<Contexte> = {}) {
  const ctx: Contexte = { ...CONTEXTE_VIDE, entreprise: FIRME, aller: vi.fn(), creer: vi.fn(), ...suite };
  const onFermer = vi.fn();
  render(
    <ContexteApp.Provider value={ctx}>
      <RechercheGlobale onFermer={onFermer} />
    </ContexteApp.Provider>,
  );
  return { ctx, onFermer, champ: screen.getByPlaceholderText(/Chercher un client/) };
}

async function taper(champ: HTMLElement, texte: string) {
  await act(async () => {
    fireEvent.change(champ, { target: { value: texte } });
  });
}

async function avancer(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

/** The rows of the mail group, each as its text. */
function lignesMails(): string[] {
  const titre = screen.queryAllByRole("heading").find((h) => h.textContent === "Mails");
  const groupe = titre?.closest("section");
  return groupe
    ? within(groupe as HTMLElement)
        .getAllByRole("button")
        .map((b) => b.textContent ?? "")
    : [];
}

beforeEach(() => {
  vi.useFakeTimers();
  boitesChangees();
});

afterEach(() => {
  retirerPont();
  fixerDroits(null);
  vi.useRealTimers();
});

describe("mails in the global search", () => {
  test(
    "the servers are asked 450 ms after the last keystroke, even while the inbox is still being " + "read, and their answer stays",
    async () => {
      const pont = pontMails({
        reception: [mail(1, "Relance Dupont", "compta@dupont.test")],
        lectureMs: 3000,
        serveurs: () => [mail(2, "Devis Dupont signé", "paul@dupont.test", "Paul Dupont")],
      });
      const { champ } = ouvrir();
      await taper(champ, "du");
      await avancer(300);
      await taper(champ, "dupont");
      await avancer(ATTENTE_MAILS_SERVEUR_MS - 1);
      expect(recherches(pont)).toEqual([]);
      await avancer(1);
      expect(recherches(pont)).toEqual(["dupont"]);
      expect(lignesMails()).toEqual([expect.stringContaining("Devis Dupont signé")]);
      await avancer(3000);
      expect(lignesMails()).toEqual([expect.stringContaining("Devis Dupont signé")]);
      expect(lignesMails()[0]).toContain("Paul Dupont");
    },
  );

  test.each<[string, (recherche: string) => MailResume[], string[]]>([
    ["the servers find nothing: the inbox's matches stay", () => [], ["Facture Élodie", "(sans objet)", "Bonjour", "Élodie 4", "Élodie 5"]],
    [
      "the servers fail: the inbox's matches stay",
      () => {
        throw "Connexion IMAP impossible";
      },
      ["Facture Élodie", "(sans objet)", "Bonjour", "Élodie 4", "Élodie 5"],
    ],
    [
      "the servers answer: their first five replace them",
      (r) => Array.from({ length: 7 }, (_, i) => mail(20 + i, `${r} serveur ${i}`, "s@x.test")),
      ["elodie serveur 0", "elodie serveur 1", "elodie serveur 2", "elodie serveur 3", "elodie serveur 4"],
    ],
  ])("%s", async (_cas, serveurs, titres) => {
    pontMails({
      reception: [
        mail(1, "Facture Élodie", "x@a.test"),
        mail(2, "", "elodie@b.test"),
        mail(3, "Bonjour", "c@c.test", "Élodie Roux"),
        mail(4, "Élodie 4", "d@d.test"),
        mail(5, "Élodie 5", "e@e.test"),
        mail(6, "Élodie 6", "f@f.test"),
        mail(7, "Sans rapport", "g@g.test"),
      ],
      lectureMs: 10,
      serveurs,
    });
    const { champ } = ouvrir();
    await taper(champ, "elodie");
    await avancer(50);
    const avant = lignesMails();
    expect(avant).toHaveLength(5);
    expect(avant[1]).toContain("elodie@b.test");
    expect(avant[2]).toContain("Élodie Roux");
    await avancer(ATTENTE_MAILS_SERVEUR_MS);
    const apres = lignesMails();
    expect(apres).toHaveLength(titres.length);
    titres.forEach((t, i) => expect(apres[i].startsWith(t)).toBe(true));
  });

  test("a mail result opens the mail page and closes the search", async () => {
    pontMails({ reception: [mail(1, "Commande 42", "x@a.test")], lectureMs: 0, serveurs: () => [] });
    const { ctx, onFermer, champ } = ouvrir();
    await taper(champ, "commande");
    await avancer(ATTENTE_MAILS_SERVEUR_MS);
    await act(async () => {
      fireEvent.click(screen.getByText("Commande 42"));
    });
    expect(ctx.aller).toHaveBeenCalledWith("mails", null);
    expect(onFermer).toHaveBeenCalled();
  });

  test("a member without the mail right: no mailbox is asked", async () => {
    fixerDroits(["contacts"]);
    const pont = pontMails({
      reception: [mail(1, "Commande 42", "x@a.test")],
      lectureMs: 0,
      serveurs: () => [mail(2, "Commande 42", "x@a.test")],
    });
    const { champ } = ouvrir();
    await taper(champ, "commande");
    await avancer(ATTENTE_MAILS_SERVEUR_MS * 2);
    expect(pont.appels.filter((a) => a.nom.startsWith("mail_"))).toEqual([]);
    expect(lignesMails()).toEqual([]);
  });
});
