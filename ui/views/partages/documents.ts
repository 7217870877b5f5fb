// When one of the firm's documents expires: the documents page and the dashboard's to-do block both
// show those to renew.
import type { DocumentFirme } from "../../donnees/lignes";

const TRENTE_JOURS = 2_592_000_000;

/** The expiry date's local midnight, as an instant. */
export function instantExpiration(jour: string): number {
  const [a, m, j] = jour.split("-").map(Number);
  return new Date(a, m - 1, j).getTime();
}

export function expireBientot(d: Pick<DocumentFirme, "expire_le">, maintenant = Date.now()): boolean {
  return !!d.expire_le && instantExpiration(d.expire_le) - maintenant < TRENTE_JOURS;
}
