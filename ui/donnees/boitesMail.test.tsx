import { act, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { ContexteApp, CONTEXTE_VIDE, useContexte, type Entreprise } from "../kit/contexte";
import { installerPontFactice, retirerPont, type Appel } from "../tests/pontFactice";
import { boitesChangees, boitesMail, chargerReception, mailsNonLus, receptionCommune, useBoitesMail } from "./boitesMail";
import type { CompteBranche, MailResume } from "./typesNatifs";

const compte = { email: "a@acme.fr", nom: "A", utilisateur: "a", imap_hote: "i", imap_port: 993, smtp_hote: "s", smtp_port: 465 };
const boites: CompteBranche[] = [
  { cle: "acme", compte },
  { cle: "acme~2", compte: { ...compte, email: "b@acme.fr" } },
];

function mail(uid: number, date: string, lu = false): MailResume {
  return { uid, de_nom: "", de: "x@y.fr", a: "a@acme.fr", objet: `m${uid}`, date, lu, taille: 10 };
}

function reponses(appel: Appel): unknown {
  const args = appel.args as { entreprise: string };
  if (appel.nom === "mail_comptes") return boites;
  if (appel.nom === "mail_liste" && args.entreprise === "acme") {
    return [3, [mail(1, "2026-03-01T10:00:00+02:00"), mail(2, "2026-03-01T07:00:00Z", true)]];
  }
  if (appel.nom === "mail_liste") return [1, [mail(9, "2026-03-01T09:30:00+00:00")]];
  throw "inconnu";
}

beforeEach(() => boitesChangees());
afterEach(() => {
  retirerPont();
  vi.useRealTimers();
});

describe("boitesMail", () => {
  test("deux demandes en moins de 120 s : un seul appel de mail_comptes", async () => {
    const pont = installerPontFactice(reponses);
    const [a, b] = await Promise.all([boitesMail("acme"), boitesMail("acme")]);
    expect(a).toEqual(boites);
    expect(b).toBe(a);
    await boitesMail("acme");
    expect(pont.appelsDe("mail_comptes")).toHaveLength(1);
    await boitesMail("acme", true);
    expect(pont.appelsDe("mail_comptes")).toHaveLength(2);
  });

  test.each([[null], [{}], ["non"]])("une réponse qui n'est pas une liste (%j) compte comme aucune boîte", async (reponse) => {
    installerPontFactice(() => reponse);
    expect(await boitesMail("acme")).toEqual([]);
  });

  test("après 120 s, la liste est redemandée", async () => {
    vi.useFakeTimers({ now: 0, toFake: ["Date"] });
    const pont = installerPontFactice(reponses);
    await boitesMail("acme");
    vi.setSystemTime(119_999);
    await boitesMail("acme");
    vi.setSystemTime(120_000);
    await boitesMail("acme");
    expect(pont.appelsDe("mail_comptes")).toHaveLength(2);
  });

  test("un échec donne une liste vide, qui n'est pas gardée", async () => {
    const pont = installerPontFactice(() => {
      throw "Entreprise invalide";
    });
    expect(await boitesMail("acme")).toEqual([]);
    pont.repondre(reponses);
    expect(await boitesMail("acme")).toEqual(boites);
  });
});

describe("réception commune", () => {
  test("fusionnée et triée par instants, pas par textes", async () => {
    installerPontFactice(reponses);
    const { total, liste } = await chargerReception(boites);
    expect(total).toBe(4);
    // 09:30Z, then 08:00Z (written 10:00+02:00), then 07:00Z
    expect(liste.map((m) => [m.uid, m.cle, m.dossier])).toEqual([
      [9, "acme~2", "INBOX"],
      [1, "acme", "INBOX"],
      [2, "acme", "INBOX"],
    ]);
  });

  test("une boîte en échec compte pour vide et ne cache pas l'autre", async () => {
    installerPontFactice((appel) => {
      if ((appel.args as { entreprise: string }).entreprise === "acme") throw "Connexion refusée";
      return reponses(appel);
    });
    const { total, liste } = await chargerReception(boites);
    expect(total).toBe(1);
    expect(liste.map((m) => m.uid)).toEqual([9]);
  });

  test("sans recherche, une réception récente est réutilisée ; une recherche ne lit ni ne remplit le cache", async () => {
    const pont = installerPontFactice(reponses);
    const premiere = await receptionCommune(boites);
    expect(await receptionCommune(boites)).toBe(premiere);
    expect(pont.appelsDe("mail_liste")).toHaveLength(2);
    await receptionCommune(boites, "devis");
    await receptionCommune(boites, "devis");
    expect(pont.appelsDe("mail_liste").map((a) => (a.args as { recherche: unknown }).recherche)).toEqual([
      null,
      null,
      "devis",
      "devis",
      "devis",
      "devis",
    ]);
    expect(await receptionCommune(boites)).toBe(premiere);
  });

  test("mailsNonLus compte les non lus de la première page", async () => {
    installerPontFactice(reponses);
    expect(await mailsNonLus("acme")).toBe(2);
    boitesChangees();
    installerPontFactice((a) => (a.nom === "mail_comptes" ? [] : reponses(a)));
    expect(await mailsNonLus("acme")).toBe(0);
  });
});

function Boites() {
  const { boites: liste } = useBoitesMail(useContexte().entreprise?.slug);
  return <p>{liste === undefined ? "chargement" : liste.map((b) => b.cle).join(",") || "aucune"}</p>;
}

function avecEntreprise(slug: string) {
  const entreprise: Entreprise = { id: `id-${slug}`, nom: slug, slug };
  return (
    <ContexteApp.Provider value={{ ...CONTEXTE_VIDE, entreprise }}>
      <Boites />
    </ContexteApp.Provider>
  );
}

describe("useBoitesMail", () => {
  test("recharge et remplace sa liste après boitesChangees ; repasse à undefined si l'entreprise change", async () => {
    const pont = installerPontFactice(reponses);
    const vue = render(avecEntreprise("acme"));
    expect(screen.getByText("chargement")).toBeTruthy();
    expect(await screen.findByText("acme,acme~2")).toBeTruthy();

    pont.repondre((a) => (a.nom === "mail_comptes" ? [boites[0]] : null));
    act(() => boitesChangees());
    expect(screen.getByText("acme,acme~2")).toBeTruthy();
    expect(await screen.findByText("acme")).toBeTruthy();
    expect(pont.appelsDe("mail_comptes")).toHaveLength(2);

    pont.repondre(() => []);
    vue.rerender(avecEntreprise("autre"));
    expect(screen.getByText("chargement")).toBeTruthy();
    expect(await screen.findByText("aucune")).toBeTruthy();
  });
});
