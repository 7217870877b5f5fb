import "../../tests/fuseauParis";
import { describe, expect, it } from "vitest";
import { achatsContact, type DocumentClient, type VenteClient } from "./achats";
import { activiteContact, grouperParMois, PREMIERS_AFFICHES, suivants, type SourcesActivite } from "./activite";
import { AUCUN_ACHAT, dateContact, nettoyerEtiquettes, statutDocument, textesFiche } from "./modele";
import { nomExportContacts, vueCourante, vuesContacts } from "./synthese";
import type { Contact } from "../../donnees/lignes";

const MAINTENANT = new Date(2026, 11, 15, 12, 0).getTime();
const JOUR = 86_400_000;
const ilYa = (jours: number) => new Date(MAINTENANT - jours * JOUR).toISOString();

function contact(id: string, champs: Partial<Contact> = {}): Contact {
  return { id, nom: `Contact ${id}`, type: "client", created_at: "2025-01-10T09:00:00+00:00", ...champs };
}

const vente = (id: string, clientId: unknown, champs: Partial<VenteClient> = {}): VenteClient => ({
  id,
  date: "2026-11-02T10:00:00+00:00",
  brut: 50,
  source: "shopify",
  details: { client_id: clientId },
  ...champs,
});

const facture = (id: string, champs: Partial<DocumentClient> = {}): DocumentClient => ({
  id,
  type: "facture",
  statut: "payee",
  numero: "F-2026-001",
  objet: "Toilettage",
  total_ttc: 80,
  date_emission: "2026-10-01",
  contact_id: "c1",
  ...champs,
});

describe("achats de chaque contact", () => {
  it("un client de la boutique garde les chiffres de la boutique quand ils dépassent les ventes trouvées", () => {
    const c = contact("c1", { source: "shopify", source_id: "42", infos_boutique: { commandes: 5, depense: 300 } });
    const a = achatsContact([c], [vente("v1", "42"), vente("v2", 42, { date: "2026-11-20T10:00:00+00:00" })], []).get("c1")!;
    expect([a.n, a.total, a.achats.length, a.dernier]).toEqual([5, 300, 2, "2026-11-20T10:00:00+00:00"]);
  });

  it("une vente de caisse qui nomme le contact par son propre id ne compte pas ici", () => {
    const c = contact("c1", { source_id: null });
    const achats = achatsContact([c], [vente("caisse:1", "c1", { source: "caisse", date: ilYa(200) })], []);
    expect(achats.get("c1") ?? AUCUN_ACHAT).toEqual(AUCUN_ACHAT);
  });

  it("construit chaque achat : commande, articles, remboursement, facture payée, le plus récent d'abord", () => {
    const c = contact("c1", { source_id: "42" });
    const ventes = [
      vente("v1", "42", {
        brut: 64.9,
        details: {
          client_id: "42",
          commande: "#1001",
          rembourse: 10.3,
          produits: [
            { qte: 2, titre: "Bougie" },
            { qte: 1, titre: "Savon" },
          ],
        },
      }),
      vente("v2", "42", { source: "brenmoorplus_apple", date: "2026-11-03T08:00:00+00:00" }),
      vente("v3", "inconnu"),
      vente("v4", "42", {
        source: "etsy",
        date: "2026-09-01T08:00:00+00:00",
        details: { client_id: "42", produits: [{ titre: "Carte" }] },
      }),
    ];
    const factures = [
      facture("f1", { payee_le: "2026-11-02", date_emission: "2026-10-20" }),
      facture("f2", { numero: "", objet: "", date_emission: "2026-10-05" }),
      facture("f3", { statut: "envoyee" }),
      facture("d1", { type: "devis", statut: "accepte" }),
      facture("f4", { contact_id: "absent" }),
    ];
    const a = achatsContact([c], ventes, factures).get("c1")!;
    expect(a.achats).toEqual([
      { id: "v2", date: "2026-11-03T08:00:00+00:00", titre: "Commande", detail: "", montant: 50, source: "Brenmoor+ · App Store" },
      { id: "v1", date: "2026-11-02T10:00:00+00:00", titre: "#1001", detail: "2× Bougie, Savon", montant: 54.6, source: "Boutique" },
      { id: "f1", date: "2026-11-02", titre: "F-2026-001", detail: "Toilettage", montant: 80, source: "Facture payée" },
      { id: "f2", date: "2026-10-05", titre: "Facture", detail: "", montant: 80, source: "Facture payée" },
      { id: "v4", date: "2026-09-01T08:00:00+00:00", titre: "Commande", detail: "Carte", montant: 50, source: "etsy" },
    ]);
    expect([a.n, a.total, a.dernier]).toEqual([5, 314.6, "2026-11-03T08:00:00+00:00"]);
  });
});

describe("segments", () => {
  it("les vues fixes puis les segments ; un id inconnu revient à Tous", () => {
    const vues = vuesContacts([{ id: "s1", nom: "VIP", filtre: { etiquettes: ["vip"] }, ordre: 1 }], MAINTENANT);
    expect(vues.map((v) => v.nom)).toEqual(["Tous", "Clients", "À relancer", "Nouveaux ce mois", "VIP"]);
    expect(vueCourante(vues, "disparu").nom).toBe("Tous");
    expect(nomExportContacts("Pelvarin", vueCourante(vues, "relancer"))).toBe("Clients Pelvarin - À relancer");
    expect(nomExportContacts("Pelvarin", vueCourante(vues, "tous"))).toBe("Clients Pelvarin");
  });
});

describe("étiquettes, dates et statuts", () => {
  it.each([
    [
      ["  vip ", "vip", "", " ", "Noël"],
      ["vip", "Noël"],
    ],
    [
      ["pro", " pro", "vip"],
      ["pro", "vip"],
    ],
    [[], []],
  ])("%j est enregistré %j", (entree, attendu) => {
    expect(nettoyerEtiquettes(entree)).toEqual(attendu);
  });

  it.each([
    ["", "—"],
    [null, "—"],
    ["2026-03-04", "4 mars"],
    ["2025-03-04T10:00:00+00:00", "4 mars 2025"],
  ])("date %s : %s", (date, texte) => {
    expect(dateContact(date, MAINTENANT)).toBe(texte);
  });

  it.each([
    ["devis", "envoyee", "Envoyé", "accent"],
    ["facture", "envoyee", "Envoyée", "accent"],
    ["avoir", "payee", "Payée", "vert"],
    ["facture", "en_retard", "En retard", "rouge"],
    ["devis", "refuse", "Refusé", "rouge"],
    ["facture", "brouillon", "Brouillon", undefined],
  ])("%s %s : %s", (type, statut, texte, ton) => {
    expect(statutDocument(type, statut)).toEqual(ton ? { texte, ton } : { texte });
  });

  it.each([
    ["pelvarin", "Ajouter une note (appel, préférence, nom de l'animal…)", "Ex. : nom et race du chien, habitudes, allergies…"],
    ["atelier-lune", "Ajouter une note (appel, rendez-vous, préférence…)", "Les notes datées se mettent dans l'activité de la fiche."],
  ])("textes de la fiche pour %s", (slug, placeholderNote, aideASavoir) => {
    expect(textesFiche(slug)).toEqual({ placeholderNote, aideASavoir });
  });
});

describe("activité de la fiche", () => {
  const sources = (champs: Partial<SourcesActivite> = {}): SourcesActivite => ({
    contact: contact("c1"),
    achats: AUCUN_ACHAT,
    documents: [],
    evenements: [],
    fichiers: [],
    notes: [],
    nomAuteur: (id) => (id === "u1" ? "Camille" : ""),
    maintenant: MAINTENANT,
    ...champs,
  });

  it("chaque genre avec son titre, son détail, son montant et son badge, le plus récent d'abord", () => {
    const c = contact("c1", { source: "shopify", source_id: "42", infos_boutique: { client_depuis: "2024-05-02T10:00:00+00:00" } });
    const factures = [
      facture("f1", { date_emission: "2026-11-10" }),
      facture("a1", { type: "avoir", numero: " AV-2026-001 ", statut: "envoyee", total_ttc: -20, date_emission: "2026-11-12" }),
      facture("d1", {
        type: "devis",
        numero: "D-7",
        statut: "envoyee",
        objet: "Séance photo",
        total_ttc: 300,
        date_emission: "2026-11-11",
      }),
    ];
    const achats = achatsContact(
      [c],
      [
        vente("v1", "42", {
          date: "2026-11-09T10:00:00+00:00",
          details: { client_id: "42", commande: "#1001", produits: [{ qte: 3, titre: "Bougie" }] },
        }),
      ],
      factures,
    ).get("c1")!;
    const elements = activiteContact(
      sources({
        contact: c,
        achats,
        documents: factures,
        evenements: [
          { id: "e1", titre: "Toilettage", debut: "2026-12-20T09:30:00+00:00", journee: false, lieu: "Salon", prix: 45, statut: null },
          { id: "e2", titre: "Bain", debut: "2026-11-05T09:00:00+00:00", journee: true, lieu: null, prix: null, statut: "annule" },
          { id: "e3", titre: "Coupe", debut: "2026-11-04T09:00:00+00:00", journee: false, statut: "absent" },
        ],
        fichiers: [{ id: "x1", nom: "Vaccins.pdf", dossier: "Clients", created_at: "2026-11-08T08:00:00+00:00" }],
        notes: [
          { id: "n1", auteur: "u1", texte: "Appelée", created_at: "2026-11-13T15:45:00+00:00" },
          { id: "n2", auteur: "parti", texte: "Ancienne note", created_at: "2026-11-01T08:00:00+00:00" },
        ],
      }),
    );
    expect(elements.map((e) => [e.genre, e.titre, e.detail, e.montant, e.badge?.texte, e.badge?.ton])).toEqual([
      ["rdv", "Toilettage", "10:30 · Salon", 45, "À venir", "accent"],
      ["note", "Camille", "Appelée", undefined, undefined, undefined],
      ["facture", "Facture AV-2026-001", "Toilettage", -20, "Envoyée", "accent"],
      ["devis", "Devis D-7", "Séance photo", 300, "Envoyé", "accent"],
      ["facture", "Facture F-2026-001", "Toilettage", 80, "Payée", "vert"],
      ["achat", "Commande #1001", "Boutique · 3× Bougie", 50, undefined, undefined],
      ["document", "Vaccins.pdf", "Document · Clients", undefined, undefined, undefined],
      ["rdv", "Bain", "Toute la journée", undefined, "Annulé", undefined],
      ["rdv", "Coupe", "10:00", undefined, "Absent", "rouge"],
      ["note", "Note", "Ancienne note", undefined, undefined, undefined],
      ["debut", "Client de la boutique en ligne", "Fiche créée le 2 mai 2024", undefined, undefined, undefined],
    ]);
    expect(grouperParMois(elements).map((g) => [g.mois, g.elements.length])).toEqual([
      ["décembre 2026", 1],
      ["novembre 2026", 9],
      ["mai 2024", 1],
    ]);
  });

  it("un contact ajouté à la main commence par « Ajouté dans Vestrio »", () => {
    expect(activiteContact(sources()).map((e) => [e.titre, e.detail])).toEqual([["Ajouté dans Vestrio", "Fiche créée le 10 janv. 2025"]]);
  });

  it("100 événements : 30, puis 50 de plus, puis les 20 derniers", () => {
    const notes = Array.from({ length: 99 }, (_, i) => ({ id: `n${i}`, texte: `Note ${i}`, created_at: ilYa(i + 1) }));
    const total = activiteContact(sources({ notes })).length;
    expect(total).toBe(100);
    const vus: number[] = [PREMIERS_AFFICHES];
    const offerts: number[] = [];
    while (suivants(vus[vus.length - 1], total) > 0) {
      offerts.push(suivants(vus[vus.length - 1], total));
      vus.push(vus[vus.length - 1] + offerts[offerts.length - 1]);
    }
    expect({ vus, offerts }).toEqual({ vus: [30, 80, 100], offerts: [50, 20] });
  });
});
