// Rows produced by the database as JSON, answered with the hosted service's headers.
import { entete, type Demande, type Reponse } from "../http/echange.ts";
import { erreurRest } from "./erreurs.ts";

export const TYPE_OBJET = "application/vnd.pgrst.object+json";

export interface Lignes {
  corps: string;
  premier: string | null;
  n: number;
  total?: number | null;
  /** Rows an upsert inserted rather than merged. */
  neufs?: number;
}

/**
 * The answer of a query made by `sqlJson`, with its first row: an object is only answered for exactly
 * one row, whose text is then the array's text without its brackets.
 */
export function avecPremier(l: Omit<Lignes, "premier">): Lignes {
  return { ...l, premier: l.n === 1 ? l.corps.slice(1, -1) : null };
}

/** Asked for one object: exactly one row, else 406 (and the transaction is rolled back). */
export function exigerUnique(d: Demande, lignes: Lignes): void {
  if (!(entete(d, "accept") ?? "").includes(TYPE_OBJET) || lignes.n === 1) return;
  throw erreurRest("pasUnObjet", "JSON object requested, multiple (or no) rows returned", `The result contains ${lignes.n} rows`);
}

/** `Prefer: handling=strict, max-affected=N`: the largest number of rows the request may touch. */
export function maximumDemande(prefs: Map<string, string>): number | null {
  const n = prefs.get("max-affected");
  return prefs.get("handling") === "strict" && n !== undefined && /^\d+$/.test(n) ? Number(n) : null;
}

/** Above the maximum the request fails (and the transaction is rolled back). */
export function exigerMaximum(maximum: number | null, lignes: Lignes): void {
  if (maximum === null || lignes.n <= maximum) return;
  throw erreurRest("tropDeLignes", "Query result exceeds max-affected preference constraint", `The query affects ${lignes.n} rows`);
}

/** A read answers at most the project's `max_rows` rows, whatever limit or range it asks. */
export function limitePlafonnee(limite: number | null, plafond: number): number {
  return limite === null ? plafond : Math.min(limite, plafond);
}

/** A read answers 206 when it was counted and its rows are only part of the total. */
export function statutLecture(lignes: Lignes, compter: boolean): number {
  return compter && lignes.total != null && lignes.n < lignes.total ? 206 : 200;
}

export function reponseLignes(d: Demande, statut: number, lignes: Lignes, decalage: number, compter: boolean, corps = true): Reponse {
  const objet = (entete(d, "accept") ?? "").includes(TYPE_OBJET);
  const total = compter ? String(lignes.total ?? lignes.n) : "*";
  const plage = lignes.n > 0 ? `${decalage}-${decalage + lignes.n - 1}/${total}` : `*/${total}`;
  return {
    statut,
    entetes: {
      "content-type": `${objet ? TYPE_OBJET : "application/json"}; charset=utf-8`,
      "content-range": plage,
    },
    corps: corps && d.methode !== "HEAD" ? (objet ? (lignes.premier ?? "null") : lignes.corps) : null,
  };
}
