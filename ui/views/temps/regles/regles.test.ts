import "../../../tests/fuseauParis";
import { describe, expect, it } from "vitest";
import { joursAbsence, joursDansPeriode } from "./absences";
import { datePaques, estFerie, joursFeries, jourOuvrable, semainesDuMois, bornesMois } from "./calendrier";
import { contratDe, CONTRAT_DEFAUT } from "./contrat";
import { debutPeriodeConges, finPeriodeConges, soldeConges } from "./conges";
import { cleJournee, dureeCreneau, journeesPointage, type Pointage } from "./pointages";
import { heuresSemaine } from "./semaines";
import { heuresDecimales, texteHeures, texteJourAnnee, texteJours, texteMinutes } from "./textes";
import type { Absence } from "../../../donnees/lignes";

describe("public holidays", () => {
  it.each([
    [2024, "2024-03-31", "2024-04-01", "2024-05-09", "2024-05-20"],
    [2025, "2025-04-20", "2025-04-21", "2025-05-29", "2025-06-09"],
    [2026, "2026-04-05", "2026-04-06", "2026-05-14", "2026-05-25"],
    [2027, "2027-03-28", "2027-03-29", "2027-05-06", "2027-05-17"],
    [2028, "2028-04-16", "2028-04-17", "2028-05-25", "2028-06-05"],
    [2029, "2029-04-01", "2029-04-02", "2029-05-10", "2029-05-21"],
    [2030, "2030-04-21", "2030-04-22", "2030-05-30", "2030-06-10"],
  ])("%i: Easter %s, Easter Monday %s, Ascension %s, Whit Monday %s", (annee, paques, lundi, ascension, pentecote) => {
    expect(datePaques(annee)).toBe(paques);
    const feries = joursFeries(annee);
    expect(feries.size).toBe(11);
    for (const jour of [
      lundi,
      ascension,
      pentecote,
      `${annee}-01-01`,
      `${annee}-05-01`,
      `${annee}-05-08`,
      `${annee}-07-14`,
      `${annee}-08-15`,
      `${annee}-11-01`,
      `${annee}-11-11`,
      `${annee}-12-25`,
    ])
      expect(estFerie(jour), jour).toBe(true);
    expect(estFerie(paques), "Easter Sunday itself is no extra holiday").toBe(false);
  });

  it.each([
    ["2024-06-08", true, "a Saturday counts"],
    ["2024-06-09", false, "a Sunday never counts"],
    ["2024-05-08", false, "a public holiday on a weekday"],
    ["2024-06-10", true, "an ordinary Monday"],
  ])("%s is a working day: %s (%s)", (jour, attendu) => {
    expect(jourOuvrable(jour)).toBe(attendu);
  });
});

describe("leave days", () => {
  it.each([
    ["paid leave Monday to Friday runs to the Saturday", "2024-06-03", "2024-06-07", "cp", false, false, 6],
    ["the same ending at noon stays on the Friday", "2024-06-03", "2024-06-07", "cp", false, true, 4.5],
    ["RTT Monday to Friday", "2024-06-03", "2024-06-07", "rtt", false, false, 5],
    ["Friday afternoon to Monday noon", "2024-06-07", "2024-06-10", "cp", true, true, 2],
    ["a single half day counts once", "2024-06-04", "2024-06-04", "cp", true, true, 0.5],
    ["a week holding 8 May and Ascension", "2024-05-06", "2024-05-10", "cp", false, false, 4],
    ["across the new year, 1 January left out", "2024-12-30", "2025-01-03", "cp", false, false, 5],
    ["no Saturday added when it is a holiday", "2026-08-10", "2026-08-14", "cp", false, false, 5],
    ["a reversed range", "2024-06-07", "2024-06-03", "cp", false, false, 0],
    ["a missing day", "", "2024-06-03", "cp", false, false, 0],
    ["a half day on a Sunday takes nothing off", "2024-06-09", "2024-06-11", "maladie", true, false, 2],
  ])("%s", (_cas, debut, fin, type, demiDebut, demiFin, attendu) => {
    expect(joursAbsence(debut, fin, type, demiDebut, demiFin)).toBe(attendu);
  });

  const absence: Absence = {
    user_id: "u",
    type: "cp",
    debut: "2024-06-03",
    fin: "2024-06-14",
    demi_debut: true,
    demi_fin: false,
    jours: 11.5,
    statut: "acceptee",
  };
  it.each([
    ["the whole absence takes its stored days", "2024-06-01", "2024-06-30", 11.5],
    ["no overlap", "2024-07-01", "2024-07-31", 0],
    ["the first week keeps the afternoon start", "2024-06-03", "2024-06-08", 5.5],
    ["the second week runs to its Saturday", "2024-06-10", "2024-06-16", 6],
  ])("inside a range: %s", (_cas, de, a, attendu) => {
    expect(joursDansPeriode(absence, de, a)).toBe(attendu);
  });
});

describe("clocked days", () => {
  const p = (user: string, type: string, quand: string, annule = false): Pointage => ({ user_id: user, type, quand, annule });
  const maintenant = new Date("2024-06-12T12:30:00+02:00");

  it("a past day with a pause counts the worked and paused minutes between the entries", () => {
    const jours = journeesPointage(
      [
        p("a", "depart", "2024-06-10T17:30:00+02:00"),
        p("a", "arrivee", "2024-06-10T09:00:00+02:00"),
        p("a", "pause", "2024-06-10T12:00:00+02:00"),
        p("a", "reprise", "2024-06-10T13:00:00+02:00"),
      ],
      maintenant,
    );
    expect(jours.get(cleJournee("a", "2024-06-10"))).toMatchObject({
      minutes: 450,
      pauseMin: 60,
      etat: "parti",
      incomplet: false,
      arrivee: "2024-06-10T09:00:00+02:00",
      depart: "2024-06-10T17:30:00+02:00",
      depuis: "2024-06-10T17:30:00+02:00",
    });
  });

  it("today's pause counts from the pause's own time, and the open pause runs to now", () => {
    const jour = journeesPointage(
      [p("a", "arrivee", "2024-06-12T09:00:00+02:00"), p("a", "pause", "2024-06-12T12:00:00+02:00")],
      maintenant,
    ).get(cleJournee("a", "2024-06-12"));
    expect(jour).toMatchObject({ minutes: 180, pauseMin: 30, etat: "pause", incomplet: false });
  });

  it.each([
    [
      "an arrival alone on a past day is incomplete and counts nothing",
      [p("a", "arrivee", "2024-06-11T09:00:00+02:00")],
      "2024-06-11",
      { minutes: 0, etat: "travail", incomplet: true },
    ],
    [
      "today's open work runs to now",
      [p("a", "arrivee", "2024-06-12T09:00:00+02:00")],
      "2024-06-12",
      { minutes: 210, etat: "travail", incomplet: false },
    ],
    [
      "a removed entry does not count",
      [
        p("a", "arrivee", "2024-06-11T09:00:00+02:00"),
        p("a", "depart", "2024-06-11T18:00:00+02:00", true),
        p("a", "depart", "2024-06-11T17:00:00+02:00"),
      ],
      "2024-06-11",
      { minutes: 480, incomplet: false },
    ],
    [
      "a departure then a new arrival works again",
      [
        p("a", "arrivee", "2024-06-11T08:00:00+02:00"),
        p("a", "depart", "2024-06-11T10:00:00+02:00"),
        p("a", "arrivee", "2024-06-11T14:00:00+02:00"),
        p("a", "depart", "2024-06-11T15:00:00+02:00"),
      ],
      "2024-06-11",
      { minutes: 180, arrivee: "2024-06-11T08:00:00+02:00", depart: "2024-06-11T15:00:00+02:00" },
    ],
    [
      "the day of an entry is the local one, past midnight in Paris",
      [p("a", "arrivee", "2024-06-10T22:30:00Z"), p("a", "depart", "2024-06-11T00:30:00+02:00")],
      "2024-06-11",
      { minutes: 0, etat: "parti" },
    ],
    [
      "the day daylight saving starts",
      [p("a", "arrivee", "2024-03-31T09:00:00+02:00"), p("a", "depart", "2024-03-31T17:00:00+02:00")],
      "2024-03-31",
      { minutes: 480 },
    ],
  ])("%s", (_cas, entrees, jour, attendu) => {
    expect(journeesPointage(entrees, maintenant).get(cleJournee("a", jour))).toMatchObject(attendu);
  });

  it("people are kept apart", () => {
    const jours = journeesPointage(
      [p("a", "arrivee", "2024-06-11T09:00:00+02:00"), p("b", "depart", "2024-06-11T17:00:00+02:00")],
      maintenant,
    );
    expect(jours.get(cleJournee("a", "2024-06-11"))?.pointages).toHaveLength(1);
    expect(jours.get(cleJournee("b", "2024-06-11"))?.etat).toBe("parti");
  });

  it.each([
    [{ debut: "09:00", fin: "17:00", pause_min: 60 }, 420],
    [{ debut: "09:00:00", fin: "12:30:00", pause_min: null }, 210],
    [{ debut: "17:00", fin: "09:00", pause_min: 0 }, 0],
  ])("a slot %o plans %i minutes", (creneau, attendu) => {
    expect(dureeCreneau(creneau)).toBe(attendu);
  });
});

describe("weekly hours", () => {
  const lundi = "2024-06-10";
  const surLundi = (minutes: number) => (jour: string) => (jour === lundi ? minutes : 0);
  const plein = { heures_semaine: 35, jours_semaine: 5 };
  it.each([
    ["45 h full time", 45 * 60, 0, plein, { normales: 2100, hs25: 480, hs50: 120, partiel: false }],
    ["30 h and a paid-leave day worth 7 h", 30 * 60, 1, plein, { normales: 1680, hs25: 120, hs50: 0, cpMin: 420 }],
    ["5 h and four paid-leave days", 5 * 60, 4, plein, { normales: 300, hs25: 0, hs50: 0 }],
    [
      "a 39 h contract keeps the threshold at 35 h",
      39 * 60,
      0,
      { heures_semaine: 39, jours_semaine: 5 },
      { normales: 2100, hs25: 240, partiel: false },
    ],
    [
      "part time 24 h working 28 h",
      28 * 60,
      0,
      { heures_semaine: 24, jours_semaine: 4 },
      { normales: 1440, hs25: 144, hs50: 96, partiel: true, depasseTiers: false },
    ],
    [
      "part time 24 h working 33 h passes a third",
      33 * 60,
      0,
      { heures_semaine: 24, jours_semaine: 4 },
      { hs25: 144, hs50: 396, depasseTiers: true },
    ],
    ["part time under its contract", 20 * 60, 0, { heures_semaine: 24, jours_semaine: 4 }, { normales: 1200, hs25: 0, hs50: 0 }],
  ])("%s", (_cas, minutes, joursCp, contrat, attendu) => {
    const semaine = heuresSemaine(lundi, surLundi(minutes), joursCp, contrat);
    expect(semaine).toMatchObject({ ...attendu, travail: minutes, lundi, dimanche: "2024-06-16" });
  });

  it("sums the seven days from Monday and nothing outside", () => {
    const parJour: Record<string, number> = { "2024-06-09": 600, "2024-06-10": 60, "2024-06-16": 30, "2024-06-17": 600 };
    expect(heuresSemaine(lundi, (j) => parJour[j] ?? 0, 0, plein).travail).toBe(90);
  });
});

describe("months", () => {
  it.each([
    ["2026-03", ["2026-02-23", "2026-03-02", "2026-03-09", "2026-03-16", "2026-03-23"], "2026-03-31"],
    ["2024-02", ["2024-01-29", "2024-02-05", "2024-02-12", "2024-02-19"], "2024-02-29"],
    ["2024-06", ["2024-05-27", "2024-06-03", "2024-06-10", "2024-06-17", "2024-06-24"], "2024-06-30"],
  ])("%s takes the weeks ending inside it", (mois, lundis, dernier) => {
    expect(semainesDuMois(mois)).toEqual(lundis);
    expect(bornesMois(mois)).toEqual({ premier: `${mois}-01`, dernier });
  });
});

describe("paid-leave balance", () => {
  it.each([
    ["06-01", "2024-05-31", "2023-06-01"],
    ["06-01", "2024-06-01", "2024-06-01"],
    [null, "2024-12-01", "2024-06-01"],
    ["6-1", "2024-12-01", "2024-06-01"],
    ["01-01", "2024-03-10", "2024-01-01"],
  ])("a period setting %s on %s starts on %s", (reglage, aujourdhui, attendu) => {
    expect(debutPeriodeConges(reglage, aujourdhui)).toBe(attendu);
  });

  it.each([
    ["2023-06-01", "2024-05-31", "31 mai 2024"],
    ["2024-01-01", "2024-12-31", "31 décembre 2024"],
    ["2023-03-01", "2024-02-29", "29 février 2024"],
  ])("a period starting %s ends on %s", (debut, fin, texte) => {
    expect(finPeriodeConges(debut)).toBe(fin);
    expect(texteJourAnnee(fin)).toBe(texte);
  });

  const abs = (type: string, debut: string, fin: string, statut = "acceptee", jours: number | null = null): Absence => ({
    user_id: "a",
    type,
    debut,
    fin,
    statut,
    jours,
  });
  const contrat = { ...CONTRAT_DEFAUT };
  it.each([
    ["eleven slices ended before the period's last day", [], contrat, "2025-05-31", { moisComptes: 11, acquis: 27.5, solde: 27.5 }],
    ["nothing has ended yet on the first day", [], contrat, "2024-06-01", { moisComptes: 0, acquis: 0 }],
    [
      "hired mid-period, counted from the hiring day",
      [],
      { ...contrat, date_entree: "2024-09-10" },
      "2025-01-20",
      { debutPeriode: "2024-09-10", moisComptes: 4, acquis: 10 },
    ],
    [
      "a slice of 30 days with 15 sick days accrues 2.25",
      [abs("maladie", "2024-06-01", "2024-06-15")],
      contrat,
      "2024-07-05",
      { moisComptes: 1, acquis: 2.3, dontMaladie: 1 },
    ],
    [
      "a whole year sick accrues 2 days a month",
      [abs("maladie", "2024-05-01", "2025-06-30")],
      contrat,
      "2025-05-31",
      { acquis: 22, dontMaladie: 22 },
    ],
    [
      "an unpaid month accrues nothing",
      [abs("sans_solde", "2024-07-01", "2024-07-31")],
      contrat,
      "2024-09-15",
      { moisComptes: 3, acquis: 5 },
    ],
    ["a work accident accrues like work", [abs("at_mp", "2024-07-01", "2024-07-31")], contrat, "2024-09-15", { acquis: 7.5 }],
    [
      "the carried-over days, the taken and the pending ones",
      [
        abs("cp", "2024-08-05", "2024-08-09", "acceptee", 6),
        abs("cp", "2024-05-27", "2024-05-31", "acceptee", 6),
        abs("cp", "2024-12-23", "2024-12-27", "en_attente"),
        abs("cp", "2024-10-07", "2024-10-07", "refusee"),
      ],
      { ...contrat, cp_report: 4.5 },
      "2024-11-15",
      { acquis: 12.5, pris: 6, enAttente: 5, report: 4.5, solde: 11 },
    ],
  ])("%s", (_cas, absences, c, aujourdhui, attendu) => {
    expect(soldeConges("a", absences, c, "06-01", aujourdhui)).toMatchObject(attendu);
  });

  it("ignores other people's absences and caps the acquired days at 30", () => {
    const solde = soldeConges("a", [{ ...abs("maladie", "2024-06-01", "2025-05-31"), user_id: "b" }], contrat, "06-01", "2025-05-31");
    expect(solde.acquis).toBe(27.5);
    expect(solde.acquis).toBeLessThanOrEqual(30);
  });
});

describe("contracts and texts", () => {
  it("overlays the person's row on the default contract", () => {
    expect(contratDe([], "a")).toEqual(CONTRAT_DEFAUT);
    expect(
      contratDe(
        [{ user_id: "a", heures_semaine: 24, jours_semaine: null as unknown as number, cp_report: "2.5" as unknown as number }],
        "a",
      ),
    ).toEqual({ ...CONTRAT_DEFAUT, heures_semaine: 24, cp_report: 2.5 });
  });

  it.each([
    [450, false, "7 h 30"],
    [-65, false, "\u22121 h 05"],
    [0, true, "0 h"],
    [60, true, "+1 h"],
    [59.6, false, "1 h"],
    [-0.4, true, "0 h"],
  ])("%d minutes read %s", (minutes, signe, attendu) => {
    expect(texteMinutes(minutes, signe)).toBe(attendu);
  });

  it.each([
    [144, 2.4],
    [100, 1.67],
    [0, 0],
  ])("%i minutes are %d hours", (minutes, heures) => expect(heuresDecimales(minutes)).toBe(heures));
  it.each([
    [2.5, "2,5 j"],
    [6, "6 j"],
    [0.25, "0,3 j"],
  ])("%d days read %s", (jours, attendu) => expect(texteJours(jours)).toBe(attendu));
});

describe("contract hours", () => {
  it.each([
    [24.5, "24,5"],
    [35, "35"],
    [17.25, "17,25"],
  ])("%s hours read %s", (heures, texte) => {
    expect(texteHeures(heures)).toBe(texte);
  });
});
