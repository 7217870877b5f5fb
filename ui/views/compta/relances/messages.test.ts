import "../../../tests/fuseauParis";
import { describe, expect, test } from "vitest";
import { RELANCES_DEFAUT } from "../../../ventes/relancesDefaut";
import type { DocumentVente } from "../../../ventes/documents";
import { enAttente, etapeDe, etatRelance, joursDeRetard, messageEnvoi, messageRelance, nomRelance, remplirModele } from "./messages";
import type { Relance } from "../../../donnees";

const AUJOURDHUI = new Date(2026, 1, 6, 9, 30);
const SIGNATAIRES = { entreprise: "Pelvarin", utilisateur: "Camille Martin" };

function facture(champs: Partial<DocumentVente> = {}): DocumentVente {
  return {
    id: "f1",
    type: "facture",
    numero: "F2026-012",
    statut: "envoyee",
    date_emission: "2026-01-04",
    echeance: "2026-02-03",
    lignes: [],
    remise: 0,
    total_ttc: 240,
    client_nom: "Atelier Lune",
    client_adresse: "",
    client_email: "lune@exemple.test",
    objet: "",
    note: "",
    nature: "",
    liee_a: null,
    ...champs,
  };
}
const nbsp = (t: string) => t.replace(/[\u00a0\u202f]/g, " ");

describe("textes des relances", () => {
  test.each([
    ["{numero} et {inconnu}", { numero: "F1" }, "F1 et {inconnu}"],
    ["{a}{b} {a_1} { a } {é}", { a: "x", b: "y", a_1: "z" }, "xy z { a } {é}"],
    ["sans rien", {}, "sans rien"],
    ["{numero}", { numero: "$& {numero}" }, "$& {numero}"],
  ])("remplirModele(%j)", (texte, valeurs, attendu) => {
    expect(remplirModele(texte, valeurs)).toBe(attendu);
  });

  test.each([
    ["2026-02-03", 3],
    ["2026-02-06", 0],
    ["2026-02-10", 0],
    [null, 0],
    ["2025-11-06", 92],
  ])("échéance %s : %d jours de retard", (echeance, jours) => {
    expect(joursDeRetard(echeance, AUJOURDHUI)).toBe(jours);
  });

  test("les trois étapes par défaut, remplies pour une facture en retard de 3 jours avec un avoir", () => {
    const avoir = facture({ id: "a1", type: "avoir", liee_a: "f1", total_ttc: -40, numero: "AV-2026-001" });
    const f = facture({ lien_paiement: "https://paiement.vestrio.test/l1" });
    const [rappel, relance, ferme] = RELANCES_DEFAUT.map((e) => messageRelance(f, e, [f, avoir], SIGNATAIRES, AUJOURDHUI));
    expect(rappel.objet).toBe("Rappel : facture F2026-012 à régler aujourd'hui");
    expect(nbsp(rappel.texte)).toBe(
      [
        "Bonjour,",
        "",
        "Petit rappel : la facture F2026-012 de 200,00 € arrive à échéance aujourd'hui (3 février 2026).",
        "",
        "Vous la trouverez en pièce jointe.",
        "",
        "Pour régler en ligne par carte : https://paiement.vestrio.test/l1",
        "",
        "Merci beaucoup,",
        "Camille Martin",
        "Pelvarin",
      ].join("\n"),
    );
    expect(relance.objet).toBe("Relance : facture F2026-012");
    expect(nbsp(relance.texte)).toContain(
      "la facture F2026-012 de 200,00 €, arrivée à échéance le 3 février 2026, n'a pas encore été réglée.",
    );
    expect(ferme.objet).toBe("Deuxième relance : facture F2026-012 impayée");
    expect(nbsp(ferme.texte)).toContain("échue depuis le 3 février 2026 (3 jours de retard), reste impayée.");
    expect(ferme.texte).toContain("(art. L441-10 du Code de commerce).\n\nPour régler en ligne");
  });

  test("sans échéance, {echeance} est vide et {jours} vaut 0 ; {entreprise} est remplie, {reference} reste", () => {
    const etape = { jours: 0, ton: "cordial" as const, objet: "{client} / {entreprise}", texte: "[{echeance}] {jours} {reference}{lien}" };
    expect(messageRelance(facture({ echeance: null }), etape, [], SIGNATAIRES, AUJOURDHUI)).toEqual({
      objet: "Atelier Lune / Pelvarin",
      texte: "[] 0 {reference}",
    });
  });

  test("étape d'une ligne : la sienne, ou la dernière quand elle n'existe plus", () => {
    expect(etapeDe(1, RELANCES_DEFAUT)).toBe(RELANCES_DEFAUT[1]);
    expect(etapeDe(5, RELANCES_DEFAUT)).toBe(RELANCES_DEFAUT[2]);
    expect(etapeDe(0, [])).toBeNull();
  });

  const ligne = (champs: Partial<Relance>): Relance => ({
    id: "r1",
    facture_id: "f1",
    niveau: 1,
    statut: "a_envoyer",
    prevue_le: "2026-02-10",
    envoyee_le: null,
    a: "",
    objet: "",
    ...champs,
  });
  test.each([
    [
      ligne({ niveau: -1, statut: "envoyee", envoyee_le: "2026-02-11T09:00:00Z", a: "lune@exemple.test" }),
      "Relance manuelle · envoyée le 11 févr. à lune@exemple.test",
    ],
    [ligne({ niveau: 0, statut: "ignoree" }), "Rappel à l'échéance · ignorée"],
    [ligne({ niveau: 1 }), "Relance J+7 · à envoyer"],
    [ligne({ niveau: 9 }), "Rappel à l'échéance · à envoyer"],
  ])("journal : %j", (r, texte) => {
    expect(nbsp(`${nomRelance(r, RELANCES_DEFAUT)} · ${etatRelance(r)}`)).toBe(texte);
  });

  test("en attente : seulement les lignes à envoyer d'une facture envoyée (en retard comprise)", () => {
    const docs = [facture(), facture({ id: "f2", statut: "payee" }), facture({ id: "f3", statut: "annulee" })];
    expect(enAttente(ligne({}), docs)).toBe(true);
    expect(enAttente(ligne({ facture_id: "f2" }), docs)).toBe(false);
    expect(enAttente(ligne({ facture_id: "f3" }), docs)).toBe(false);
    expect(enAttente(ligne({ facture_id: "absente" }), docs)).toBe(false);
    expect(enAttente(ligne({ statut: "envoi_en_cours" }), docs)).toBe(false);
  });
});

describe("premier envoi d'un document", () => {
  test.each([
    [
      "facture avec échéance, IBAN et lien",
      facture({ objet: "Coffrets", lien_paiement: "https://p/l" }),
      "FR76 1234",
      "Facture F2026-012 · Pelvarin",
      [
        "Bonjour,",
        "",
        "Vous trouverez ci-joint la facture F2026-012 (Coffrets), d'un montant de 240,00 €.",
        "",
        "À régler avant le 3 févr. par virement : FR76 1234.",
        "",
        "Pour régler en ligne par carte : https://p/l",
        "",
        "N'hésitez pas si vous avez la moindre question.",
        "",
        "Bien à vous,",
        "Camille Martin",
        "Pelvarin",
      ],
    ],
    [
      "devis",
      facture({ type: "devis", numero: "D2026-003", total_ttc: 90, lien_paiement: "https://p/l" }),
      "FR76",
      "Devis D2026-003 · Pelvarin",
      [
        "Bonjour,",
        "",
        "Vous trouverez ci-joint le devis D2026-003, d'un montant de 90,00 €.",
        "",
        "N'hésitez pas si vous avez la moindre question.",
        "",
        "Bien à vous,",
        "Camille Martin",
        "Pelvarin",
      ],
    ],
    [
      "facture dont l'échéance finit par un point",
      facture({ echeance: "2026-12-31" }),
      "",
      "Facture F2026-012 · Pelvarin",
      [
        "Bonjour,",
        "",
        "Vous trouverez ci-joint la facture F2026-012, d'un montant de 240,00 €.",
        "",
        "À régler avant le 31 déc.",
        "",
        "N'hésitez pas si vous avez la moindre question.",
        "",
        "Bien à vous,",
        "Camille Martin",
        "Pelvarin",
      ],
    ],
    [
      "facture sans échéance ni IBAN",
      facture({ echeance: null }),
      "",
      "Facture F2026-012 · Pelvarin",
      [
        "Bonjour,",
        "",
        "Vous trouverez ci-joint la facture F2026-012, d'un montant de 240,00 €.",
        "",
        "N'hésitez pas si vous avez la moindre question.",
        "",
        "Bien à vous,",
        "Camille Martin",
        "Pelvarin",
      ],
    ],
  ])("%s", (_nom, d, iban, objet, lignes) => {
    const m = messageEnvoi(d, SIGNATAIRES, iban);
    expect(m.objet).toBe(objet);
    expect(nbsp(m.texte)).toBe(lignes.join("\n"));
  });
});
