// The figures of the overview: a period's result and chart points as the service sums them, and the
// payments and charges of the next 30 days.
import { formaterEuros, jourIso, lireNombre, midiDuJour } from "../../../kit/format";
import type { Vente } from "../../../donnees/lignes";
import { chargeActive, echeancesCharge, type ChargeFixe } from "../../../ventes/depenses";
import type { DocumentVente } from "../../../ventes/documents";
import { versementsAttendus, type VersementPrevu, type VersementRecu } from "../../../ventes/encaissements";
import { arrondiCents, jourDe, numeroJour } from "../../../ventes/finances";
import type { Point } from "../../graphique/seaux";
import { prochainesDeclarations, type Periodicite } from "../rapports/urssaf";

export interface Bilan {
  facturesHT: number;
  facturesTVA: number;
  facturesTTC: number;
  nFactures: number;
  avoirsHT: number;
  avoirsTVA: number;
  avoirsTTC: number;
  ventesBrut: number;
  ventesTVA: number;
  ventesFrais: number;
  ventesHT: number;
  nVentes: number;
  depensesHT: number;
  chargesHT: number;
  tvaDeductible: number;
  depensesTTC: number;
  nDepenses: number;
  recettesHT: number;
  tvaCollectee: number;
  encaisseTTC: number;
  resultat: number;
}

/** A period's figures as the service sums them: the result, the chart's points per day, the net of
 * the period's sales per source and paid state, the HT expenses per category and the money arrived. */
export interface BilanServeur {
  bilan: Bilan;
  points: { recettes: Point[]; depenses: Point[] };
  sources: { source: string; payee: boolean; montant: number }[];
  categories: { categorie: string; montant: number }[];
  encaisse: number;
}

const CHAMPS: [keyof Bilan, string][] = [
  ["facturesHT", "factures_ht"],
  ["facturesTVA", "factures_tva"],
  ["facturesTTC", "factures_ttc"],
  ["nFactures", "n_factures"],
  ["avoirsHT", "avoirs_ht"],
  ["avoirsTVA", "avoirs_tva"],
  ["avoirsTTC", "avoirs_ttc"],
  ["ventesBrut", "ventes_brut"],
  ["ventesTVA", "ventes_tva"],
  ["ventesFrais", "ventes_frais"],
  ["ventesHT", "ventes_ht"],
  ["nVentes", "n_ventes"],
  ["depensesHT", "depenses_ht"],
  ["chargesHT", "charges_ht"],
  ["tvaDeductible", "tva_deductible"],
  ["depensesTTC", "depenses_ttc"],
  ["nDepenses", "n_depenses"],
  ["recettesHT", "recettes_ht"],
  ["tvaCollectee", "tva_collectee"],
  ["encaisseTTC", "encaisse_ttc"],
  ["resultat", "resultat"],
];

type Reponse = Record<string, unknown>;
const liste = (x: unknown): Reponse[] => (Array.isArray(x) ? x.filter((l): l is Reponse => typeof l === "object" && l !== null) : []);
const points = (x: unknown): Point[] => liste(x).map((j) => ({ x: String(j.jour ?? "").slice(0, 10), y: lireNombre(j.montant) }));

export function lireBilan(r: unknown): BilanServeur {
  const o = (typeof r === "object" && r !== null ? r : {}) as Reponse;
  return {
    bilan: Object.fromEntries(CHAMPS.map(([champ, cle]) => [champ, lireNombre(o[cle])])) as unknown as Bilan,
    points: { recettes: points(o.recettes_jours), depenses: points(o.depenses_jours) },
    sources: liste(o.sources).map((s) => ({ source: String(s.source ?? ""), payee: s.payee !== false, montant: lireNombre(s.montant) })),
    categories: liste(o.categories).map((c) => ({ categorie: String(c.categorie ?? ""), montant: lireNombre(c.montant) })),
    encaisse: lireNombre(o.encaisse),
  };
}

export const BILAN_VIDE = lireBilan(null);

export interface Echeance {
  cle: string;
  date: Date;
  titre: string;
  sous: string;
  montant: number | null;
  retard: boolean;
  facture?: FactureEnAttente;
}

const JOUR_MS = 86_400_000;

/** A sent invoice as the service lists it, with what remains once its counting credit notes are taken off. */
export type FactureEnAttente = Pick<
  DocumentVente,
  "id" | "type" | "numero" | "statut" | "client_nom" | "date_emission" | "echeance" | "total_ttc"
> & { reste: number };

/** How many of the next 30 days' items the overview lists. */
export const ECHEANCES_MONTREES = 6;

/** The caller's day and the last day whose noon falls within the next 30 days. */
export interface JoursEcheances {
  aujourdhui: string;
  horizon: string;
}

const limiteEcheances = (maintenant: Date) => new Date(maintenant.getTime() + 30 * JOUR_MS);

export function joursEcheances(maintenant = new Date()): JoursEcheances {
  return { aujourdhui: jourIso(maintenant), horizon: jourIso(new Date(limiteEcheances(maintenant).getTime() - JOUR_MS / 2)) };
}

/** Money in and out of the next 30 days: the invoices' as the service sums them over every one due,
 * the rest from the listed items. */
export function totauxEcheances(items: Echeance[], factures: { entrees: number; sorties: number }): { entrees: number; sorties: number } {
  const autres = items.filter((i) => !i.facture).map((i) => i.montant ?? 0);
  return {
    entrees: arrondiCents(factures.entrees + autres.filter((m) => m > 0).reduce((t, m) => t + m, 0)),
    sorties: arrondiCents(factures.sorties - autres.filter((m) => m < 0).reduce((t, m) => t + m, 0)),
  };
}

/** The next 30 days: invoices to collect, expected payouts, fixed charges and the next declaration
 * (`arriveDeclaration`, the money arrived over its months); late first, then by date. */
export function prochainesEcheances({
  attente,
  ventes,
  recus,
  prevus = [],
  charges,
  periodicite,
  taux,
  arriveDeclaration,
  maintenant = new Date(),
}: {
  attente: FactureEnAttente[];
  ventes: Vente[];
  recus: VersementRecu[];
  prevus?: VersementPrevu[];
  charges: ChargeFixe[];
  periodicite: Periodicite;
  taux: number | null;
  arriveDeclaration: number;
  maintenant?: Date;
}): Echeance[] {
  const limite = limiteEcheances(maintenant);
  const aujourdhui = numeroJour(jourDe(maintenant.toISOString()));
  const items: Echeance[] = [];
  for (const f of attente) {
    const jour = f.echeance || f.date_emission;
    if (!jour) continue;
    const date = midiDuJour(jour);
    if (date > limite) continue;
    items.push({
      cle: `facture:${f.id ?? f.numero}`,
      date,
      titre: f.client_nom || f.numero,
      sous: `Facture ${f.numero}`,
      montant: f.reste,
      retard: date < maintenant && Boolean(f.echeance) && numeroJour(f.echeance as string) < aujourdhui,
      facture: f,
    });
  }
  // Sent invoices are listed above: the payouts read here come from the sales and the payout rows only.
  for (const v of versementsAttendus(ventes, recus, [], prevus, maintenant)) {
    if (v.recu || v.estime <= 0.005 || v.prevu > limite) continue;
    items.push({ cle: v.cle, date: v.prevu, titre: v.titre, sous: "Versement attendu", montant: v.estime, retard: v.prevu < maintenant });
  }
  for (const c of charges.filter((x) => chargeActive(x))) {
    for (const date of echeancesCharge(c, maintenant, limite)) {
      items.push({
        cle: `${c.id}:${date.toISOString().slice(0, 10)}`,
        date,
        titre: c.libelle,
        sous: "Charge fixe",
        montant: -lireNombre(c.montant_ttc),
        retard: false,
      });
    }
  }
  const declaration = prochainesDeclarations(periodicite, maintenant, 1)[0];
  if (declaration && midiDuJour(declaration.limite) <= limite) {
    items.push({
      cle: "urssaf",
      date: midiDuJour(declaration.limite),
      titre: "Déclaration URSSAF",
      sous: `${declaration.periode} · ${formaterEuros(arriveDeclaration)} encaissés`,
      montant: taux === null ? null : -arrondiCents((arriveDeclaration * taux) / 100),
      retard: false,
    });
  }
  return items.sort((a, b) => (a.retard === b.retard ? a.date.getTime() - b.date.getTime() : a.retard ? -1 : 1));
}
