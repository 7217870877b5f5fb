// Small shared functions for local paths, file bytes and error texts.
import { urlFichier } from "../plateforme/pont";

const TYPES_PAR_EXTENSION: Record<string, string> = {
  png: "image/png",
  jpg: "image/jpeg",
  jpeg: "image/jpeg",
  webp: "image/webp",
  svg: "image/svg+xml",
  gif: "image/gif",
};

/** The content type of a local file, from the text after the last "." of its path. */
export function typeParExtension(chemin: string): string {
  const point = chemin.lastIndexOf(".");
  const extension = point < 0 ? "" : chemin.slice(point + 1).toLowerCase();
  return TYPES_PAR_EXTENSION[extension] ?? "application/octet-stream";
}

export function octetsDeBase64(base64: string): Uint8Array<ArrayBuffer> {
  const binaire = atob(base64);
  const octets = new Uint8Array(binaire.length);
  for (let i = 0; i < binaire.length; i++) octets[i] = binaire.charCodeAt(i);
  return octets;
}

export function blobDeBase64(base64: string, type: string): Blob {
  return new Blob([octetsDeBase64(base64)], { type });
}

const TRANCHE = 32768;

/** Bytes as a text of one character per byte (Latin-1), converted in slices so no call gets too many arguments. */
export function texteBinaire(octets: Uint8Array): string {
  let binaire = "";
  for (let i = 0; i < octets.length; i += TRANCHE) {
    binaire += String.fromCharCode(...octets.subarray(i, i + TRANCHE));
  }
  return binaire;
}

/** Standard padded base64 of bytes. */
export function base64DOctets(octets: Uint8Array): string {
  return btoa(texteBinaire(octets));
}

export function base64DeTexte(texte: string): string {
  return base64DOctets(new TextEncoder().encode(texte));
}

/** The address the web view may load for a local file; `version` makes it fetch the file again. */
export function urlFichierLocal(chemin: string, version?: string | number): string {
  const url = urlFichier(chemin);
  return version === undefined || version === "" ? url : `${url}?v=${version}`;
}

/** The last component of a path split on "/" or "\". */
export function nomFichier(chemin: string): string {
  const parties = chemin.split(/[/\\]/);
  return parties[parties.length - 1] || chemin;
}

/** The message of any thrown value. */
export function texteErreur(erreur: unknown): string {
  if (typeof erreur === "string") return erreur;
  if (erreur && typeof erreur === "object" && "message" in erreur) {
    const message = (erreur as { message: unknown }).message;
    if (typeof message === "string" && message) return message;
  }
  return "Erreur inconnue";
}
