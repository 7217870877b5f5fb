// Expenses and fixed charges as every finance view reads them: the category list, the guess of a
// category from words, an expense drafted from a bank debit, and the due dates of a fixed charge.
import { jourIso, lireNombre, midiDuJour } from "../kit/format";
import { numeroJour } from "./finances";

export const CATEGORIES = [
  "Logiciels & abonnements",
  "Serveur & base",
  "Outils de dev",
  "Comptes Apple / Google",
  "Site & domaine",
  "Pub & réseaux",
  "Matériel",
  "Produits / stock",
  "Marque & juridique",
  "Déplacements",
  "Loyer & charges",
  "Sous-traitance",
  "Banque & assurances",
  "Repas",
  "Autre",
] as const;

export interface Depense {
  id: string;
  entreprise_id?: string;
  date: string;
  libelle: string;
  categorie?: string | null;
  montant_ttc?: unknown;
  tva?: unknown;
  fournisseur?: string | null;
  note?: string | null;
  justificatif?: string | null;
  charge_id?: string | null;
}

export type Frequence = "mensuelle" | "trimestrielle" | "annuelle" | "unique";

export interface ChargeFixe {
  id: string;
  entreprise_id?: string;
  libelle: string;
  categorie?: string | null;
  montant_ttc?: unknown;
  tva?: unknown;
  frequence: Frequence;
  debut: string;
  fin?: string | null;
  fournisseur?: string | null;
  a_verifier?: boolean | null;
  note?: string | null;
}

export const RYTHMES_CHARGE: Record<Frequence, string> = {
  mensuelle: "chaque mois",
  trimestrielle: "chaque trimestre",
  annuelle: "chaque année",
  unique: "une seule fois",
};

const MOTS_CATEGORIES: [string[], string][] = [
  [["abonnement", "logiciel"], "Logiciels & abonnements"],
  [["loyer", "énergie", "energie", "électricité"], "Loyer & charges"],
  [["banque", "frais bancaire", "assurance"], "Banque & assurances"],
  [["transport", "carburant", "déplacement"], "Déplacements"],
  [["restau", "repas"], "Repas"],
  [["marketing", "pub"], "Pub & réseaux"],
  [["fourniture", "stock", "achat"], "Produits / stock"],
  [["équipement", "equipement", "matériel"], "Matériel"],
];

/** The category that the words of a text suggest, "Autre" when none does. */
export function categorieDepense(texte: string | null | undefined): string {
  const bas = (texte ?? "").toLowerCase();
  return MOTS_CATEGORIES.find(([mots]) => mots.some((m) => bas.includes(m)))?.[1] ?? "Autre";
}

/** A bank movement imported by the server; the pages change only its reconciliation columns. */
export interface MouvementBanque {
  id?: string;
  date: string;
  libelle?: string | null;
  contrepartie?: string | null;
  categorie?: string | null;
  montant?: unknown;
  compte?: string | null;
  details?: unknown;
  facture_id?: string | null;
  depense_id?: string | null;
  ignore?: boolean | null;
  /** Set when the link to its invoice is what paid that invoice. */
  a_paye?: boolean | null;
  created_at?: string | null;
}

/** A new expense drafted from a bank debit. */
export function depenseDepuis(m: MouvementBanque): Omit<Depense, "id"> {
  return {
    date: m.date.slice(0, 10),
    libelle: m.contrepartie || m.libelle || "",
    fournisseur: m.contrepartie || "",
    montant_ttc: Math.abs(lireNombre(m.montant)),
    tva: 0,
    categorie: categorieDepense(m.categorie),
    note: m.libelle ?? "",
  };
}

const PAS: Record<Frequence, number> = { mensuelle: 1, trimestrielle: 3, annuelle: 12, unique: 0 };

/** The first due date of a charge strictly after `apres`, at noon; null when there is none. */
export function prochaineEcheanceCharge(c: Pick<ChargeFixe, "frequence" | "debut" | "fin">, apres: Date = new Date()): Date | null {
  const debut = midiDuJour(c.debut);
  const pas = PAS[c.frequence] ?? 0;
  if (!pas) return debut > apres ? debut : null;
  const fin = c.fin ? midiDuJour(c.fin) : null;
  for (let k = 0; k < 600; k++) {
    const date = new Date(debut.getFullYear(), debut.getMonth() + pas * k, debut.getDate(), 12);
    if (fin && date > fin) return null;
    if (date > apres) return date;
  }
  return null;
}

/** The due dates of a charge from `debut` to `fin` included, at most 50. */
export function echeancesCharge(c: Pick<ChargeFixe, "frequence" | "debut" | "fin">, debut: Date, fin: Date): Date[] {
  const dates: Date[] = [];
  let d = prochaineEcheanceCharge(c, new Date(debut.getTime() - 1));
  while (d && d <= fin && dates.length < 50) {
    dates.push(d);
    d = prochaineEcheanceCharge(c, d);
  }
  return dates;
}

/** Active: no end, or an end today or later. */
export function chargeActive(c: Pick<ChargeFixe, "fin">, aujourdhui = jourIso()): boolean {
  return !c.fin || numeroJour(c.fin) >= numeroJour(aujourdhui);
}
