// A view choice kept per computer in browser storage.
import { useCallback, useState } from "react";
import { ecrireStockage, lireStockage } from "../plateforme/stockageLocal";

const PREFIXE = "brenmoor-vue-";

export function useVue(nom: string, defaut: string): [string, (valeur: string) => void] {
  const [valeur, setValeur] = useState(() => lireStockage(PREFIXE + nom) ?? defaut);
  const changer = useCallback(
    (v: string) => {
      setValeur(v);
      ecrireStockage(PREFIXE + nom, v);
    },
    [nom],
  );
  return [valeur, changer];
}
