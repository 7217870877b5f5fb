// Article photos: the shop's pictures asked at the width shown, and the firm's own pictures kept in
// the product's folder of the storage bucket.
import { base, deposerFichier, modifier } from "../../donnees";
import { SEAU } from "../../donnees/constantes";

const HOTE_CDN = "cdn.shopify.com";

/** A picture address sized for `largeur` pixels when the shop's content network serves it. */
export function adressePhoto(adresse: string, largeur: number): string {
  try {
    const url = new URL(adresse);
    if (url.hostname !== HOTE_CDN && !url.pathname.includes("/cdn/shop/")) return adresse;
    url.searchParams.set("width", String(largeur));
    return url.toString();
  } catch {
    return adresse;
  }
}

export const EXTENSIONS_PHOTO: Record<string, string> = {
  "image/jpeg": "jpg",
  "image/png": "png",
  "image/webp": "webp",
  "image/gif": "gif",
  "image/avif": "avif",
};

export const PHOTO_REFUSEE = "Choisis une image (JPEG, PNG, WebP, GIF ou AVIF).";

/** The storage path of a new photo of a product; a new name each time, so no stale copy is shown. */
export function cheminPhoto(entrepriseId: string, produitId: string, type: string, unique: string = crypto.randomUUID()): string {
  return `${entrepriseId}/produits/${produitId}/${unique}.${EXTENSIONS_PHOTO[type]}`;
}

/** Removes stored photos; a failure leaves an unused file behind and is not reported. */
export async function effacerPhoto(chemin: string | null | undefined): Promise<void> {
  if (!chemin) return;
  try {
    await base.storage.from(SEAU).remove([chemin]);
  } catch {
    // an unused file left in the folder harms nobody
  }
}

/** Stores `fichier` as the product's photo, then forgets the previous one. */
export async function changerPhoto(entrepriseId: string, produit: { id: string; photo?: string | null }, fichier: File): Promise<void> {
  if (!EXTENSIONS_PHOTO[fichier.type]) throw new Error(PHOTO_REFUSEE);
  const chemin = await deposerFichier(cheminPhoto(entrepriseId, produit.id, fichier.type), fichier);
  try {
    await modifier("produits", produit.id, { photo: chemin });
  } catch (e) {
    await effacerPhoto(chemin);
    throw e;
  }
  await effacerPhoto(produit.photo);
}

export async function retirerPhoto(produit: { id: string; photo?: string | null }): Promise<void> {
  await modifier("produits", produit.id, { photo: null });
  await effacerPhoto(produit.photo);
}
