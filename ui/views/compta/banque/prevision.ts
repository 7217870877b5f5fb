// The account's balance over a period and its forecast for the next 30 days: invoices sent are
// counted on their due date (today when it has passed), fixed charges on each due date.
import { arrondiCents, jourIso, lireNombre } from "../../../kit/format";
import { resteFacture, type DocumentVente } from "../../../ventes/documents";
import { chargeActive, echeancesCharge, type ChargeFixe, type MouvementBanque } from "../../../ventes/depenses";
import { numeroJour } from "../../../ventes/finances";
import { soldesParJour } from "./rapprochement";

const TRENTE_JOURS_MS = 30 * 86_400_000;

export interface Prevision {
  aujourdhui: number;
  factures: { n: number; somme: number };
  charges: { n: number; somme: number };
  /** The 30th day and the balance then expected. */
  fin: string;
  prevu: number;
  /** The lowest running balance and its day, from today's. */
  bas: { solde: number; jour: string };
}

/** The forecast from today's balance (the last day's), or null when no movement carries a balance. */
export function prevoirSolde(
  mouvements: MouvementBanque[],
  factures: DocumentVente[],
  charges: ChargeFixe[],
  maintenant = new Date(),
): Prevision | null {
  const jours = soldesParJour(mouvements);
  if (!jours.length) return null;
  const solde = jours[jours.length - 1].solde;
  const aujourdhui = jourIso(maintenant);
  const limite = new Date(maintenant.getTime() + TRENTE_JOURS_MS);
  const fin = jourIso(limite);

  const items: { jour: string; montant: number; facture: boolean }[] = [];
  for (const f of factures) {
    if (f.type !== "facture" || f.statut !== "envoyee") continue;
    const jour = f.echeance && numeroJour(f.echeance) > numeroJour(aujourdhui) ? f.echeance.slice(0, 10) : aujourdhui;
    if (numeroJour(jour) <= numeroJour(fin)) items.push({ jour, montant: resteFacture(f, factures), facture: true });
  }
  for (const c of charges) {
    if (!chargeActive(c, aujourdhui)) continue;
    for (const d of echeancesCharge(c, maintenant, limite))
      items.push({ jour: jourIso(d), montant: -lireNombre(c.montant_ttc), facture: false });
  }
  items.sort((a, b) => numeroJour(a.jour) - numeroJour(b.jour) || a.montant - b.montant);

  let courant = Math.round(solde * 100);
  let bas = { centimes: courant, jour: aujourdhui };
  for (const item of items) {
    courant += Math.round(item.montant * 100);
    if (courant < bas.centimes) bas = { centimes: courant, jour: item.jour };
  }
  const somme = (facture: boolean) =>
    arrondiCents(items.filter((i) => i.facture === facture).reduce((t, i) => t + Math.round(i.montant * 100), 0) / 100);
  return {
    aujourdhui: solde,
    factures: { n: items.filter((i) => i.facture).length, somme: somme(true) },
    charges: { n: items.filter((i) => !i.facture).length, somme: somme(false) },
    fin,
    prevu: courant / 100,
    bas: { solde: bas.centimes / 100, jour: bas.jour },
  };
}

/** The chart's points: each day's balance from max(first balance day, period start) to
 * min(period end, today), starting with the balance carried from before the range. */
export function pointsSolde(
  mouvements: MouvementBanque[],
  periode: { debut: string; fin: string },
  aujourdhui = jourIso(),
): { x: string; y: number }[] {
  const jours = soldesParJour(mouvements);
  if (!jours.length) return [];
  const debut = numeroJour(jours[0].jour) > numeroJour(periode.debut) ? jours[0].jour : periode.debut;
  const fin = numeroJour(periode.fin) < numeroJour(aujourdhui) ? periode.fin : aujourdhui;
  const dedans = jours.filter((j) => numeroJour(j.jour) >= numeroJour(debut) && numeroJour(j.jour) <= numeroJour(fin));
  const avant = jours.filter((j) => numeroJour(j.jour) < numeroJour(debut)).pop();
  const points = dedans.map((j) => ({ x: j.jour, y: j.solde }));
  if (avant && numeroJour(debut) <= numeroJour(fin) && dedans[0]?.jour !== debut) points.unshift({ x: debut, y: avant.solde });
  return points;
}
