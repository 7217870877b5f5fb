// The firm's clock: the day, month and time of an instant in Paris, whatever the computer's zone.
const PARTIES = new Intl.DateTimeFormat("en-GB", {
  timeZone: "Europe/Paris",
  hourCycle: "h23",
  year: "numeric",
  month: "2-digit",
  day: "2-digit",
  hour: "2-digit",
  minute: "2-digit",
});

function parties(d: Date): Record<string, string> {
  return Object.fromEntries(PARTIES.formatToParts(d).map((p) => [p.type, p.value]));
}

/** The Paris day of an instant, "YYYY-MM-DD". */
export function jourParis(d: Date = new Date()): string {
  const p = parties(d);
  return `${p.year}-${p.month}-${p.day}`;
}

/** The Paris month of an instant, "YYYY-MM". */
export function moisParis(d: Date = new Date()): string {
  return jourParis(d).slice(0, 7);
}

/** The Paris time of an instant, "HH:MM". */
export function heureParis(d: Date): string {
  const p = parties(d);
  return `${p.hour}:${p.minute}`;
}

/** The Paris time of an instant in minutes since Paris midnight. */
export function minutesParis(d: Date): number {
  const p = parties(d);
  return Number(p.hour) * 60 + Number(p.minute);
}

/** The day `n` days after a day "YYYY-MM-DD" (calendar days). */
export function decalerJourIso(jour: string, n: number): string {
  const [a, m, j] = jour.split("-").map(Number);
  return new Date(Date.UTC(a, m - 1, j + n)).toISOString().slice(0, 10);
}

/** The number of calendar days from the day `de` to the day `a` ("YYYY-MM-DD"), negative when `a` comes first. */
export function ecartJoursIso(de: string, a: string): number {
  const jour = (t: string) => {
    const [an, m, j] = t.split("-").map(Number);
    return Date.UTC(an, m - 1, j);
  };
  return Math.round((jour(a) - jour(de)) / 86_400_000);
}

/** The day `n` calendar months after a day "YYYY-MM-DD"; a day the month lacks runs into the next (31 January + 1 gives 3 March). */
export function decalerMoisIso(jour: string, n: number): string {
  const [a, m, j] = jour.split("-").map(Number);
  return new Date(Date.UTC(a, m - 1 + n, j)).toISOString().slice(0, 10);
}

/** The Monday of the week of a day "YYYY-MM-DD". */
export function lundiIso(jour: string): string {
  return decalerJourIso(jour, -((jourDeSemaineIso(jour) + 6) % 7));
}

/** The instant at which Paris reads the day "YYYY-MM-DD" at `heures`:`minutes`. */
export function instantParis(jour: string, heures: number, minutes = 0): Date {
  const [a, m, j] = jour.split("-").map(Number);
  const voulu = Date.UTC(a, m - 1, j, heures, minutes);
  const ecart = (t: number) => {
    const p = parties(new Date(t));
    return Date.UTC(Number(p.year), Number(p.month) - 1, Number(p.day), Number(p.hour), Number(p.minute)) - t;
  };
  const essai = voulu - ecart(voulu);
  return new Date(voulu - ecart(essai));
}

/** For Paris days "YYYY-MM-DD", the index of the day an instant (in ms) falls in, -1 outside them: one
 * reading of the clock per day, none per instant. */
export function jourParmi(jours: string[]): (instant: number) => number {
  const bornes = jours.map((j) => [instantParis(j, 0).getTime(), instantParis(decalerJourIso(j, 1), 0).getTime()]);
  return (instant) => bornes.findIndex(([de, a]) => instant >= de && instant < a);
}

const DATE_COURTE = new Intl.DateTimeFormat("fr-FR", { day: "numeric", month: "short", timeZone: "Europe/Paris" });

/** The Paris day of an instant, short: "4 févr.". */
export function dateCourteParis(d: Date): string {
  return DATE_COURTE.format(d);
}

const NOM_MOIS = new Intl.DateTimeFormat("fr-FR", { month: "long", timeZone: "Europe/Paris" });

/** The name of the Paris month of an instant: "décembre". */
export function nomMoisParis(d: Date = new Date()): string {
  return NOM_MOIS.format(d);
}

/** The day of the week of a day "YYYY-MM-DD", 0 for Sunday. */
export function jourDeSemaineIso(jour: string): number {
  const [a, m, j] = jour.split("-").map(Number);
  return new Date(Date.UTC(a, m - 1, j)).getUTCDay();
}

/** An instant written in French as Paris reads it, with the fields asked: "jeudi 17 décembre". */
export function texteParis(d: Date, champs: Intl.DateTimeFormatOptions): string {
  return d.toLocaleDateString("fr-FR", { ...champs, timeZone: "Europe/Paris" });
}

/** A day "YYYY-MM-DD" written in French with the fields asked: "jeudi 17 décembre". */
export function texteJourIso(jour: string, champs: Intl.DateTimeFormatOptions): string {
  return texteParis(instantParis(jour, 12), champs);
}
