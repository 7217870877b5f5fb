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

afterEach(finir);

describe("rapports et URSSAF", () => {
  test("76 000 € arrivés : 91 % du seuil des services en alerte, déclarations du mois et mois terminés", async () => {
    f().tables.factures = [
      {
        id: "f1",
        entreprise_id: "e1",
        type: "facture",
        numero: "F2026-001",
        statut: "payee",
        date_emission: "2026-01-20",
        payee_le: "2026-02-10",
        total_ttc: 76000,
        client_nom: "Lune",
      },
    ];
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
    f().tables.factures = [
      {
        id: "f1",
        entreprise_id: "e1",
        type: "facture",
        numero: "F1",
        statut: "payee",
        date_emission: "2026-02-02",
        payee_le: "2026-02-10",
        total_ttc: 1000,
        client_nom: "Lune",
      },
    ];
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
    f().tables.depenses = [{ id: "d1", entreprise_id: "e1", date: "2026-03-02", libelle: "Ticket", montant_ttc: 5, tva: 0 }];
    rendre();
    await screen.findByText("Pas encore de mois terminé");
    expect(screen.queryByText("Arrivé sur la période")).toBeNull();
    expect(f().ecritures.filter((e) => e.table === "rapports")).toEqual([]);
  });
});
