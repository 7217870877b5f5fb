// Holds back the page's requests whose address contains a text until the test lets them go, and
// tells which requests the page has sent meanwhile.
import { vi } from "vitest";

export interface Retenue {
  liberer(): void;
  /** Whether a request to `chemin` (a path of the service) with the method and query values was sent. */
  envoyee(chemin: string, methode: string, valeurs?: Record<string, string>): boolean;
}

export function retenirRequete(texte: string): Retenue {
  const envoyer = globalThis.fetch;
  let liberer = () => {};
  const retenue = new Promise<void>((ok) => (liberer = ok));
  const requetes = vi.spyOn(globalThis, "fetch").mockImplementation(async (adresse, init) => {
    if (String(adresse).includes(texte)) await retenue;
    return envoyer(adresse, init);
  });
  return {
    liberer,
    envoyee: (chemin, methode, valeurs = {}) =>
      requetes.mock.calls.some(([adresse, init]) => {
        const url = new URL(String(adresse));
        return (
          url.pathname === chemin &&
          (init?.method ?? "GET") === methode &&
          Object.entries(valeurs).every(([cle, valeur]) => url.searchParams.get(cle) === valeur)
        );
      }),
  };
}
