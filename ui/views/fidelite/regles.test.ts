// The loyalty card's rules as tables: visits and balances, consent, names and durations, phone
// numbers, templates filled, and the effective settings.
import { describe, expect, test } from "vitest";
import type { Contact, ReglagesFidelite, Utilisation } from "../../donnees/lignes";
import {
  accordDe,
  DEFAUTS_FIDELITE,
  dureeTexte,
  estPortable,
  fichesFidelite,
  MODELES_FIDELITE,
  piedFidelite,
  prenomDe,
  progression,
  reglagesEffectifs,
  remplirFidelite,
  stopSms,
  telephoneInternational,
} from "./regles";

const contact = (id: string, champs: Partial<Contact> = {}): Contact => ({
  id,
  nom: "Léa Martin",
  type: "client",
  created_at: "2026-01-01",
  ...champs,
});
const reglages = (champs: Partial<ReglagesFidelite> = {}): ReglagesFidelite => ({ ...DEFAUTS_FIDELITE, ...champs });
const utilisation = (contact_id: string, points: number): Utilisation => ({
  id: `u${points}`,
  contact_id,
  points,
  recompense: "",
  note: "",
  par: null,
  created_at: "2026-06-01",
});
const SERVICE = { projet: "https://projet.exemple.test" };

describe("fichesFidelite", () => {
  const contacts = [contact("c1", { source_id: "shop-7" }), contact("c2", { nom: "Paul" }), contact("c3", { nom: "Sans passage" })];
  const ventes = [
    { id: "v1", date: "2026-03-02", brut: 25.9, details: { client_id: "shop-7", commande: "#1042" } },
    { id: "v2", date: "2026-03-05", brut: 40, details: { client_id: "c1", rembourse: 40 } },
    { id: "v3", date: "2026-02-01", brut: "12,50", details: { contact_id: "c2" } },
    { id: "v4", date: "2026-02-02", brut: 30, details: { client_id: "inconnu" } },
  ];
  const rdvs = [
    { id: "r1", contact_id: "c1", debut: "2026-03-10T09:00:00+01:00", titre: "Coupe", prix: null, produit_id: "p1" },
    { id: "r2", contact_id: "c2", debut: "2025-12-01T09:00:00+01:00", titre: null, prix: 20 },
  ];
  const prestations = [{ id: "p1", prix_ht: 30, tva: 20 }];

  test("sales by the shop's id, the contact's or the detail's; a refunded sale and an unknown customer count for nothing", () => {
    const fiches = fichesFidelite(contacts, ventes, rdvs, prestations, [], reglages());
    expect([...fiches.keys()]).toEqual(["c1", "c2"]);
    expect(fiches.get("c1")!.passages).toEqual([
      { origine: "rdv:r1", genre: "rdv", date: "2026-03-10T09:00:00+01:00", titre: "Coupe", montant: 36 },
      { origine: "vente:v1", genre: "vente", date: "2026-03-02", titre: "Achat #1042", montant: 25.9 },
    ]);
    expect(fiches.get("c2")!.passages.map((p) => [p.titre, p.montant])).toEqual([
      ["Achat", 12.5],
      ["Rendez-vous", 20],
    ]);
  });

  test("points are floored per visit; passages before the start still set the last visit but count for nothing", () => {
    const points = fichesFidelite(contacts, ventes, rdvs, prestations, [], reglages({ mode: "points", points_par_euro: 1 }));
    expect(points.get("c1")!.gagnes).toBe(25 + 36);
    const depuis = fichesFidelite(contacts, ventes, rdvs, prestations, [], reglages({ compter_depuis: "2026-01-01" })).get("c2")!;
    expect([depuis.gagnes, depuis.dernier]).toEqual([1, "2026-02-01"]);
  });

  test.each([
    ["8.333 HT at 20 %", 8.333, 20, 10],
    ["41.666 HT at 20 %", 41.666, 20, 50],
    ["9.48 HT at 5.5 %", 9.48, 5.5, 10],
  ])("a visit priced by its service of %s earns its whole euros of TTC, taken to the cent", (_cas, prix_ht, tva, attendu) => {
    const visite = [{ id: "r9", contact_id: "c3", debut: "2026-04-01T09:00:00+02:00", titre: "Coupe", prix: null, produit_id: "p9" }];
    const f = fichesFidelite(contacts, [], visite, [{ id: "p9", prix_ht, tva }], [], reglages({ mode: "points", points_par_euro: 1 })).get(
      "c3",
    )!;
    expect(f.gagnes).toBe(attendu);
  });

  test.each([
    [23, 10, 2, 7],
    [20, 10, 2, 10],
    [7, 10, 0, 3],
  ])("a balance of %s with a threshold of %s gives %s available and %s to go", (points, seuil, dispo, reste) => {
    const ventesN = Array.from({ length: points }, (_, i) => ({
      id: `n${i}`,
      date: "2026-04-01",
      brut: 10,
      details: { contact_id: "c3" },
    }));
    const f = fichesFidelite(contacts, ventesN, [], [], [], reglages({ passages_requis: seuil })).get("c3")!;
    expect([f.solde, f.dispo, f.reste]).toEqual([points, dispo, reste]);
  });

  test("rewards used are taken off the balance, never below 0", () => {
    const f = fichesFidelite(contacts, ventes.slice(0, 1), [], [], [utilisation("c1", 10), utilisation("c3", 5)], reglages()).get("c1")!;
    expect([f.gagnes, f.utilises, f.solde]).toEqual([1, 10, 0]);
    expect(progression({ solde: 20, dispo: 2 }, 10)).toEqual({ valeur: 10, largeur: 100 });
    expect(progression({ solde: 23, dispo: 2 }, 10)).toEqual({ valeur: 3, largeur: 30 });
  });
});

describe("accordDe", () => {
  const avecPassage = fichesFidelite(
    [contact("c")],
    [{ id: "v", date: "2026-01-02", brut: 5, details: { contact_id: "c" } }],
    [],
    [],
    [],
    reglages(),
  ).get("c");
  test.each([
    [{ accepte_messages: false, infos_boutique: { newsletter: true } }, avecPassage, true, "non"],
    [{ accepte_messages: true }, undefined, true, "oui"],
    [{ accepte_messages: null, infos_boutique: { newsletter: true } }, undefined, true, "oui"],
    [{ accepte_messages: null }, avecPassage, true, "client"],
    [{ accepte_messages: null }, avecPassage, false, "sans"],
    [{ accepte_messages: null, type: "prospect" }, avecPassage, true, "sans"],
    [{ accepte_messages: null }, undefined, true, "sans"],
  ])("%j with a visit %#", (champs, fiche, existants, attendu) => {
    expect(accordDe(contact("c", champs as Partial<Contact>), fiche, { clients_existants: existants })).toBe(attendu);
  });
});

test.each([
  ["Mme Durand", "Mme Durand"],
  ["M. Dupont", "M. Dupont"],
  ["Famille Roux", "Famille Roux"],
  ["Léa Martin", "Léa"],
  ["  Jean  ", "Jean"],
  ["Mmelle Rose", "Mmelle"],
  ["Drouet Paul", "Drouet"],
])("prenomDe(%j) = %j", (nom, prenom) => {
  expect(prenomDe(nom)).toBe(prenom);
});

test.each([
  [0, "0 jours"],
  [1, "1 jours"],
  [13, "13 jours"],
  [14, "2 semaines"],
  [59, "8 semaines"],
  [60, "2 mois"],
  [364, "12 mois"],
  [365, "plus d'un an"],
])("dureeTexte(%s) = %j", (jours, texte) => {
  expect(dureeTexte(jours)).toBe(texte);
});

test.each([
  ["06 12 34 56 78", "+33612345678", true],
  ["+33 7 12 34 56 78", "+33712345678", true],
  ["01 23 45 67 89", "0123456789", false],
  ["06 12 34", "061234", false],
])("the phone %j is %j, mobile %s", (brut, international, portable) => {
  expect([telephoneInternational(brut), estPortable(brut)]).toEqual([international, portable]);
});

describe("messages", () => {
  const fiche = fichesFidelite(
    [contact("c", { nom: "Mme Durand", jeton_messages: "jeton42" })],
    [{ id: "v", date: "2026-10-17T10:00:00Z", brut: 5, details: { contact_id: "c" } }],
    [],
    [],
    [],
    reglages(),
  ).get("c")!;
  const firme = { nom: "Pelvarin", slug: "pelvarin & co", telephone: "04 11 22 33 44", adresse: "3 rue des Lilas\n69001 Lyon" };
  const maintenant = Date.parse("2026-12-16T10:00:00Z");

  test("the return template speaks of the time since the last visit and offers the booking page when it is open", () => {
    const texte = remplirFidelite(MODELES_FIDELITE.retour.texte, fiche, reglages(), true, firme, SERVICE, maintenant);
    expect(texte).toContain("Bonjour Mme Durand,");
    expect(texte).toContain(
      "Ça fait 2 mois qu'on ne t'a pas vu chez Pelvarin. On reprend rendez-vous ?\n\nRéserve ton " +
        "créneau en ligne : https://projet.exemple.test/functions/v1/reserver?e=pelvarin%20%26%20co",
    );
    expect(remplirFidelite("{reservation}", fiche, reglages(), false, firme, SERVICE, maintenant)).toBe(
      "\n\nAppelle-nous au 04 11 22 33 44, ou réponds simplement à ce message.",
    );
    expect(remplirFidelite("{reservation}", fiche, reglages(), false, { ...firme, telephone: "" }, SERVICE, maintenant)).toBe(
      "\n\nRéponds simplement à ce message.",
    );
  });

  test("the review template carries the review link; the footer and the SMS end carry the unsubscribe link", () => {
    expect(
      remplirFidelite(MODELES_FIDELITE.avis.texte, fiche, reglages({ lien_avis: "https://avis.test/p" }), false, firme, SERVICE),
    ).toContain("\n\nhttps://avis.test/p\n\n");
    expect(piedFidelite(fiche.c, firme, SERVICE)).toBe(
      "\n\n—\nPelvarin · 3 rue des Lilas, 69001 Lyon\nTu reçois ce message parce que tu es client " +
        "de Pelvarin. Pour ne plus recevoir nos messages : " +
        "https://projet.exemple.test/functions/v1/desinscription?t=jeton42",
    );
    expect(piedFidelite({}, { ...firme, adresse: null }, SERVICE)).toMatch(/Pelvarin\nTu reçois.*: réponds STOP à ce mail$/);
    expect([stopSms(fiche.c, SERVICE), stopSms({}, SERVICE)]).toEqual([
      "\n\nSTOP : https://projet.exemple.test/functions/v1/desinscription?t=jeton42",
      "\n\nRéponds STOP pour ne plus rien recevoir.",
    ]);
  });
});

test("the effective settings: the newest row over the defaults, a delay of 0 hours read as 2", () => {
  const r = reglagesEffectifs(
    [
      { avis_delai_heures: 0, lien_avis: "https://ancien", updated_at: "2026-01-01" },
      { avis_delai_heures: 0, passages_requis: 0, retour_jours: 30, lien_avis: "https://avis", updated_at: "2026-06-01" },
    ],
    "e1",
  );
  expect(r).toMatchObject({
    avis_delai_heures: 2,
    passages_requis: 10,
    retour_jours: 30,
    lien_avis: "https://avis",
    entreprise_id: "e1",
    mode: "passages",
  });
  expect(reglagesEffectifs([], "e1")).toMatchObject(DEFAUTS_FIDELITE);
});
