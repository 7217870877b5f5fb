import "../../../tests/fuseauParis";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installerPontFactice, retirerPont } from "../../../tests/pontFactice";

vi.mock("../../../donnees", async (original) => ({ ...(await original<object>()), noterJournal: vi.fn() }));

import { adresseValide, envoyerPaie, messagePaie, montantPrime, nomFichierPaie } from "./envoi";

afterEach(retirerPont);

describe("the payroll mail", () => {
  it("names the file of March 2026 for a firm named A/B", () => {
    expect(nomFichierPaie("2026-03", "A/B")).toBe("Éléments de paie mars 2026 - A-B");
    expect(nomFichierPaie("2026-12", 'x:y*z?"<>|\\')).toBe("Éléments de paie décembre 2026 - x-y-z------");
  });

  it.each([
    ["cabinet@exemple.fr", true],
    ["cabinet@exemple", false],
    ["@x.fr", false],
    [" a@b.c ", true],
  ])("%s is valid: %s", (adresse, attendu) => {
    expect(adresseValide(adresse)).toBe(attendu);
  });

  it.each([
    ["1 234,50", 1234.5],
    ["150", 150],
    ["-20,5", -20.5],
    ["0", null],
    ["", null],
    ["abc", null],
  ])("a bonus typed %j is %s", (texte, attendu) => {
    expect(montantPrime(texte)).toBe(attendu);
  });

  it("writes the subject and the text", () => {
    const { objet, texte } = messagePaie("2026-03", "Pelvarin SAS", 1, "Camille Rivière");
    expect(objet).toBe("Éléments de paie mars 2026 · Pelvarin SAS");
    expect(texte.split("\n")).toEqual([
      "Bonjour,",
      "",
      "Vous trouverez ci-joint les éléments de paie de mars 2026 pour Pelvarin SAS (1 salarié) : " +
        "heures travaillées, heures supplémentaires et complémentaires, absences, congés pris et " +
        "primes.",
      "",
      "Le détail est dans le PDF et dans le fichier CSV pour Excel.",
      "",
      "Bien à vous,",
      "Camille Rivière",
      "Pelvarin SAS",
    ]);
    expect(messagePaie("2026-03", "P", 3, "C").texte).toContain("(3 salariés)");
  });
});

describe("the files mailed to the accountant", () => {
  it("are named as the saved ones, after the firm's name, while the mail speaks of its legal name", async () => {
    const pont = installerPontFactice((a) => (a.nom === "mail_dossiers" ? [] : null));
    await envoyerPaie({
      cle: "boite",
      entrepriseId: "e1",
      firme: "Pelvarin SAS",
      nomFichier: nomFichierPaie("2026-03", "Pelvarin"),
      mois: "2026-03",
      lignes: [],
      periode: null,
      adresse: "cabinet@exemple.fr",
      signataire: "Camille",
    });
    const envoi = (pont.appelsDe("mail_envoyer")[0].args as { envoi: { objet: string; pieces: { nom: string }[] } }).envoi;
    expect(envoi.pieces.map((p) => p.nom)).toEqual([
      "Éléments de paie mars 2026 - Pelvarin.pdf",
      "Éléments de paie mars 2026 - Pelvarin.csv",
    ]);
    expect(envoi.objet).toBe("Éléments de paie mars 2026 · Pelvarin SAS");
  });
});
