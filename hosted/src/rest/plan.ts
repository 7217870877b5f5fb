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

/** The join table of a many-to-many link: its columns pointing to the parent, then to the child. */
export interface Jonction {
  relation: Relation;
  alias: string;
  versIci: string[];
  versLa: string[];
}

export interface Enfant {
  cle: string;
  noeud: Noeud;
  /** The embedded resource is one row or none (many-to-one, or one-to-one): an object, not an array. */
  unique: boolean;
  /** Without a join table: `colonnesLa` of the child equal `colonnesIci` of the parent; with one, through it. */
  colonnesIci: string[];
  colonnesLa: string[];
  jonction: Jonction | null;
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

type Cardinalite = "many-to-one" | "one-to-many" | "one-to-one" | "many-to-many";

interface Lien {
  relation: Relation;
  cardinalite: Cardinalite;
  colonnesIci: string[];
  colonnesLa: string[];
  contrainte: string;
  /** How the ambiguity details describe the link. */
  description: string;
  jonction: Omit<Jonction, "alias"> | null;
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
    // A key carried over to a view is taken only when the view is named.
    const parSonNom = !k.parUneVue && (k.nom === cible || (k.colonnes.length === 1 && k.colonnes[0] === cible));
    const versParentNomme = parSonNom || (k.tableCible === cible && !surSoi);
    const direct = (r: Relation, cardinalite: Cardinalite, colonnesIci: string[], colonnesLa: string[]): Lien => ({
      relation: r,
      cardinalite,
      colonnesIci,
      colonnesLa,
      contrainte: k.nom,
      jonction: null,
      description: `${k.nom} using ${source.nom}(${colonnesIci.join(", ")}) and ${r.nom}(${colonnesLa.join(", ")})`,
    });
    if (iciVersLa && versParentNomme && retenue(k.nom, k.colonnes)) {
      const r = relation(cache, k.schemaCible, k.tableCible);
      if (r) candidats.push(direct(r, "many-to-one", k.colonnes, k.colonnesCibles));
    }
    if (laVersIci && (k.table === cible || (k.nom === cible && !surSoi && !k.parUneVue)) && retenue(k.nom, k.colonnes)) {
      const r = relation(cache, k.schema, k.table);
      if (!r) continue;
      const unAUn = r.uniques.some((u) => memesColonnes(u, k.colonnes));
      candidats.push(direct(r, unAUn ? "one-to-one" : "one-to-many", k.colonnesCibles, k.colonnes));
    }
  }
  return [...candidats, ...liensParJonction(cache, source, cible, indice)];
}

/**
 * Many-to-many links to the relation `cible`: through a table holding a foreign key to each side,
 * both within its primary key. The hint may name the join table or one of its keys.
 */
function liensParJonction(cache: CacheSchema, source: Relation, cible: string, indice: string | null): Lien[] {
  const liens: Lien[] = [];
  for (const versIci of cache.cles) {
    if (versIci.schemaCible !== source.schema || versIci.tableCible !== source.nom || versIci.schema !== source.schema) continue;
    const j = relation(cache, versIci.schema, versIci.table);
    if (!j || !versIci.colonnes.every((c) => j.clePrimaire.includes(c))) continue;
    for (const versLa of cache.cles) {
      if (versLa === versIci || versLa.schema !== j.schema || versLa.table !== j.nom || versLa.tableCible !== cible) continue;
      if (!versLa.colonnes.every((c) => j.clePrimaire.includes(c))) continue;
      if (indice !== null && indice !== j.nom && indice !== versIci.nom && indice !== versLa.nom) continue;
      const r = relation(cache, versLa.schemaCible, versLa.tableCible);
      if (!r) continue;
      liens.push({
        relation: r,
        cardinalite: "many-to-many",
        colonnesIci: versIci.colonnesCibles,
        colonnesLa: versLa.colonnesCibles,
        contrainte: j.nom,
        description: `${j.nom} using ${versIci.nom}(${versIci.colonnes.join(", ")}) and ${versLa.nom}(${versLa.colonnes.join(", ")})`,
        jonction: { relation: j, versIci: versIci.colonnes, versLa: versLa.colonnes },
      });
    }
  }
  return liens;
}

function resoudreLien(cache: CacheSchema, source: Relation, cible: string, indice: string | null): Lien {
  const candidats = liensCandidats(cache, source, cible, indice);
  if (candidats.length === 0) {
    throw erreurRest(
      "relationInconnue",
      `Could not find a relationship between '${source.nom}' and '${cible}' in the schema cache`,
      `Searched for a foreign key relationship between '${source.nom}' and '${cible}' in the schema ` +
        `'${source.schema}', but no matches were found.`,
    );
  }
  if (candidats.length > 1) {
    throw erreurRest(
      "relationAmbigue",
      `Could not embed because more than one relationship was found for '${source.nom}' and '${cible}'`,
      candidats.map((c) => ({
        cardinality: c.cardinalite,
        embedding: `${source.nom} with ${c.relation.nom}`,
        relationship: c.description,
      })),
      `Try changing '${cible}' to one of the following: ` +
        `${candidats.map((c) => `'${cible}!${c.contrainte}'`).join(", ")}. Find the desired relationship in the ` +
        `'details' key.`,
    );
  }
  return candidats[0];
}

/** Builds the tree of a select list over `rel`, resolving every embedded resource. */
export function construireNoeud(ctx: ContextePlan, rel: Relation, source: string, elements: ElementSelect[], profondeur = 0): Noeud {
  const noeud: Noeud = {
    relation: rel,
    source,
    alias: nouvelAlias(ctx),
    nomErreur: profondeur ? `${rel.nom}_${profondeur}` : rel.nom,
    elements: [],
    enfants: [],
    conditions: [],
    ordres: [],
    limite: null,
    decalage: null,
  };
  for (const e of elements) {
    if (e.genre !== "plonge") {
      noeud.elements.push(e);
      continue;
    }
    const lien = resoudreLien(ctx.cache, rel, e.cible, e.indice);
    const enfant = construireNoeud(ctx, lien.relation, nomComplet(lien.relation), e.enfants, profondeur + 1);
    const cle = e.alias ?? e.cible;
    const unique = lien.cardinalite === "many-to-one" || lien.cardinalite === "one-to-one";
    if (e.etale && !unique) {
      throw erreurRest(
        "etalement",
        `A spread operation on '${e.cible}' is not possible`,
        `'${rel.nom}' and '${lien.relation.nom}' do not form a many-to-one or one-to-one relationship`,
      );
    }
    noeud.enfants.push({
      cle,
      noeud: enfant,
      unique,
      colonnesIci: lien.colonnesIci,
      colonnesLa: lien.colonnesLa,
      jonction: lien.jonction && { ...lien.jonction, alias: nouvelAlias(ctx) },
      interne: e.interne,
      etale: e.etale,
      sansChamps: e.enfants.length === 0,
    });
    noeud.elements.push({ ...e, alias: cle });
  }
  return noeud;
}
