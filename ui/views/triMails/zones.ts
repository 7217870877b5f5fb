// Wall-clock times and instants in a named time zone, through the platform's zone database; the
// appointments found in mail are reasoned in Paris time.
export const ZONE_PARIS = "Europe/Paris";
export const HEURE_MS = 3_600_000;
export const JOUR_MS = 86_400_000;

/** Calendar names of zones that some mail programs write in place of a zone-database name. */
export const FUSEAUX_WINDOWS: Record<string, string> = {
  "romance standard time": "Europe/Paris",
  "w. europe standard time": "Europe/Berlin",
  "central europe standard time": "Europe/Budapest",
  "central european standard time": "Europe/Warsaw",
  "gmt standard time": "Europe/London",
  "greenwich standard time": "Atlantic/Reykjavik",
  utc: "UTC",
  "eastern standard time": "America/New_York",
  "pacific standard time": "America/Los_Angeles",
};

const formats = new Map<string, Intl.DateTimeFormat | null>();

function formatDe(zone: string): Intl.DateTimeFormat | null {
  if (!formats.has(zone)) {
    let format: Intl.DateTimeFormat | null;
    try {
      format = new Intl.DateTimeFormat("en-US", {
        timeZone: zone,
        hourCycle: "h23",
        year: "numeric",
        month: "numeric",
        day: "numeric",
        hour: "numeric",
        minute: "numeric",
        second: "numeric",
        weekday: "short",
      });
    } catch {
      format = null;
    }
    formats.set(zone, format);
  }
  return formats.get(zone) ?? null;
}

export interface Parties {
  an: number;
  mois: number;
  jour: number;
  h: number;
  mi: number;
  s: number;
  /** 0 = Sunday. */
  jourSemaine: number;
}

const JOURS_ANGLAIS = ["Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"];

function partiesDans(format: Intl.DateTimeFormat, t: number): Parties {
  const p: Record<string, string> = {};
  for (const { type, value } of format.formatToParts(new Date(t))) p[type] = value;
  return {
    an: Number(p.year),
    mois: Number(p.month),
    jour: Number(p.day),
    h: Number(p.hour) % 24,
    mi: Number(p.minute),
    s: Number(p.second),
    jourSemaine: JOURS_ANGLAIS.indexOf(p.weekday),
  };
}

/** The zone's offset at instant t, in ms: its wall-clock time read as UTC, minus t in whole seconds. */
function decalage(format: Intl.DateTimeFormat, t: number): number {
  const p = partiesDans(format, t);
  return Date.UTC(p.an, p.mois - 1, p.jour, p.h, p.mi, p.s) - Math.floor(t / 1000) * 1000;
}

/** The instant at which the zone's clocks show this wall-clock time (Paris unless told). */
export function dateZone(an: number, mois: number, jour: number, h = 0, mi = 0, s = 0, zone = ZONE_PARIS): Date {
  const format = formatDe(zone) ?? formatDe(ZONE_PARIS)!;
  const g = Date.UTC(an, mois - 1, jour, h, mi, s);
  const premier = g - decalage(format, g);
  return new Date(g - decalage(format, premier));
}

export function partiesParis(t: Date | number): Parties {
  return partiesDans(formatDe(ZONE_PARIS)!, typeof t === "number" ? t : t.getTime());
}

const zoneConnue = (nom: string) => formatDe(nom) !== null;

/** The zone-database name for a calendar's TZID, or null when it names no zone we know. */
export function fuseauIana(tzid: string): string | null {
  const nom = tzid.trim().replace(/^"|"$/g, "").trim();
  if (!nom) return null;
  const windows = FUSEAUX_WINDOWS[nom.toLowerCase()];
  if (windows) return windows;
  if (zoneConnue(nom)) return nom;
  const fin = /[A-Za-z]+\/[A-Za-z_]+$/.exec(nom)?.[0];
  if (fin && fin !== nom && zoneConnue(fin)) return fin;
  return null;
}
