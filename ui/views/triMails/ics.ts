// Calendar invitations (iCalendar text) read into appointments, times in the zone each one names.
import type { RdvTrouve } from "./types";
import { dateZone, fuseauIana, JOUR_MS, ZONE_PARIS } from "./zones";

export interface LigneIcs {
  nom: string;
  params: Record<string, string>;
  valeur: string;
}

/** Unfolded content lines: name upper-cased, parameters, raw value. */
export function lignesIcs(texte: string): LigneIcs[] {
  const lignes: LigneIcs[] = [];
  for (const brute of texte.replace(/\r?\n[ \t]/g, "").split(/\r?\n|\r/)) {
    if (!brute.trim()) continue;
    let guillemets = false;
    let fin = -1;
    for (let i = 0; i < brute.length; i++) {
      const c = brute[i];
      if (c === '"') guillemets = !guillemets;
      else if (c === ":" && !guillemets) {
        fin = i;
        break;
      }
    }
    if (fin < 0) continue;
    const [nom, ...morceaux] = brute.slice(0, fin).split(";");
    const params: Record<string, string> = {};
    for (const m of morceaux) {
      const egal = m.indexOf("=");
      if (egal > 0) params[m.slice(0, egal).toUpperCase()] = m.slice(egal + 1).replace(/^"|"$/g, "");
    }
    lignes.push({ nom: nom.toUpperCase(), params, valeur: brute.slice(fin + 1) });
  }
  return lignes;
}

export function texteIcs(valeur: string): string {
  return valeur.replace(/\\([nN,;\\])/g, (_, c: string) => (c === "n" || c === "N" ? "\n" : c)).trim();
}

interface DateIcs {
  t: Date;
  journee: boolean;
}

export function dateIcs(ligne: LigneIcs): DateIcs | null {
  const m = /^(\d{4})(\d{2})(\d{2})(?:T(\d{2})(\d{2})(\d{2})?(Z)?)?$/.exec(ligne.valeur.trim());
  if (!m) return null;
  const [an, mois, jour] = [Number(m[1]), Number(m[2]), Number(m[3])];
  if (mois < 1 || mois > 12 || jour < 1 || jour > 31) return null;
  if (m[4] === undefined || ligne.params.VALUE?.toUpperCase() === "DATE") return { t: dateZone(an, mois, jour), journee: true };
  const [h, mi, s] = [Number(m[4]), Number(m[5]), Number(m[6] ?? 0)];
  if (h > 23 || mi > 59 || s > 60) return null;
  if (m[7]) return { t: new Date(Date.UTC(an, mois - 1, jour, h, mi, s)), journee: false };
  const zone = (ligne.params.TZID !== undefined && fuseauIana(ligne.params.TZID)) || ZONE_PARIS;
  return { t: dateZone(an, mois, jour, h, mi, s, zone), journee: false };
}

/** An ISO 8601 duration in ms, its sign ignored; null when the text is not one. */
export function dureeIcs(valeur: string): number | null {
  const m = /^[+-]?P(?:(\d+)W)?(?:(\d+)D)?(?:T(?:(\d+)H)?(?:(\d+)M)?(?:(\d+)S)?)?$/.exec(valeur.trim());
  if (!m) return null;
  const [w, d, h, mi, s] = m.slice(1).map((x) => Number(x ?? 0));
  return (((w * 7 + d) * 24 + h) * 60 + mi) * 60_000 + s * 1000;
}

function evenement(proprietes: Map<string, LigneIcs>, annuleTout: boolean): RdvTrouve | null {
  const ligneDebut = proprietes.get("DTSTART");
  const debut = ligneDebut && dateIcs(ligneDebut);
  if (!debut) return null;
  let fin: number | null = null;
  const dtend = proprietes.get("DTEND");
  const duree = proprietes.get("DURATION");
  const finLue = dtend && dateIcs(dtend);
  if (finLue) fin = finLue.t.getTime();
  else if (duree) {
    const ms = dureeIcs(duree.valeur);
    if (ms !== null) fin = debut.t.getTime() + ms;
  }
  if (fin !== null && debut.journee) fin -= JOUR_MS;
  if (fin !== null && fin <= debut.t.getTime()) fin = null;
  const texte = (nom: string) => texteIcs(proprietes.get(nom)?.valeur ?? "");
  const uid = (proprietes.get("UID")?.valeur ?? "").trim();
  const sequence = Number((proprietes.get("SEQUENCE")?.valeur ?? "").trim());
  const rdv: RdvTrouve = {
    debut: debut.t,
    fin: fin === null ? null : new Date(fin),
    journee: debut.journee,
    titre: texte("SUMMARY") || "Rendez-vous",
    lieu: texte("LOCATION"),
    methode: "ics",
    annule: annuleTout || texte("STATUS").toUpperCase() === "CANCELLED",
    confirme: true,
    demande: false,
    voyage: false,
    sequence: Number.isFinite(sequence) && proprietes.get("SEQUENCE")?.valeur.trim() ? sequence : 0,
  };
  if (uid) rdv.ics_uid = uid;
  return rdv;
}

/** Every event of a calendar text, an alarm's or other inner component's lines left out. */
export function lireIcs(texte: string): RdvTrouve[] {
  const lignes = lignesIcs(texte);
  const methode =
    lignes
      .find((l) => l.nom === "METHOD")
      ?.valeur.trim()
      .toUpperCase() ?? "";
  const trouves: RdvTrouve[] = [];
  let proprietes: Map<string, LigneIcs> | null = null;
  let profondeur = 0;
  for (const ligne of lignes) {
    const valeur = ligne.valeur.trim().toUpperCase();
    if (!proprietes) {
      if (ligne.nom === "BEGIN" && valeur === "VEVENT") {
        proprietes = new Map();
        profondeur = 0;
      }
      continue;
    }
    if (ligne.nom === "END" && valeur === "VEVENT") {
      const rdv = evenement(proprietes, methode === "CANCEL");
      if (rdv) trouves.push(rdv);
      proprietes = null;
    } else if (ligne.nom === "BEGIN") profondeur += 1;
    else if (ligne.nom === "END") profondeur = Math.max(0, profondeur - 1);
    else if (profondeur === 0 && !proprietes.has(ligne.nom)) proprietes.set(ligne.nom, ligne);
  }
  return trouves;
}
