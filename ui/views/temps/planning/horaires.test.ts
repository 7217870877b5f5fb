import "../../../tests/fuseauParis";
import { describe, expect, it } from "vitest";
import { lundiDe } from "../regles/calendrier";
import { cleJournee, journeesPointage, type Creneau, type Pointage } from "../regles/pointages";
import {
  copieSemaine,
  erreurHoraires,
  figuresSemaine,
  joursDeLaSemaine,
  pauseSaisie,
  seChevauchent,
  semainePersonne,
  titreSemaine,
  type SourcesSemaine,
} from "./horaires";
import { texteCopie } from "./PlanningHoraires";
import type { Absence } from "../../../donnees/lignes";

const NORA = "nora";
const LEA = "lea";
const TEMPS_PLEIN = { heures_semaine: 35, jours_semaine: 5 };

const creneau = (jour: string, debut: string, fin: string, pause_min = 0, user_id = NORA): Creneau => ({
  id: `${user_id}${jour}${debut}`,
  user_id,
  jour,
  debut,
  fin,
  pause_min,
  note: "",
});

function sources(
  creneaux: Creneau[],
  pointages: Pointage[] = [],
  absences: Absence[] = [],
  maintenant = "2027-04-15T12:00:00+02:00",
): SourcesSemaine {
  const journees = journeesPointage(pointages, new Date(maintenant));
  return {
    creneauxDu: (user, jour) => creneaux.filter((c) => c.user_id === user && c.jour === jour),
    journee: (user, jour) => journees.get(cleJournee(user, jour)),
    absences,
  };
}

describe("the week shown", () => {
  it.each([
    ["2026-07-06", "6 – 12 juil. 2026"],
    ["2026-06-29", "29 juin – 5 juil. 2026"],
    ["2027-03-22", "22 – 28 mars 2027"],
    ["2026-10-19", "19 – 25 oct. 2026"],
    ["2026-12-28", "28 déc. – 3 janv. 2027"],
  ])("the week from %s reads %s", (lundi, titre) => {
    expect(titreSemaine(lundi)).toBe(titre);
  });

  it.each([
    ["2027-03-22", "2027-03-28", "summer time starts on the Sunday"],
    ["2026-10-19", "2026-10-25", "summer time ends on the Sunday"],
  ])("the week from %s runs seven calendar days to %s, %s", (lundi, dimanche) => {
    const jours = joursDeLaSemaine(lundi);
    expect(jours).toHaveLength(7);
    expect(new Set(jours).size).toBe(7);
    expect(jours[6]).toBe(dimanche);
    expect(jours.map(lundiDe)).toEqual(Array(7).fill(lundi));
  });
});

describe("what a slot may be", () => {
  it.each([
    ["09:00", "17:00", null],
    ["00:00", "23:59", null],
    ["17:00", "09:00", /passe minuit/],
    ["22:00", "02:00", /passe minuit/],
    ["09:00", "09:00", /après le début/],
    ["9:00", "17:00", /HH:MM/],
    ["09:00", "24:00", /HH:MM/],
    ["09:60", "17:00", /HH:MM/],
    ["", "17:00", /HH:MM/],
  ])("from %j to %j", (debut, fin, attendu) => {
    const erreur = erreurHoraires(debut, fin);
    if (attendu === null) expect(erreur).toBeNull();
    else expect(erreur).toMatch(attendu);
  });

  it.each([
    ["60", 60],
    ["900", 600],
    ["600", 600],
    ["0", 0],
    ["", 0],
    ["1a5", 15],
    ["-30", 30],
    ["45 min", 45],
  ])("a pause typed %j is saved as %i minutes", (texte, minutes) => {
    expect(pauseSaisie(texte)).toBe(minutes);
  });

  it.each([
    [creneau("2027-01-11", "09:00", "12:00"), creneau("2027-01-11", "11:00", "14:00"), true],
    [creneau("2027-01-11", "09:00", "17:00"), creneau("2027-01-11", "10:00", "11:00"), true],
    [creneau("2027-01-11", "09:00", "12:00"), creneau("2027-01-11", "12:00", "14:00"), false],
    [creneau("2027-01-11", "09:00:00", "12:00:00"), creneau("2027-01-11", "12:00", "14:00"), false],
    [creneau("2027-01-11", "09:00", "12:00"), creneau("2027-01-12", "09:00", "12:00"), false],
    [creneau("2027-01-11", "09:00", "12:00"), creneau("2027-01-11", "09:00", "12:00", 0, LEA), false],
  ])("%o and %o overlap: %s", (a, b, attendu) => {
    expect(seChevauchent(a, b)).toBe(attendu);
    expect(seChevauchent(b, a)).toBe(attendu);
  });
});

describe("copying the previous week", () => {
  const precedente = [
    creneau("2027-03-15", "09:00:00", "17:00:00", 60),
    creneau("2027-03-16", "09:00", "12:00"),
    creneau("2027-03-21", "10:00", "14:00", 30),
    creneau("2027-03-15", "08:00", "12:00", 0, LEA),
    creneau("2027-03-15", "08:00", "12:00", 0, "parti"),
  ];

  it("moves each slot of the team 7 days later, over the change to summer time", () => {
    const copie = copieSemaine(precedente, "2027-03-22", new Set([NORA, LEA]));
    expect(copie).toEqual({
      deja: 0,
      ecartes: 0,
      aCopier: [
        { user_id: NORA, jour: "2027-03-22", debut: "09:00", fin: "17:00", pause_min: 60, note: "" },
        { user_id: NORA, jour: "2027-03-23", debut: "09:00", fin: "12:00", pause_min: 0, note: "" },
        { user_id: NORA, jour: "2027-03-28", debut: "10:00", fin: "14:00", pause_min: 30, note: "" },
        { user_id: LEA, jour: "2027-03-22", debut: "08:00", fin: "12:00", pause_min: 0, note: "" },
      ],
    });
  });

  it("adds to a week already planned, never over a slot already there", () => {
    const deja = [
      creneau("2027-03-22", "13:00", "18:00"),
      creneau("2027-03-23", "14:00", "16:00"),
      creneau("2027-03-24", "09:00", "10:00", 0, LEA),
    ];
    const copie = copieSemaine([...precedente, ...deja], "2027-03-22", new Set([NORA, LEA]));
    expect(copie.deja).toBe(3);
    expect(copie.ecartes).toBe(1);
    expect(copie.aCopier.map((c) => `${c.user_id} ${c.jour} ${c.debut}`)).toEqual([
      "nora 2027-03-23 09:00",
      "nora 2027-03-28 10:00",
      "lea 2027-03-22 08:00",
    ]);
  });

  it("finds nothing to copy after an empty week", () => {
    expect(copieSemaine([creneau("2027-03-22", "09:00", "12:00")], "2027-03-22", new Set([NORA]))).toEqual({
      deja: 1,
      aCopier: [],
      ecartes: 0,
    });
  });

  it.each([
    [1, 0, "1 créneau copié"],
    [4, 0, "4 créneaux copiés"],
    [3, 1, "3 créneaux copiés (1 déjà pris ce jour-là, laissé de côté)"],
    [0, 2, "0 créneau copié (2 déjà pris ces jours-là, laissés de côté)"],
  ])("%i copied and %i left out read %j", (copies, ecartes, texte) => {
    expect(texteCopie(copies, ecartes)).toBe(texte);
  });
});

describe("a person's week and the team's figures", () => {
  // Monday 22 to Sunday 28 March 2027: clocks go forward in the night of the Sunday.
  const lundi = "2027-03-22";
  const semaine = [
    ...["2027-03-22", "2027-03-23", "2027-03-24", "2027-03-25", "2027-03-26"].map((j) => creneau(j, "09:00", "17:00", 60)),
    creneau("2027-03-28", "09:00", "13:00"),
  ];
  const pointages: Pointage[] = [
    { user_id: NORA, type: "arrivee", quand: "2027-03-22T09:00:00+01:00" },
    { user_id: NORA, type: "pause", quand: "2027-03-22T12:00:00+01:00" },
    { user_id: NORA, type: "reprise", quand: "2027-03-22T13:00:00+01:00" },
    { user_id: NORA, type: "depart", quand: "2027-03-22T17:30:00+01:00" },
    { user_id: NORA, type: "arrivee", quand: "2027-03-28T09:00:00+02:00" },
    { user_id: NORA, type: "depart", quand: "2027-03-28T13:00:00+02:00" },
    { user_id: NORA, type: "arrivee", quand: "2027-03-23T09:00:00+01:00" },
  ];

  it.each([
    ["full time", TEMPS_PLEIN, 39 * 60, 4 * 60, false, false],
    ["part time of 32 h", { heures_semaine: 32, jours_semaine: 4 }, 39 * 60, 7 * 60, true, false],
    ["part time of 20 h, beyond a third of the contract", { heures_semaine: 20, jours_semaine: 3 }, 39 * 60, 19 * 60, true, true],
  ])("%s: planned %i minutes, %i of them extra", (_cas, contrat, prevu, extra, partiel, tiers) => {
    const s = semainePersonne(sources(semaine, pointages), NORA, lundi, "2027-04-15", contrat);
    expect(s).toMatchObject({ prevu, extraPrevu: extra, partiel, depasseTiers: tiers });
  });

  it("clocks the day of the time change by its instants, and the forgotten departure counts nothing", () => {
    const s = semainePersonne(sources(semaine, pointages), NORA, lundi, "2027-04-15", TEMPS_PLEIN);
    // Monday 7 h 30 worked, Sunday 4 h; Tuesday's arrival has no departure.
    expect(s.pointe).toBe(7.5 * 60 + 4 * 60);
  });

  it("paid leave of the week counts toward the threshold and as absence days, a pending request does not", () => {
    const absences: Absence[] = [
      { user_id: NORA, type: "cp", debut: "2027-03-25", fin: "2027-03-26", statut: "acceptee", jours: 3 },
      { user_id: NORA, type: "rtt", debut: "2027-03-24", fin: "2027-03-24", statut: "en_attente", jours: 1 },
    ];
    const conges = semaine.filter((c) => c.jour < "2027-03-25" || c.jour > "2027-03-26");
    const s = semainePersonne(sources(conges, [], absences), NORA, lundi, "2027-04-15", TEMPS_PLEIN);
    expect(s.prevu).toBe(25 * 60);
    expect(s.extraPrevu).toBe(4 * 60);
    expect(s.joursAbsence).toBe(3);
  });

  it.each([
    ["a week over", "2027-04-15", { finie: true, enCours: false, ecart: 11.5 * 60 - 2 * 39 * 60 }],
    [
      "the Wednesday of the week",
      "2027-03-24",
      { finie: false, enCours: true, prevuAuJour: 2 * 3 * 7 * 60, ecart: 11.5 * 60 - 2 * 3 * 7 * 60 },
    ],
    ["a week to come", "2027-03-15", { finie: false, enCours: false, prevuAuJour: 0, ecart: null }],
  ])("the team's gap, seen in %s", (_cas, aujourdhui, attendu) => {
    const equipe = [...semaine, ...semaine.map((c) => ({ ...c, id: `${c.id}-lea`, user_id: LEA }))];
    const src = sources(equipe, pointages);
    const f = figuresSemaine(
      [NORA, LEA].map((u) => semainePersonne(src, u, lundi, aujourdhui, TEMPS_PLEIN)),
      lundi,
      aujourdhui,
    );
    expect(f).toMatchObject({ prevu: 2 * 39 * 60, pointe: 11.5 * 60, ...attendu });
  });

  it("has no gap when nothing was planned", () => {
    const f = figuresSemaine([semainePersonne(sources([], pointages), NORA, lundi, "2027-04-15", TEMPS_PLEIN)], lundi, "2027-04-15");
    expect(f).toMatchObject({ prevu: 0, pointe: 11.5 * 60, ecart: null });
  });
});
