// A week of thousands of appointments: each day draws its first cards and says how many more it
// holds; asking for them draws that day's others a slice at a time as it scrolls. The header counts
// every appointment of the day, and customers' names are found for cards drawn later too.
import "../../tests/fuseauParis";
import { act, fireEvent, render, within } from "@testing-library/react";
import { afterEach, beforeEach, expect, test } from "vitest";
import type { Contact } from "../../donnees/lignes";
import { CONTEXTE_VIDE, ContexteApp, decalerJourIso, instantParis } from "../../kit";
import { installerObservateurFactice, montrerObserves } from "../../tests/observateurFactice";
import type { RendezVous } from "./agenda";
import { CARTES_PAR_JOUR, SemaineRdv } from "./SemaineRdv";

const lundi = "2026-12-14";
const NOMBRE = 3_000;
const contacts: Contact[] = Array.from({ length: NOMBRE }, (_, i) => ({
  id: `c${i}`,
  nom: `Client ${i}`,
  created_at: "2026-12-01T10:00:00Z",
}));
// Appointment i on day i % 7, one a minute from 8:00 so a day's cards come in the order of i.
const rdvs: RendezVous[] = Array.from({ length: NOMBRE }, (_, i) => {
  const debut = instantParis(decalerJourIso(lundi, i % 7), 8, Math.floor(i / 7));
  return {
    id: `r${i}`,
    titre: `Rdv ${i}`,
    debut: debut.toISOString(),
    fin: null,
    statut: i === 7 ? "annule" : "prevu",
    contact_id: `c${i}`,
  };
});
const parJour = NOMBRE / 7;

let retirer = () => {};
beforeEach(() => {
  retirer = installerObservateurFactice();
});
afterEach(() => retirer());

function semaine() {
  render(
    <ContexteApp.Provider value={CONTEXTE_VIDE}>
      <SemaineRdv
        lundi={lundi}
        rdvs={rdvs}
        conflits={new Set()}
        prestations={[]}
        contacts={contacts}
        horaires={{ mar: ["09:00", "19:00"] }}
        couleur="#38B6FF"
        onOuvrir={() => {}}
        onAjouter={() => {}}
        onDeplacer={() => {}}
      />
    </ContexteApp.Provider>,
  );
  const colonne = (i: number) => document.querySelector<HTMLElement>(`[data-jour="${i}"]`)!;
  const cartes = (i: number) => [...colonne(i).querySelectorAll("[data-rdv]")].map((c) => c.getAttribute("data-rdv"));
  return { colonne, cartes };
}

test("a week of 3,000 appointments draws each day's first cards and a marker of the others", () => {
  const { colonne, cartes } = semaine();
  expect(document.querySelectorAll("[data-rdv]")).toHaveLength(7 * CARTES_PAR_JOUR);
  const lundiJour = Math.ceil(parJour);
  expect(cartes(0)).toEqual(Array.from({ length: CARTES_PAR_JOUR }, (_, k) => `r${7 * k}`));
  expect(within(colonne(0)).getByRole("button", { name: `+ ${lundiJour - CARTES_PAR_JOUR} autres` })).toBeTruthy();
  expect(within(colonne(0)).getByText(String(lundiJour - 1))).toBeTruthy();
  expect(within(colonne(0)).getByText("Client 0")).toBeTruthy();
});

test("the day's other cards are drawn on demand, a slice at a time as the day scrolls, to the last one", () => {
  const { colonne, cartes } = semaine();
  fireEvent.click(within(colonne(1)).getByRole("button", { name: /^\+ \d+ autres$/ }));
  act(() => montrerObserves());
  expect(cartes(1)).toHaveLength(2 * CARTES_PAR_JOUR);
  expect(cartes(0)).toHaveLength(CARTES_PAR_JOUR);
  for (let i = 0; i < 50 && cartes(1).length < Math.floor(parJour); i++) act(() => montrerObserves());
  expect(cartes(1)).toEqual(rdvs.filter((_, i) => i % 7 === 1).map((r) => r.id));
  expect(within(colonne(1)).getByText("Client 2997")).toBeTruthy();
  expect(within(colonne(1)).queryByRole("button", { name: /autres$/ })).toBeNull();
});
