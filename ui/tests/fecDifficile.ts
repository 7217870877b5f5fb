// Entries files with the awkward rows a firm's books hold: accents and ligatures, tabs and line
// breaks inside names, amounts with cents that round half up (1.005, 0.285), amounts given as
// texts, negatives and credit notes, empty or missing names, zero lines, unpaid sales, sales near
// midnight in Paris, unreadable dates, late receipts, a firm without VAT and a period of days. Their
// exact bytes as made by the program are kept in `fecDifficile.attendu.json`; a larger generated
// book is pinned by its SHA-256.
import type { Vente } from "../donnees/lignes";
import type { Depense } from "../ventes/depenses";
import type { DocumentVente } from "../ventes/documents";
import type { PeriodeJours } from "../ventes/finances";

export interface CasFec {
  nom: string;
  entreprise: { siret?: unknown; tva_applicable?: unknown };
  documents: DocumentVente[];
  depenses: Depense[];
  ventes: Vente[];
  periode: number | PeriodeJours;
}

const doc = (champs: Partial<DocumentVente>): DocumentVente => ({
  type: "facture",
  numero: "F2026-001",
  statut: "envoyee",
  date_emission: "2026-03-02",
  echeance: null,
  client_nom: "Atelier Lune",
  total_ht: 135,
  total_tva: 20.48,
  total_ttc: 155.48,
  lignes: [],
  remise: 0,
  client_adresse: "",
  client_email: "",
  objet: "",
  note: "",
  nature: "",
  liee_a: null,
  ...champs,
});
const vente = (champs: Partial<Vente>): Vente => ({
  id: "shopify:1001",
  source: "shopify",
  date: "2026-03-05T10:00:00Z",
  libelle: "Commande #1001",
  brut: 35,
  tva: 5.83,
  frais: 1.3,
  net: 33.7,
  details: {},
  ...champs,
});
const depense = (champs: Partial<Depense>): Depense => ({
  id: "d1",
  date: "2026-03-10",
  libelle: "Hébergement",
  categorie: "Serveur & base",
  montant_ttc: 24,
  tva: 4,
  fournisseur: "OVH",
  ...champs,
});

const documents: DocumentVente[] = [
  doc({
    numero: "F2026-010",
    date_emission: "2026-04-01",
    client_nom: "Café Zoé & fils, Paris 11e",
    statut: "payee",
    payee_le: "2026-04-15",
    total_ht: 1.005,
    total_tva: 0.285,
    total_ttc: 1.29,
  }),
  doc({
    numero: "F2026-002",
    date_emission: "2026-01-15",
    client_nom: "  Crème\tBrûlée\r\nŒuvres  ",
    total_ht: "1 234,50",
    total_tva: "246,90",
    total_ttc: "1481,40",
  }),
  doc({
    numero: "F2026-003",
    date_emission: "2026-01-15",
    client_nom: "",
    statut: "payee",
    payee_le: "2027-01-02",
    total_ht: 99.99,
    total_tva: 20,
    total_ttc: 119.99,
  }),
  doc({
    numero: "AV-2026-001",
    type: "avoir",
    date_emission: "2026-02-01",
    client_nom: "Müller GmbH Ärzte",
    total_ht: -100,
    total_tva: -20,
    total_ttc: -120,
    liee_a: "x",
  }),
  doc({
    numero: "AV-2026-002",
    type: "avoir",
    date_emission: "2026-02-02",
    client_nom: "Ñandú",
    total_ht: 50.5,
    total_tva: 10.1,
    total_ttc: 60.6,
  }),
  doc({ numero: "F2026-004", date_emission: "2026-05-05", client_nom: null as unknown as string, total_ht: 0, total_tva: 0, total_ttc: 0 }),
  doc({ numero: "F2026-005", date_emission: "2026-05-06", statut: "brouillon" }),
  doc({ numero: "D2026-001", type: "devis", date_emission: "2026-05-06" }),
  doc({ numero: "F2026-006", date_emission: "2026-06-30", statut: "annulee", total_ht: 10, total_tva: 2, total_ttc: 12 }),
  doc({
    numero: "F2025-099",
    date_emission: "2025-12-28",
    statut: "payee",
    payee_le: "2026-01-03",
    client_nom: "Ancien client très long nom",
    total_ttc: 84.01,
    total_tva: 14.01,
    total_ht: 70,
  }),
  doc({
    numero: "F2025-098",
    date_emission: "2025-11-28",
    statut: "payee",
    payee_le: "2026-01-02",
    client_nom: "Zéphyr",
    total_ttc: 10,
    total_tva: null,
    total_ht: 10,
  }),
  doc({ numero: "F2026-007", date_emission: "2026-13-40", client_nom: "Date illisible" }),
  doc({
    numero: "F2026-008",
    date_emission: "2026-07-14",
    statut: "payee",
    payee_le: null,
    total_ttc: "abc",
    total_tva: undefined,
    total_ht: 1,
  }),
  doc({
    numero: "F2026\t009",
    date_emission: "2026-12-31",
    statut: "payee",
    payee_le: "2026-12-31",
    client_nom: "L'Œil\n& la Main",
    total_ht: 0.1,
    total_tva: 0.02,
    total_ttc: 0.12,
  }),
  doc({ numero: "F2026-011", date_emission: "2026-01-15", client_nom: "Même jour", total_ht: -5, total_tva: -1, total_ttc: -6 }),
];

const ventes: Vente[] = [
  vente({
    id: "shopify:1002",
    date: "2026-03-31T22:30:00Z",
    libelle: "Commande\t#1002 près de minuit",
    brut: 19.995,
    tva: 3.335,
    frais: 0.585,
  }),
  vente({
    id: "caisse:ticket_9",
    source: "caisse",
    date: "2026-01-01T00:10:00+01:00",
    libelle: "Ticket 9",
    brut: "12,50",
    tva: "2,08",
    frais: 0,
  }),
  vente({
    id: "brenmoorplus_apple:tx:42",
    source: "brenmoorplus_apple",
    date: "2026-02-10T09:00:00Z",
    libelle: null,
    brut: 4.99,
    tva: 0.83,
    frais: 1.5,
  }),
  vente({ id: "remb:1", source: "stripe", date: "2026-02-11", libelle: "Remboursement", brut: -50, tva: -8.33, frais: -1 }),
  vente({ id: "paiement-inconnu", source: "etsy", date: "2026-02-11T08:00:00Z", libelle: "Source inconnue", brut: 20, tva: 0, frais: 0.2 }),
  vente({ id: "shopify:1003", date: "2026-02-12T08:00:00Z", libelle: "Impayée", details: { paye: false } }),
  vente({ id: "shopify:1004", date: "2025-12-31T23:30:00Z", libelle: "Nouvel an à Paris" }),
  vente({ id: "shopify:1005", date: "2026-12-31T23:30:00Z", libelle: "Déjà 2027 à Paris" }),
  vente({
    id: "sumup:un-identifiant-de-vente-beaucoup-trop-long-pour-la-piece",
    source: "sumup",
    date: "2026-02-10T09:00:00Z",
    libelle: "Même instant",
    brut: 0,
    tva: 0,
    frais: 0,
  }),
  vente({
    id: "impact:7",
    source: "impact",
    date: "2026-02-10T09:00:00.000Z",
    libelle: "Même instant bis",
    brut: 7,
    tva: null,
    frais: undefined,
  }),
];

const depenses: Depense[] = [
  depense({
    id: "d2",
    date: "2026-03-10",
    libelle: "Loyer de mars — atelier\tRépublique, lot n°3 (bâtiment B)",
    categorie: "Loyer & charges",
    montant_ttc: 850.005,
    tva: 141.67,
    fournisseur: null,
  }),
  depense({ id: "d3", date: "2026-01-05", libelle: "Café", categorie: "Inconnue", montant_ttc: "3,20", tva: "0,29", fournisseur: "" }),
  depense({
    id: "d4",
    date: "2026-01-05",
    libelle: "Remboursement fournisseur",
    categorie: null,
    montant_ttc: -24,
    tva: -4,
    fournisseur: "Boîte à Outils Sàrl",
  }),
  depense({ id: "d5", date: "2026-02-20", libelle: "Rien", categorie: "Repas", montant_ttc: 0, tva: 0, fournisseur: "Zéro" }),
  depense({ id: "d6", date: "2027-01-01", libelle: "L'an prochain", montant_ttc: 10, tva: 2 }),
  depense({
    id: "d7",
    date: "2026-08-08",
    libelle: "  Matériel  ",
    categorie: "Matériel",
    montant_ttc: 0.01,
    tva: 0.005,
    fournisseur: "  ÉÈÊ ëïü  ",
  }),
];

/** The awkward cases: the year 2026 with VAT, the same books without VAT, and a period of days. */
export const CAS_FEC: CasFec[] = [
  {
    nom: "l'année 2026, TVA applicable",
    entreprise: { siret: "123 456 782 00010", tva_applicable: true },
    documents,
    depenses,
    ventes,
    periode: 2026,
  },
  {
    nom: "les mêmes livres, sans TVA",
    entreprise: { siret: 12345678200010, tva_applicable: false },
    documents,
    depenses,
    ventes,
    periode: 2026,
  },
  { nom: "du 15 janvier au 10 mars", entreprise: {}, documents, depenses, ventes, periode: { debut: "2026-01-15", fin: "2026-03-10" } },
];

/** A book of `n` invoices, sales and expenses made by a fixed pseudo-random sequence (the same at every run). */
export function livresGeneres(n: number): CasFec {
  let graine = 20_260_101;
  const hasard = (k: number) => {
    graine = (graine * 1_103_515_245 + 12_345) % 2_147_483_648;
    return graine % k;
  };
  const jour = () => `2026-${String(hasard(12) + 1).padStart(2, "0")}-${String(hasard(28) + 1).padStart(2, "0")}`;
  const noms = ["Atelier Lune", "Café Zoé & fils", "Œuvres\tcomplètes", "", "Müller", "José Ñúñez", "l'Épicerie", "A"];
  const docs = Array.from({ length: n }, (_, i): DocumentVente => {
    const ht = hasard(200_000) / 100 - (hasard(20) === 0 ? 1000 : 0);
    const tva = Math.round(ht * 20) / 100;
    const avoir = hasard(10) === 0;
    return doc({
      id: `f${i}`,
      numero: `${avoir ? "AV" : "F"}2026-${i}`,
      type: avoir ? "avoir" : hasard(15) === 0 ? "devis" : "facture",
      statut: ["payee", "envoyee", "brouillon", "annulee", "payee"][hasard(5)],
      date_emission: hasard(30) === 0 ? "2025-12-15" : jour(),
      payee_le: hasard(8) === 0 ? null : jour(),
      client_nom: noms[hasard(noms.length)],
      total_ht: avoir ? -ht : ht,
      total_tva: avoir ? -tva : tva,
      total_ttc: Math.round((avoir ? -1 : 1) * (ht + tva) * 100) / 100,
    });
  });
  const sources = ["shopify", "caisse", "stripe", "brenmoorplus_google", "etsy"];
  const vts = Array.from({ length: n }, (_, i): Vente => {
    const brut = (hasard(10_000) - (hasard(12) === 0 ? 12_000 : 0)) / 100;
    const source = sources[hasard(sources.length)];
    return vente({
      id: `${source}:${i}`,
      source,
      date: `${jour()}T${String(hasard(24)).padStart(2, "0")}:${String(hasard(60)).padStart(2, "0")}:00Z`,
      libelle: hasard(9) === 0 ? null : `Commande n°${i} « ${noms[hasard(noms.length)]} »`,
      brut,
      tva: Math.round(brut * 16.67) / 100,
      frais: hasard(4) === 0 ? 0 : Math.round(brut * 3) / 100,
      details: hasard(20) === 0 ? { paye: false } : {},
    });
  });
  const categories = ["Logiciels & abonnements", "Pub & réseaux", "Repas", "Autre", "Sous-traitance", null, "Inconnue"];
  const deps = Array.from({ length: n }, (_, i): Depense => {
    const ttc = hasard(50_000) / 100;
    return depense({
      id: `d${i}`,
      date: jour(),
      libelle: `Achat ${i} ${noms[hasard(noms.length)]}`,
      categorie: categories[hasard(categories.length)],
      montant_ttc: ttc,
      tva: Math.round(ttc * 16.67) / 100,
      fournisseur: hasard(3) === 0 ? null : `Fournisseur ${hasard(90)} é`,
    });
  });
  return {
    nom: `${n} lignes de chaque sorte`,
    entreprise: { siret: "98765432400018", tva_applicable: true },
    documents: docs,
    depenses: deps,
    ventes: vts,
    periode: 2026,
  };
}
