// Opening the public page of a legal text in the default browser.
import { commandesNatives } from "../donnees";
import { ADRESSE_LEGALE } from "../parametres";
import type { PageLegale } from "./textesLegaux";

export function adressePageLegale(page: PageLegale): string {
  const url = new URL(ADRESSE_LEGALE);
  url.searchParams.set("page", page);
  return url.toString();
}

export async function ouvrirPageLegale(page: PageLegale): Promise<void> {
  const adresse = adressePageLegale(page);
  try {
    await commandesNatives.systeme.ouvrirUrl(adresse);
  } catch {
    window.open(adresse, "_blank");
  }
}
