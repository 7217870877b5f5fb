// The sales a tab of the finance page weighs, asked of the service rather than every sale of the firm:
// the online sales tab those of its period and of the one before (two days more on each side, the tab
// then keeping the days it shows by its own clock), the money to receive the sales whose payouts it
// expects, the maker's projections the sales of its app.
import type { OptionsLignes } from "../../donnees";
import { decalerJourIso } from "../../kit";
import { SOURCES_VERSEES } from "../../ventes/encaissements";
import type { PeriodeJours } from "../../ventes/finances";

export function ventesDeLOnglet(onglet: string, periode: PeriodeJours, precedente: PeriodeJours): Pick<OptionsLignes, "filtre" | "cle"> {
  if (onglet === "recevoir") return { filtre: (q) => q.in("source", SOURCES_VERSEES), cle: "versees" };
  if (onglet === "brenmoorplus") return { filtre: (q) => q.like("source", "brenmoorplus%"), cle: "appli" };
  const debut = decalerJourIso(periode.debut < precedente.debut ? periode.debut : precedente.debut, -2);
  const fin = decalerJourIso(periode.fin > precedente.fin ? periode.fin : precedente.fin, 2);
  return { filtre: (q) => q.gte("date", debut).lt("date", fin), cle: `${debut}|${fin}` };
}
