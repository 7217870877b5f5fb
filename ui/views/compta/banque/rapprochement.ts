// What the bank tab works out from the movements, invoices and expenses it has read: which movements
// are still to reconcile, the documents that could explain each one, the pairs safe to link at once,
// a movement's label, the account's balance and the CSV rows of a period.
import { arrondiCents, formaterEuros, jourIso, lireNombre } from "../../../kit/format";
import type { CelluleCsv } from "../../../pdf/csv";
import { type DocumentVente, statutEffectif } from "../../../ventes/documents";
import type { Depense, MouvementBanque } from "../../../ventes/depenses";
import { numeroJour } from "../../../ventes/finances";
import { ecartJours } from "../../graphique/jours";

/** The bank's operation types and their labels; other types have none. */
export const TYPES_OPERATION_BANQUE: Record<string, string> = {
  virement: "Virement",
  transfer: "Virement",
  income: "Virement reçu",
  carte: "Carte",
  card: "Carte",
  prelevement: "Prélèvement",
  direct_debit: "Prélèvement",
  cheque: "Chèque",
  check: "Chèque",
  frais: "Frais",
  qonto_fee: "Frais",
};

export interface Suggestion {
  id: string;
  facture?: DocumentVente;
  depense?: Depense;
  /** The candidate's amount less the movement's. */
  ecart: number;
  exact: boolean;
  jours: number;
}

export const enCentimes = (x: unknown) => Math.round(lireNombre(x) * 100);
export const jourMouvement = (m: Pick<MouvementBanque, "date">) => m.date.slice(0, 10);
export const montantMouvement = (m: Pick<MouvementBanque, "montant">) => lireNombre(m.montant);

export function aRapprocher(m: MouvementBanque): boolean {
  return !m.facture_id && !m.depense_id && !m.ignore;
}

function details(m: MouvementBanque): Record<string, unknown> {
  return m.details && typeof m.details === "object" ? (m.details as Record<string, unknown>) : {};
}

/** The account's balance after the movement, when the bank gave it. */
export function soldeApres(m: MouvementBanque): number | null {
  const solde = details(m).solde_compte;
  return typeof solde === "number" && Number.isFinite(solde) ? solde : null;
}

export function libelleOperation(m: MouvementBanque): string | null {
  const type = details(m).type;
  return typeof type === "string" && Object.hasOwn(TYPES_OPERATION_BANQUE, type) ? TYPES_OPERATION_BANQUE[type] : null;
}

/** The documents that could explain a movement: open invoices for a credit, expenses of the same
 * amount for a debit, none of them already linked to a movement. */
export function suggestionsPour(
  m: MouvementBanque,
  factures: DocumentVente[],
  depenses: Depense[],
  mouvements: MouvementBanque[],
  aujourdhui = jourIso(),
): Suggestion[] {
  const jour = jourMouvement(m);
  const centimes = enCentimes(m.montant);
  if (centimes > 0) {
    const liees = new Set(mouvements.map((x) => x.facture_id).filter(Boolean));
    const gardees: Suggestion[] = [];
    for (const f of factures) {
      if (!f.id || f.type !== "facture" || liees.has(f.id) || !["envoyee", "en_retard"].includes(statutEffectif(f, aujourdhui))) continue;
      const ecartCentimes = enCentimes(f.total_ttc) - centimes;
      const exact = Math.abs(ecartCentimes) <= 1;
      // Close enough: a difference of at most 5 % of the movement, worked in whole cents.
      if (!exact && Math.abs(ecartCentimes) * 100 > centimes * 5) continue;
      gardees.push({ id: f.id, facture: f, ecart: ecartCentimes / 100, exact, jours: Math.abs(ecartJours(jour, f.date_emission)) });
    }
    return gardees.sort((a, b) => Number(b.exact) - Number(a.exact) || a.jours - b.jours);
  }
  const liees = new Set(mouvements.map((x) => x.depense_id).filter(Boolean));
  return depenses
    .filter((d) => !liees.has(d.id) && Math.abs(enCentimes(d.montant_ttc) + centimes) <= 1)
    .map((d) => ({ id: d.id, depense: d, ecart: 0, exact: true, jours: Math.abs(ecartJours(jour, d.date)) }))
    .sort((a, b) => a.jours - b.jours);
}

/** The amounts, in cents and both bounds counted, within which an expense may be offered to one of the
 * debits still to reconcile: a cent either way of each debit, widened to two so that no rounding of a
 * stored amount falls outside; overlapping ranges merged, lowest first. */
export function plagesDesDebits(mouvements: MouvementBanque[]): [number, number][] {
  const centimes = [...new Set(mouvements.filter((m) => aRapprocher(m) && enCentimes(m.montant) <= 0).map((m) => -enCentimes(m.montant)))];
  const plages: [number, number][] = [];
  for (const c of centimes.sort((a, b) => a - b)) {
    const derniere = plages[plages.length - 1];
    if (derniere && c - 2 <= derniere[1]) derniere[1] = c + 2;
    else plages.push([c - 2, c + 2]);
  }
  return plages;
}

/** The text of a movement's pill. */
export function etiquetteMouvement(m: MouvementBanque, factures: DocumentVente[], depenses: Depense[]): string {
  if (m.facture_id) return `Facture ${factures.find((f) => f.id === m.facture_id)?.numero || "liée"}`;
  if (m.depense_id) return `Dépense ${depenses.find((d) => d.id === m.depense_id)?.libelle || "liée"}`;
  if (m.ignore) return "Ignoré";
  return "À rapprocher";
}

/** The links the automatic reconciliation may make: movements with exactly one exact candidate,
 * that candidate wanted by no other such movement. */
export function pairesSures(
  mouvements: MouvementBanque[],
  suggestions: (m: MouvementBanque) => Suggestion[],
): { mouvement: MouvementBanque; suggestion: Suggestion }[] {
  const uniques = mouvements.filter(aRapprocher).flatMap((mouvement) => {
    const exactes = suggestions(mouvement).filter((s) => s.exact);
    return exactes.length === 1 ? [{ mouvement, suggestion: exactes[0] }] : [];
  });
  const demandes = new Map<string, number>();
  for (const p of uniques) demandes.set(p.suggestion.id, (demandes.get(p.suggestion.id) ?? 0) + 1);
  return uniques.filter((p) => demandes.get(p.suggestion.id) === 1);
}

/** Later in the bank's order: day, then import instant, then id. */
function plusTard(a: MouvementBanque, b: MouvementBanque): number {
  return (
    numeroJour(jourMouvement(a)) - numeroJour(jourMouvement(b)) ||
    (a.created_at ?? "").localeCompare(b.created_at ?? "") ||
    (a.id ?? "").localeCompare(b.id ?? "")
  );
}

/** The balance after the latest movement that carries one, with its day. */
export function soldeCompte(mouvements: MouvementBanque[]): { solde: number; jour: string } | null {
  let dernier: MouvementBanque | null = null;
  for (const m of mouvements) if (soldeApres(m) !== null && (!dernier || plusTard(m, dernier) > 0)) dernier = m;
  return dernier ? { solde: soldeApres(dernier) as number, jour: jourMouvement(dernier) } : null;
}

/** Each day's closing balance: that of the day's movement imported last (by its own instant when
 * the import instant is missing), days in order. */
export function soldesParJour(mouvements: MouvementBanque[]): { jour: string; solde: number }[] {
  const parJour = new Map<string, { cle: string; solde: number }>();
  for (const m of mouvements) {
    const solde = soldeApres(m);
    if (solde === null) continue;
    const jour = jourMouvement(m);
    const cle = m.created_at ?? m.date;
    const avant = parJour.get(jour);
    if (!avant || cle >= avant.cle) parJour.set(jour, { cle, solde });
  }
  return [...parJour.entries()].map(([jour, { solde }]) => ({ jour, solde })).sort((a, b) => numeroJour(a.jour) - numeroJour(b.jour));
}

/** Sums of credits and of absolute debits, with their counts. */
export function entreesSorties(mouvements: MouvementBanque[]): { entrees: number; sorties: number; nEntrees: number; nSorties: number } {
  let entrees = 0;
  let sorties = 0;
  let nEntrees = 0;
  for (const m of mouvements) {
    const c = enCentimes(m.montant);
    if (c > 0) entrees += c;
    else sorties -= c;
    if (c > 0) nEntrees += 1;
  }
  return { entrees: arrondiCents(entrees / 100), sorties: arrondiCents(sorties / 100), nEntrees, nSorties: mouvements.length - nEntrees };
}

const nombreCsv = (x: number) => String(x).replace(".", ",");

/** The CSV rows of the period's movements, header first, oldest first. */
export function lignesCsvBanque(mouvements: MouvementBanque[], etiquette: (m: MouvementBanque) => string): CelluleCsv[][] {
  return [
    ["Date", "Libellé", "Contrepartie", "Catégorie", "Montant", "Rapprochement", "Solde après"],
    ...[...mouvements].sort(plusTard).map((m) => {
      const solde = soldeApres(m);
      return [
        jourMouvement(m),
        m.libelle ?? "",
        m.contrepartie ?? "",
        m.categorie ?? "",
        nombreCsv(montantMouvement(m)),
        etiquette(m),
        solde === null ? "" : nombreCsv(solde),
      ];
    }),
  ];
}

/** "+ 12,50 €" or "− 12,50 €". */
export function montantSigne(x: number): string {
  return `${x > 0 ? "+" : "−"} ${formaterEuros(Math.abs(x))}`;
}
