import "../../../tests/fuseauParis";
import { afterEach, beforeEach, expect, test, vi } from "vitest";
import { render, screen } from "@testing-library/react";
import { ContexteApp, CONTEXTE_VIDE } from "../../../kit/contexte";
import { dateCourte, formaterEuros } from "../../../kit/format";
import type { ChargeFixe } from "../../../ventes/depenses";

const faux = vi.hoisted(() => ({ courant: null as null | ReturnType<typeof import("../../../tests/baseFactice").creerBaseFactice> }));
vi.mock("../../../donnees/base", async () => {
  const { creerBaseFactice } = await import("../../../tests/baseFactice");
  faux.courant = creerBaseFactice();
  return { base: faux.courant.base };
});

import { FIRME_COMPTA, finir, repartir } from "../../../tests/pageCompta";
import { OngletCharges } from "./OngletCharges";

beforeEach(() => repartir(faux.courant!.etat));
afterEach(finir);

const charge = (champs: Partial<ChargeFixe>): ChargeFixe =>
  ({
    id: "c1",
    libelle: "Logiciel de caisse",
    categorie: "Logiciels & abonnements",
    montant_ttc: 29.99,
    tva: 5,
    frequence: "mensuelle",
    debut: "2026-01-14",
    fin: null,
    fournisseur: "",
    a_verifier: false,
    note: "",
    ...champs,
  }) as ChargeFixe;

const onglet = (charges: ChargeFixe[], nouvelle: number) => (
  <ContexteApp.Provider value={{ ...CONTEXTE_VIDE, entreprise: FIRME_COMPTA }}>
    <OngletCharges charges={charges} mouvements={[]} charge nouvelle={nouvelle} />
  </ContexteApp.Provider>
);

test("le jour d'une échéance, sa dépense faite : « Prochaine échéance » est la suivante, même avant midi", () => {
  render(onglet([charge({}), charge({ id: "c2", libelle: "Assurance", montant_ttc: 40, frequence: "annuelle", debut: "2025-06-01" })], 0));
  const chiffre = screen.getByText("Prochaine échéance", { selector: ".stat-label" }).closest(".stat") as HTMLElement;
  expect(chiffre.querySelector(".stat-valeur")?.textContent).toBe(formaterEuros(29.99));
  expect(chiffre.textContent).toContain(`Logiciel de caisse · ${dateCourte(new Date(2026, 3, 14, 12))}`);
});

test("le formulaire vide s'ouvre quand on demande une charge, pas en revenant sur l'onglet", () => {
  const { rerender } = render(onglet([charge({})], 1));
  expect(screen.queryByRole("dialog")).toBeNull();
  rerender(onglet([charge({})], 2));
  expect(screen.getByRole("dialog")).toBeTruthy();
  expect(screen.getByText("Nouvelle charge fixe")).toBeTruthy();
});
