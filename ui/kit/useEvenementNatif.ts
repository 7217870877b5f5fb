// Listens to a native event while the component is shown; the latest callback is always the one called.
import { useEffect, useRef } from "react";
import { ecouter } from "../plateforme/pont";

export function useEvenementNatif(evenement: string, rappel: (charge: unknown) => void): void {
  const rappelRef = useRef(rappel);
  useEffect(() => {
    rappelRef.current = rappel;
  });
  useEffect(() => ecouter(evenement, (charge) => rappelRef.current(charge)), [evenement]);
}
