// The finance page as its tab tests render it: over the fake service client, on 14 March 2026 at
// 10:00 in Paris, with the firm and tab each test gives; every table emptied between tests.
import { vi } from "vitest";
import { cleanup, render } from "@testing-library/react";
import { ContexteApp, CONTEXTE_VIDE, type Contexte, type Entreprise } from "../kit/contexte";
import { Toasts } from "../kit/toast";
import { viderCache } from "../donnees/cache";
import { PageCompta } from "../views/compta/PageCompta";
import type { BaseFactice } from "./baseFactice";

export const FIRME_COMPTA: Entreprise = { id: "e1", nom: "Pelvarin", slug: "pelvarin", tva_applicable: false, urssaf_taux: null };

export function rendrePageCompta(ouvrir: string, entreprise: Entreprise = FIRME_COMPTA, contexte: Partial<Contexte> = {}) {
  return render(
    <ContexteApp.Provider value={{ ...CONTEXTE_VIDE, entreprise, ...contexte }}>
      <Toasts />
      <PageCompta ouvrir={ouvrir} />
    </ContexteApp.Provider>,
  );
}

export function repartir(etat: BaseFactice): void {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date(2026, 2, 14, 10));
  for (const t of Object.keys(etat.tables)) delete etat.tables[t];
  etat.ecritures.length = 0;
  etat.appels.length = 0;
  etat.repondre(() => ({ data: 0, error: null }));
  localStorage.clear();
  viderCache();
}

export function finir(): void {
  cleanup();
  vi.useRealTimers();
}
