import { describe, expect, it } from "vitest";
import { createHash } from "node:crypto";
import { crc32, ecrivainNavigateur, nomNavigateur } from "./ecrivains";
import {
  csvTable,
  dejaCompresse,
  horodatage,
  libelleTable,
  lisezMoi,
  nomSauvegarde,
  nomSur,
  sansSecrets,
  tailleLisible,
  valeurCsv,
} from "./regles";
import { pourcentage } from "./Avancement";
import { lireZip } from "../../tests/zipPython";

describe("cellules et tables CSV", () => {
  it.each([
    [null, ""],
    [undefined, ""],
    [true, "oui"],
    [false, "non"],
    [12.5, "12,5"],
    [1000000, "1000000"],
    [-0.25, "-0,25"],
    ["2024-03-01", "01/03/2024"],
    ["2024-02-30x", "2024-02-30x"],
    ['texte ; "cité"', 'texte ; "cité"'],
    [{ client_id: "c1" }, '{"client_id":"c1"}'],
    [[1, 2], "[1,2]"],
    ["2024-13-45T10:00", "2024-13-45T10:00"],
  ])("%j donne %j", (v, attendu) => expect(valeurCsv(v)).toBe(attendu));

  it("une date et heure se lit à l'heure de l'ordinateur", () => {
    const d = new Date("2024-03-01T09:05:00Z");
    const deux = (n: number) => String(n).padStart(2, "0");
    expect(valeurCsv("2024-03-01T09:05:00Z")).toBe(
      `${deux(d.getDate())}/${deux(d.getMonth() + 1)}/${d.getFullYear()} ${deux(d.getHours())}:${deux(d.getMinutes())}`,
    );
  });

  it("l'en-tête réunit toutes les clés, dans l'ordre où elles apparaissent", () => {
    expect(
      csvTable([
        { a: 1, b: "x;y" },
        { c: true, a: 'dit "oui"' },
      ]),
    ).toBe('\uFEFF"a";"b";"c"\r\n"1";"x;y";""\r\n"dit ""oui""";"";"oui"\r\n');
    expect(csvTable([])).toBe("\uFEFF\r\n");
  });

  it("les colonnes secrètes disparaissent, en toute casse", () => {
    expect(
      sansSecrets({ id: 1, access_token: "t", mot_de_passe_smtp: "m", Cle_SECRET: "s", jeton_x: "j", Password: "p", nom: "n" }),
    ).toEqual({ id: 1, nom: "n" });
  });
});

describe("noms et tailles", () => {
  it.each([
    ["photo.JPG", true],
    ["scan.pdf", true],
    ["x.docx", true],
    ["notes.txt", false],
    ["archive.tar", false],
    ["pdf", false],
  ])("%s déjà compressé : %s", (nom, oui) => expect(dejaCompresse(nom)).toBe(oui));

  it.each([
    ["Zoé Martin", "Zoe-Martin"],
    ["  Jean   O'Brien / SARL ", "Jean-OBrien-SARL"],
    ["€€€", "client"],
    ["a".repeat(50), "a".repeat(40)],
  ])("nomSur(%j) = %j", (texte, sur) => expect(nomSur(texte)).toBe(sur));

  it("le nom de l'archive porte le préfixe, le slug et l'heure locale", () => {
    const d = new Date(2025, 2, 2, 9, 5);
    expect(horodatage(d)).toBe("2025-03-02-09h05");
    expect(nomSauvegarde({ slug: "la-boulangerie" }, false, d)).toBe("Vestrio-la-boulangerie-2025-03-02-09h05.zip");
    expect(nomSauvegarde({ slug: "la-boulangerie" }, true, d)).toBe("Auto-la-boulangerie-2025-03-02-09h05.zip");
  });

  it.each([
    [0, "0 o"],
    [1023, "1023 o"],
    [1024, "1 Ko"],
    [1536, "2 Ko"],
    [1024 ** 2, "1,0 Mo"],
    [5.25 * 1024 ** 2, "5,3 Mo"],
    [1024 ** 3, "1,00 Go"],
  ])("%d octets : %s", (n, texte) => expect(tailleLisible(n)).toBe(texte));

  it.each([
    [{ fait: 1, total: 3 }, 33],
    [{ fait: 5, total: 3 }, 100],
    [{ fait: 0, total: 0 }, 0],
  ])("avancement %j : %d %", (p, pct) => expect(pourcentage({ etape: "", ...p })).toBe(pct));

  it("une table sans libellé montre son nom", () => {
    expect(libelleTable("factures")).toBe("Factures, devis et avoirs");
    expect(libelleTable("mes_notes_a_moi")).toBe("mes notes a moi");
  });
});

describe("le lisez-moi", () => {
  it("liste les tables par libellé, les vides, les non lues et les fichiers manquants", () => {
    const texte = lisezMoi(
      "Pelvarin",
      [
        { table: "produits", lignes: 1200 },
        { table: "contacts", lignes: 1 },
        { table: "taches", lignes: 0 },
        { table: "evenements", lignes: 0, erreur: "délai dépassé" },
      ],
      3,
      2048,
      ["logo.png"],
      new Date(2025, 2, 2, 9, 5),
    );
    const lignes = texte.split("\r\n");
    expect(lignes[0]).toBe("SAUVEGARDE VESTRIO — Pelvarin");
    expect(lignes).toContain("   tableaux/contacts.csv — Clients, fournisseurs et partenaires (1 ligne)");
    expect(lignes).toContain("   tableaux/produits.csv — Produits et prestations (1\u202f200 lignes)");
    expect(lignes.indexOf("   tableaux/contacts.csv — Clients, fournisseurs et partenaires (1 ligne)")).toBeLessThan(
      lignes.indexOf("   tableaux/produits.csv — Produits et prestations (1\u202f200 lignes)"),
    );
    expect(lignes).toContain("   Vides pour l'instant (pas de fichier) : Tâches.");
    expect(lignes).toContain("   - Rendez-vous et agenda : délai dépassé");
    expect(texte).toContain("   Tous les fichiers envoyés dans Vestrio : 3 fichiers (2 Ko) — factures PDF,");
    expect(lignes).toContain("   - logo.png");
    expect(texte.endsWith("Vestrio — sauvegarde au format ouvert (CSV, JSON).\r\n")).toBe(true);
  });
});

describe("l'archive du navigateur", () => {
  it.each([
    [
      ["facture.pdf", "facture.pdf", "facture.pdf"],
      ["facture.pdf", "facture (2).pdf", "facture (3).pdf"],
    ],
    [
      ["photo (2).jpg", "photo (2).jpg"],
      ["photo (2).jpg", "photo (3).jpg"],
    ],
    [
      [".env", ".env"],
      [".env", " (2).env"],
    ],
    [
      ["a/../b.txt", "a\\.\\b.txt", "../../x"],
      ["a/b.txt", "a/b (2).txt", "x"],
    ],
  ])("%j donne %j", (noms, attendus) => {
    const pris = new Set<string>();
    expect(noms.map((n) => nomNavigateur(n, pris))).toEqual(attendus);
  });

  it("CRC-32 standard", () => expect(crc32(new TextEncoder().encode("123456789"))).toBe(0xcbf43926));

  it("un zip stocké que unzip et Python lisent, octet pour octet", async () => {
    const ecrivain = ecrivainNavigateur("essai.zip", new Date(2025, 2, 2, 9, 5, 7));
    const binaire = new Uint8Array(70_000).map((_, i) => (i * 7919) % 256);
    await ecrivain.texte("tableaux/contacts.csv", csvTable([{ nom: "Zoé" }]));
    await ecrivain.fichier("fichiers/reçu été.pdf", binaire.buffer, false);
    await ecrivain.fichier("fichiers/reçu été.pdf", new ArrayBuffer(0), true);
    const lu = lireZip(ecrivain.octets());
    expect(lu.unzip, lu.sortieUnzip).toBe(0);
    expect(lu.mauvaise).toBeNull();
    const sha = (o: Uint8Array) => createHash("sha256").update(o).digest("hex");
    expect(lu.entrees.map((e) => [e.nom, e.methode, e.taille, e.sha256, e.crc === e.crc_calcule, e.utf8, e.date.join("-")])).toEqual([
      ["tableaux/contacts.csv", "stockee", 18, sha(new TextEncoder().encode(csvTable([{ nom: "Zoé" }]))), true, true, "2025-3-2-9-5-6"],
      ["fichiers/reçu été.pdf", "stockee", 70_000, sha(binaire), true, true, "2025-3-2-9-5-6"],
      ["fichiers/reçu été (2).pdf", "stockee", 0, sha(new Uint8Array()), true, true, "2025-3-2-9-5-6"],
    ]);
  });
});
