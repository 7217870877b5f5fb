// @vitest-environment node
import "../tests/fuseauParis";
import { createHash } from "node:crypto";
import { describe, expect, it } from "vitest";
import { lireZip } from "../tests/zipPython";
import { crc32, creerZip } from "./zip";

const octets = (t: string) => new TextEncoder().encode(t);
const sha = (b: Uint8Array) => createHash("sha256").update(b).digest("hex");

describe("stored ZIP writer", () => {
  it.each([
    ["", 0],
    ["abc", 0x352441c2],
    ["The quick brown fox jumps over the lazy dog", 0x414fa339],
  ])("crc32 of %j is %i", (texte, attendu) => {
    expect(crc32(octets(texte))).toBe(attendu);
  });

  it("one empty entry with a five-byte name makes a 108-byte archive laid out as the readers expect", () => {
    const zip = creerZip([{ nom: "a.txt", donnees: new Uint8Array() }], new Date(2026, 2, 14, 9, 41, 37));
    expect(zip.length).toBe(30 + 5 + 46 + 5 + 22);
    const vue = new DataView(zip.buffer);
    expect(vue.getUint32(0, true)).toBe(0x04034b50);
    expect(vue.getUint16(6, true)).toBe(0x0800);
    expect(vue.getUint16(10, true)).toBe(9 * 2048 + 41 * 32 + 18);
    expect(vue.getUint16(12, true)).toBe(46 * 512 + 3 * 32 + 14);
    expect(vue.getUint32(35, true)).toBe(0x02014b50);
    expect(vue.getUint32(86, true)).toBe(0x06054b50);
    const lu = lireZip(zip);
    expect(lu.unzip, lu.sortieUnzip).toBe(0);
    expect(lu.mauvaise).toBeNull();
    expect(lu.entrees).toEqual([
      expect.objectContaining({ nom: "a.txt", methode: "stockee", taille: 0, utf8: true, date: [2026, 3, 14, 9, 41, 36] }),
    ]);
  });

  it("keeps the entries' order, their UTF-8 names, bytes and CRCs for unzip and Python", () => {
    const binaire = new Uint8Array(70_000).map((_, i) => (i * 7919) % 256);
    const csv = octets('\uFEFF"Date";"Personne"\r\n"2026-03-12";"Élise Café"');
    const entrees = [
      { nom: "notes-de-frais-cafe-elise-co-2026-03.csv", donnees: csv },
      { nom: "tickets/2026-03-12_elise-cafe_12,5_1.jpg", donnees: binaire },
      { nom: "tickets/2026-03-12_elise-cafe_12,5_2.pdf", donnees: octets("%PDF-1.4 reçu") },
    ];
    const lu = lireZip(creerZip(entrees));
    expect(lu.unzip, lu.sortieUnzip).toBe(0);
    expect(lu.mauvaise).toBeNull();
    expect(lu.entrees.map((e) => [e.nom, e.methode, e.taille, e.crc === e.crc_calcule, e.sha256, e.utf8])).toEqual(
      entrees.map((e) => [e.nom, "stockee", e.donnees.length, true, sha(e.donnees), true]),
    );
    expect(lu.entrees[0].texte).toContain("Élise Café");
  });
});
