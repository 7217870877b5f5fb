// Google Agenda, read from the calendar's secret iCal address. The `connecter` and `synchroniser`
// actions read the calendar through this one shape; the local stand-in answers from the simulation
// below, and a deployment hands the real reader (fetching the address kept on the server) to `traiter`.
import type { ReponseFournisseur } from "./fournisseur.ts";
import { entier, jeton, JOUR_MS, parmi, tirage } from "./graine.ts";

export interface EvenementAgenda {
  /** The event's UID in the calendar. */
  uid: string;
  titre: string;
  debut: string;
  fin: string | null;
  journee: boolean;
  lieu: string | null;
}

export interface Agenda {
  lire(adresse: string, maintenant: Date): Promise<ReponseFournisseur<{ compte: string; evenements: EvenementAgenda[] }>>;
}

const ADRESSE = /^https:\/\/calendar\.google\.com\/calendar\/ical\/([^/?#]+)\/private-[A-Za-z0-9]+\/basic\.ics$/;

/** The calendar's id (often its owner's e-mail) when the text is a secret iCal address of Google Agenda. */
export function agendaDeLAdresse(adresse: string): string | null {
  const m = ADRESSE.exec(adresse);
  if (!m) return null;
  try {
    return decodeURIComponent(m[1]);
  } catch {
    return null;
  }
}

const SUJETS = [
  "Rendez-vous fournisseur",
  "Salon des créateurs",
  "Atelier découverte",
  "Point comptable",
  "Livraison matières premières",
  "Shooting photo produits",
  "Marché de Noël",
  "Réunion d'équipe",
  "Visite boutique partenaire",
  "Formation réseaux sociaux",
];
const LIEUX = ["Boutique", "Atelier", "Visio", null, "Lyon", null];

/** For the four past weeks and the eight coming ones, two or three events a week, drawn from the calendar's id. */
export function agendaSimule(contacts: () => Promise<string[]>): Agenda {
  return {
    lire: async (adresse, maintenant) => {
      const id = agendaDeLAdresse(adresse);
      if (!id) return { code: "cle_invalide" };
      const personnes = await contacts();
      const lundi =
        Date.UTC(maintenant.getUTCFullYear(), maintenant.getUTCMonth(), maintenant.getUTCDate()) -
        ((maintenant.getUTCDay() + 6) % 7) * JOUR_MS;
      const evenements: EvenementAgenda[] = [];
      for (let semaine = -4; semaine < 8; semaine++) {
        const debutSemaine = lundi + semaine * 7 * JOUR_MS;
        const hasard = tirage(`google:${id}:${debutSemaine}`);
        const nombre = entier(hasard, 2, 3);
        for (let i = 0; i < nombre; i++) {
          const jour = debutSemaine + entier(hasard, 0, 5) * JOUR_MS;
          const journee = hasard() < 0.15;
          const sujet = parmi(hasard, SUJETS);
          const avec = personnes.length > 0 && hasard() < 0.4 ? ` avec ${parmi(hasard, personnes)}` : "";
          const debut = journee ? jour : jour + entier(hasard, 8, 17) * 3_600_000 + (hasard() < 0.5 ? 30 * 60_000 : 0);
          evenements.push({
            uid: `${jeton(hasard, 26)}@google.com`,
            titre: `${sujet}${avec}`,
            debut: new Date(debut).toISOString(),
            fin: journee ? null : new Date(debut + entier(hasard, 1, 3) * 3_600_000).toISOString(),
            journee,
            lieu: parmi(hasard, LIEUX),
          });
        }
      }
      return { compte: id, evenements };
    },
  };
}
