import "../../tests/fuseauParis";
import { describe, expect, test } from "vitest";
import { datesDansTexte, rdvDepuisTexte, resoudreDate, texteSansCitation } from "./texte";

const iso = (d: Date | null | undefined) => d?.toISOString() ?? null;
// Thursday 6 March 2025, 10:00 in Paris.
const JEUDI = "2025-03-06T10:00:00+01:00";

describe("texteSansCitation", () => {
  test.each([
    ["Oui pour jeudi.\n> Le rdv de lundi", "Oui pour jeudi.\n"],
    ["Merci !\nLe 2 mars 2025, Jean Dupont a écrit :\nRDV le 3 mars", "Merci !\n"],
    ["Thanks\nOn Mon, Mar 3, 2025 at 9:00 John wrote:\nold", "Thanks\n"],
    ["Vu\n----- Original Message -----\nold", "Vu\n"],
    ["Vu\nDe : Jean <j@x.fr>\r\nEnvoyé : lundi\nold", "Vu\n"],
    ["Vu\nFrom: John\nSent: Monday\nold", "Vu\n"],
    ["> tout est cité", "> tout est cité"],
    ["Prix\u00a0: 12\u202f€", "Prix : 12 €"],
  ])("%j", (texte, attendu) => {
    expect(texteSansCitation(texte)).toBe(attendu);
  });

  test("cut to 8,000 characters", () => {
    expect(texteSansCitation("é".repeat(9000))).toHaveLength(8000);
  });
});

describe("datesDansTexte", () => {
  test.each([
    ["le 3 mars", [{ jour: 3, mois: 3 }]],
    ["samedi 1er mars 2025 à 14h", [{ jour: 1, mois: 3, an: 2025, heure: { h: 14, mi: 0 } }]],
    ["lun. 10 févr. vers 9h30", [{ jour: 10, mois: 2, heure: { h: 9, mi: 30 } }]],
    ["on March 20th, 2025 at 3pm", [{ jour: 20, mois: 3, an: 2025, heure: { h: 15, mi: 0 } }]],
    ["Dec 12 at 12 am", [{ jour: 12, mois: 12, heure: { h: 0, mi: 0 } }]],
    ["le 2025-04-02 à midi", [{ an: 2025, mois: 4, jour: 2, heure: { h: 12, mi: 0 } }]],
    ["Le 12/03 à 14h30 - 15h30", [{ jour: 12, mois: 3, heure: { h: 14, mi: 30, fin: { h: 15, mi: 30 } } }]],
    ["le 12/03/25 de 9h jusqu'à 11h", [{ jour: 12, mois: 3, an: 2025, heure: { h: 9, mi: 0, fin: { h: 11, mi: 0 } } }]],
    ["le 12.03.2025", [{ jour: 12, mois: 3, an: 2025 }]],
    ["le 12.03", []],
    ["12/03 €", []],
    ["soit 12/03 %", []],
    ["v1.2.3 et 10/12/2025/4", []],
    ["à 14h le 12/03", [{ jour: 12, mois: 3, heure: { h: 14, mi: 0 } }]],
    [
      "demain à 10h, après-demain ou aujourd'hui",
      [{ relatif: 1, heure: { h: 10, mi: 0 } }, { relatif: 2, heure: { h: 10, mi: 0 } }, { relatif: 0 }],
    ],
    ["samedi prochain à 20h", [{ jourSemaine: 6, heure: { h: 20, mi: 0 } }]],
    ["le 3 mars à 25h", [{ jour: 3, mois: 3 }]],
    ["le 3 marsouin", []],
  ])("%j", (texte, attendu) => {
    const mentions = datesDansTexte(texte).map((m) => {
      const reste: Partial<typeof m> = { ...m };
      delete reste.position;
      delete reste.fin;
      return reste;
    });
    expect(mentions).toEqual(attendu);
  });

  test("positions, and a weekday inside a day-and-month mention counted once", () => {
    expect(datesDansTexte("RDV samedi 8 mars puis dimanche").map(({ position, fin }) => [position, fin])).toEqual([
      [4, 17],
      [23, 31],
    ]);
  });
});

describe("resoudreDate", () => {
  const ref = new Date(JEUDI);
  test.each([
    [{ jour: 3, mois: 3 }, new Date("2025-03-10T12:00:00+01:00"), "2026-03-02T23:00:00.000Z", true],
    [{ jour: 3, mois: 3 }, new Date("2025-03-02T12:00:00+01:00"), "2025-03-02T23:00:00.000Z", true],
    [{ jour: 5, mois: 3 }, ref, "2025-03-04T23:00:00.000Z", true],
    [{ jour: 4, mois: 3 }, ref, "2026-03-03T23:00:00.000Z", true],
    [{ relatif: 1, heure: { h: 9, mi: 0 } }, ref, "2025-03-07T08:00:00.000Z", false],
    [{ jourSemaine: 6, heure: { h: 20, mi: 0 } }, ref, "2025-03-08T19:00:00.000Z", false],
    [{ jourSemaine: 4, heure: { h: 11, mi: 0 } }, ref, "2025-03-06T10:00:00.000Z", false],
    [{ jourSemaine: 4, heure: { h: 10, mi: 0 } }, ref, "2025-03-13T09:00:00.000Z", false],
    [{ jourSemaine: 4 }, ref, "2025-03-12T23:00:00.000Z", true],
    [{ jour: 30, mois: 3, heure: { h: 10, mi: 0 } }, ref, "2025-03-30T08:00:00.000Z", false],
  ])("%j against %s", (mention, reference, debut, journee) => {
    const d = resoudreDate({ position: 0, fin: 0, ...mention }, reference)!;
    expect([iso(d.debut), d.journee]).toEqual([debut, journee]);
  });

  test.each([[{ jour: 31, mois: 4 }], [{ jour: 0, mois: 4 }], [{ jour: 3, mois: 13 }], [{ jour: 29, mois: 2, an: 2025 }]])(
    "%j names no day",
    (mention) => {
      expect(resoudreDate({ position: 0, fin: 0, ...mention }, ref)).toBeNull();
    },
  );

  test("an end time kept only when after the start", () => {
    const d = resoudreDate({ position: 0, fin: 0, jour: 12, mois: 3, heure: { h: 14, mi: 30, fin: { h: 15, mi: 30 } } }, ref)!;
    expect([iso(d.debut), iso(d.fin)]).toEqual(["2025-03-12T13:30:00.000Z", "2025-03-12T14:30:00.000Z"]);
    const e = resoudreDate({ position: 0, fin: 0, jour: 12, mois: 3, heure: { h: 14, mi: 30, fin: { h: 9, mi: 0 } } }, ref)!;
    expect(e.fin).toBeNull();
  });
});

describe("rdvDepuisTexte", () => {
  const maintenant = new Date(JEUDI);

  test("a customer asking for Saturday at 20:00, received on a Thursday", () => {
    const r = rdvDepuisTexte("Réservation", "Bonjour, je voudrais réserver pour samedi à 20h", JEUDI, maintenant)!;
    expect(iso(r.debut)).toBe("2025-03-08T19:00:00.000Z");
    expect(r).toMatchObject({ methode: "texte", demande: true, confirme: false, annule: false, journee: false, titre: "Réservation" });
  });

  test("3 March received on 10 March 2025 is next year's; received on 2 March, this year's", () => {
    const texte = "Votre rendez-vous du 3 mars est confirmé";
    const le10 = new Date("2025-03-10T12:00:00+01:00");
    const r = rdvDepuisTexte("", texte, le10.toISOString(), le10)!;
    expect([iso(r.debut), r.journee, r.confirme]).toEqual(["2026-03-02T23:00:00.000Z", true, true]);
    const le2 = new Date("2025-03-02T12:00:00+01:00");
    expect(iso(rdvDepuisTexte("", texte, le2.toISOString(), le2)!.debut)).toBe("2025-03-02T23:00:00.000Z");
  });

  test.each([
    ["a newsletter speaking of a réservation", "Offres", "Réservation possible le 12 mars ! Pour vous désabonner, se désinscrire ici."],
    ["no booking word", "Bonjour", "On se voit le 12 mars."],
    ["a booking word alone, no confirmation or request", "Bonjour", "Réservation : pensez au 12 mars."],
    ["a date 350 characters after the only booking word", "Bonjour", `Je voudrais réserver. ${"x".repeat(350)} le 12 mars`],
    ["a past date", "Rendez-vous", "Votre rendez-vous du 5 mars 2025 est confirmé"],
    ["only the quoted part holds the booking", "Merci", "Merci\nLe 2 mars 2025, Jean a écrit :\nVotre rendez-vous du 12 mars est confirmé"],
  ])("nothing for %s", (_, objet, texte) => {
    expect(rdvDepuisTexte(objet, texte, JEUDI, maintenant)).toBeNull();
  });

  test("a date far from the word still counts in a subject holding a booking word", () => {
    const r = rdvDepuisTexte("Rendez-vous le 12 mars", `Bonjour,\n${"x".repeat(400)}`, JEUDI, maintenant)!;
    expect([iso(r.debut), r.journee]).toEqual(["2025-03-11T23:00:00.000Z", true]);
  });

  test("a timed mention wins over a closer day; reply prefixes off the title; place, cancellation and travel read", () => {
    const r = rdvDepuisTexte(
      "RE: Fwd: Votre séance",
      "Votre séance du 14 mars a été annulée.\nLe 20 mars à 15h reste possible en train.\nAdresse : 3 rue Haute, Lyon\n",
      JEUDI,
      maintenant,
    )!;
    expect(iso(r.debut)).toBe("2025-03-20T14:00:00.000Z");
    expect(r).toMatchObject({ titre: "Votre séance", lieu: "3 rue Haute, Lyon", annule: true, voyage: true });
    expect(rdvDepuisTexte("", "Your appointment on March 20 at 3pm is confirmed", JEUDI, maintenant)).toMatchObject({
      confirme: true,
      voyage: false,
    });
  });

  test("a mail date that does not parse is replaced by now", () => {
    const r = rdvDepuisTexte("", "Je voudrais réserver pour demain à 9h", "", maintenant)!;
    expect(iso(r.debut)).toBe("2025-03-07T08:00:00.000Z");
  });
});
