// The chosen period of a page, kept per computer in browser storage.
import { useCallback, useState } from "react";
import { lirePeriodeStockee, stockerPeriode, type IdPeriode, type Periode } from "./periodes";

export function usePeriode(defaut: IdPeriode = "30j", page?: string, permis?: IdPeriode[]): [Periode, (p: Periode) => void] {
  const [periode, setPeriode] = useState<Periode>(() => lirePeriodeStockee(page, defaut, permis));
  const changer = useCallback(
    (p: Periode) => {
      setPeriode(p);
      stockerPeriode(page, p);
    },
    [page],
  );
  return [periode, changer];
}
