// A view choice kept per computer in browser storage.
import { useCallback, useState } from "react";

const PREFIXE = "brenmoor-vue-";

function lire(nom: string, defaut: string): string {
  try {
    return localStorage.getItem(PREFIXE + nom) ?? defaut;
  } catch {
    return defaut;
  }
}

export function useVue(nom: string, defaut: string): [string, (valeur: string) => void] {
  const [valeur, setValeur] = useState(() => lire(nom, defaut));
  const changer = useCallback(
    (v: string) => {
      setValeur(v);
      try {
        localStorage.setItem(PREFIXE + nom, v);
      } catch {
        // storage full or refused: the choice lasts for this view only
      }
    },
    [nom],
  );
  return [valeur, changer];
}
