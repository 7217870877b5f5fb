// The time and leave page: today's clock and clocked days, the weekly schedule, leave and absences,
// and the payroll elements of a month.
import { useState } from "react";
import { Page, Squelette } from "../../kit";
import { CongesEquipe } from "./conges/CongesEquipe";
import { OngletAujourdhui } from "./OngletAujourdhui";
import { OngletPaie } from "./paie/OngletPaie";
import { PlanningHoraires } from "./planning/PlanningHoraires";
import { lundiDe, texteDuJour } from "./regles/calendrier";
import { useTemps } from "./useTemps";

const TITRES: Record<string, string> = {
  aujourdhui: "Aujourd'hui",
  planning: "Planning des horaires",
  conges: "Congés",
  paie: "Éléments de paie",
};
const ONGLETS_TEMPS = ["aujourdhui", "planning", "conges", "paie"];

const moisCourant = () => new Date().toLocaleDateString("sv-SE").slice(0, 7);
const lundiCourant = () => lundiDe(texteDuJour(new Date()));

export function PageTemps({ ouvrir }: { ouvrir?: string }) {
  const [mois, setMois] = useState(moisCourant);
  const [lundi, setLundi] = useState(lundiCourant);
  const d = useTemps(mois, lundi);
  const onglet = ouvrir && ONGLETS_TEMPS.includes(ouvrir) ? ouvrir : "aujourdhui";
  return (
    <Page titre={TITRES[onglet]}>
      {!d.charge ? (
        <Squelette type="tableau" />
      ) : onglet === "paie" ? (
        <OngletPaie d={d} mois={mois} onMois={setMois} />
      ) : onglet === "planning" ? (
        <PlanningHoraires d={d} lundi={lundi} onSemaine={setLundi} />
      ) : onglet === "conges" ? (
        <CongesEquipe d={d} />
      ) : (
        <OngletAujourdhui d={d} />
      )}
    </Page>
  );
}
