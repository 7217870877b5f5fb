// A firm's identifiers as France gives them: the SIREN (9 digits) and the SIRET (14: the SIREN, then
// the establishment's 5 digits), each ending on a Luhn check digit; La Poste's establishments (SIREN
// 356000000) are checked by the sum of their digits instead. Spaces typed between groups are dropped.

const SIREN_LA_POSTE = "356000000";

function luhn(chiffres: string): boolean {
  let somme = 0;
  for (let i = 0; i < chiffres.length; i++) {
    let c = Number(chiffres[chiffres.length - 1 - i]);
    if (i % 2 === 1) c = c * 2 > 9 ? c * 2 - 9 : c * 2;
    somme += c;
  }
  return somme % 10 === 0;
}

const sommeChiffres = (chiffres: string) => [...chiffres].reduce((s, c) => s + Number(c), 0);

/** The refusal of a typed identifier of `attendus` digits, or null when it reads (an empty field included). */
function refus(nom: "SIREN" | "SIRET", attendus: number, texte: unknown, valable: (chiffres: string) => boolean): string | null {
  const tape = String(texte ?? "").trim();
  const chiffres = tape.replace(/\s/g, "");
  if (chiffres === "") return null;
  if (!/^\d+$/.test(chiffres)) return `Un ${nom} ne s'écrit qu'avec des chiffres : « ${tape} » n'en est pas un.`;
  if (chiffres.length !== attendus) {
    return `Un ${nom} compte ${attendus} chiffres : « ${tape} » en a ${chiffres.length}.`;
  }
  if (!valable(chiffres)) return `Ce ${nom} n'existe pas : un chiffre de « ${tape} » est faux.`;
  return null;
}

export const refusSiren = (texte: unknown): string | null => refus("SIREN", 9, texte, luhn);

export const refusSiret = (texte: unknown): string | null =>
  refus("SIRET", 14, texte, (c) => (c.startsWith(SIREN_LA_POSTE) ? sommeChiffres(c) % 5 === 0 : luhn(c)));

/** Whether the text is a SIREN of 9 digits with its check digit. */
export const sirenValable = (texte: unknown): boolean => String(texte ?? "").trim() !== "" && refusSiren(texte) === null;
