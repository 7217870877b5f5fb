// What a tab of the finance page weighs, asked of the service rather than every row of the firm. The
// online sales tab reads the sales of its period and of the one before, the money to receive the
// sales whose payouts it expects and the invoices still awaited or paid in those two periods, the
// maker's projections the sales of its app (the bank reads its own, banque/lectures.ts). Dated reads take two
// days more on each side, the tab then keeping the days it shows by its own clock.
import type { OptionsLignes } from "../../donnees";
import { decalerJourIso } from "../../kit";
import { SOURCES_VERSEES } from "../../ventes/encaissements";
import type { PeriodeJours } from "../../ventes/finances";

type Lecture = Pick<OptionsLignes, "filtre" | "cle">;

/** The days both periods cover, two more on each side: from `debut`, up to but not including `fin`. */
function joursLus(periode: PeriodeJours, precedente: PeriodeJours): { debut: string; fin: string } {
  return {
    debut: decalerJourIso(periode.debut < precedente.debut ? periode.debut : precedente.debut, -2),
    fin: decalerJourIso(periode.fin > precedente.fin ? periode.fin : precedente.fin, 2),
  };
}

export function ventesDeLOnglet(onglet: string, periode: PeriodeJours, precedente: PeriodeJours): Lecture {
  if (onglet === "recevoir") return { filtre: (q) => q.in("source", SOURCES_VERSEES), cle: "versees" };
  if (onglet === "brenmoorplus") return { filtre: (q) => q.like("source", "brenmoorplus%"), cle: "appli" };
  const { debut, fin } = joursLus(periode, precedente);
  return { filtre: (q) => q.gte("date", debut).lt("date", fin), cle: `${debut}|${fin}` };
}

/** The invoices the money to receive weighs: every one still awaited, whatever its day, and those
 * paid in the two periods, on their payment day or, without one, their issue day. */
export function facturesARecevoir(periode: PeriodeJours, precedente: PeriodeJours): Lecture {
  const { debut, fin } = joursLus(periode, precedente);
  const payees =
    `and(statut.eq.payee,payee_le.gte.${debut},payee_le.lt.${fin}),` +
    `and(statut.eq.payee,payee_le.is.null,date_emission.gte.${debut},date_emission.lt.${fin})`;
  return { filtre: (q) => q.eq("type", "facture").or(`statut.eq.envoyee,${payees}`), cle: `recevoir|${debut}|${fin}` };
}
