// Guarded access to the web view's local storage: a failing storage never stops the interface.

/** The stored text (null when absent), or `siEchec` when the storage cannot be read. */
export function lireStockage(cle: string, siEchec: string | null = null): string | null {
  try {
    return window.localStorage.getItem(cle);
  } catch {
    return siEchec;
  }
}

/** Stores the text; a full or refused storage only means it is not remembered. */
export function ecrireStockage(cle: string, valeur: string): void {
  try {
    window.localStorage.setItem(cle, valeur);
  } catch {
    // The value is simply not remembered.
  }
}

/** A stored JSON object merged over an empty one; invalid or unreadable content reads as empty. */
export function lireObjet<T>(cle: string): Record<string, T> {
  try {
    const valeur: unknown = JSON.parse(lireStockage(cle) ?? "{}");
    return valeur && typeof valeur === "object" && !Array.isArray(valeur) ? { ...(valeur as Record<string, T>) } : {};
  } catch {
    return {};
  }
}

export function ecrireObjet<T>(cle: string, objet: Record<string, T>): void {
  ecrireStockage(cle, JSON.stringify(objet));
}

/** The text kept for this browser session (null when absent or unreadable). */
export function lireSession(cle: string): string | null {
  try {
    return window.sessionStorage.getItem(cle);
  } catch {
    return null;
  }
}

/** Keeps the text for the session; the empty text removes it. Refusals only mean it is not kept. */
export function ecrireSession(cle: string, valeur: string): void {
  try {
    if (valeur) window.sessionStorage.setItem(cle, valeur);
    else window.sessionStorage.removeItem(cle);
  } catch {
    // The draft is simply not kept.
  }
}
