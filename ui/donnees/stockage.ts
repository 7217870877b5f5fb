// Files of the firm in the storage bucket, and signed links to them.
import { useEffect, useState } from "react";
import { base } from "./base";
import { REUTILISATION_LIEN_MS, SEAU, VALIDITE_LIEN_S } from "./constantes";
import { valeurDe, valeurOu } from "./reponse";

export const FICHIER_TROP_LOURD = "Fichier trop lourd : 50 Mo au plus.";

/** A new object's path: `<firm>/<folder>/<time in ms>-<4 random base-36 characters>.<extension>`. */
export function cheminStockage(entrepriseId: string, dossier: string, extension: string): string {
  const hasard = Array.from({ length: 4 }, () => Math.floor(Math.random() * 36).toString(36)).join("");
  return `${entrepriseId}/${dossier}/${Date.now()}-${hasard}.${extension}`;
}

/** Uploads `fichier` at `chemin` (which begins with the firm's id), replacing any object there. */
export async function deposerFichier(chemin: string, fichier: Blob | ArrayBuffer): Promise<string> {
  const type = fichier instanceof Blob && fichier.type ? fichier.type : undefined;
  const reponse = await base.storage.from(SEAU).upload(chemin, fichier, { upsert: true, contentType: type });
  const { error } = reponse;
  const statut = error && "statusCode" in error ? String((error as { statusCode?: unknown }).statusCode ?? "") : "";
  if (error && /too large|exceeded|413/i.test(`${error.message} ${statut}`)) throw new Error(FICHIER_TROP_LOURD);
  valeurDe(reponse);
  return chemin;
}

const liensSignes = new Map<string, { url: string; expire: number }>();

/** A signed link to a stored object, reused for 50 minutes; the empty text when there is none. */
export async function urlSignee(chemin: string): Promise<string> {
  const connu = liensSignes.get(chemin);
  if (connu && connu.expire > Date.now()) return connu.url;
  try {
    const data = valeurOu(await base.storage.from(SEAU).createSignedUrl(chemin, VALIDITE_LIEN_S), null);
    if (!data?.signedUrl) return "";
    liensSignes.set(chemin, { url: data.signedUrl, expire: Date.now() + REUTILISATION_LIEN_MS });
    return data.signedUrl;
  } catch {
    return "";
  }
}

export function useUrlSignee(chemin: string | null | undefined): string {
  const [lien, setLien] = useState({ chemin: "", url: "" });
  useEffect(() => {
    if (!chemin) return;
    let actif = true;
    void urlSignee(chemin).then((url) => {
      if (actif) setLien({ chemin, url });
    });
    return () => {
      actif = false;
    };
  }, [chemin]);
  return chemin && lien.chemin === chemin ? lien.url : "";
}

/** Removes a stored object; a missing one is no error. */
export async function retirerFichier(chemin: string): Promise<void> {
  valeurDe(await base.storage.from(SEAU).remove([chemin]));
}

/** The bytes of a stored object. */
export async function telechargerFichier(chemin: string): Promise<Blob> {
  const data = valeurDe(await base.storage.from(SEAU).download(chemin));
  if (!data) throw new Error("Fichier introuvable.");
  return data;
}

/**
 * A blob link to a stored object typed `type`, for frames and pictures: the page's frames load only
 * from its own scheme and blobs, never from the service. Empty while it loads or when it fails.
 */
export function useLienLocal(chemin: string | null | undefined, type: string): string {
  const [lien, setLien] = useState({ chemin: "", url: "" });
  useEffect(() => {
    if (!chemin) return;
    let actif = true;
    let url = "";
    void telechargerFichier(chemin).then(
      async (fichier) => {
        url = URL.createObjectURL(new Blob([await fichier.arrayBuffer()], { type }));
        if (actif) setLien({ chemin, url });
        else URL.revokeObjectURL(url);
      },
      () => undefined,
    );
    return () => {
      actif = false;
      if (url) URL.revokeObjectURL(url);
    };
  }, [chemin, type]);
  return chemin && lien.chemin === chemin ? lien.url : "";
}
