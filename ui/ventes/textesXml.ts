// How figures, dates, identifiers, free texts and postal addresses are written in an e-invoice's XML.
import { arrondiCents } from "../kit/format";
import { decimal, divisionArrondie } from "./decimal";

/** A decimal number written without exponent: 1.5, -2, 0.0000001. */
function texteDecimal(n: bigint, decimales: number): string {
  const negatif = n < 0n;
  const chiffres = (negatif ? -n : n).toString().padStart(decimales + 1, "0");
  const entiers = chiffres.slice(0, chiffres.length - decimales);
  const fraction = chiffres.slice(chiffres.length - decimales).replace(/0+$/, "");
  const texte = fraction ? `${entiers}.${fraction}` : entiers;
  return negatif && texte !== "0" ? `-${texte}` : texte;
}

/** A quantity or a rate as a plain number: 2, 1.5, 5.5. */
export function nombreXml(x: number): string {
  const d = decimal(x);
  return texteDecimal(d.n, d.decimales);
}

/** An amount to the cent with exactly two decimals: 12.5 gives 12.50. */
export function montantXml(x: number): string {
  return arrondiCents(x).toFixed(2);
}

/** A unit price to at most four decimals, at least two: 12 gives 12.00, 12.3456789 gives 12.3457. */
export function prixXml(x: number): string {
  const d = decimal(x);
  const n = d.decimales <= 4 ? d.n * 10n ** BigInt(4 - d.decimales) : divisionArrondie(d.n, 10n ** BigInt(d.decimales - 4));
  const texte = texteDecimal(n, 4);
  const [entiers, fraction = ""] = texte.split(".");
  return `${entiers}.${fraction.padEnd(2, "0")}`;
}

// The country prefixes the EN 16931 rules accept at the head of a VAT number (ISO 3166-1 alpha-2, EL for Greece, XI for Northern Ireland).
const PREFIXES_TVA = new Set(
  (
    "1A AD AE AF AG AI AL AM AN AO AQ AR AS AT AU AW AX AZ BA BB BD BE BF BG BH BI BL BJ BM BN BO BQ BR BS BT BV BW BY BZ " +
    "CA CC CD CF CG CH CI CK CL CM CN CO CR CU CV CW CX CY CZ DE DJ DK DM DO DZ EC EE EG EH EL " +
    "ER ES ET FI FJ FK FM FO FR GA GB GD GE GF GG GH " +
    "GI GL GM GN GP GQ GR GS GT GU GW GY HK HM HN HR HT HU ID IE IL IM IN IO IQ IR IS IT JE JM " +
    "JO JP KE KG KH KI KM KN KP KR KW KY KZ LA LB LC " +
    "LI LK LR LS LT LU LV LY MA MC MD ME MF MG MH MK ML MM MN MO MP MQ MR MS MT MU MV MW MX MY " +
    "MZ NA NC NE NF NG NI NL NO NP NR NU NZ OM PA PE " +
    "PF PG PH PK PL PM PN PR PS PT PW PY QA RE RO RS RU RW SA SB SC SD SE SG SH SI SJ SK SL SM " +
    "SN SO SR ST SV SX SY SZ TC TD TF TG TH TJ TK TL " +
    "TM TN TO TR TT TV TW TZ UA UG UM US UY UZ VA VC VE VG VI VN VU WF WS XI YE YT ZA ZM ZW"
  ).split(" "),
);

/** A VAT number as an e-invoice carries it: spaces, points and hyphens taken out, upper-cased; null when
 * it does not start with a country prefix followed by 2 to 13 letters or digits. */
export function numeroTva(texte: unknown): string | null {
  const propre = String(texte ?? "")
    .replace(/[\s.-]/g, "")
    .toUpperCase();
  return /^[A-Z0-9]{2}[A-Z0-9]{2,13}$/.test(propre) && PREFIXES_TVA.has(propre.slice(0, 2)) ? propre : null;
}

export function chiffresSeuls(texte: unknown): string {
  return String(texte ?? "").replace(/\D/g, "");
}

/** The SIREN of a SIRET: its first nine digits. */
export function sirenDe(siret: unknown): string {
  return chiffresSeuls(siret).slice(0, 9);
}

/** A day YYYY-MM-DD as YYYYMMDD. */
export function dateXml(jour: unknown): string {
  return String(jour ?? "")
    .slice(0, 10)
    .replace(/-/g, "");
}

const ENTITES: Record<string, string> = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&apos;" };

/** A free text as XML character data: the five special characters as entities, control characters removed. */
export function echapperXml(texte: unknown): string {
  return String(texte ?? "")
    .replace(/[\u0000-\u0008\u000B\u000C\u000E-\u001F\uFFFE\uFFFF]/g, "")
    .replace(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g, "")
    .replace(/[&<>"']/g, (c) => ENTITES[c]);
}

export interface AdresseDecoupee {
  lignes: string[];
  cp: string;
  ville: string;
}

/** A postal address as typed ("12 rue X, 75001 Paris" or on several lines): up to three lines, postcode and town. */
export function decouperAdresse(adresse: unknown): AdresseDecoupee {
  const parties = String(adresse ?? "")
    .split(/\r?\n|\r|,(?=\s*\d{5}(?!\w))/)
    .map((p) => p.trim())
    .filter((p) => p !== "");
  let cp = "";
  let ville = "";
  for (let i = parties.length - 1; i >= 0; i--) {
    const trouve = /^(\d{5})\s+(.+)$/.exec(parties[i]);
    if (trouve) {
      cp = trouve[1];
      ville = trouve[2].trim();
      parties.splice(i, 1);
      break;
    }
  }
  return { lignes: parties.slice(0, 3), cp, ville };
}
