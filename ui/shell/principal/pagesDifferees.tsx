// Page modules loaded on first display, and their preloading one by one in idle time.
import { useEffect, useState, type ComponentType } from "react";
import styles from "./principal.module.css";

// eslint-disable-next-line @typescript-eslint/no-explicit-any
type Composant = ComponentType<any>;
export type ChargeurPage = () => Promise<{ default: Composant }>;

const file: (() => Promise<unknown>)[] = [];

/** A page component that loads its module on first display; a failed load is tried again next time. */
export function pageDifferee(
  charger: ChargeurPage,
  attente: () => React.ReactNode = () => <div className={styles.pageAttente} />,
): Composant {
  let module: Composant | undefined;
  let promesse: Promise<unknown> | undefined;
  const charge = () =>
    (promesse ??= charger().then(
      (m) => {
        module = m.default;
      },
      (e: unknown) => {
        promesse = undefined;
        throw e;
      },
    ));
  file.push(charge);
  return function PageDifferee(props: Record<string, unknown>) {
    const [, setPret] = useState(0);
    useEffect(() => {
      if (module) return;
      let actif = true;
      charge().then(
        () => actif && setPret((n) => n + 1),
        () => {},
      );
      return () => {
        actif = false;
      };
    }, []);
    const Page = module;
    return Page ? <Page {...props} /> : attente();
  };
}

export const ATTENTE_IDLE_MS = 2000;
export const REPLI_IDLE_MS = 200;
export const DEBUT_PRECHARGEMENT_MS = 1500;

/** How long after the user's last key, click or wheel turn the walk stays still: a module compiled or a
 * library warmed while the user acts holds the page they asked for behind it. */
export const CALME_MS = 1500;
let derniereAction = -Infinity;
for (const type of ["keydown", "pointerdown", "wheel"]) {
  window.addEventListener(
    type,
    () => {
      derniereAction = Date.now();
    },
    { capture: true, passive: true },
  );
}

function momentLibre(suite: () => void): void {
  const reste = derniereAction + CALME_MS - Date.now();
  if (reste > 0) {
    setTimeout(() => momentLibre(suite), reste);
    return;
  }
  // Through globalThis, which a test's environment leaves behind when a module of the walk settles
  // after the test's window is gone; in the web view it is the window.
  const w = globalThis as typeof globalThis & { requestIdleCallback?: (f: () => void, o: { timeout: number }) => number };
  const apres = () => (Date.now() - derniereAction < CALME_MS ? momentLibre(suite) : suite());
  if (w.requestIdleCallback) w.requestIdleCallback(apres, { timeout: ATTENTE_IDLE_MS });
  else setTimeout(apres, REPLI_IDLE_MS);
}

/** A task of the walk that is no page module (warming a library before its first use): it comes first, in an idle moment. */
export function prechargerEnPremier(tache: () => Promise<unknown>): void {
  file.unshift(() => new Promise<void>((pret) => momentLibre(pret)).then(tache));
}

let prochain = 0;
let enMarche = false;

function chargerSuivante(): void {
  const charge = file[prochain];
  if (!charge) {
    enMarche = false;
    return;
  }
  prochain += 1;
  charge()
    .catch(() => {})
    .finally(() => momentLibre(chargerSuivante));
}

/** Walks the queue once: each module loads, then the next waits for an idle moment. A second call while walking does nothing. */
export function prechargerPages(): void {
  if (enMarche) return;
  enMarche = true;
  chargerSuivante();
}
