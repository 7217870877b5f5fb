import { afterEach, beforeAll, describe, expect, test } from "vitest";
import { relireFacturX } from "../tests/controleFacturX";
import { installerPontFactice, retirerPont } from "../tests/pontFactice";
import { xmlCii } from "../ventes/cii";
import { chargerPdf } from "./bibliotheque";
import { enregistrerCii, enregistrerFacturX } from "./exportFacture";
import { FIRME, facture } from "./facturX.exemples";

beforeAll(async () => {
  await chargerPdf();
});
afterEach(retirerPont);

describe("enregistrement", () => {
  test("Factur-X : dialogue avec le nom et le filtre, écriture en base64, ouverture ; annulé → null", async () => {
    const pont = installerPontFactice((a) => (a.nom === "plugin:dialog|save" ? "/home/a/f.pdf" : null));
    const document = facture(2);
    await expect(enregistrerFacturX(FIRME, document, null)).resolves.toBe("/home/a/f.pdf");
    expect(pont.appels.map((a) => a.nom)).toEqual(["plugin:dialog|save", "ecrire_fichier", "plugin:opener|open_path"]);
    expect(pont.appels[0].args).toMatchObject({
      defaultPath: "Facture F2026-014 - Atelier -Lune- (Factur-X).pdf",
      filters: [{ name: "PDF Factur-X", extensions: ["pdf"] }],
    });
    const ecrit = Buffer.from((pont.appels[1].args as { base64: string }).base64, "base64");
    expect(relireFacturX(ecrit).xml.toString("utf8")).toBe(xmlCii(FIRME, document, null));

    retirerPont();
    const annule = installerPontFactice(() => null);
    await expect(enregistrerFacturX(FIRME, document, null)).resolves.toBeNull();
    expect(annule.appels.map((a) => a.nom)).toEqual(["plugin:dialog|save"]);
  });

  test("XML seul : dialogue, écriture de l'UTF-8, pas d'ouverture ; refus d'une facture incomplète sans dialogue", async () => {
    const pont = installerPontFactice((a) => (a.nom === "plugin:dialog|save" ? "/home/a/f.xml" : null));
    const document = facture(2);
    await expect(enregistrerCii(FIRME, document, null)).resolves.toBe("/home/a/f.xml");
    expect(pont.appels.map((a) => a.nom)).toEqual(["plugin:dialog|save", "ecrire_fichier"]);
    expect(pont.appels[0].args).toMatchObject({
      defaultPath: "Facture F2026-014 - Atelier -Lune- (CII).xml",
      filters: [{ name: "XML", extensions: ["xml"] }],
    });
    expect(Buffer.from((pont.appels[1].args as { base64: string }).base64, "base64").toString("utf8")).toBe(xmlCii(FIRME, document, null));
    await expect(enregistrerCii(FIRME, facture(1, { categorie_operation: "" }), null)).rejects.toThrow(
      "Pour la facture électronique, il manque la catégorie de l'opération.",
    );
    expect(pont.appels).toHaveLength(2);
  });
});
