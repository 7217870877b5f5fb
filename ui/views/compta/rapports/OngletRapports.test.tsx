import "../../../tests/fuseauParis";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { fireEvent, screen, waitFor } from "@testing-library/react";
import type { Entreprise } from "../../../kit/contexte";
import { formaterEuros } from "../../../kit/format";

const faux = vi.hoisted(() => ({ courant: null as null | ReturnType<typeof import("../../../tests/baseFactice").creerBaseFactice> }));
vi.mock("../../../donnees/base", async () => {
  const { creerBaseFactice } = await import("../../../tests/baseFactice");
  faux.courant = creerBaseFactice();
  return { base: faux.courant.base };
});

import { FIRME_COMPTA, finir, rendrePageCompta, repartir } from "../../../tests/pageCompta";

const f = () => faux.courant!.etat;

const rendre = (entreprise: Entreprise = FIRME_COMPTA, ouvrir = "rapports") => rendrePageCompta(ouvrir, entreprise);

const valeur = (label: string) =>
  screen.getByText(label, { selector: ".stat-label" }).closest(".stat")?.querySelector(".stat-valeur")?.textContent;

beforeEach(() => repartir(f()));

/** The service's answers for the tab: the money arrived of each month from the firm's first month, and over a period as their sum. */
function repondreArrivees(premier: string, arrive: Record<string, number>) {
  f().repondre((fonction, args) => {
    const { debut, fin } = args as { debut?: string; fin?: string };
    if (fonction === "compta_rapports_mois")
      return { data: { premier, mois: Object.entries(arrive).map(([mois, montant]) => ({ mois, arrive: montant })) }, error: null };
    if (fonction === "compta_encaisse") {
      return {
        data: Object.entries(arrive)
          .filter(([mois]) => `${mois}-01` >= (debut ?? "") && `${mois}-01` <= (fin ?? ""))
          .reduce((t, [, m]) => t + m, 0),
        error: null,
      };
    }
    if (fonction === "compta_a_encaisser") return { data: { factures: [], documents: true }, error: null };
    return { data: null, error: null };
  });
}

afterEach(finir);

describe("rapports et URSSAF", () => {
  test("76 000 € arrivés : 91 % du seuil des services en alerte, déclarations du mois et mois terminés", async () => {
    repondreArrivees("2026-01", { "2026-02": 76000 });
    rendre();
    await screen.findByText("Seuils 2026");
    expect(valeur("Arrivé sur la période")).toBe(formaterEuros(76000));
    expect(valeur("URSSAF estimée")).toBe("—");
    expect(screen.getByText("taux à renseigner dans Réglages").className).toContain("ton-orange");
    expect(valeur("Arrivé en février 2026")).toBe(formaterEuros(76000));
    expect(valeur("Prochaine déclaration")).toBe("31 mars");
    const services = screen.getByRole("meter", { name: "Micro-entreprise · prestations de services" });
    expect(services.getAttribute("aria-valuenow")).toBe("91");
    expect(screen.getByText("91 % atteint").className).toBe("ton-orange");
    expect(screen.getByText("37 % atteint")).toBeTruthy();
    expect(screen.getByText(/^203 % atteint · seuil majoré 41/).textContent).toBe(`203 % atteint · seuil majoré ${formaterEuros(41250)}`);
    expect(screen.getByText(/^89 % atteint · seuil majoré 93/).className).toBe("doux");
    expect(screen.getAllByText(/^(Mars|Février|Janvier) 2026$/).map((e) => e.textContent)).toEqual([
      "Février 2026",
      "Mars 2026",
      "Février 2026",
      "Janvier 2026",
      "Février 2026",
      "Janvier 2026",
    ]);
    expect(screen.getByText("à déclarer avant le 30 avril · période en cours")).toBeTruthy();
    expect(screen.getByText("date limite : 28 février")).toBeTruthy();
  });

  test("une entreprise à la TVA n'a pas les jauges de franchise ; avec un taux, l'estimation est donnée", async () => {
    repondreArrivees("2026-02", { "2026-02": 1000 });
    rendre({ ...FIRME_COMPTA, tva_applicable: true, urssaf_taux: 21.2 });
    await screen.findByText("Seuils 2026");
    expect(screen.queryByRole("meter", { name: "Franchise de TVA · services" })).toBeNull();
    expect(valeur("URSSAF estimée")).toBe(formaterEuros(212));
    expect(screen.getByText("Prochaine déclaration").closest(".stat")?.querySelector(".stat-detail")?.textContent).toBe(
      `Février 2026 · ≈ ${formaterEuros(212)}`,
    );
  });

  test("le choix « Chaque trimestre » est enregistré tout de suite", async () => {
    rendre();
    fireEvent.click(await screen.findByRole("tab", { name: "Chaque trimestre" }));
    await waitFor(() =>
      expect(f().ecritures.find((e) => e.table === "finances_reglages")?.valeurs).toMatchObject({
        entreprise_id: "e1",
        periodicite_urssaf: "trimestrielle",
      }),
    );
  });

  test("une première activité ce mois-ci : pas de chiffres, pas de rapport fabriqué", async () => {
    repondreArrivees("2026-03", {});
    rendre();
    await screen.findByText("Pas encore de mois terminé");
    expect(screen.queryByText("Arrivé sur la période")).toBeNull();
    expect(f().ecritures.filter((e) => e.table === "rapports")).toEqual([]);
  });
});
