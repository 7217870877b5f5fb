// Booking confirmations carried as JSON-LD in HTML mails (trains, flights, hotels, restaurants…),
// read into appointments.
import type { RdvTrouve } from "./types";
import { dateZone } from "./zones";

type Noeud = Record<string, unknown>;
const PROFONDEUR_MAX = 6;

const estObjet = (v: unknown): v is Noeud => typeof v === "object" && v !== null && !Array.isArray(v);

function noeuds(v: unknown, profondeur: number, sortie: Noeud[]): void {
  if (profondeur > PROFONDEUR_MAX) return;
  if (Array.isArray(v)) {
    for (const x of v) noeuds(x, profondeur + 1, sortie);
    return;
  }
  if (!estObjet(v)) return;
  sortie.push(v);
  noeuds(v["@graph"], profondeur + 1, sortie);
  noeuds(v.mainEntity, profondeur + 1, sortie);
}

function typeDe(n: unknown): string {
  if (!estObjet(n)) return "";
  const t = n["@type"];
  return Array.isArray(t) ? t.map(String).join(" ") : typeof t === "string" ? t : "";
}

const a = (type: string, mot: string) => type.split(/\s+/).some((w) => w === mot || w.endsWith(`/${mot}`));

interface DateLue {
  t: Date;
  journee: boolean;
}

/** A date written as text: a day alone is all-day, a time without offset is Paris time. */
export function dateJsonLd(v: unknown): DateLue | null {
  if (typeof v !== "string") return null;
  const m = /^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.\d+)?)?(Z|[+-]\d{2}:?\d{2})?)?$/.exec(v.trim());
  if (!m) return null;
  const [an, mois, jour] = [Number(m[1]), Number(m[2]), Number(m[3])];
  if (mois < 1 || mois > 12 || jour < 1 || jour > 31) return null;
  if (m[4] === undefined) return { t: dateZone(an, mois, jour), journee: true };
  const [h, mi, s] = [Number(m[4]), Number(m[5]), Number(m[6] ?? 0)];
  if (h > 23 || mi > 59 || s > 60) return null;
  const zone = m[7];
  if (!zone) return { t: dateZone(an, mois, jour, h, mi, s), journee: false };
  const ecart = zone === "Z" ? 0 : (zone[0] === "-" ? -1 : 1) * (Number(zone.slice(1, 3)) * 60 + Number(zone.slice(-2))) * 60_000;
  return { t: new Date(Date.UTC(an, mois - 1, jour, h, mi, s) - ecart), journee: false };
}

function nom(v: unknown): string {
  if (typeof v === "string") return v.trim();
  if (!estObjet(v)) return "";
  const n = v.name ?? v["@value"];
  return typeof n === "string" ? n.trim() : "";
}

function adresse(v: unknown): string {
  if (typeof v === "string") return v.trim();
  if (!estObjet(v)) return "";
  const ville = [nom(v.postalCode), nom(v.addressLocality)].filter(Boolean).join(" ");
  return [nom(v.streetAddress), ville].filter(Boolean).join(", ");
}

function lieuDe(v: unknown): string {
  if (typeof v === "string") return v.trim();
  if (!estObjet(v)) return "";
  return [nom(v), adresse(v.address)].filter(Boolean).join(", ");
}

const premier = (v: unknown): Noeud => {
  const x = Array.isArray(v) ? v[0] : v;
  return estObjet(x) ? x : {};
};

function trajet(depart: string, arrivee: string): string {
  return depart && arrivee ? ` ${depart} → ${arrivee}` : "";
}

interface Lecture {
  debut: unknown;
  fin: unknown;
  titre: string;
  lieu: string;
  voyage: boolean;
}

function lireReservation(r: Noeud, type: string): Lecture {
  const objet = premier(r.reservationFor);
  const typeObjet = typeDe(objet);
  if (a(type, "FlightReservation")) {
    const compagnie = premier(objet.airline);
    const aeroport = (v: unknown) => {
      const x = premier(v);
      return nom(x.iataCode) || nom(x);
    };
    const vol = `${nom(compagnie.iataCode) || nom(compagnie)}${nom(objet.flightNumber)}`;
    return {
      debut: objet.departureTime,
      fin: objet.arrivalTime,
      voyage: true,
      titre: `Vol ${vol}${trajet(aeroport(objet.departureAirport), aeroport(objet.arrivalAirport))}`.trim(),
      lieu: nom(premier(objet.departureAirport)),
    };
  }
  if (a(type, "TrainReservation") || a(type, "BusReservation") || a(type, "BoatReservation")) {
    const depart = nom(objet.departureStation) || nom(objet.departureBusStop) || nom(objet.departureBoatTerminal);
    const arrivee = nom(objet.arrivalStation) || nom(objet.arrivalBusStop) || nom(objet.arrivalBoatTerminal);
    const numero = nom(objet.trainNumber) || nom(objet.busNumber);
    const genre = a(type, "TrainReservation") ? "Train" : a(type, "BusReservation") ? "Car" : "Bateau";
    return {
      debut: objet.departureTime,
      fin: objet.arrivalTime,
      voyage: true,
      lieu: depart,
      titre: `${genre}${numero ? ` ${numero}` : ""}${trajet(depart, arrivee)}`,
    };
  }
  if (a(type, "LodgingReservation")) {
    return {
      debut: r.checkinTime ?? r.checkinDate,
      fin: r.checkoutTime ?? r.checkoutDate,
      voyage: true,
      titre: `Hôtel ${nom(objet)}`.trim(),
      lieu: lieuDe(objet),
    };
  }
  if (a(type, "RentalCarReservation")) {
    const marque = nom(objet.brand);
    return {
      debut: r.pickupTime,
      fin: r.dropoffTime,
      voyage: true,
      lieu: lieuDe(r.pickupLocation),
      titre: `Location de voiture${objet.brand !== undefined && marque ? ` · ${marque}` : ""}`,
    };
  }
  if (a(type, "TaxiReservation"))
    return { debut: r.pickupTime, fin: undefined, voyage: true, titre: "Taxi", lieu: lieuDe(r.pickupLocation) };
  const restaurant = a(typeObjet, "FoodEstablishment") || a(typeObjet, "Restaurant") || a(type, "FoodEstablishmentReservation");
  const nomObjet = nom(objet);
  let lieu = lieuDe(objet.location) || lieuDe(objet);
  if (lieu === nomObjet) lieu = lieuDe(objet.location);
  return {
    debut: r.startTime ?? objet.startDate ?? objet.startTime ?? r.startDate,
    fin: r.endTime ?? objet.endDate ?? r.endDate,
    voyage: false,
    titre: restaurant ? (nomObjet ? `Restaurant ${nomObjet}` : "Restaurant") : nomObjet || "Réservation",
    lieu,
  };
}

function sansEnveloppe(texte: string): string {
  return texte
    .trim()
    .replace(/^<!--/, "")
    .replace(/-->$/, "")
    .trim()
    .replace(/^\/\/\s*<!\[CDATA\[/, "")
    .replace(/\/\/\s*\]\]>$/, "")
    .trim();
}

/** The reservations of a message's JSON-LD blocks; a block that does not parse is skipped. */
export function lireJsonLd(blocs: string[]): RdvTrouve[] {
  const trouves: RdvTrouve[] = [];
  for (const bloc of blocs) {
    let donnees: unknown;
    try {
      donnees = JSON.parse(sansEnveloppe(bloc));
    } catch {
      continue;
    }
    const tous: Noeud[] = [];
    noeuds(donnees, 0, tous);
    for (const r of tous) {
      const type = typeDe(r);
      if (!type.split(/\s+/).some((w) => w.endsWith("Reservation"))) continue;
      const lu = lireReservation(r, type);
      const debut = dateJsonLd(lu.debut);
      if (!debut) continue;
      const finLue = dateJsonLd(lu.fin);
      const annule = /cancel/i.test(JSON.stringify(r.reservationStatus ?? ""));
      const rdv: RdvTrouve = {
        debut: debut.t,
        fin: finLue && finLue.t > debut.t ? finLue.t : null,
        journee: debut.journee,
        titre: lu.titre.slice(0, 150),
        lieu: lu.lieu.slice(0, 200),
        methode: "json-ld",
        annule,
        confirme: !annule,
        demande: false,
        voyage: lu.voyage,
      };
      const numero = nom(r.reservationNumber);
      if (numero) rdv.ics_uid = `ld:${type}:${numero}:${debut.t.toISOString()}`;
      trouves.push(rdv);
    }
  }
  return trouves;
}
