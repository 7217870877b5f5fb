// A form's submit action: its busy flag, the toast of its success and the French text of its failure.
// A second call while one runs does nothing; nothing is set on a component gone before the end.
import { useCallback, useEffect, useRef, useState } from "react";
import { texteErreur } from "../donnees/fichiers";
import { toast } from "./toast";

/** The toast of a success: a text, or made from the action's result. */
export type Reussite<T> = string | ((resultat: T) => string);

type Issue<T> = { reussi: true; resultat: T } | { reussi: false };

async function executer<T>(
  action: () => Promise<T>,
  reussite: Reussite<T> | undefined,
  texteEchec: (erreur: unknown) => string,
): Promise<Issue<T>> {
  try {
    const resultat = await action();
    if (reussite !== undefined) toast(typeof reussite === "string" ? reussite : reussite(resultat));
    return { reussi: true, resultat };
  } catch (erreur) {
    toast(texteEchec(erreur));
    return { reussi: false };
  }
}

/** Runs `action`, then toasts its success or its failure's text; true when it succeeded. */
export async function agirAvecToast<T>(
  action: () => Promise<T>,
  reussite?: Reussite<T>,
  texteEchec: (erreur: unknown) => string = texteErreur,
): Promise<boolean> {
  return (await executer(action, reussite, texteEchec)).reussi;
}

export interface Action {
  enCours: boolean;
  /** Runs `action` unless one runs already; true when it succeeded. */
  agir: <T>(action: () => Promise<T>, reussite?: Reussite<T>) => Promise<boolean>;
  /** Like `agir`, for a caller that needs what the action gave: null when it failed or did not run. */
  obtenir: <T>(action: () => Promise<T>, reussite?: Reussite<T>) => Promise<T | null>;
}

/** `texteEchec` words a failure; by default the error's own message. */
export function useAction(texteEchec: (erreur: unknown) => string = texteErreur): Action {
  const [enCours, setEnCours] = useState(false);
  const occupe = useRef(false);
  const monte = useRef(true);
  useEffect(() => {
    monte.current = true;
    return () => {
      monte.current = false;
    };
  }, []);

  const lancer = useCallback(
    async <T>(action: () => Promise<T>, reussite?: Reussite<T>): Promise<Issue<T>> => {
      if (occupe.current) return { reussi: false };
      occupe.current = true;
      setEnCours(true);
      try {
        return await executer(action, reussite, texteEchec);
      } finally {
        occupe.current = false;
        if (monte.current) setEnCours(false);
      }
    },
    [texteEchec],
  );
  const agir = useCallback(
    async <T>(action: () => Promise<T>, reussite?: Reussite<T>) => (await lancer(action, reussite)).reussi,
    [lancer],
  );
  const obtenir = useCallback(
    async <T>(action: () => Promise<T>, reussite?: Reussite<T>): Promise<T | null> => {
      const issue = await lancer(action, reussite);
      return issue.reussi ? issue.resultat : null;
    },
    [lancer],
  );
  return { enCours, agir, obtenir };
}
