import "../tests/fuseauParis";
import { describe, expect, test } from "vitest";
import { contenuModele, modeleDuDocument, premierJourMoisProchain, valeursDuModele } from "./modeles";
import { documentNeuf, type DocumentVente } from "./documents";

const document = (champs: Partial<DocumentVente> = {}): DocumentVente => ({
  ...documentNeuf("facture", "F2026-007", { tva_applicable: true }, {}, new Date(2026, 2, 14)),
  id: "f7",
  contact_id: "c1",
  client_nom: "Julie Bernard",
  client_adresse: "3 rue des Lilas",
  client_email: "julie@exemple.test",
  client_siren: "123456782",
  client_tva: "FR12123456789",
  livraison_adresse: "Entrepôt",
  categorie_operation: "services",
  objet: "Forfait entretien",
  note: "Merci !",
  remise: "5",
  lignes: [
    { designation: "Entretien", quantite: "2", prix_ht: "40,5", tva: "20" },
    { designation: "", quantite: 1, prix_ht: 0, tva: 20 },
    { designation: "Déplacement", quantite: "1,5", prix_ht: "10", tva: "5,5" },
  ],
  ...champs,
});

describe("contenu d'un modèle", () => {
  test(
    "il garde le client, l'objet, la note, les lignes lues et la remise, avec leurs totaux ; ni " + "SIREN, ni TVA du client, ni livraison",
    () => {
      expect(contenuModele(document(), true)).toEqual({
        contact_id: "c1",
        client_nom: "Julie Bernard",
        client_adresse: "3 rue des Lilas",
        client_email: "julie@exemple.test",
        objet: "Forfait entretien",
        note: "Merci !",
        lignes: [
          { designation: "Entretien", quantite: 2, prix_ht: 40.5, tva: 20 },
          { designation: "Déplacement", quantite: 1.5, prix_ht: 10, tva: 5.5 },
        ],
        remise: 5,
        // 81 + 15 = 96, discount 5 shared 81/15: 4,22 and 0,78; VAT 20 % of 76,78 = 15,36 and 5,5 % of 14,22 = 0,78
        total_ht: 91,
        total_tva: 16.14,
        total_ttc: 107.14,
      });
    },
  );

  // VAT setting, lines, note → expected totals (no discount) and note
  test.each([
    [
      "franchise de TVA",
      false,
      [{ designation: "Atelier", quantite: 1, prix_ht: 80, tva: 20 }],
      undefined,
      { total_ht: 80, total_tva: 0, total_ttc: 80, note: "" },
    ],
    [
      "une ligne sans nom mais avec un prix reste",
      true,
      [{ designation: " ", quantite: 1, prix_ht: 10, tva: 20 }],
      "",
      { total_ht: 10, total_tva: 2, total_ttc: 12, note: "" },
    ],
    [
      "aucune ligne remplie",
      true,
      [{ designation: "", quantite: 1, prix_ht: "0,00", tva: 20 }],
      "x",
      { total_ht: 0, total_tva: 0, total_ttc: 0, note: "x" },
    ],
  ])("%s", (_cas, tva, lignes, note, attendu) => {
    const c = contenuModele(document({ lignes, note: note as string, remise: 0 }), tva);
    expect({ total_ht: c.total_ht, total_tva: c.total_tva, total_ttc: c.total_ttc, note: c.note }).toEqual(attendu);
  });

  // document fields → the template the editor opens
  test.each([
    ["l'objet d'abord", { objet: "Forfait entretien" }, null, { nom: "Forfait entretien", type: "facture", recurrence: null }],
    ["sinon le client", { objet: "  " }, "mensuelle", { nom: "Julie Bernard", type: "facture", recurrence: "mensuelle" }],
    ["sinon « Modèle »", { objet: "", client_nom: "" }, null, { nom: "Modèle", type: "facture", recurrence: null }],
    ["un devis ne devient jamais récurrent", { type: "devis" }, "annuelle", { nom: "Forfait entretien", type: "devis", recurrence: null }],
  ] as const)("nom et type du modèle : %s", (_cas, champs, recurrence, attendu) => {
    const m = modeleDuDocument(document(champs), true, recurrence);
    expect({ nom: m.nom, type: m.type, recurrence: m.recurrence }).toEqual(attendu);
    expect({ prochaine: m.prochaine, fin: m.fin, actif: m.actif }).toEqual({ prochaine: null, fin: null, actif: true });
  });

  test("un document neuf part du contenu et du type du modèle, jamais de ses totaux enregistrés", () => {
    const m = modeleDuDocument(document(), true, null);
    const valeurs = valeursDuModele(m);
    expect(valeurs).not.toHaveProperty("total_ttc");
    const neuf = documentNeuf("facture", "F2026-008", { tva_applicable: true }, valeurs, new Date(2026, 2, 14));
    expect(neuf).toMatchObject({
      numero: "F2026-008",
      type: "facture",
      client_nom: "Julie Bernard",
      objet: "Forfait entretien",
      remise: 5,
      lignes: m.contenu.lignes,
    });
    expect(neuf.total_ttc).toBeUndefined();
  });

  test.each([
    [new Date(2026, 2, 14), "2026-04-01"],
    [new Date(2026, 11, 31, 23, 30), "2027-01-01"],
    [new Date(2026, 0, 31), "2026-02-01"],
  ])("premier jour du mois prochain au %s", (maintenant, attendu) => {
    expect(premierJourMoisProchain(maintenant)).toBe(attendu);
  });
});
