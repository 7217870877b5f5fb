// The entries file as the base64 of its UTF-8 bytes, made a piece at a time: each piece of bytes is
// encoded as it comes, the bytes that do not fill a group of three waiting for the next piece, so
// the pieces put end to end are the base64 of the whole file.
import { base64DOctets } from "../../../donnees/fichiers";
import type { Vente } from "../../../donnees/lignes";
import type { Depense } from "../../../ventes/depenses";
import type { DocumentVente } from "../../../ventes/documents";
import type { PeriodeJours } from "../../../ventes/finances";
import { ecrireFec, type FirmeFec } from "./fec";

/** The books an entries file is made from. */
export interface LivresFec {
  documents: DocumentVente[];
  depenses: Depense[];
  ventes: Vente[];
}

/** A finished entries file: its name, its number of rows, and its bytes in base64 as the native side writes them. */
export interface FichierFec {
  nom: string;
  lignes: number;
  base64: string;
}

export function fecEnBase64(
  entreprise: FirmeFec,
  livres: LivresFec,
  periode: number | PeriodeJours,
  envoyer: (base64: string) => void,
): { nom: string; lignes: number } {
  let reste = new Uint8Array(0);
  const fichier = ecrireFec(entreprise, livres.documents, livres.depenses, livres.ventes, periode, (morceau) => {
    let octets = morceau;
    if (reste.length) {
      octets = new Uint8Array(reste.length + morceau.length);
      octets.set(reste);
      octets.set(morceau, reste.length);
    }
    const coupe = octets.length - (octets.length % 3);
    if (coupe) envoyer(base64DOctets(octets.subarray(0, coupe)));
    reste = octets.slice(coupe);
  });
  if (reste.length) envoyer(base64DOctets(reste));
  return fichier;
}
