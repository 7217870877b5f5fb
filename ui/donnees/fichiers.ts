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

/** The extension of a path's file name in lower case: the text after its last "."; `sinon` when it has none ("x", ".cache"). */
export function extensionDe(chemin: string, sinon = ""): string {
  const nom = chemin.split(/[\\/]/).pop() ?? "";
  const point = nom.lastIndexOf(".");
  return (point <= 0 ? "" : nom.slice(point + 1).toLowerCase()) || sinon;
}

/** The extension of a name from outside (a mail's attachment, a phone's upload) fit for a stored path: a–z and 0–9 only,
 * at most `longueur` of them, `sinon` when none is left. A "/" or "\" is one more character of the name, dropped like a space. */
export function extensionNettoyee(nom: string, sinon: string, longueur = Infinity): string {
  return (
    extensionDe(nom.replace(/[\\/]/g, "_"))
      .replace(/[^a-z0-9]/g, "")
      .slice(0, longueur) || sinon
  );
}

/** The extension shown on a file's badge: upper case, 4 letters at most, "FICH" without one. */
export function badgeExtension(nom: string): string {
  return extensionDe(nom).toUpperCase().slice(0, 4) || "FICH";
}

/** The content type of a local file, from its extension. */
export function typeParExtension(chemin: string): string {
  return TYPES_PAR_EXTENSION[extensionDe(chemin)] ?? "application/octet-stream";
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

const ALPHABET_BASE64 = new TextEncoder().encode("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");

/** Standard padded base64 of bytes, written as ASCII bytes and read back as one text (fast for files of many megabytes). */
export function base64DOctets(octets: Uint8Array): string {
  const sortie = new Uint8Array(Math.ceil(octets.length / 3) * 4);
  const entiers = octets.length - (octets.length % 3);
  let j = 0;
  for (let i = 0; i < entiers; i += 3) {
    const groupe = (octets[i] << 16) | (octets[i + 1] << 8) | octets[i + 2];
    sortie[j++] = ALPHABET_BASE64[groupe >> 18];
    sortie[j++] = ALPHABET_BASE64[(groupe >> 12) & 63];
    sortie[j++] = ALPHABET_BASE64[(groupe >> 6) & 63];
    sortie[j++] = ALPHABET_BASE64[groupe & 63];
  }
  if (entiers < octets.length) {
    const deux = entiers + 1 < octets.length;
    const groupe = (octets[entiers] << 16) | (deux ? octets[entiers + 1] << 8 : 0);
    sortie[j++] = ALPHABET_BASE64[groupe >> 18];
    sortie[j++] = ALPHABET_BASE64[(groupe >> 12) & 63];
    sortie[j++] = deux ? ALPHABET_BASE64[(groupe >> 6) & 63] : 0x3d;
    sortie[j++] = 0x3d;
  }
  return new TextDecoder().decode(sortie);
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
