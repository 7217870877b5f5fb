// Appointments as the page reads them: statuses, free slots of a day, overlaps, duration, price and
// the week's figures.
import { formaterEuros, lireNombre, type Ton } from "../../kit";
import type { Produit } from "../../donnees/lignes";
import { CLES_JOURS, pairesDuJour, prixTtc, texteHeure, type Horaires } from "./prestations";

export interface RendezVous {
  id: string;
  entreprise_id?: string;
  titre: string;
  type?: string;
  debut: string;
  fin?: string | null;
  journee?: boolean;
  lieu?: string | null;
  note?: string | null;
  assigne?: string | null;
  contact_id?: string | null;
  produit_id?: string | null;
  statut?: string | null;
  prix?: number | string | null;
  source?: string | null;
  rappel_envoye?: string | null;
  rappel_jeton?: string | null;
  rappel_reponse?: string | null;
  repetition?: { freq?: string | null } | null;
  created_at?: string;
}

export type StatutRdv = "a_confirmer" | "prevu" | "confirme" | "fait" | "absent" | "annule";

export const STATUTS_RDV: { id: StatutRdv; nom: string; ton?: Ton }[] = [
  { id: "a_confirmer", nom: "À confirmer", ton: "violet" },
  { id: "prevu", nom: "Prévu" },
  { id: "confirme", nom: "Confirmé", ton: "accent" },
  { id: "fait", nom: "Venu", ton: "vert" },
  { id: "absent", nom: "Absent", ton: "orange" },
  { id: "annule", nom: "Annulé", ton: "rouge" },
];

/** The status of an appointment, an unknown one shown as planned. */
export function statutRdv(r: Pick<RendezVous, "statut">) {
  return STATUTS_RDV.find((s) => s.id === r.statut) ?? STATUTS_RDV[1];
}

const kHeure = 3_600_000;
const kMinute = 60_000;

export const finRdv = (r: Pick<RendezVous, "debut" | "fin">) => (r.fin ? Date.parse(r.fin) : Date.parse(r.debut) + kHeure);

/** The minutes between start and end, rounded, else 60. */
export function dureeRdv(r: Pick<RendezVous, "debut" | "fin">): number {
  if (!r.fin) return 60;
  const m = Math.round((Date.parse(r.fin) - Date.parse(r.debut)) / kMinute);
  return Number.isFinite(m) && m > 0 ? m : 60;
}

/** The appointment's own price, else its service's, else 0. */
export function prixRdv(r: Pick<RendezVous, "prix" | "produit_id">, prestations: Produit[]): number {
  if (r.prix !== null && r.prix !== undefined && r.prix !== "") return lireNombre(r.prix);
  const p = prestations.find((x) => x.id === r.produit_id);
  return p ? prixTtc(p) : 0;
}

const memeJour = (a: Date, b: Date) => a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();

/**
 * The free start times ("HH:MM") of a local day for a duration: every step of each opening pair that
 * ends by its closing, not in the past, overlapping no appointment of that day that is not cancelled.
 */
export function creneauxLibres(
  horaires: Horaires,
  jour: Date,
  duree: number,
  rdvs: Pick<RendezVous, "debut" | "fin" | "statut">[],
  pas = 15,
  maintenant: Date = new Date(),
): string[] {
  const paires = pairesDuJour(horaires, CLES_JOURS[jour.getDay()]);
  const occupes = rdvs
    .filter((r) => r.statut !== "annule" && memeJour(new Date(r.debut), jour))
    .map((r) => [Date.parse(r.debut), finRdv(r)] as const);
  const libres: string[] = [];
  for (const [ouverture, fermeture] of paires) {
    for (let t = ouverture; t + duree <= fermeture; t += pas) {
      const debut = new Date(jour.getFullYear(), jour.getMonth(), jour.getDate(), 0, t).getTime();
      const fin = debut + duree * kMinute;
      if (debut < maintenant.getTime()) continue;
      if (occupes.some(([d, f]) => debut < f && fin > d)) continue;
      libres.push(texteHeure(t));
    }
  }
  return libres;
}

/** The ids of the appointments that overlap another one of the same person (or of nobody in particular). */
export function rdvEnConflit(rdvs: RendezVous[]): Set<string> {
  const actifs = rdvs.filter((r) => r.statut !== "annule");
  const conflits = new Set<string>();
  for (let i = 0; i < actifs.length; i++) {
    for (let j = i + 1; j < actifs.length; j++) {
      const a = actifs[i];
      const b = actifs[j];
      const chevauche = Date.parse(a.debut) < finRdv(b) && Date.parse(b.debut) < finRdv(a);
      const memePersonne = !a.assigne || !b.assigne || a.assigne === b.assigne;
      if (chevauche && memePersonne) {
        conflits.add(a.id);
        conflits.add(b.id);
      }
    }
  }
  return conflits;
}

/** The minutes open over the seven days of the week. */
export function minutesOuvertes(horaires: Horaires): number {
  return CLES_JOURS.reduce((s, c) => s + pairesDuJour(horaires, c).reduce((t, [o, f]) => t + f - o, 0), 0);
}

export interface ChiffreSemaine {
  label: string;
  valeur: string;
  detail?: string;
  ton?: Ton;
  aide?: string;
}

const pluriel = (n: number) => (n > 1 ? "s" : "");

export function chiffresSemaine(rdvs: RendezVous[], prestations: Produit[], horaires: Horaires): Record<string, ChiffreSemaine> {
  const comptes = rdvs.filter((r) => r.statut !== "annule" && r.statut !== "absent");
  const aConfirmer = comptes.filter((r) => r.statut === "a_confirmer").length;
  const clients = new Set(comptes.filter((r) => r.contact_id).map((r) => r.contact_id));
  const sansClient = comptes.filter((r) => !r.contact_id).length;
  const prix = comptes.reduce((s, r) => s + prixRdv(r, prestations), 0);
  const venus = comptes.filter((r) => r.statut === "fait").reduce((s, r) => s + prixRdv(r, prestations), 0);
  const sansPrix = comptes.filter((r) => prixRdv(r, prestations) === 0).length;
  const absents = rdvs.filter((r) => r.statut === "absent").length;
  const annules = rdvs.filter((r) => r.statut === "annule").length;
  const reserve = comptes.reduce((s, r) => s + dureeRdv(r), 0);
  const ouvert = minutesOuvertes(horaires);
  const heures = Math.round((reserve / 60) * 10) / 10;
  return {
    rdv: {
      label: "Rendez-vous",
      valeur: String(comptes.length),
      ...(aConfirmer ? { detail: `dont ${aConfirmer} à confirmer`, ton: "orange" as Ton } : {}),
    },
    clients: {
      label: "Clients différents",
      valeur: String(clients.size),
      ...(sansClient ? { detail: `${sansClient} sans client relié` } : {}),
    },
    chiffre: {
      label: "Chiffre prévu",
      valeur: formaterEuros(prix),
      ...(comptes.some((r) => r.statut === "fait")
        ? { detail: `dont ${formaterEuros(venus)} déjà venus`, ton: "vert" as Ton }
        : sansPrix
          ? { detail: `${sansPrix} sans prix` }
          : { detail: "TTC" }),
      aide: "Rendez-vous de la semaine sans les absents ni les annulés, au prix noté (sinon au tarif de la prestation), TTC.",
    },
    absents: {
      label: "Absents",
      valeur: String(absents),
      detail: `${annules} annulé${pluriel(annules)}`,
      ...(absents ? { ton: "orange" as Ton } : {}),
    },
    rempli:
      ouvert > 0
        ? {
            label: "Agenda rempli",
            valeur: `${Math.round((reserve / ouvert) * 100)} %`,
            detail: `${String(heures).replace(".", ",")} h réservées`,
            aide: "Modifier les horaires d'ouverture",
          }
        : { label: "Agenda rempli", valeur: "—", detail: "horaires à régler", aide: "Modifier les horaires d'ouverture" },
  };
}

/** Moves an appointment to another day at the same local time, its end by the same amount. */
export function deplacerAuJour(r: Pick<RendezVous, "debut" | "fin">, jour: Date): { debut: string; fin: string | null } {
  const ancien = new Date(r.debut);
  const nouveau = new Date(
    jour.getFullYear(),
    jour.getMonth(),
    jour.getDate(),
    ancien.getHours(),
    ancien.getMinutes(),
    ancien.getSeconds(),
  );
  const fin = r.fin ? new Date(nouveau.getTime() + (Date.parse(r.fin) - ancien.getTime())).toISOString() : null;
  return { debut: nouveau.toISOString(), fin };
}

/** Monday 00:00 (local) of the week holding a day. */
export function lundiDe(d: Date): Date {
  const l = new Date(d.getFullYear(), d.getMonth(), d.getDate());
  l.setDate(l.getDate() - ((l.getDay() + 6) % 7));
  return l;
}

export const jourSuivant = (d: Date, n: number) => new Date(d.getFullYear(), d.getMonth(), d.getDate() + n);
