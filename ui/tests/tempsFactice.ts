// The time page's data for component tests, built from fixture rows with the page's own clocked
// days and lookups, without the hosted service.
import { recherchesTemps, type DonneesTemps } from "../views/temps/useTemps";
import { texteDuJour } from "../views/temps/regles/calendrier";
import { journeesPointage } from "../views/temps/regles/pointages";

export type RangsTemps = Partial<
  Pick<DonneesTemps, "personnes" | "pointages" | "creneaux" | "absences" | "contrats" | "primes" | "reglages">
>;

export function donneesTempsFactices(moi: string, admin: boolean, maintenant: Date, rangs: RangsTemps = {}): DonneesTemps {
  const personnes = rangs.personnes ?? [{ id: moi, nom: "Moi", couleur: null }];
  const pointages = rangs.pointages ?? [];
  const creneaux = rangs.creneaux ?? [];
  const absences = rangs.absences ?? [];
  const journees = journeesPointage(pointages, maintenant);
  const aujourdhui = texteDuJour(maintenant);
  return {
    moi,
    admin,
    aujourdhui,
    maintenant: maintenant.getTime(),
    premierJour: aujourdhui,
    personnes,
    pointages,
    creneaux,
    absences,
    contrats: rangs.contrats ?? [],
    journees,
    primes: rangs.primes ?? [],
    reglages: rangs.reglages ?? null,
    comptableFinances: "",
    charge: true,
    ...recherchesTemps(personnes, creneaux, absences, journees, () => undefined),
  };
}
