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

function momentLibre(suite: () => void): void {
  const w = window as Window & { requestIdleCallback?: (f: () => void, o: { timeout: number }) => number };
  if (w.requestIdleCallback) w.requestIdleCallback(suite, { timeout: ATTENTE_IDLE_MS });
  else setTimeout(suite, REPLI_IDLE_MS);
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
