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
  /** How error texts name this relation: its own name at the top, `name_depth` when embedded. */
  nomErreur: string;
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
  /** The embedded resource is one row or none (many-to-one, or one-to-one): an object, not an array. */
  unique: boolean;
  colonnesIci: string[];
  colonnesLa: string[];
  interne: boolean;
  /** `...rel(cols)`: the embedded row's columns become columns of this row. */
  etale: boolean;
  /** `rel()`: the embedded resource only joins (with `!inner`, filters the rows); it adds no key. */
  sansChamps: boolean;
}

/** What building a plan needs: the schema cache and a counter for the relations' aliases. */
export interface ContextePlan {
  cache: CacheSchema;
  alias: number;
}

export function nouvelAlias(ctx: ContextePlan): string {
  return `t${ctx.alias++}`;
}

type Cardinalite = "many-to-one" | "one-to-many" | "one-to-one";

interface Lien {
  relation: Relation;
  cardinalite: Cardinalite;
  colonnesIci: string[];
  colonnesLa: string[];
  contrainte: string;
}

const memesColonnes = (a: string[], b: string[]) => a.length === b.length && a.every((c) => b.includes(c));

/** The links of `source` that `cible` (a relation, a foreign key column or a foreign key's name) and `indice` name. */
function liensCandidats(cache: CacheSchema, source: Relation, cible: string, indice: string | null): Lien[] {
  const candidats: Lien[] = [];
  const retenue = (nom: string, colonnes: string[]) => indice === null || indice === nom || colonnes.includes(indice);
  for (const k of cache.cles) {
    const iciVersLa = k.schema === source.schema && k.table === source.nom;
    const laVersIci = k.schemaCible === source.schema && k.tableCible === source.nom && k.schema === source.schema;
    const surSoi = iciVersLa && laVersIci;
    // On a table that points to itself, its own name means its children; its column, its parent.
    const versParentNomme = k.nom === cible || (k.colonnes.length === 1 && k.colonnes[0] === cible) || (k.tableCible === cible && !surSoi);
    if (iciVersLa && versParentNomme && retenue(k.nom, k.colonnes)) {
      const r = relation(cache, k.schemaCible, k.tableCible);
      if (r) candidats.push({ relation: r, cardinalite: "many-to-one", colonnesIci: k.colonnes, colonnesLa: k.colonnesCibles, contrainte: k.nom });
    }
    if (laVersIci && (k.table === cible || (k.nom === cible && !surSoi)) && retenue(k.nom, k.colonnes)) {
      const r = relation(cache, k.schema, k.table);
      if (!r) continue;
      const unAUn = r.uniques.some((u) => memesColonnes(u, k.colonnes));
      candidats.push({ relation: r, cardinalite: unAUn ? "one-to-one" : "one-to-many", colonnesIci: k.colonnesCibles, colonnesLa: k.colonnes, contrainte: k.nom });
    }
  }
  return candidats;
}

function resoudreLien(cache: CacheSchema, source: Relation, cible: string, indice: string | null): Lien {
  const candidats = liensCandidats(cache, source, cible, indice);
  if (candidats.length === 0) {
    throw erreurRest(
      "relationInconnue",
      `Could not find a relationship between '${source.nom}' and '${cible}' in the schema cache`,
      `Searched for a foreign key relationship between '${source.nom}' and '${cible}' in the schema '${source.schema}', but no matches were found.`,
    );
  }
  if (candidats.length > 1) {
    throw erreurRest(
      "relationAmbigue",
      `Could not embed because more than one relationship was found for '${source.nom}' and '${cible}'`,
      candidats.map((c) => ({
        cardinality: c.cardinalite,
        embedding: `${source.nom} with ${c.relation.nom}`,
        relationship: `${c.contrainte} using ${source.nom}(${c.colonnesIci.join(", ")}) and ${c.relation.nom}(${c.colonnesLa.join(", ")})`,
      })),
      `Try changing '${cible}' to one of the following: ${candidats.map((c) => `'${cible}!${c.contrainte}'`).join(", ")}. Find the desired relationship in the 'details' key.`,
    );
  }
  return candidats[0];
}

/** Builds the tree of a select list over `rel`, resolving every embedded resource. */
export function construireNoeud(ctx: ContextePlan, rel: Relation, source: string, elements: ElementSelect[], profondeur = 0): Noeud {
  const noeud: Noeud = {
    relation: rel, source, alias: nouvelAlias(ctx), nomErreur: profondeur ? `${rel.nom}_${profondeur}` : rel.nom,
    elements: [], enfants: [], conditions: [], ordres: [], limite: null, decalage: null,
  };
  for (const e of elements) {
    if (e.genre !== "plonge") {
      noeud.elements.push(e);
      continue;
    }
    const lien = resoudreLien(ctx.cache, rel, e.cible, e.indice);
    const enfant = construireNoeud(ctx, lien.relation, nomComplet(lien.relation), e.enfants, profondeur + 1);
    const cle = e.alias ?? e.cible;
    const unique = lien.cardinalite !== "one-to-many";
    if (e.etale && !unique) {
      throw erreurRest("etalement", `A spread operation on '${e.cible}' is not possible`, `'${rel.nom}' and '${lien.relation.nom}' do not form a many-to-one or one-to-one relationship`);
    }
    noeud.enfants.push({
      cle, noeud: enfant, unique, colonnesIci: lien.colonnesIci, colonnesLa: lien.colonnesLa,
      interne: e.interne, etale: e.etale, sansChamps: e.enfants.length === 0,
    });
    noeud.elements.push({ ...e, alias: cle });
  }
  return noeud;
}
