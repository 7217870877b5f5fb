// A stand-in for the web view's IntersectionObserver, which jsdom lacks: it records what each
// observer watches and shows the watched elements as in view only when `montrer` says so, as a scroll
// bringing them near the screen would.
type Rappel = (entrees: IntersectionObserverEntry[], observateur: IntersectionObserver) => void;

const observateurs = new Set<ObservateurFactice>();

class ObservateurFactice {
  readonly cibles = new Set<Element>();
  constructor(private readonly rappel: Rappel) {
    observateurs.add(this);
  }
  observe(cible: Element) {
    this.cibles.add(cible);
  }
  unobserve(cible: Element) {
    this.cibles.delete(cible);
  }
  disconnect() {
    this.cibles.clear();
    observateurs.delete(this);
  }
  takeRecords() {
    return [];
  }
  montrer() {
    const entrees = [...this.cibles].map((target) => ({ target, isIntersecting: true }) as IntersectionObserverEntry);
    if (entrees.length > 0) this.rappel(entrees, this as unknown as IntersectionObserver);
  }
}

export function installerObservateurFactice(): () => void {
  const avant = globalThis.IntersectionObserver;
  globalThis.IntersectionObserver = ObservateurFactice as unknown as typeof IntersectionObserver;
  return () => {
    globalThis.IntersectionObserver = avant;
    observateurs.clear();
  };
}

/** Brings every watched element into view once, as one scroll step would. */
export function montrerObserves(): void {
  for (const o of [...observateurs]) o.montrer();
}
