import "../../tests/fuseauParis";
import { describe, expect, test } from "vitest";
import { mailTri as mailNumero } from "../../tests/dossierTriFactice";
import { lireIcs, lignesIcs } from "./ics";
import { lireJsonLd } from "./jsonLd";
import { rendezVousDuMail } from "./rendezVous";
import { dateZone, fuseauIana, partiesParis } from "./zones";

const iso = (d: Date | null | undefined) => d?.toISOString() ?? null;
const MAINTENANT = new Date("2025-03-01T09:00:00+01:00");
const mailTri = (champs: Parameters<typeof mailNumero>[1]) => mailNumero(1, champs);

const invitation = (evenement: string, entete = "") =>
  ["BEGIN:VCALENDAR", "VERSION:2.0", entete, "BEGIN:VEVENT", "UID:rdv-1@essai", evenement, "END:VEVENT", "END:VCALENDAR"]
    .filter(Boolean)
    .join("\r\n");

describe("zones", () => {
  test.each([
    ["Romance Standard Time", "Europe/Paris"],
    ['"romance standard time"', "Europe/Paris"],
    ["W. Europe Standard Time", "Europe/Berlin"],
    ["Europe/Paris", "Europe/Paris"],
    ["/citadel.org/20250101_1/America/New_York", "America/New_York"],
    ["Mars Standard Time", null],
    ["", null],
  ])("fuseauIana(%j) = %j", (tzid, zone) => {
    expect(fuseauIana(tzid)).toBe(zone);
  });

  test("a wall-clock time across the daylight-saving changes of Paris", () => {
    expect(iso(dateZone(2025, 3, 10, 14))).toBe("2025-03-10T13:00:00.000Z");
    expect(iso(dateZone(2025, 7, 1, 14))).toBe("2025-07-01T12:00:00.000Z");
    expect(iso(dateZone(2025, 3, 30, 3, 30))).toBe("2025-03-30T01:30:00.000Z");
    expect(iso(dateZone(2025, 10, 26, 12))).toBe("2025-10-26T11:00:00.000Z");
    expect(iso(dateZone(2025, 3, 10, 14, 0, 0, "America/New_York"))).toBe("2025-03-10T18:00:00.000Z");
    expect(partiesParis(new Date("2025-03-06T23:30:00Z"))).toMatchObject({ an: 2025, mois: 3, jour: 7, h: 0, mi: 30, jourSemaine: 5 });
  });
});

describe("invitations de calendrier", () => {
  test.each([
    ["DTSTART;TZID=Romance Standard Time:20250310T140000", "2025-03-10T13:00:00.000Z"],
    ["DTSTART;TZID=Europe/Paris:20250310T140000", "2025-03-10T13:00:00.000Z"],
    ['DTSTART;TZID="Zone inconnue":20250310T140000', "2025-03-10T13:00:00.000Z"],
    ["DTSTART;TZID=/citadel.org/20250101_1/America/New_York:20250310T140000", "2025-03-10T18:00:00.000Z"],
    ["DTSTART:20250310T140000Z", "2025-03-10T14:00:00.000Z"],
    ["DTSTART:20250310T1400", "2025-03-10T13:00:00.000Z"],
  ])("%s starts at %s", (ligne, attendu) => {
    const [rdv] = lireIcs(invitation(`${ligne}\r\nSUMMARY:Coupe`));
    expect(iso(rdv.debut)).toBe(attendu);
    expect(rdv).toMatchObject({
      journee: false,
      titre: "Coupe",
      methode: "ics",
      ics_uid: "rdv-1@essai",
      confirme: true,
      annule: false,
      sequence: 0,
    });
  });

  test.each([
    ["DTSTART;VALUE=DATE:20250310\r\nDTEND;VALUE=DATE:20250311", "2025-03-09T23:00:00.000Z", null],
    ["DTSTART;VALUE=DATE:20250310\r\nDTEND;VALUE=DATE:20250313", "2025-03-09T23:00:00.000Z", "2025-03-11T23:00:00.000Z"],
    ["DTSTART:20250310", "2025-03-09T23:00:00.000Z", null],
    ["DTSTART:20250310T140000Z\r\nDURATION:PT1H30M", "2025-03-10T14:00:00.000Z", "2025-03-10T15:30:00.000Z"],
    ["DTSTART:20250310T140000Z\r\nDURATION:-P1DT2H", "2025-03-10T14:00:00.000Z", "2025-03-11T16:00:00.000Z"],
    ["DTSTART:20250310T140000Z\r\nDTEND:20250310T130000Z", "2025-03-10T14:00:00.000Z", null],
    ["DTSTART:20250310T140000Z\r\nDURATION:1 heure", "2025-03-10T14:00:00.000Z", null],
  ])("start and end of %j", (lignes, debut, fin) => {
    const [rdv] = lireIcs(invitation(lignes));
    expect([iso(rdv.debut), iso(rdv.fin), rdv.journee]).toEqual([debut, fin, !lignes.includes("T140000")]);
  });

  test("texts unescaped, an alarm's lines kept out, cancellations, sequence and unreadable starts", () => {
    const [rdv] = lireIcs(
      invitation(
        [
          "DTSTART:20250310T140000Z",
          "SUMMARY:Bilan\\, suite\\nfin",
          "LOCATION:12 rue d\\;Ici",
          "SEQUENCE:2",
          "BEGIN:VALARM",
          "SUMMARY:Rappel",
          "DTSTART:20250101T000000Z",
          "END:VALARM",
          "STATUS:CANCELLED",
        ].join("\r\n"),
      ),
    );
    expect(rdv).toMatchObject({ titre: "Bilan, suite\nfin", lieu: "12 rue d;Ici", sequence: 2, annule: true });
    expect(iso(rdv.debut)).toBe("2025-03-10T14:00:00.000Z");
    expect(lireIcs(invitation("DTSTART:20250310T140000Z", "METHOD:CANCEL"))[0].annule).toBe(true);
    expect(lireIcs(invitation("DTSTART:2025-03-10"))).toEqual([]);
    expect(lireIcs(invitation("SUMMARY:Sans date"))).toEqual([]);
    expect(lireIcs(invitation("DTSTART:20250310T140000Z\r\nSUMMARY:"))[0].titre).toBe("Rendez-vous");
  });

  test("content lines: unfolding, quoted colons, parameters, lines without a name", () => {
    expect(lignesIcs('ATTENDEE;CN="Dupont: Jean";ROLE=REQ:mailto:j@x.fr\r\nDESCRIP\r\n TION:un\r\n\tdeux\r\nsans deux-points\r\n')).toEqual(
      [
        { nom: "ATTENDEE", params: { CN: "Dupont: Jean", ROLE: "REQ" }, valeur: "mailto:j@x.fr" },
        { nom: "DESCRIPTION", params: {}, valeur: "undeux" },
      ],
    );
  });

  test("a summary folded over 1 MB of lines is read whole", () => {
    const long = "a".repeat(1_000_000);
    const plie = long.match(/.{1,74}/g)!.join("\r\n ");
    const [rdv] = lireIcs(invitation(`DTSTART:20250310T140000Z\r\nSUMMARY:${plie}`));
    expect(rdv.titre).toBe(long);
  });
});

describe("réservations JSON-LD", () => {
  test.each([
    [
      "train",
      {
        "@type": "TrainReservation",
        reservationNumber: "AB12",
        reservationFor: {
          "@type": "TrainTrip",
          trainNumber: "6201",
          departureStation: { name: "Paris" },
          arrivalStation: { "@type": "TrainStation", name: "Lyon" },
          departureTime: "2025-03-20T08:00:00+01:00",
          arrivalTime: "2025-03-20T10:00:00+01:00",
        },
      },
      {
        titre: "Train 6201 Paris → Lyon",
        lieu: "Paris",
        voyage: true,
        debut: "2025-03-20T07:00:00.000Z",
        fin: "2025-03-20T09:00:00.000Z",
        ics_uid: "ld:TrainReservation:AB12:2025-03-20T07:00:00.000Z",
      },
    ],
    [
      "vol",
      {
        "@type": "FlightReservation",
        reservationFor: {
          airline: { iataCode: "AF" },
          flightNumber: "1234",
          departureAirport: { iataCode: "CDG", name: "Roissy" },
          arrivalAirport: { iataCode: "NCE" },
          departureTime: "2025-03-20T08:00:00Z",
        },
      },
      { titre: "Vol AF1234 CDG → NCE", lieu: "Roissy", voyage: true, debut: "2025-03-20T08:00:00.000Z", fin: null },
    ],
    [
      "hôtel",
      {
        "@type": "LodgingReservation",
        checkinDate: "2025-03-20",
        checkoutDate: "2025-03-22",
        reservationFor: {
          "@type": "LodgingBusiness",
          name: "Le Bristol",
          address: { streetAddress: "112 rue du Faubourg", postalCode: "75008", addressLocality: "Paris" },
        },
      },
      {
        titre: "Hôtel Le Bristol",
        lieu: "Le Bristol, 112 rue du Faubourg, 75008 Paris",
        journee: true,
        debut: "2025-03-19T23:00:00.000Z",
        fin: "2025-03-21T23:00:00.000Z",
      },
    ],
    [
      "restaurant",
      {
        "@type": "FoodEstablishmentReservation",
        startTime: "2025-03-20 20:00",
        reservationFor: { "@type": "Restaurant", name: "Chez Marcel", address: "3 place du Marché" },
      },
      { titre: "Restaurant Chez Marcel", lieu: "Chez Marcel, 3 place du Marché", voyage: false, debut: "2025-03-20T19:00:00.000Z" },
    ],
    [
      "événement annulé",
      {
        "@type": "EventReservation",
        reservationStatus: "https://schema.org/ReservationCancelled",
        reservationFor: { "@type": "Event", name: "Concert", startDate: "2025-03-20T20:00:00+0100", location: { name: "Olympia" } },
      },
      { titre: "Concert", lieu: "Olympia", annule: true, confirme: false, debut: "2025-03-20T19:00:00.000Z" },
    ],
    [
      "location de voiture",
      {
        "@type": "RentalCarReservation",
        pickupTime: "2025-03-20T09:00:00",
        dropoffTime: "2025-03-21T09:00:00",
        reservationFor: { brand: { name: "Renault" } },
        pickupLocation: { name: "Gare de Lyon" },
      },
      { titre: "Location de voiture · Renault", lieu: "Gare de Lyon", voyage: true, debut: "2025-03-20T08:00:00.000Z" },
    ],
  ])("%s", (_, noeud, attendu) => {
    const [rdv] = lireJsonLd([JSON.stringify({ "@context": "https://schema.org", ...noeud })]);
    const { debut, fin, ...reste } = attendu as { debut: string; fin?: string | null } & Record<string, unknown>;
    expect(rdv).toMatchObject({ methode: "json-ld", ...reste });
    expect(iso(rdv.debut)).toBe(debut);
    if (fin !== undefined) expect(iso(rdv.fin)).toBe(fin);
  });

  test("wrappers, graphs, lists and broken blocks", () => {
    const reservation = { "@type": "Reservation", reservationFor: { name: "Massage", startDate: "2025-03-20T10:00:00+01:00" } };
    const blocs = [
      `<!-- ${JSON.stringify(reservation)} -->`,
      `//<![CDATA[\n${JSON.stringify({ "@graph": [{ "@type": "Organization" }, { mainEntity: reservation }] })}\n//]]>`,
      JSON.stringify([reservation, { "@type": "Person", name: "Jean" }]),
      "{ pas du json",
      JSON.stringify({ "@type": "Reservation", reservationFor: { name: "Sans date" } }),
    ];
    expect(lireJsonLd(blocs).map((r) => [r.titre, iso(r.debut)])).toEqual([
      ["Massage", "2025-03-20T09:00:00.000Z"],
      ["Massage", "2025-03-20T09:00:00.000Z"],
      ["Massage", "2025-03-20T09:00:00.000Z"],
    ]);
  });

  test("a block of 199,999 bytes is read", () => {
    const noeud = { "@type": "Reservation", reservationFor: { name: "Soin", startDate: "2025-03-20T10:00:00+01:00" }, description: "" };
    const vide = JSON.stringify(noeud).length;
    const bloc = JSON.stringify({ ...noeud, description: "x".repeat(199_999 - vide) });
    expect(new TextEncoder().encode(bloc).length).toBe(199_999);
    expect(lireJsonLd([bloc]).map((r) => r.titre)).toEqual(["Soin"]);
  });
});

describe("rendezVousDuMail", () => {
  const ics = (n: number, debut: string) =>
    invitation(
      Array.from({ length: n }, (_, i) => `UID:u${i}\r\nDTSTART:${debut}\r\nSUMMARY:N${i}\r\nEND:VEVENT\r\nBEGIN:VEVENT`).join("\r\n") +
        "\r\nUID:dernier\r\nDTSTART:" +
        debut,
    );

  test("calendar parts win; past events are dropped, cancelled ones kept, at most five", () => {
    const passe = invitation("DTSTART:20250201T100000Z");
    const jsonLd = JSON.stringify({ "@type": "Reservation", reservationFor: { name: "Plus tard", startDate: "2025-04-01T10:00:00Z" } });
    expect(rendezVousDuMail(mailTri({ calendriers: [passe], json_ld: [jsonLd] }), MAINTENANT)).toEqual([]);
    const annulePasse = invitation("DTSTART:20250201T100000Z", "METHOD:CANCEL");
    expect(rendezVousDuMail(mailTri({ calendriers: [annulePasse] }), MAINTENANT)).toHaveLength(1);
    expect(rendezVousDuMail(mailTri({ json_ld: [jsonLd] }), MAINTENANT).map((r) => r.titre)).toEqual(["Plus tard"]);
    const loin = invitation("DTSTART:20261001T100000Z");
    expect(rendezVousDuMail(mailTri({ calendriers: [loin] }), MAINTENANT)).toEqual([]);
  });

  test("an invitation of 10,000 events and a message of 50 calendar parts give five appointments", () => {
    const grande = ics(9_999, "20250320T100000Z");
    expect(lireIcs(grande)).toHaveLength(10_000);
    expect(rendezVousDuMail(mailTri({ calendriers: [grande] }), MAINTENANT).map((r) => r.titre)).toEqual(["N0", "N1", "N2", "N3", "N4"]);
    const parties = Array.from({ length: 50 }, (_, i) =>
      invitation(`DTSTART:20250320T1${String(i % 10)}0000Z`).replace("rdv-1@essai", `p${i}`),
    );
    expect(rendezVousDuMail(mailTri({ calendriers: parties }), MAINTENANT)).toHaveLength(5);
  });

  test("duplicates (same UID and start) count once", () => {
    const une = invitation("DTSTART:20250320T100000Z");
    expect(rendezVousDuMail(mailTri({ calendriers: [une, une] }), MAINTENANT)).toHaveLength(1);
  });
});
