// The plan of a read: the tree of the relation and its embedded resources, each link resolved
// through the schema cache's foreign keys, with the conditions, order and limits of each node.
import { relation, type CacheSchema, type Relation } from "../base/cache-schema.ts";
import type { Condition, ElementSelect, Ordre } from "./analyse.ts";
import { erreurRest } from "./erreurs.ts";
import { nomComplet } from "./sql.ts";

export interface Noeud {
  relation: Relation;
  /** The SQL the relation is read from: a table name, or a function call. */
  source: string;
  alias: string;
  elements: ElementSelect[];
  enfants: Enfant[];
  conditions: Condition[];
  ordres: Ordre[];
  limite: number | null;
  decalage: number | null;
}

export interface Enfant {
  cle: string;
  noeud: Noeud;
  /** true: the embedded row is the one this row points to (many-to-one). */
  versParent: boolean;
  colonnesIci: string[];
  colonnesLa: string[];
  interne: boolean;
  /** `...rel(cols)`: the embedded row's columns become columns of this row. */
  etale: boolean;
}

/** What building a plan needs: the schema cache and a counter for the relations' aliases. */
export interface ContextePlan {
  cache: CacheSchema;
  alias: number;
}

export function nouvelAlias(ctx: ContextePlan): string {
  return `t${ctx.alias++}`;
}

interface Lien {
  relation: Relation;
  versParent: boolean;
  colonnesIci: string[];
  colonnesLa: string[];
  contrainte: string;
}

function resoudreLien(cache: CacheSchema, source: Relation, cible: string, indice: string | null): Lien {
  const candidats: Lien[] = [];
  for (const k of cache.cles) {
    const iciVersLa = k.schema === source.schema && k.table === source.nom;
    const laVersIci = k.schemaCible === source.schema && k.tableCible === source.nom;
    if (iciVersLa && (k.tableCible === cible || (k.colonnes.length === 1 && k.colonnes[0] === cible))) {
      if (indice === null || indice === k.nom || k.colonnes.includes(indice)) {
        const r = relation(cache, k.schemaCible, k.tableCible);
        if (r) candidats.push({ relation: r, versParent: true, colonnesIci: k.colonnes, colonnesLa: k.colonnesCibles, contrainte: k.nom });
      }
    }
    if (laVersIci && k.table === cible && k.schema === source.schema) {
      if (indice === null || indice === k.nom || k.colonnes.includes(indice)) {
        const r = relation(cache, k.schema, k.table);
        if (r) candidats.push({ relation: r, versParent: false, colonnesIci: k.colonnesCibles, colonnesLa: k.colonnes, contrainte: k.nom });
      }
    }
  }
  const contraintes = new Set(candidats.map((c) => c.contrainte));
  if (candidats.length === 0) {
    throw erreurRest(
      "relationInconnue",
      `Could not find a relationship between '${source.nom}' and '${cible}' in the schema cache`,
      `Searched for a foreign key relationship between '${source.nom}' and '${cible}' in the schema '${source.schema}', but no matches were found.`,
    );
  }
  if (contraintes.size > 1) {
    throw erreurRest(
      "relationAmbigue",
      `Could not embed because more than one relationship was found for '${source.nom}' and '${cible}'`,
      candidats.map((c) => c.contrainte).join(", "),
      `Try changing '${cible}' to one of the following: ${candidats.map((c) => `'${cible}!${c.contrainte}'`).join(", ")}. Find the desired relationship in the 'details' key.`,
    );
  }
  return candidats[0];
}

/** Builds the tree of a select list over `rel`, resolving every embedded resource. */
export function construireNoeud(ctx: ContextePlan, rel: Relation, source: string, elements: ElementSelect[]): Noeud {
  const noeud: Noeud = { relation: rel, source, alias: nouvelAlias(ctx), elements: [], enfants: [], conditions: [], ordres: [], limite: null, decalage: null };
  for (const e of elements) {
    if (e.genre !== "plonge") {
      noeud.elements.push(e);
      continue;
    }
    const lien = resoudreLien(ctx.cache, rel, e.cible, e.indice);
    const enfant = construireNoeud(ctx, lien.relation, nomComplet(lien.relation), e.enfants.length ? e.enfants : [{ genre: "etoile" }]);
    const cle = e.alias ?? e.cible;
    if (e.etale && (!lien.versParent || enfant.enfants.length > 0)) {
      throw erreurRest("etalement", `A spread operation on '${e.cible}' is only possible on a to-one relationship without nested embeds`);
    }
    noeud.enfants.push({ cle, noeud: enfant, versParent: lien.versParent, colonnesIci: lien.colonnesIci, colonnesLa: lien.colonnesLa, interne: e.interne, etale: e.etale });
    noeud.elements.push({ ...e, alias: cle });
  }
  return noeud;
}
