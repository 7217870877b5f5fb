// Bank debits that come back every month and match no known fixed charge: the proposals of the
// fixed-charges tab, and the keys the user chose to ignore on this computer.
import { lireNombre } from "../../../kit/format";
import { retirerAccents } from "../../../kit/texte";
import { lireStockage, ecrireStockage } from "../../../plateforme/stockageLocal";
import { numeroJour } from "../../../ventes/finances";
import type { ChargeFixe, MouvementBanque } from "../../../ventes/depenses";

export interface PrelevementDetecte {
  cle: string;
  libelle: string;
  fournisseur: string;
  montant: number;
  jour: number;
  fois: number;
  derniere: string;
  categorie: string;
}

const MOIS = [
  "JANVIER",
  "FEVRIER",
  "MARS",
  "AVRIL",
  "MAI",
  "JUIN",
  "JUILLET",
  "AOUT",
  "SEPTEMBRE",
  "OCTOBRE",
  "NOVEMBRE",
  "DECEMBRE",
  "JANV",
  "FEVR",
  "SEPT",
  "OCT",
  "NOV",
  "DEC",
];
const MOTS_BANCAIRES = ["PRLV", "SEPA", "CB", "VIR", "PRELEVEMENT", "CARTE"];
const EXCLUS = ["URSSAF", "IMPOT", "DGFIP", "TRESOR PUBLIC", "EPARGNE"];
const JOUR_MS = 86_400_000;

const sansMots = (texte: string, mots: string[]) => texte.replace(new RegExp(`\\b(?:${mots.join("|")})\\b`, "g"), " ");

/** A bank label without accents, months, numbers and bank words, upper-cased, single-spaced. */
export function nettoyerLibelle(texte: string | null | undefined): string {
  let t = retirerAccents(texte ?? "").toUpperCase();
  t = sansMots(t, MOIS).replace(/\d+/g, " ");
  t = sansMots(t, MOTS_BANCAIRES);
  return t.replace(/[^A-Z]+/g, " ").trim();
}

/** The recurring debits of the last 120 days that no fixed charge covers, largest amount first. */
export function detecterPrelevements(
  mouvements: MouvementBanque[],
  charges: Pick<ChargeFixe, "libelle" | "fournisseur">[],
  maintenant = Date.now(),
): PrelevementDetecte[] {
  const connus = charges.map((c) => nettoyerLibelle(`${c.fournisseur ?? ""} ${c.libelle}`));
  const depuis = numeroJour(new Date(maintenant - 120 * JOUR_MS).toISOString());
  const groupes = new Map<string, MouvementBanque[]>();
  for (const m of mouvements) {
    if (lireNombre(m.montant) >= 0 || m.ignore || numeroJour(m.date) < depuis) continue;
    if ((m.categorie ?? "").toLowerCase().includes("virement interne")) continue;
    const cle = nettoyerLibelle(m.contrepartie || m.libelle);
    if (!cle || EXCLUS.some((x) => cle.includes(x) || nettoyerLibelle(m.libelle).includes(x))) continue;
    groupes.set(cle, [...(groupes.get(cle) ?? []), m]);
  }
  const retenus: PrelevementDetecte[] = [];
  for (const [cle, liste] of groupes) {
    const tries = [...liste].sort((a, b) => numeroJour(a.date) - numeroJour(b.date));
    if (new Set(tries.map((m) => m.date.slice(0, 7))).size < 2) continue;
    const montants = tries.map((m) => Math.abs(lireNombre(m.montant)));
    const moyenne = montants.reduce((t, x) => t + x, 0) / montants.length;
    if (montants.some((x) => Math.abs(x - moyenne) > moyenne * 0.1)) continue;
    const ecarts = tries.slice(1).map((m, i) => numeroJour(m.date) - numeroJour(tries[i].date));
    if (ecarts.some((e) => e < 25 || e > 38)) continue;
    if (cle.split(" ").some((mot) => mot.length >= 4 && connus.some((c) => c.includes(mot)))) continue;
    const dernier = tries[tries.length - 1];
    retenus.push({
      cle,
      libelle: dernier.contrepartie || dernier.libelle || "",
      fournisseur: dernier.contrepartie || "",
      montant: Math.abs(lireNombre(dernier.montant)),
      jour: Number(dernier.date.slice(8, 10)),
      fois: tries.length,
      derniere: dernier.date.slice(0, 10),
      categorie: dernier.categorie ?? "",
    });
  }
  return retenus.sort((a, b) => b.montant - a.montant);
}

const CLE_IGNORES = "vestrio-prelevements-ignores";

export function prelevementsIgnores(): string[] {
  try {
    const liste: unknown = JSON.parse(lireStockage(CLE_IGNORES) ?? "[]");
    return Array.isArray(liste) ? liste.filter((x): x is string => typeof x === "string") : [];
  } catch {
    return [];
  }
}

export function ignorerPrelevement(cle: string): void {
  ecrireStockage(CLE_IGNORES, JSON.stringify([...new Set([...prelevementsIgnores(), cle])]));
}
