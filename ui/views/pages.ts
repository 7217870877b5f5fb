// The page modules of `views/`, one file per page named as the page (Accueil.tsx, Caisse.tsx, …),
// each loaded the first time it is shown.
import { lazy, type ComponentType, type LazyExoticComponent } from "react";

// eslint-disable-next-line @typescript-eslint/no-explicit-any
export type ModulePage = { default: ComponentType<any> };
export type Chargeur = () => Promise<ModulePage>;

export interface Pages {
  /** The lazily loaded component of a page module, or null when there is no such module. */
  composant(nom: string): LazyExoticComponent<ModulePage["default"]> | null;
  /** Fetches a module ahead of its first display (preloading in idle time). */
  precharger(nom: string): Promise<void>;
  noms: string[];
}

function uneFois(charger: Chargeur): Chargeur {
  let promesse: Promise<ModulePage> | undefined;
  return () => (promesse ??= charger());
}

export function pagesDe(modules: Record<string, Chargeur>): Pages {
  const parNom = new Map(Object.entries(modules).map(([chemin, charger]) => [chemin.replace(/^.*\/|\.tsx$/g, ""), uneFois(charger)]));
  const composants = new Map<string, LazyExoticComponent<ModulePage["default"]>>();
  return {
    noms: [...parNom.keys()].sort(),
    composant(nom) {
      const charger = parNom.get(nom);
      if (!charger) return null;
      let composant = composants.get(nom);
      if (!composant) {
        composant = lazy(charger);
        composants.set(nom, composant);
      }
      return composant;
    },
    async precharger(nom) {
      await parNom.get(nom)?.();
    },
  };
}

export const PAGES = pagesDe(import.meta.glob<ModulePage>(["./*.tsx", "!./*.test.tsx"]));
