// The team calendar reads and takes Paris days and hours on a computer set to another zone: the week
// and its bounds across the changes of summer time, series, the grid's columns and hours, a typed
// event, and an item dragged to another day and hour.
import { fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import type { Evenement } from "../../donnees/lignes";
import { CONTEXTE_VIDE, ContexteApp } from "../../kit";
import { decalerParis, ligneEvenement, type Brouillon } from "./ecritures";
import { Grille, type ColonneGrille } from "./Grille";
import { bornesPeriode, decaler, elementTache, periodeDe, titrePeriode } from "./periodes";
import { developperRepetitions, type Occurrence } from "./repetitions";
import { VueListe } from "./VueListe";

const modifier = vi.hoisted(() => vi.fn(async () => []));
vi.mock("../../donnees", async (original) => ({ ...(await original<typeof import("../../donnees")>()), modifier }));

const ZONES = [
  ["New York", "America/New_York"],
  ["Tokyo", "Asia/Tokyo"],
  ["UTC", "UTC"],
];
const seule = (e: Evenement): Occurrence => ({ ...e, cle: e.id, serie: e });
// Thursday 17 December 2026, 09:00 to 10:00 in Paris.
const coupe = seule({ id: "r1", titre: "Coupe", type: "rdv", debut: "2026-12-17T08:00:00.000Z", fin: "2026-12-17T09:00:00.000Z" });
// Thursday 23:30 UTC: Friday 18 December at 00:30 in Paris.
const tard = seule({ id: "r2", titre: "Soin", type: "rdv", debut: "2026-12-17T23:30:00.000Z", fin: "2026-12-18T00:00:00.000Z" });
const semaine: ColonneGrille[] = Array.from({ length: 7 }, (_, i) => ({ jour: `2026-12-${14 + i}` }));

function dansLaFirme(contenu: React.ReactNode) {
  return render(<ContexteApp.Provider value={CONTEXTE_VIDE}>{contenu}</ContexteApp.Provider>);
}

beforeEach(() => modifier.mockClear());
afterEach(() => vi.unstubAllEnvs());

describe.each(ZONES)("le planning à l'heure de Paris sur un ordinateur à l'heure de %s", (_nom, zone) => {
  beforeEach(() => vi.stubEnv("TZ", zone));

  test.each([
    [
      "la semaine du passage à l'heure d'été",
      "2026-03-29",
      "2026-03-23",
      "2026-03-22T23:00:00.000Z",
      "2026-03-29T22:00:00.000Z",
      "23 – 29 mars 2026",
    ],
    [
      "la semaine du passage à l'heure d'hiver",
      "2026-10-25",
      "2026-10-19",
      "2026-10-18T22:00:00.000Z",
      "2026-10-25T23:00:00.000Z",
      "19 – 25 oct. 2026",
    ],
  ])("%s commence et finit à minuit à Paris", (_cas, reference, lundi, de, a, titre) => {
    const p = periodeDe("semaine", reference);
    expect(p).toEqual({ debut: lundi, jours: 7 });
    const bornes = bornesPeriode(p);
    expect([bornes.de.toISOString(), bornes.a.toISOString()]).toEqual([de, a]);
    expect(titrePeriode("semaine", reference, "2026-06-01").replace(" octobre", " oct.")).toBe(titre);
  });

  test("les périodes, leurs pas et leurs titres suivent le calendrier de Paris", () => {
    expect([periodeDe("mois", "2026-03-17"), periodeDe("jour", "2026-12-17"), periodeDe("liste", "2026-12-17")]).toEqual([
      { debut: "2026-02-23", jours: 42 },
      { debut: "2026-12-17", jours: 1 },
      { debut: "2026-12-17", jours: 31 },
    ]);
    expect([decaler("semaine", "2026-03-26", 1), decaler("mois", "2026-01-31", 1), decaler("jour", "2026-10-25", -1)]).toEqual([
      "2026-04-02",
      "2026-02-01",
      "2026-10-24",
    ]);
    expect([
      titrePeriode("mois", "2026-12-17"),
      titrePeriode("jour", "2026-12-17", "2026-01-05"),
      titrePeriode("jour", "2027-01-01", "2026-12-17"),
    ]).toEqual(["décembre 2026", "jeudi 17 décembre", "vendredi 1 janvier 2027"]);
    expect(elementTache({ id: "t", titre: "Devis", statut: "a_faire", echeance: "2026-12-17" } as never).debut).toBe(
      "2026-12-17T08:00:00.000Z",
    );
  });

  test("une série à 09:00 garde 09:00 à Paris de part et d'autre des changements d'heure", () => {
    const serie: Evenement = {
      id: "s",
      titre: "Point",
      type: "autre",
      debut: "2026-03-27T08:00:00.000Z",
      fin: "2026-03-27T08:30:00.000Z",
      repetition: { freq: "jour" },
    };
    const mars = developperRepetitions([serie], new Date("2026-03-27T23:00:00Z"), new Date("2026-03-30T22:00:00Z"));
    expect(mars.map((o) => [o.cle, o.debut, o.fin])).toEqual([
      ["s@2026-03-28", "2026-03-28T08:00:00.000Z", "2026-03-28T08:30:00.000Z"],
      ["s@2026-03-29", "2026-03-29T07:00:00.000Z", "2026-03-29T07:30:00.000Z"],
      ["s@2026-03-30", "2026-03-30T07:00:00.000Z", "2026-03-30T07:30:00.000Z"],
    ]);
    const hebdo: Evenement = {
      ...serie,
      debut: "2026-10-19T07:00:00.000Z",
      fin: null,
      repetition: { freq: "semaine", jusqua: "2026-11-02" },
    };
    const octobre = developperRepetitions([hebdo], new Date("2026-10-25T23:00:00Z"), new Date("2026-11-30T23:00:00Z"));
    expect(octobre.map((o) => o.debut)).toEqual(["2026-10-26T08:00:00.000Z", "2026-11-02T08:00:00.000Z"]);
    const mensuelle: Evenement = { ...serie, debut: "2026-01-30T23:30:00.000Z", repetition: { freq: "mois" } };
    expect(
      developperRepetitions([mensuelle], new Date("2026-01-31T23:00:00Z"), new Date("2026-06-30T22:00:00Z")).map((o) => o.cle),
    ).toEqual(["s@2026-03-31", "s@2026-05-31"]);
  });

  test("un événement tapé à 09:00 est enregistré à 09:00 à Paris", () => {
    const b: Brouillon = {
      titre: "Livraison",
      type: "rdv",
      journee: false,
      lieu: "",
      note: "",
      assigne: null,
      couleur: null,
      date: "2026-12-17",
      debut: "09:00",
      fin: "10:30",
      freq: "",
      jusqua: "",
    };
    expect(ligneEvenement(b)).toMatchObject({ debut: "2026-12-17T08:00:00.000Z", fin: "2026-12-17T09:30:00.000Z" });
    expect(ligneEvenement({ ...b, date: "2026-07-01" })).toMatchObject({
      debut: "2026-07-01T07:00:00.000Z",
      fin: "2026-07-01T08:30:00.000Z",
    });
    expect(ligneEvenement({ ...b, journee: true })).toMatchObject({ debut: "2026-12-16T23:00:00.000Z", fin: null });
    const serie: Evenement = { id: "s", titre: "Point", type: "autre", debut: "2026-03-23T22:30:00.000Z", repetition: { freq: "semaine" } };
    const deplacee = ligneEvenement({
      ...b,
      id: "s",
      serie,
      dateOccurrence: "2026-03-31",
      date: "2026-04-02",
      debut: "23:30",
      fin: "23:45",
    });
    expect(deplacee?.debut).toBe("2026-03-25T22:30:00.000Z");
  });

  test("un déplacement garde l'heure de Paris, même en passant un changement d'heure", () => {
    expect(decalerParis("2026-03-27T13:00:00.000Z", 3, 0)).toBe("2026-03-30T12:00:00.000Z");
    expect(decalerParis("2026-10-24T22:30:00.000Z", 2, 60)).toBe("2026-10-27T00:30:00.000Z");
    expect(decalerParis("2026-12-17T08:00:00.000Z", 0, -60)).toBe("2026-12-17T07:00:00.000Z");
  });

  test("la grille met chaque élément dans la colonne et à l'heure de Paris", () => {
    dansLaFirme(
      <Grille
        colonnes={semaine}
        occurrences={[coupe, tard]}
        maxJournee={3}
        ouvrir={() => {}}
        nouvel={() => {}}
        voirJour={() => {}}
        maintenant={new Date("2026-12-17T23:30:00Z")}
      />,
    );
    const colonne = (titre: string) => screen.getByText(titre).closest("[data-colonne-grille]") as HTMLElement;
    expect(colonne("Coupe").dataset.colonneGrille).toBe("3");
    expect(colonne("Soin").dataset.colonneGrille).toBe("4");
    const bloc = screen.getByText("Coupe").closest("[data-cle]") as HTMLElement;
    expect(within(bloc).getByText("09:00 – 10:00")).toBeTruthy();
    expect(bloc.style.top).toBe(`${9 * 56}px`);
    expect((screen.getByText("Soin").closest("[data-cle]") as HTMLElement).style.top).toBe(`${28}px`);
    const tetes = screen.getAllByTitle("Voir cette journée");
    expect(tetes.map((t) => t.textContent)).toEqual(["lun. 14", "mar. 15", "mer. 16", "jeu. 17", "ven. 18", "sam. 19", "dim. 20"]);
    expect(tetes[4].className).toContain("aujourdhui");
    expect(tetes[5].className).toContain("weekend");
  });

  test("un rendez-vous glissé au vendredi à 11:00 y passe à 11:00 à Paris", async () => {
    dansLaFirme(
      <Grille
        colonnes={semaine}
        occurrences={[coupe]}
        maxJournee={3}
        ouvrir={() => {}}
        nouvel={() => {}}
        voirJour={() => {}}
        maintenant={new Date()}
      />,
    );
    const bloc = screen.getByText("Coupe").closest("[data-cle]") as HTMLElement;
    const vendredi = document.querySelector('[data-colonne-grille="4"]') as HTMLElement;
    document.elementsFromPoint = () => [vendredi];
    const minute = (m: number) => (m / 60) * 56;
    fireEvent.pointerDown(bloc, { button: 0, clientX: 10, clientY: minute(9 * 60) });
    fireEvent.pointerMove(bloc, { clientX: 200, clientY: minute(11 * 60) });
    fireEvent.pointerUp(bloc, { clientX: 200, clientY: minute(11 * 60) });
    await vi.waitFor(() => expect(modifier).toHaveBeenCalled());
    expect(modifier).toHaveBeenCalledWith("evenements", "r1", { debut: "2026-12-18T10:00:00.000Z", fin: "2026-12-18T11:00:00.000Z" });
  });

  test("la liste range chaque élément sous son jour de Paris", () => {
    dansLaFirme(<VueListe debut="2026-12-17" occurrences={[coupe, tard]} ouvrir={() => {}} nouvel={() => {}} />);
    const jours = screen.getAllByRole("heading", { level: 3 }).map((h) => h.textContent);
    expect(jours).toEqual([expect.stringMatching(/jeudi 17 décembre/), expect.stringMatching(/vendredi 18 décembre/)]);
    expect(screen.getByText("09:00 – 10:00")).toBeTruthy();
    expect(screen.getByText("00:30 – 01:00")).toBeTruthy();
  });
});
