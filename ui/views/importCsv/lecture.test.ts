import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { CHAMPS_CLIENTS, MODELE_CLIENTS } from "../contacts/importContacts";
import { texteCsv } from "../../pdf/csv";
import { associerColonnes, decompter } from "./correspondance";
import { decoderFichier, lireCsv, normaliserEntete } from "./lecture";

const fixture = (nom: string) => new Blob([readFileSync(join(__dirname, "fixtures", nom))]);
const lire = async (nom: string) => lireCsv(await decoderFichier(fixture(nom)));

describe("lecture d'un fichier", () => {
  it.each([
    ["utf8-bom.csv", [["Nom", "Prénom", "Société"], ["Durand", "Loïc", "Café du Port"]]],
    ["windows-1252.csv", [["Nom", "Prénom", "Société"], ["Durand", "Loïc", "Café du Port"]]],
    ["virgule.csv", [["Nom", "Email", "Ville"], ["Martin", "a@b.fr", "Lyon"]]],
    ["tabulation.tsv", [["Nom", "Email", "Ville"], ["Martin", "a@b.fr", "Lyon"]]],
    ["guillemets.csv", [["Nom", "Note"], ["Dupont; fils", 'Ligne 1\nLigne 2 dit "bonjour"']]],
    ["retours-seuls.csv", [["Nom", "Ville"], ["Moreau", "Nantes"], ["Petit", "Brest"]]],
    ["egalite.csv", [["Nom", "Prénom,Ville"], ["A", "B,C"]]],
    ["vide.csv", []],
  ])("%s", async (nom, attendu) => {
    expect(await lire(nom)).toEqual(attendu);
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
