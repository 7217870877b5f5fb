import { describe, expect, it } from "vitest";
import { importerContacts, type ContactExistant, type EcrituresContacts } from "./importContacts";

function ecrituresNotees(echecAuLot?: number) {
  const appels: { modifs: [string, Record<string, unknown>][]; lots: Record<string, unknown>[][] } = { modifs: [], lots: [] };
  const ecritures: EcrituresContacts = {
    modifier: async (id, patch) => {
      appels.modifs.push([id, patch]);
      return true;
    },
    insererLot: async (lignes) => {
      if (appels.lots.length === echecAuLot) throw new Error("Le service a refusé le lot.");
      appels.lots.push(lignes);
    },
  };
  return { appels, ecritures };
}

const LEA: ContactExistant = { id: "c1", email: "Lea@Ex.fr ", etiquettes: ["vip"], note: "Cliente depuis 2020" };

describe("import des clients", () => {
  it("construit un nouveau client : nom, étiquettes découpées, adresse sur deux lignes", async () => {
    const { appels, ecritures } = ecrituresNotees();
    const r = await importerContacts(
      [
        {
          prenom: " Jean ",
          nom: "Dupont",
          email: " jean@ex.fr",
          etiquettes: "vip; newsletter | ,pro",
          adresse: "3 rue Haute",
          code_postal: "44000",
          ville: "Nantes",
        },
        { prenom: "", nom: "", societe: "Café du Port" },
        { nom: "", email: "seul@ex.fr" },
      ],
      true,
      "E",
      [],
      ecritures,
    );
    expect(r).toEqual({ ajoutes: 3, maj: 0, ignores: 0 });
    expect(appels.lots).toHaveLength(1);
    expect(appels.lots[0][0]).toEqual({
      entreprise_id: "E",
      type: "client",
      nom: "Jean Dupont",
      societe: "",
      email: "jean@ex.fr",
      telephone: "",
      adresse: "3 rue Haute\n44000 Nantes",
      note: "",
      etiquettes: ["vip", "newsletter", "pro"],
    });
    expect(appels.lots[0].map((c) => c.nom)).toEqual(["Jean Dupont", "Café du Port", "seul@ex.fr"]);
  });

  it.each([
    { cas: "avec mise à jour", maj: true, attendu: { ajoutes: 0, maj: 1, ignores: 0 }, modifs: 1 },
    { cas: "en les ignorant", maj: false, attendu: { ajoutes: 0, maj: 0, ignores: 1 }, modifs: 0 },
  ])("un client déjà présent par son e-mail, $cas", async ({ maj, attendu, modifs }) => {
    const { appels, ecritures } = ecrituresNotees();
    const r = await importerContacts(
      [{ nom: "Autre Nom", email: "lea@ex.fr", etiquettes: "vip, fidèle", note: " Aime le bleu ", telephone: " " }],
      maj,
      "E",
      [LEA],
      ecritures,
    );
    expect(r).toEqual(attendu);
    expect(appels.modifs).toHaveLength(modifs);
    if (maj) expect(appels.modifs[0]).toEqual(["c1", { etiquettes: ["vip", "fidèle"], note: "Cliente depuis 2020\nAime le bleu" }]);
  });

  it("insère par lots de 500, et un lot refusé arrête l'import en gardant les précédents", async () => {
    const lignes = Array.from({ length: 1200 }, (_, i) => ({ nom: `Client ${i}` }));
    const { appels, ecritures } = ecrituresNotees();
    await importerContacts(lignes, true, "E", [], ecritures);
    expect(appels.lots.map((l) => l.length)).toEqual([500, 500, 200]);
    const echec = ecrituresNotees(1);
    await expect(importerContacts(lignes, true, "E", [], echec.ecritures)).rejects.toThrow("Le service a refusé le lot.");
    expect(echec.appels.lots.map((l) => l.length)).toEqual([500]);
  });
});
