// The time page's data: clock entries of the last weeks, slots, absences and contracts, the persons
// the caller sees (the whole team for an admin, himself for a member) and the clocked days.
import { useEffect, useMemo, useState } from "react";
import { useLignes } from "../../donnees";
import { useContexte, midiDuJour } from "../../kit";
import { decalerJour, lundiDe, texteDuJour } from "./regles/calendrier";
import type { LigneContrat } from "./regles/contrat";
import type { Personne, Prime } from "./regles/paie";
import { cleJournee, journeesPointage, type Creneau, type JourneePointage, type Pointage } from "./regles/pointages";
import type { Absence } from "../../donnees/lignes";

const PAR_NOM = new Intl.Collator("fr-FR");

export interface DonneesTemps {
  moi: string;
  admin: boolean;
  aujourdhui: string;
  maintenant: number;
  premierJour: string;
  personnes: Personne[];
  pointages: Pointage[];
  creneaux: Creneau[];
  absences: Absence[];
  contrats: LigneContrat[];
  journees: Map<string, JourneePointage>;
  primes: Prime[];
  reglages: { debut_periode_cp?: string | null; comptable_email?: string | null } | null;
  comptableFinances: string;
  charge: boolean;
  journee: (user: string, jour: string) => JourneePointage | undefined;
  creneauxDu: (user: string, jour: string) => Creneau[];
  absencesDu: (user: string, jour: string) => Absence[];
  nom: (user: string | null | undefined) => string;
}

/**
 * The page's data; `moisPaie` is the month shown on the payroll tab (YYYY-MM), `lundiPlanning` the
 * Monday of the week shown on the schedule tab, whose previous week is loaded too for its copy.
 */
export function useTemps(moisPaie: string, lundiPlanning: string): DonneesTemps {
  const { entreprise, session, admin, membres } = useContexte();
  const moi = session?.user?.id ?? "";
  const [maintenant, setMaintenant] = useState(() => Date.now());
  useEffect(() => {
    const minuterie = window.setInterval(() => setMaintenant(Date.now()), 20_000);
    return () => window.clearInterval(minuterie);
  }, []);
  const aujourdhui = texteDuJour(new Date(maintenant));
  const quinzaine = decalerJour(lundiDe(aujourdhui), -14);
  const debutPaie = lundiDe(`${moisPaie}-01`);
  const premierJour = [debutPaie, quinzaine, decalerJour(lundiPlanning, -7)].reduce((a, b) => (b < a ? b : a));
  const depuis = new Date(midiDuJour(premierJour).setHours(0, 0, 0, 0)).toISOString();
  const e = entreprise?.id;
  const p = useLignes<Pointage>("temps_pointages", e, { filtre: (q) => q.gte("quand", depuis), ordre: "quand", cle: depuis });
  const c = useLignes<Creneau>("temps_creneaux", e, { filtre: (q) => q.gte("jour", premierJour), ordre: "jour", cle: premierJour });
  // Absences still running on the first day shown, or within the year of leave before today.
  const absencesDepuis = [premierJour, decalerJour(aujourdhui, -366)].reduce((x, y) => (y < x ? y : x));
  const a = useLignes<Absence>("temps_absences", e, { filtre: (q) => q.gte("fin", absencesDepuis), ordre: "debut", cle: absencesDepuis });
  const s = useLignes<LigneContrat>("temps_salaries", e, { unique: "user_id" });
  const pr = useLignes<Prime>("temps_primes", e, { filtre: (q) => q.eq("mois", moisPaie), cle: moisPaie });
  const r = useLignes<{ debut_periode_cp?: string | null; comptable_email?: string | null }>("temps_reglages", e, { limite: 1 });
  const fr = useLignes<{ comptable_email?: string | null }>("finances_reglages", e, { colonnes: "comptable_email", limite: 1 });

  const personnes = useMemo(() => {
    const liste = membres
      .filter((m) => admin || m.user_id === moi)
      .map((m) => ({ id: m.user_id, nom: m.profils?.nom?.trim() || m.profils?.email || "Sans nom", couleur: m.profils?.couleur ?? null }));
    return liste.sort((x, y) => (x.id === moi ? -1 : y.id === moi ? 1 : PAR_NOM.compare(x.nom, y.nom)));
  }, [membres, admin, moi]);
  const visibles = useMemo(() => new Set(personnes.map((x) => x.id)), [personnes]);
  const pointages = useMemo(() => p.lignes.filter((x) => visibles.has(x.user_id)), [p.lignes, visibles]);
  const creneaux = useMemo(() => c.lignes.filter((x) => visibles.has(x.user_id)), [c.lignes, visibles]);
  const absences = useMemo(() => a.lignes.filter((x) => visibles.has(x.user_id)), [a.lignes, visibles]);
  const journees = useMemo(() => journeesPointage(pointages, maintenant), [pointages, maintenant]);

  return {
    moi,
    admin,
    aujourdhui,
    maintenant,
    premierJour,
    personnes,
    pointages,
    creneaux,
    absences,
    contrats: s.lignes,
    journees,
    primes: pr.lignes.filter((x) => visibles.has(x.user_id)),
    reglages: r.lignes[0] ?? null,
    comptableFinances: fr.lignes[0]?.comptable_email ?? "",
    charge: p.charge && c.charge && a.charge && s.charge && pr.charge && r.charge,
    ...recherchesTemps(personnes, creneaux, absences, journees, (user) => membres.find((m) => m.user_id === user)?.profils?.nom),
  };
}

export type RecherchesTemps = Pick<DonneesTemps, "journee" | "creneauxDu" | "absencesDu" | "nom">;

/** The lookups of the page over its rows: a person's clocked day, slots and absences of a day, and names. */
export function recherchesTemps(
  personnes: readonly Personne[],
  creneaux: readonly Creneau[],
  absences: readonly Absence[],
  journees: ReadonlyMap<string, JourneePointage>,
  nomMembre: (user: string | null | undefined) => string | null | undefined,
): RecherchesTemps {
  return {
    journee: (user, jour) => journees.get(cleJournee(user, jour)),
    creneauxDu: (user, jour) =>
      creneaux.filter((x) => x.user_id === user && x.jour === jour).sort((x, y) => x.debut.localeCompare(y.debut)),
    absencesDu: (user, jour) =>
      absences.filter(
        (x) => x.user_id === user && x.debut <= jour && x.fin >= jour && (x.statut === "acceptee" || x.statut === "en_attente"),
      ),
    nom: (user) => personnes.find((x) => x.id === user)?.nom ?? nomMembre(user) ?? "admin",
  };
}
