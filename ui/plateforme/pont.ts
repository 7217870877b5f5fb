// The one module that talks to the page bridge the desktop shell injects as `window.__VESTRIO__`.
// Only the native command table (donnees/commandesNatives) and the native event listeners use it.

export interface PontVestrio {
  invoke(nom: string, args?: object): Promise<unknown>;
  invokeOctets(nom: string, octets: ArrayBuffer, entetes: Record<string, string>): Promise<unknown>;
  ecouter(evenement: string, rappel: (charge: unknown) => void): () => void;
  urlFichier(chemin: string): string;
}

declare global {
  interface Window {
    __VESTRIO__?: PontVestrio;
  }
}

const ABSENT = "Le pont natif est absent : ouvre l'application Vestrio.";

function pont(): PontVestrio {
  const p = window.__VESTRIO__;
  if (!p) throw new Error(ABSENT);
  return p;
}

/** True inside the desktop shell, whose bridge carries the native commands. */
export function dansLeBureau(): boolean {
  return Boolean(window.__VESTRIO__);
}

/** Calls a command with JSON named arguments; rejects with the command's error text. */
export function appeler(nom: string, args?: object): Promise<unknown> {
  try {
    return pont().invoke(nom, args ?? {});
  } catch (e) {
    return Promise.reject(e instanceof Error ? e.message : String(e));
  }
}

/** Calls one of the raw-body commands: the bytes go as the body, never as a Blob. */
export function appelerOctets(nom: string, octets: ArrayBuffer, entetes: Record<string, string>): Promise<unknown> {
  try {
    return pont().invokeOctets(nom, octets, entetes);
  } catch (e) {
    return Promise.reject(e instanceof Error ? e.message : String(e));
  }
}

/** Listens to a native event; returns the function that stops listening. */
export function ecouter(evenement: string, rappel: (charge: unknown) => void): () => void {
  const p = window.__VESTRIO__;
  if (!p) return () => {};
  return p.ecouter(evenement, rappel);
}

/** The address under which the web view may load a local file. */
export function urlFichier(chemin: string): string {
  return pont().urlFichier(chemin);
}
