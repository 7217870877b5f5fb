import "../../tests/fuseauParis";
import { describe, expect, it } from "vitest";
import type { Produit } from "../../donnees/lignes";
import type { RendezVous } from "./agenda";
import { dateMail, factureRdv, mailAcceptation, mailRefus } from "./messages";

const rdv: RendezVous = { id: "r", titre: "Coupe · Jeanne", debut: new Date(2027, 1, 2, 14, 30).toISOString(), prix: 60, produit_id: "p" };
const coupe = { id: "p", type: "prestation", nom: "Coupe", prix_ht: 50, tva: null } as Produit;
const firme = { nom: "Pelvarin", adresse: "3 rue des Lilas\n75011 Paris", telephone: "01 23 45 67 89" };

describe("mails of an appointment", () => {
  it("writes the date as a person reads it", () => {
    expect(dateMail(rdv.debut)).toBe("mardi 2 février à 14:30");
  });

  it("confirms and refuses with the firm's address", () => {
    expect(mailAcceptation(rdv, "Jeanne", coupe, firme)).toEqual({
      objet: "Rendez-vous confirmé : mardi 2 février à 14:30",
      texte:
        "Bonjour Jeanne,\n\nVotre rendez-vous chez Pelvarin est confirmé le mardi 2 février à 14:30 " +
        "(Coupe).\n\nAdresse : 3 rue des Lilas, 75011 Paris\n\nÀ bientôt,\nPelvarin",
    });
    expect(mailRefus(rdv, "Jeanne", { nom: "Pelvarin" }, "https://x/reserver?e=pelvarin").texte).toBe(
      "Bonjour Jeanne,\n\nNous ne pouvons malheureusement pas vous recevoir le mardi 2 février à " +
        "14:30. N'hésitez pas à choisir un autre créneau : https://x/reserver?e=pelvarin\n\nÀ " +
        "bientôt,\nPelvarin",
    );
    expect(mailRefus(rdv, "Jeanne", { nom: "Pelvarin" }, null).texte).toContain("un autre créneau.\n");
  });
});

describe("cashing an appointment", () => {
  it("makes one paid line at the firm's VAT", () => {
    const cas: [string, boolean, number, number][] = [
      ["a firm not subject to VAT", false, 60, 0],
      ["a subject firm, service without VAT", true, 50, 20],
    ];
    for (const [description, tva, ht, taux] of cas) {
      const f = factureRdv(rdv, undefined, [coupe], { nom: "P", tva_applicable: tva }, new Date(2027, 1, 2));
      expect(f.lignes, description).toEqual([{ designation: "Coupe", quantite: 1, prix_ht: ht, tva: taux, produit_id: "p" }]);
      expect(f).toMatchObject({ statut: "payee", payee_le: "2027-02-02", date_emission: "2027-02-02", objet: "Coupe du 2 février" });
    }
  });
});
