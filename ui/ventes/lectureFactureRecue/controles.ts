// Checks of the identifiers found on a supplier invoice: SIREN (Luhn), IBAN (ISO 13616, mod 97).

import { sansBlancs } from "../../kit/texte";

export function sirenValide(texte: string): boolean {
  const chiffres = sansBlancs(texte);
  if (!/^\d{9}$/.test(chiffres)) return false;
  let somme = 0;
  for (let i = 0; i < 9; i++) {
    let c = Number(chiffres[8 - i]);
    if (i % 2 === 1) {
      c *= 2;
      if (c > 9) c -= 9;
    }
    somme += c;
  }
  return somme % 10 === 0;
}

export function ibanValide(texte: string): boolean {
  const iban = sansBlancs(texte).toUpperCase();
  if (!/^[A-Z]{2}\d{2}[A-Z0-9]{10,30}$/.test(iban)) return false;
  const deplace = iban.slice(4) + iban.slice(0, 4);
  let reste = 0;
  for (const c of deplace) {
    const valeur = c >= "A" ? String(c.charCodeAt(0) - 55) : c;
    for (const chiffre of valeur) reste = (reste * 10 + Number(chiffre)) % 97;
  }
  return reste === 1;
}

export function formaterIban(texte: string): string {
  return sansBlancs(texte)
    .toUpperCase()
    .replace(/(.{4})/g, "$1 ")
    .trimEnd();
}

/** The label of an e-invoice profile from its guideline or customization identifier. */
export function profilFacture(identifiant: string): string {
  if (identifiant === "") return "";
  const bas = identifiant.toLowerCase();
  const libelles: [string, string][] = [
    ["extended", "EXTENDED"],
    ["basicwl", "BASIC WL"],
    ["basic", "BASIC"],
    ["minimum", "MINIMUM"],
    ["xrechnung", "XRechnung"],
    ["peppol", "Peppol"],
    ["en16931", "EN 16931"],
  ];
  for (const [mot, libelle] of libelles) if (bas.includes(mot)) return libelle;
  return identifiant.slice(0, 40);
}
