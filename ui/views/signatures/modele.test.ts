import "../../tests/fuseauParis";
import { describe, expect, test } from "vitest";
import { formaterEuros } from "../../kit";
import type { DemandeSignature } from "../../donnees/lignes";
import {
  badgeSignature,
  chiffresSignatures,
  dateHeureSignature,
  detailEnAttente,
  lienSignature,
  partSignee,
  signatureEnAttente,
  signatureExpiree,
  texteDelai,
} from "./modele";

const MAINTENANT = new Date(2026, 11, 16, 10);
const demande = (champs: Partial<DemandeSignature>): DemandeSignature => ({
  id: "s",
  entreprise_id: "e",
  titre: "Devis",
  type_document: "devis",
  statut: "envoye",
  created_at: "2026-12-01T09:00:00Z",
  expire_le: "2027-01-15T10:00:00Z",
  ...champs,
});
const signee = (heures: number, signe_le = "2026-12-10T12:00:00Z") =>
  demande({ statut: "signe", signe_le, envoye_le: new Date(new Date(signe_le).getTime() - heures * 3_600_000).toISOString() });

describe("états d'une demande", () => {
  test.each([
    ["envoyée, lien valable", { statut: "envoye" }, "Envoyé", "orange", false, true],
    ["ouverte, lien valable", { statut: "vu" }, "Ouvert", "accent", false, true],
    ["envoyée, lien passé", { statut: "envoye", expire_le: "2026-12-15T10:00:00Z" }, "Expiré", undefined, true, false],
    ["ouverte, lien passé", { statut: "vu", expire_le: "2026-12-16T08:59:00Z" }, "Expiré", undefined, true, false],
    ["signée, lien passé", { statut: "signe", expire_le: "2026-12-01T10:00:00Z" }, "Signé", "vert", false, false],
    ["refusée", { statut: "refuse" }, "Refusé", "rouge", false, false],
    ["annulée", { statut: "annule" }, "Annulé", undefined, false, false],
    ["brouillon", { statut: "brouillon" }, "Envoyé", "orange", false, false],
  ] as [string, Partial<DemandeSignature>, string, string | undefined, boolean, boolean][])(
    "%s",
    (_cas, champs, texte, ton, expiree, attente) => {
      const s = demande(champs);
      expect(badgeSignature(s, MAINTENANT.getTime())).toEqual({ texte, ton });
      expect(signatureExpiree(s, MAINTENANT.getTime())).toBe(expiree);
      expect(signatureEnAttente(s, MAINTENANT.getTime())).toBe(attente);
    },
  );
});

describe("chiffres", () => {
  test.each([
    ["1 h et 30 h : le milieu haut", [1, 30], "30 h"],
    ["une demi-heure", [0.5], "< 1 h"],
    ["72 heures", [72], "3 j"],
    ["47,4 heures", [47.4], "47 h"],
    ["trois délais", [50, 2, 10], "10 h"],
  ] as [string, number[], string][])("délai médian : %s", (_cas, heures, attendu) => {
    const c = chiffresSignatures(
      heures.map((h) => signee(h)),
      MAINTENANT,
    );
    expect(texteDelai(c.delaiMedian!)).toBe(attendu);
  });

  test("en attente (montant des devis chiffrés), signés ce mois-ci depuis le 1er à minuit, part signée sur les réponses", () => {
    const demandes = [
      demande({ document: { total_ttc: 1200 } }),
      demande({ statut: "vu", document: { total_ttc: 240.5 } }),
      demande({ statut: "vu", document: { total_ttc: "300" } }),
      demande({ statut: "envoye", expire_le: "2026-12-01T00:00:00Z", document: { total_ttc: 999 } }),
      signee(3, "2026-12-01T00:30:00+01:00"),
      signee(3, "2026-11-30T23:30:00+01:00"),
      signee(3, "2026-12-15T10:00:00Z"),
      demande({ statut: "refuse" }),
    ];
    const c = chiffresSignatures(demandes, MAINTENANT);
    expect([c.enAttente, c.montantEnAttente, c.signesCeMois, c.signes, c.reponses]).toEqual([3, 1440.5, 2, 3, 4]);
    expect(partSignee(c)).toBe("75 %");
    expect(detailEnAttente(c.montantEnAttente)).toBe(`${formaterEuros(1440.5)} de devis`);
    expect(detailEnAttente(0)).toBeUndefined();
    expect(chiffresSignatures([demande({ statut: "signe" })], MAINTENANT).delaiMedian).toBeNull();
  });
});

test("heures d'une demande et lien de signature tant que la page n'est pas en ligne", () => {
  expect(dateHeureSignature("2026-12-02T14:05:00Z")).toBe("2 déc. 2026, 15:05");
  expect(dateHeureSignature(null)).toBe("—");
  expect(dateHeureSignature("")).toBe("—");
  expect(lienSignature("jeton-abc")).toBe("");
});
