// A stand-in for the shell's page bridge in the interface's unit tests.
import type { PontVestrio } from "../plateforme/pont";

export interface Appel {
  nom: string;
  args?: object;
  octets?: ArrayBuffer;
  entetes?: Record<string, string>;
}

export type Repondeur = (appel: Appel) => unknown;

export interface PontFactice {
  appels: Appel[];
  repondre: (r: Repondeur) => void;
  emettre: (evenement: string, charge: unknown) => void;
  appelsDe: (nom: string) => Appel[];
}

/** Installs a fake bridge whose answers come from `repondeur` (a thrown value becomes a rejection). */
export function installerPontFactice(repondeur: Repondeur = () => null): PontFactice {
  const appels: Appel[] = [];
  const ecouteurs = new Map<string, Set<(charge: unknown) => void>>();
  let courant = repondeur;
  const repondre = async (appel: Appel) => {
    appels.push(appel);
    await Promise.resolve();
    return courant(appel);
  };
  const pont: PontVestrio = {
    invoke: (nom, args) => repondre({ nom, args }),
    invokeOctets: (nom, octets, entetes) => repondre({ nom, octets, entetes }),
    ecouter: (evenement, rappel) => {
      const s = ecouteurs.get(evenement) ?? new Set();
      s.add(rappel);
      ecouteurs.set(evenement, s);
      return () => s.delete(rappel);
    },
    urlFichier: (chemin) => `vestrio-fichier://local/${encodeURIComponent(chemin)}`,
  };
  Object.defineProperty(window, "__VESTRIO__", { value: pont, configurable: true, writable: true });
  return {
    appels,
    repondre: (r) => {
      courant = r;
    },
    emettre: (evenement, charge) => ecouteurs.get(evenement)?.forEach((f) => f(charge)),
    appelsDe: (nom) => appels.filter((a) => a.nom === nom),
  };
}

export function retirerPont(): void {
  delete (window as { __VESTRIO__?: unknown }).__VESTRIO__;
}
