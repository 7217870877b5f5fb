// Today's local day as YYYY-MM-DD, turning over at local midnight while the page stays open.
import { useEffect, useState } from "react";
import { jourIso } from "./format";

// A moment past midnight, so that a timer fired a little early still reads the new day.
const APRES_MINUIT_MS = 1000;

export function useJourCourant(): string {
  const [jour, setJour] = useState(jourIso);
  useEffect(() => {
    let minuterie: ReturnType<typeof setTimeout>;
    const programmer = () => {
      const maintenant = new Date();
      const demain = new Date(maintenant.getFullYear(), maintenant.getMonth(), maintenant.getDate() + 1);
      minuterie = setTimeout(
        () => {
          setJour(jourIso());
          programmer();
        },
        demain.getTime() - maintenant.getTime() + APRES_MINUIT_MS,
      );
    };
    programmer();
    return () => clearTimeout(minuterie);
  }, []);
  return jour;
}
