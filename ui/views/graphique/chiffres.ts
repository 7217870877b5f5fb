// Figures as text: values, axis labels and the change against the previous period.
import { formaterEuros } from "../../kit/format";

export type FormatChiffre = "nombre" | "euros" | "pourcent";

const UNE_DECIMALE = new Intl.NumberFormat("fr-FR", { maximumFractionDigits: 1 });
const ENTIER = new Intl.NumberFormat("fr-FR", { maximumFractionDigits: 0 });

function fini(x: unknown): x is number {
  return typeof x === "number" && Number.isFinite(x);
}

export function formatChiffre(valeur: number | null | undefined, format: FormatChiffre = "nombre"): string {
  if (!fini(valeur)) return "—";
  if (format === "euros") return formaterEuros(valeur);
  if (format === "pourcent") return `${UNE_DECIMALE.format(valeur * 100)} %`;
  return (Math.abs(valeur) < 100 ? UNE_DECIMALE : ENTIER).format(valeur);
}

export function etiquetteAxe(valeur: number, format: FormatChiffre = "nombre"): string {
  if (format === "pourcent") return `${UNE_DECIMALE.format(valeur * 100)} %`;
  const a = Math.abs(valeur);
  let texte: string;
  if (a >= 1_000_000) texte = `${UNE_DECIMALE.format(valeur / 1_000_000)} M`;
  else if (a >= 1000) texte = `${(a < 10_000 ? UNE_DECIMALE : ENTIER).format(valeur / 1000)} k`;
  else texte = (a < 10 ? UNE_DECIMALE : ENTIER).format(valeur);
  return format === "euros" ? `${texte} €` : texte;
}

export interface Variation {
  texte: string;
  signe: -1 | 0 | 1;
}

function signeTexte(x: number): string {
  return x > 0 ? "+" : x < 0 ? "−" : "";
}

export function variation(
  valeur: number | null | undefined,
  precedent: number | null | undefined,
  format: FormatChiffre = "nombre",
): Variation | null {
  if (!fini(valeur) || !fini(precedent)) return null;
  if (format === "pourcent") {
    const d = (valeur - precedent) * 100;
    return { texte: `${signeTexte(d)}${UNE_DECIMALE.format(Math.abs(d))} pt`, signe: Math.abs(d) < 0.05 ? 0 : (Math.sign(d) as -1 | 1) };
  }
  if (precedent === 0) return null;
  const r = ((valeur - precedent) / Math.abs(precedent)) * 100;
  const abs = Math.abs(r);
  return {
    texte: `${signeTexte(r)}${(abs < 10 ? UNE_DECIMALE : ENTIER).format(abs)} %`,
    signe: abs < 0.5 ? 0 : (Math.sign(r) as -1 | 1),
  };
}
