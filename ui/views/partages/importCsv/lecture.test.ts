import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { CHAMPS_CLIENTS, MODELE_CLIENTS } from "../../contacts/importContacts";
import { texteCsv } from "../../../pdf/csv";
import { associerColonnes, decompter } from "./correspondance";
import { decoderFichier, lireCsv, normaliserEntete } from "./lecture";

const fixture = (nom: string) => new Blob([readFileSync(join(__dirname, "fixtures", nom))]);
const lire = async (nom: string) => lireCsv(await decoderFichier(fixture(nom)));

describe("lecture d'un fichier", () => {
  it.each([
    [
      "utf8-bom.csv",
      [
        ["Nom", "Prénom", "Société"],
        ["Durand", "Loïc", "Café du Port"],
      ],
    ],
    [
      "windows-1252.csv",
      [
        ["Nom", "Prénom", "Société"],
        ["Durand", "Loïc", "Café du Port"],
      ],
    ],
    [
      "virgule.csv",
      [
        ["Nom", "Email", "Ville"],
        ["Martin", "a@b.fr", "Lyon"],
      ],
    ],
    [
      "tabulation.tsv",
      [
        ["Nom", "Email", "Ville"],
        ["Martin", "a@b.fr", "Lyon"],
      ],
    ],
    [
      "guillemets.csv",
      [
        ["Nom", "Note"],
        ["Dupont; fils", 'Ligne 1\nLigne 2 dit "bonjour"'],
      ],
    ],
    [
      "retours-seuls.csv",
      [
        ["Nom", "Ville"],
        ["Moreau", "Nantes"],
        ["Petit", "Brest"],
      ],
    ],
    [
      "egalite.csv",
      [
        ["Nom", "Prénom,Ville"],
        ["A", "B,C"],
      ],
    ],
    ["vide.csv", []],
  ])("%s", async (nom, attendu) => {
    expect(await lire(nom)).toEqual(attendu);
  });

  it.each([
    ["80", "€"],
    ["81", "\u0081"],
    ["82", "‚"],
    ["83", "ƒ"],
    ["84", "„"],
    ["85", "…"],
    ["86", "†"],
    ["87", "‡"],
    ["88", "ˆ"],
    ["89", "‰"],
    ["8A", "Š"],
    ["8B", "‹"],
    ["8C", "Œ"],
    ["8D", "\u008D"],
    ["8E", "Ž"],
    ["8F", "\u008F"],
    ["90", "\u0090"],
    ["91", "‘"],
    ["92", "’"],
    ["93", "“"],
    ["94", "”"],
    ["95", "•"],
    ["96", "–"],
    ["97", "—"],
    ["98", "˜"],
    ["99", "™"],
    ["9A", "š"],
    ["9B", "›"],
    ["9C", "œ"],
    ["9D", "\u009D"],
    ["9E", "ž"],
    ["9F", "Ÿ"],
  ])("en Windows-1252, l'octet 0x%s se lit « %s »", async (octet, lettre) => {
    const texte = await decoderFichier(new Blob([Uint8Array.of(0x42, parseInt(octet, 16), 0x75, 0x66)]));
    expect(texte).toBe(`B${lettre}uf`);
  });

  it("en Windows-1252, l'ASCII et 0xA0–0xFF se lisent comme en Latin-1, sur un long fichier", async () => {
    const octets = Uint8Array.from({ length: 20000 }, (_, i) => [0x41, 0x3b, 0x0a, 0xa0, 0xe9, 0xff, 0x9c][i % 7]);
    const texte = await decoderFichier(new Blob([octets]));
    expect(texte).toBe("A;\n\u00a0éÿœ".repeat(Math.ceil(20000 / 7)).slice(0, 20000));
  });

  it("un fichier binaire est refusé avec un message clair", async () => {
    await expect(decoderFichier(fixture("image.csv"))).rejects.toThrow("Ce fichier n'est pas un texte CSV");
  });

  it("le modèle enregistré se relit avec ses en-têtes, sans marque d'ordre", () => {
    const relu = lireCsv("\uFEFF" + texteCsv(MODELE_CLIENTS.lignes));
    expect(relu[0]).toEqual(MODELE_CLIENTS.lignes[0]);
    expect(relu[1]).toEqual(MODELE_CLIENTS.lignes[1]);
  });

  it.each([
    ["  Prénom ", "prenom"],
    ["E-MAIL", "e mail"],
    ["Default Address / Zip", "default address zip"],
    ["Étiquettes (tags)", "etiquettes tags"],
  ])("forme de comparaison de « %s »", (entete, forme) => {
    expect(normaliserEntete(entete)).toBe(forme);
  });
});

describe("colonnes et doublons", () => {
  it.each([
    ["boutique.csv", { prenom: 0, nom: 1, email: 2, societe: 3, adresse: 4, ville: 5, code_postal: 6, etiquettes: 7, note: 8 }],
    ["nom-du-client.csv", { prenom: 0 }],
    ["utf8-bom.csv", { prenom: 1, nom: 0, societe: 2 }],
  ])("%s", async (nom, attendu) => {
    const lignes = await lire(nom);
    expect(associerColonnes(CHAMPS_CLIENTS, lignes[0])).toEqual(attendu);
  });

  it("compte les lignes invalides, les doublons du fichier et ceux déjà présents", async () => {
    const lignes = await lire("doublons.csv");
    const correspondance = associerColonnes(CHAMPS_CLIENTS, lignes[0]);
    const d = decompter(lignes, CHAMPS_CLIENTS, correspondance, { champ: "email", nom: "même e-mail", existants: new Set(["deja@ex.fr"]) });
    expect(d.manquants).toEqual([]);
    expect(d.valides).toHaveLength(5);
    expect({ existants: d.existants, repetes: d.repetes, nouveaux: d.nouveaux }).toEqual({ existants: 1, repetes: 2, nouveaux: 2 });
    expect(d.aImporter.map((l) => l.nom)).toEqual(["A", "D", "E"]);
  });

  it("un champ obligatoire sans colonne est signalé", async () => {
    const lignes = await lire("nom-du-client.csv");
    const d = decompter(lignes, CHAMPS_CLIENTS, associerColonnes(CHAMPS_CLIENTS, lignes[0]));
    expect(d.manquants.map((c) => c.nom)).toEqual(["Nom"]);
    expect(d.valides).toEqual([]);
  });
});
