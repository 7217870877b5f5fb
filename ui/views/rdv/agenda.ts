// Appointments as the page reads them: statuses, free slots of a day, overlaps, duration, price and
// the week's figures.
import { formaterEuros, heureParis, instantParis, jourDeSemaineIso, jourParis, lireNombre, texteParis, pluriel, type Ton } from "../../kit";
import type { Produit, RendezVous } from "../../donnees/lignes";
import { CLES_JOURS, pairesDuJour, prixTtc, texteHeure, type Horaires } from "./prestations";

export type { RendezVous };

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

const HEURE = 3_600_000;
const MINUTE = 60_000;

export const finRdv = (r: Pick<RendezVous, "debut" | "fin">) => (r.fin ? Date.parse(r.fin) : Date.parse(r.debut) + HEURE);

/** The minutes between start and end, rounded, else 60. */
export function dureeRdv(r: Pick<RendezVous, "debut" | "fin">): number {
  if (!r.fin) return 60;
  const m = Math.round((Date.parse(r.fin) - Date.parse(r.debut)) / MINUTE);
  return Number.isFinite(m) && m > 0 ? m : 60;
}

/** The appointment's own price, else its service's, else 0. */
export function prixRdv(r: Pick<RendezVous, "prix" | "produit_id">, prestations: Produit[]): number {
  if (r.prix !== null && r.prix !== undefined && r.prix !== "") return lireNombre(r.prix);
  const p = prestations.find((x) => x.id === r.produit_id);
  return p ? prixTtc(p) : 0;
}

/** The Paris day "YYYY-MM-DD" an appointment starts on. */
export const jourRdv = (r: Pick<RendezVous, "debut">) => jourParis(new Date(r.debut));

/**
 * The free start times ("HH:MM", Paris) of a Paris day "YYYY-MM-DD" for a duration: every step of each
 * opening pair that ends by its closing, not in the past, overlapping no appointment of that day that
 * is not cancelled.
 */
export function creneauxLibres(
  horaires: Horaires,
  jour: string,
  duree: number,
  rdvs: Pick<RendezVous, "debut" | "fin" | "statut">[],
  pas = 15,
  maintenant: Date = new Date(),
): string[] {
  const paires = pairesDuJour(horaires, CLES_JOURS[jourDeSemaineIso(jour)]);
  const occupes = rdvs.filter((r) => r.statut !== "annule" && jourRdv(r) === jour).map((r) => [Date.parse(r.debut), finRdv(r)] as const);
  const libres: string[] = [];
  for (const [ouverture, fermeture] of paires) {
    for (let t = ouverture; t + duree <= fermeture; t += pas) {
      const debut = instantParis(jour, 0, t).getTime();
      const fin = debut + duree * MINUTE;
      if (debut < maintenant.getTime()) continue;
      if (occupes.some(([d, f]) => debut < f && fin > d)) continue;
      libres.push(texteHeure(t));
    }
  }
  return libres;
}

/**
 * The ids of the appointments that overlap another one of the same person (or of nobody in particular).
 * Taken in order of start, each is compared only with those starting before it ends.
 */
export function rdvEnConflit(rdvs: RendezVous[]): Set<string> {
  const actifs = rdvs
    .filter((r) => r.statut !== "annule")
    .map((r) => ({ r, debut: Date.parse(r.debut), fin: finRdv(r) }))
    .filter((x) => Number.isFinite(x.debut))
    .sort((x, y) => x.debut - y.debut);
  const conflits = new Set<string>();
  for (let i = 0; i < actifs.length; i++) {
    const a = actifs[i];
    for (let j = i + 1; j < actifs.length && actifs[j].debut < a.fin; j++) {
      const b = actifs[j];
      const memePersonne = !a.r.assigne || !b.r.assigne || a.r.assigne === b.r.assigne;
      if (a.debut < b.fin && memePersonne) {
        conflits.add(a.r.id);
        conflits.add(b.r.id);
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

/** Moves an appointment to another Paris day at the same Paris time, its end by the same amount. */
export function deplacerAuJour(r: Pick<RendezVous, "debut" | "fin">, jour: string): { debut: string; fin: string | null } {
  const ancien = new Date(r.debut);
  const [h, m] = heureParis(ancien).split(":").map(Number);
  const nouveau = new Date(instantParis(jour, h, m).getTime() + ancien.getSeconds() * 1000);
  const fin = r.fin ? new Date(nouveau.getTime() + (Date.parse(r.fin) - ancien.getTime())).toISOString() : null;
  return { debut: nouveau.toISOString(), fin };
}

/** What a moved appointment says: "Déplacé au jeudi 17 à 14:00". */
export function texteDeplace(debut: string): string {
  const d = new Date(debut);
  return `Déplacé au ${texteParis(d, { weekday: "long", day: "numeric" })} à ${heureParis(d)}`;
}
