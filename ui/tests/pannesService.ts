// Test helper: network failures injected into chosen requests to the hosted service. While it is
// installed, each request that `touche` picks fails as a dropped connection does; the others go
// through. `vues` counts the requests that failed.
import { vi } from "vitest";

export interface Panne {
  vues: number;
  retirer: () => void;
}

export interface RequeteVue {
  adresse: string;
  methode: string;
  corps: string;
}

export function injecterPanne(touche: (requete: RequeteVue) => boolean): Panne {
  const reel = globalThis.fetch.bind(globalThis);
  const panne: Panne = { vues: 0, retirer: () => espion.mockRestore() };
  const espion = vi.spyOn(globalThis, "fetch").mockImplementation(async (entree, init) => {
    const adresse = typeof entree === "string" ? entree : entree instanceof URL ? entree.href : entree.url;
    const requete = {
      adresse: decodeURIComponent(adresse),
      methode: (init?.method ?? "GET").toUpperCase(),
      corps: typeof init?.body === "string" ? init.body : "",
    };
    if (touche(requete)) {
      panne.vues += 1;
      throw new TypeError("Failed to fetch");
    }
    return reel(entree, init);
  });
  return panne;
}
