// From a REST request's query string to the tree of nodes: select list, then each filter, logic
// tree, order and limit placed on the node its dotted path names.
import { analyserChamp, analyserFiltre, analyserLogique, analyserOrdre, analyserSelect, sansGuillemets } from "./analyse.ts";
import { erreurSyntaxe } from "./erreurs.ts";
import { construireNoeud, type Noeud } from "./plan.ts";
import type { Contexte } from "./sql.ts";
import type { Relation } from "../base/cache-schema.ts";

const RESERVES = new Set(["select", "columns", "on_conflict"]);

function entier(nom: string, texte: string): number {
  if (!/^\d+$/.test(texte)) throw erreurSyntaxe(`"failed to parse ${nom} parameter (${texte})"`, "Expected a non-negative integer");
  return Number(texte);
}

function noeudDuChemin(racine: Noeud, chemin: string[]): Noeud {
  let noeud = racine;
  for (const cle of chemin) {
    const enfant = noeud.enfants.find((e) => e.cle === cle);
    if (!enfant)
      throw erreurSyntaxe(`"failed to parse filter (${chemin.join(".")})"`, `'${cle}' is not an embedded resource in this request`);
    noeud = enfant.noeud;
  }
  return noeud;
}

/** Places one query parameter on its node. */
function placer(racine: Noeud, cle: string, valeur: string): void {
  const parties = cle.split(".");
  let dernier = parties.pop()!;
  let nie = false;
  if ((dernier === "or" || dernier === "and") && parties[parties.length - 1] === "not") {
    parties.pop();
    nie = true;
  }
  if (dernier.includes("->") && parties.length) {
    // A JSON key may hold dots: keep everything from the first arrow on as the field.
    const premier = cle.indexOf("->");
    const avant = cle.slice(0, premier).split(".");
    dernier = avant.pop()! + cle.slice(premier);
    parties.length = 0;
    parties.push(...avant);
  }
  const noeud = noeudDuChemin(racine, parties);
  if (dernier === "order") noeud.ordres = analyserOrdre(valeur);
  else if (dernier === "limit") noeud.limite = entier("limit", valeur);
  else if (dernier === "offset") noeud.decalage = entier("offset", valeur);
  else if (dernier === "or" || dernier === "and") noeud.conditions.push(analyserLogique(dernier, nie, valeur));
  else noeud.conditions.push({ genre: "filtre", filtre: analyserFiltre(analyserChamp(dernier), valeur) });
}

export interface OptionsArbre {
  /** Query parameters that are not filters (function arguments). */
  ignores?: Set<string>;
}

export function construireArbre(ctx: Contexte, rel: Relation, source: string, params: URLSearchParams, options: OptionsArbre = {}): Noeud {
  const racine = construireNoeud(ctx, rel, source, analyserSelect(params.get("select")));
  for (const [cle, valeur] of params) {
    if (RESERVES.has(cle) || options.ignores?.has(cle)) continue;
    placer(racine, cle, valeur);
  }
  return racine;
}

/** The `columns` parameter: `"a","b"` or `a,b`. */
export function colonnesDemandees(params: URLSearchParams): string[] | null {
  const texte = params.get("columns");
  if (texte === null) return null;
  return texte
    .split(",")
    .map((c) => sansGuillemets(c.trim()))
    .filter((c) => c !== "");
}

/** `Prefer: return=representation, count=exact` → {return: representation, count: exact}. */
export function preferences(texte: string | null): Map<string, string> {
  const m = new Map<string, string>();
  for (const morceau of (texte ?? "").split(",")) {
    const [cle, valeur] = morceau.trim().split("=");
    if (cle) m.set(cle.trim(), (valeur ?? "").trim());
  }
  return m;
}
