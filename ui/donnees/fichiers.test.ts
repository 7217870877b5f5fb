import { afterEach, expect, test } from "vitest";
import { installerPontFactice, retirerPont } from "../tests/pontFactice";
import {
  base64DOctets,
  badgeExtension,
  base64DeTexte,
  extensionDe,
  extensionNettoyee,
  nomFichier,
  octetsDeBase64,
  texteErreur,
  typeParExtension,
  urlFichierLocal,
} from "./fichiers";

afterEach(retirerPont);

test.each([
  ["/home/a/Mon.Logo.PNG", "", "png"],
  ["C:\\Users\\a\\photo.JPEG", "", "jpeg"],
  ["/home/a.b/LISEZMOI", "bin", "bin"],
  ["/home/a/.cache", "jpg", "jpg"],
  ["facture.", "pdf", "pdf"],
  ["justificatif", "pdf", "pdf"],
  ["dossier.x/fichier", "bin", "bin"],
  ["archive.tar.GZ", "", "gz"],
  ["Facture.P D F", "", "p d f"],
  ["", "", ""],
])("extension de %j (sinon %j) : %j", (chemin, sinon, attendue) => {
  expect(extensionDe(chemin, sinon)).toBe(attendue);
});

test.each<[string, string, number | undefined, string]>([
  ["Facture.P D F", "pdf", 5, "pdf"],
  ["scan.JPEG2000", "pdf", 5, "jpeg2"],
  ["clip.Mp-4", "mp4", undefined, "mp4"],
  ["telephone/bizarre.p/n?g", "mp4", undefined, "png"],
  ["发票.xml", "pdf", 5, "xml"],
  ["sans-extension", "pdf", 5, "pdf"],
  [".xml", "pdf", 5, "pdf"],
  ["fin.é", "mp4", undefined, "mp4"],
])("extension nettoyée de %j (sinon %j, %j au plus) : %j", (nom, sinon, longueur, attendue) => {
  expect(extensionNettoyee(nom, sinon, longueur)).toBe(attendue);
});

test.each([
  ["Devis.PDF", "PDF"],
  ["notes.markdown", "MARK"],
  ["/home/a/photo.jpeg", "JPEG"],
  ["archive", "FICH"],
  [".cache", "FICH"],
  ["fin.", "FICH"],
  ["dossier.x/fichier", "FICH"],
])("badge de %j : %s", (nom, badge) => {
  expect(badgeExtension(nom)).toBe(badge);
});

test.each([
  ["/home/a/photo.JPG", "image/jpeg"],
  ["/home/a.png/sans-extension", "application/octet-stream"],
  ["/home/a/notes.txt", "application/octet-stream"],
])("type de %j : %j", (chemin, type) => {
  expect(typeParExtension(chemin)).toBe(type);
});

test.each([
  ["/home/a/Documents/facture.pdf", "facture.pdf"],
  ["C:\\Users\\a\\photo.png", "photo.png"],
  ["mixte/chemin\\fin.txt", "fin.txt"],
  ["seul", "seul"],
  ["dossier/", "dossier/"],
])("nomFichier(%j) = %j", (chemin, attendu) => {
  expect(nomFichier(chemin)).toBe(attendu);
});

test.each<[unknown, string]>([
  ["Texte simple", "Texte simple"],
  [new Error("Erreur du service"), "Erreur du service"],
  [{ message: "objet avec message" }, "objet avec message"],
  [{ code: 42 }, "Erreur inconnue"],
  [null, "Erreur inconnue"],
  [undefined, "Erreur inconnue"],
  [12, "Erreur inconnue"],
])("texteErreur(%j)", (erreur, attendu) => {
  expect(texteErreur(erreur)).toBe(attendu);
});

test("urlFichierLocal ajoute la version quand elle est donnée", () => {
  installerPontFactice();
  expect(urlFichierLocal("/a b.png")).toBe("vestrio-fichier://local/%2Fa%20b.png");
  expect(urlFichierLocal("/a b.png", 3)).toBe("vestrio-fichier://local/%2Fa%20b.png?v=3");
});

test("base64 d'octets, par tranches, et retour", () => {
  const octets = new Uint8Array(100_000).map((_, i) => (i * 7) % 256);
  const texte = base64DOctets(octets);
  expect(texte.length).toBe(Math.ceil(100_000 / 3) * 4);
  expect(octetsDeBase64(texte)).toEqual(octets);
  expect(base64DeTexte("é")).toBe("w6k=");
  for (const n of [0, 1, 2, 3, 4, 5, 257]) {
    const bout = octets.subarray(100_000 - n).map((o, i) => o ^ (i * 131));
    expect(base64DOctets(bout)).toBe(Buffer.from(bout).toString("base64"));
  }
});
