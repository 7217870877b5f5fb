import { afterEach, describe, expect, test } from "vitest";
import { installerPontFactice, retirerPont } from "../tests/pontFactice";
import { exporterCsv, texteCsv } from "./csv";
import { nomFichierSur } from "./enregistrer";

afterEach(retirerPont);

function octets(texte: string): number[] {
  return [...new TextEncoder().encode(texte)];
}

describe("texteCsv", () => {
  test("BOM, cellules entre guillemets, « ; », CR LF, rien après la dernière ligne", () => {
    const texte = texteCsv([["x", '"', null], [1.5]]);
    expect(octets(texte).slice(0, 3)).toEqual([0xef, 0xbb, 0xbf]);
    expect(texte).toBe('\uFEFF"x";"""";""\r\n"1.5"');
  });

  test.each([
    [[["a;b", "l1\nl2", undefined, 0, -2]], '\uFEFF"a;b";"l1\nl2";"";"0";"-2"'],
    [[], "\uFEFF"],
    [[["été"]], '\uFEFF"été"'],
  ])("%j", (lignes, attendu) => {
    expect(texteCsv(lignes)).toBe(attendu);
  });
});

test.each([
  ['Facture F-2026/001: "Dupont" <x>|?*\\', "Facture F-2026-001- -Dupont- -x-----"],
  ["simple.csv", "simple.csv"],
])("nomFichierSur(%j)", (nom, attendu) => {
  expect(nomFichierSur(nom)).toBe(attendu);
});

describe("exporterCsv", () => {
  test("dialogue, puis écriture en base64 de l'UTF-8 ; le fichier n'est pas ouvert", async () => {
    const pont = installerPontFactice((a) => (a.nom === "plugin:dialog|save" ? "/home/a/ventes.csv" : null));
    await expect(exporterCsv("ventes.csv", [["é"]])).resolves.toBe("/home/a/ventes.csv");
    expect(pont.appels.map((a) => a.nom)).toEqual(["plugin:dialog|save", "ecrire_fichier"]);
    expect(pont.appels[1].args).toEqual({ chemin: "/home/a/ventes.csv", base64: btoa('\xef\xbb\xbf"\xc3\xa9"') });
  });

  test("dialogue annulé : rien n'est écrit, null", async () => {
    const pont = installerPontFactice(() => null);
    await expect(exporterCsv("ventes.csv", [["a"]])).resolves.toBeNull();
    expect(pont.appelsDe("ecrire_fichier")).toHaveLength(0);
  });

  test("l'erreur d'écriture arrive inchangée", async () => {
    installerPontFactice((a) => {
      if (a.nom === "ecrire_fichier") throw "Permission denied (os error 13)";
      return "/x.csv";
    });
    await expect(exporterCsv("x", [["a"]])).rejects.toBe("Permission denied (os error 13)");
  });
});
