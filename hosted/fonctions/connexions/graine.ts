// Fixed-seed randomness for the local simulations of outside services: the same firm and service
// always give the same accounts and figures.

/** A generator of numbers in [0, 1) drawn from the text's hash (FNV-1a, then mulberry32). */
export function tirage(graine: string): () => number {
  let h = 0x811c9dc5;
  for (let i = 0; i < graine.length; i++) h = Math.imul(h ^ graine.charCodeAt(i), 0x01000193);
  let etat = h >>> 0;
  return () => {
    etat = (etat + 0x6d2b79f5) >>> 0;
    let t = etat;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

export const entier = (hasard: () => number, min: number, max: number) => min + Math.floor(hasard() * (max - min + 1));
export const parmi = <T>(hasard: () => number, liste: readonly T[]): T => liste[Math.floor(hasard() * liste.length)];
export const cents = (x: number) => Math.round(x * 100) / 100;
export const JOUR_MS = 86_400_000;

/**
 * The 13 months up to the one holding `maintenant`, oldest first: each with its first instant and its
 * own generator, so that a month's simulated rows stay the same whatever month it is now.
 */
export function treizeMois(graine: string, maintenant: Date): { debut: number; numero: number; hasard: () => number }[] {
  return Array.from({ length: 13 }, (_, i) => {
    const debut = Date.UTC(maintenant.getUTCFullYear(), maintenant.getUTCMonth() - 12 + i, 1);
    const d = new Date(debut);
    const numero = (d.getUTCFullYear() - 2000) * 12 + d.getUTCMonth();
    return { debut, numero, hasard: tirage(`${graine}:${numero}`) };
  });
}

/** An id of `n` lowercase letters and digits drawn from the generator. */
export function jeton(hasard: () => number, n: number): string {
  const alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
  return Array.from({ length: n }, () => alphabet[Math.floor(hasard() * alphabet.length)]).join("");
}

export const PRENOMS = [
  "Marie",
  "Léa",
  "Camille",
  "Chloé",
  "Manon",
  "Julie",
  "Sarah",
  "Emma",
  "Lucas",
  "Hugo",
  "Thomas",
  "Louis",
  "Nathan",
  "Jules",
  "Inès",
  "Zoé",
];
export const NOMS = [
  "Dubois",
  "Martin",
  "Bernard",
  "Petit",
  "Durand",
  "Leroy",
  "Moreau",
  "Simon",
  "Laurent",
  "Lefèvre",
  "Michel",
  "Garcia",
  "Roux",
  "Fournier",
  "Girard",
  "Bonnet",
];
