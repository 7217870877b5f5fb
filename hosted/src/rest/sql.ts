// The SQL text of a plan: one statement whose JSON is produced by the database. Request text
// reaches it only as quoted identifiers or as parameters.
import { analyserListe, nomSortie, type Champ, type Condition, type Filtre } from "./analyse.ts";
import { erreurRest, erreurSyntaxe } from "./erreurs.ts";
import type { ContextePlan, Enfant, Noeud } from "./plan.ts";

export const ident = (nom: string) => `"${nom.replace(/"/g, '""')}"`;
export const litteral = (texte: string) => `'${texte.replace(/'/g, "''")}'`;
/** A cast's type name (`int4`, `text[]`) as SQL: the name quoted, then its array mark. */
export const sqlType = (type: string) => (type.endsWith("[]") ? `${ident(type.slice(0, -2))}[]` : ident(type));
export const nomComplet = (r: { schema: string; nom: string }) => `${ident(r.schema)}.${ident(r.nom)}`;

export class Parametres {
  readonly valeurs: unknown[] = [];
  ajouter(valeur: unknown): string {
    this.valeurs.push(valeur);
    return `$${this.valeurs.length}`;
  }
}

/** What writing SQL needs: the plan's context and the statement's parameters. */
export type Contexte = ContextePlan & { parametres: Parametres };

interface ExpressionChamp {
  sql: string;
  /** SQL type of the value, or null when unknown. */
  type: string | null;
}

function expressionChamp(ctx: Contexte, noeud: Noeud, champ: Champ): ExpressionChamp {
  const rel = noeud.relation;
  const colonne = rel.colonnes.get(champ.colonne);
  if (!colonne && rel.colonnes.size > 0) {
    throw erreurRest("colonneInconnue", `column ${noeud.nomErreur}.${champ.colonne} does not exist`);
  }
  let sql = `${noeud.alias}.${ident(champ.colonne)}`;
  for (const pas of champ.json) {
    const p = ctx.parametres.ajouter(pas.cle);
    sql += `${pas.fleche}${/^-?\d+$/.test(pas.cle) ? `${p}::int` : `${p}::text`}`;
  }
  const type = champ.json.length ? (champ.json[champ.json.length - 1].fleche === "->>" ? "text" : "jsonb") : (colonne?.type ?? null);
  return { sql, type };
}

const COMPARAISONS: Record<string, string> = { eq: "=", neq: "<>", gt: ">", gte: ">=", lt: "<", lte: "<=" };
const GEOMETRIE: Record<string, string> = { cs: "@>", cd: "<@", ov: "&&", sl: "<<", sr: ">>", nxr: "&<", nxl: "&>", adj: "-|-" };
const RECHERCHE: Record<string, string> = {
  fts: "to_tsquery",
  plfts: "plainto_tsquery",
  phfts: "phraseto_tsquery",
  wfts: "websearch_to_tsquery",
};

function valeurTypee(ctx: Contexte, valeur: string, type: string | null): string {
  const p = ctx.parametres.ajouter(valeur);
  return type ? `cast(${p}::text as ${type})` : `${p}::text`;
}

function sqlFiltre(ctx: Contexte, noeud: Noeud, f: Filtre): string {
  const expr = expressionChamp(ctx, noeud, f.champ);
  const gauche = expr.type ? expr.sql : `${expr.sql}::text`;
  let sql: string;
  const op = f.operateur;
  if (op in COMPARAISONS || op === "like" || op === "ilike" || op === "match" || op === "imatch") {
    const symbole = COMPARAISONS[op] ?? { like: "like", ilike: "ilike", match: "~", imatch: "~*" }[op]!;
    const motif = op === "like" || op === "ilike" ? f.valeur.replace(/\*/g, "%") : f.valeur;
    const type = op in COMPARAISONS ? expr.type : "text";
    sql = f.modificateur
      ? `${gauche} ${symbole} ${f.modificateur}(${valeurTypee(ctx, motif, `${type ?? "text"}[]`)})`
      : `${gauche} ${symbole} ${valeurTypee(ctx, motif, type)}`;
  } else if (op === "is") {
    const v = f.valeur.toLowerCase();
    const formes: Record<string, string> = {
      null: "is null",
      not_null: "is not null",
      true: "is true",
      false: "is false",
      unknown: "is unknown",
    };
    if (!(v in formes)) throw erreurSyntaxe(`"failed to parse filter (is.${f.valeur})"`, "Expected null, not_null, true, false or unknown");
    sql = `${expr.sql} ${formes[v]}`;
  } else if (op === "isdistinct") {
    sql = `${gauche} is distinct from ${valeurTypee(ctx, f.valeur, expr.type)}`;
  } else if (op === "in") {
    const valeurs = analyserListe(f.valeur);
    sql = valeurs.length ? `${gauche} in (${valeurs.map((v) => valeurTypee(ctx, v, expr.type)).join(", ")})` : "false";
  } else if (op in GEOMETRIE) {
    let v = f.valeur;
    if (expr.type?.endsWith("[]") && v.startsWith("(") && v.endsWith(")")) v = `{${v.slice(1, -1)}}`;
    sql = `${expr.sql} ${GEOMETRIE[op]} ${expr.type ? valeurTypee(ctx, v, expr.type) : ctx.parametres.ajouter(v)}`;
  } else {
    const config = f.config ? `cast(${ctx.parametres.ajouter(f.config)}::text as regconfig), ` : "";
    const vecteur = expr.type === "tsvector" ? expr.sql : `to_tsvector(${config}${expr.sql})`;
    sql = `${vecteur} @@ ${RECHERCHE[op]}(${config}${ctx.parametres.ajouter(f.valeur)}::text)`;
  }
  return f.nie ? `not (${sql})` : sql;
}

export function sqlCondition(ctx: Contexte, noeud: Noeud, c: Condition): string {
  if (c.genre === "filtre") return sqlFiltre(ctx, noeud, c.filtre);
  const membres = c.enfants.map((e) => sqlCondition(ctx, noeud, e));
  const sql = membres.length ? `(${membres.join(c.operateur === "and" ? " and " : " or ")})` : c.operateur === "and" ? "true" : "false";
  return c.nie ? `not ${sql}` : sql;
}

function sqlLien(parent: Noeud, enfant: Enfant): string {
  const j = enfant.jonction;
  if (j) {
    const egalites = (colonnesJ: string[], n: Noeud, colonnes: string[]) =>
      colonnesJ.map((c, i) => `${j.alias}.${ident(c)} = ${n.alias}.${ident(colonnes[i])}`);
    const dedans = [...egalites(j.versIci, parent, enfant.colonnesIci), ...egalites(j.versLa, enfant.noeud, enfant.colonnesLa)];
    return `exists (select 1 from ${nomComplet(j.relation)} as ${j.alias} where ${dedans.join(" and ")})`;
  }
  return enfant.colonnesLa
    .map((c, i) => `${enfant.noeud.alias}.${ident(c)} = ${parent.alias}.${ident(enfant.colonnesIci[i])}`)
    .join(" and ");
}

/** The conditions of a node: its filters and the existence of its inner embeds. */
export function sqlConditions(ctx: Contexte, noeud: Noeud, autres: string[] = []): string[] {
  const conditions = [...autres, ...noeud.conditions.map((c) => sqlCondition(ctx, noeud, c))];
  for (const enfant of noeud.enfants) {
    if (!enfant.interne) continue;
    const dedans = [sqlLien(noeud, enfant), ...sqlConditions(ctx, enfant.noeud)];
    conditions.push(`exists (select 1 from ${enfant.noeud.source} as ${enfant.noeud.alias} where ${dedans.join(" and ")})`);
  }
  return conditions;
}

export const sqlWhere = (conditions: string[]) => (conditions.length ? ` where ${conditions.join(" and ")}` : "");

export function sqlOrdreLimite(ctx: Contexte, noeud: Noeud): string {
  let sql = "";
  if (noeud.ordres.length) {
    sql +=
      " order by " +
      noeud.ordres
        .map((o) => {
          const e = expressionChamp(ctx, noeud, o.champ);
          return `${e.sql} ${o.desc ? "desc" : "asc"}${o.nulls ? ` nulls ${o.nulls}` : ""}`;
        })
        .join(", ");
  }
  if (noeud.limite !== null) sql += ` limit ${ctx.parametres.ajouter(String(noeud.limite))}::bigint`;
  if (noeud.decalage !== null) sql += ` offset ${ctx.parametres.ajouter(String(noeud.decalage))}::bigint`;
  return sql;
}

/** One item of a select list: its SQL, the key it gets (none for `alias.*`), whether it aggregates rows. */
type Sortie = [sql: string, nom: string | null, agrege?: true];

const converti = (sql: string, conversion: string | null) => (conversion ? `(${sql})::${sqlType(conversion)}` : sql);

const agrege = (noeud: Noeud) => noeud.elements.some((e) => e.genre === "agregat");

/**
 * The items of a node's select list, embedded resources as JSON sub-queries; `*` as each column
 * when `enColonnes` or when the node aggregates (its groups are then every other item).
 */
function sorties(ctx: Contexte, noeud: Noeud, enColonnes: boolean): Sortie[] {
  const colonnes = enColonnes || agrege(noeud);
  return noeud.elements.flatMap((e): Sortie[] => {
    if (e.genre === "etoile")
      return colonnes ? noeud.relation.ordre.map((c) => [`${noeud.alias}.${ident(c)}`, c]) : [[`${noeud.alias}.*`, null]];
    if (e.genre === "colonne") return [[converti(expressionChamp(ctx, noeud, e.champ).sql, e.conversion), e.alias ?? nomSortie(e.champ)]];
    if (e.genre === "agregat") {
      const sql = e.champ ? `${e.fonction}(${expressionChamp(ctx, noeud, e.champ).sql})` : "count(*)";
      return [[converti(sql, e.conversion), e.alias ?? e.fonction, true]];
    }
    const enfant = noeud.enfants.find((x) => x.cle === e.alias)!;
    if (enfant.sansChamps) return [];
    if (enfant.etale) return sortiesEtalees(ctx, noeud, enfant);
    return [[`(${sqlEnfant(ctx, noeud, enfant)})`, enfant.cle]];
  });
}

/** The select list of a node, and its `group by` (by position) when it aggregates. */
export function sqlProjection(ctx: Contexte, noeud: Noeud): { liste: string; groupes: string } {
  const s = sorties(ctx, noeud, false);
  const positions = s.flatMap(([, , a], i) => (a ? [] : [String(i + 1)]));
  return {
    liste: s.map(([sql, nom]) => (nom === null ? sql : `${sql} as ${ident(nom)}`)).join(", "),
    groupes: agrege(noeud) && positions.length ? ` group by ${positions.join(", ")}` : "",
  };
}

/** A spread to-one embed: one scalar sub-query per item of its select list, its own embeds included. */
function sortiesEtalees(ctx: Contexte, parent: Noeud, enfant: Enfant): Sortie[] {
  const n = enfant.noeud;
  const where = sqlWhere(sqlConditions(ctx, n, [sqlLien(parent, enfant)]));
  return sorties(ctx, n, true).map(([sql, nom]) => [`(select ${sql} from ${n.source} as ${n.alias}${where})`, nom]);
}

function sqlEnfant(ctx: Contexte, parent: Noeud, enfant: Enfant): string {
  const n = enfant.noeud;
  const p = sqlProjection(ctx, n);
  const interieur =
    `select ${p.liste} from ${n.source} as ` + `${n.alias}${sqlWhere(sqlConditions(ctx, n, [sqlLien(parent, enfant)]))}${p.groupes}`;
  if (enfant.unique) return `select row_to_json(x) from (${interieur}) x`;
  return `select coalesce(json_agg(x), '[]'::json) from (${interieur}${sqlOrdreLimite(ctx, n)}) x`;
}

/**
 * Wraps a row query into the JSON answer, the rows serialised once by the database, and their number.
 * Without `corps` (a HEAD, whose answer has no body) the rows are only counted.
 */
export function sqlJson(selection: string, compte: string | null, element = "x", corps = true): string {
  const texte = corps ? `coalesce(json_agg(${element}), '[]'::json)::text` : `'[]'`;
  return `select ${texte} as corps, count(*)::int as n${compte ? `, (${compte}) as total` : ""} from (${selection}) x`;
}

export function sqlLecture(ctx: Contexte, noeud: Noeud, compter: boolean, corps = true): string {
  // The select list first: its unknown columns are the ones an error names.
  const p = sqlProjection(ctx, noeud);
  const where = sqlWhere(sqlConditions(ctx, noeud));
  const selection = `select ${p.liste} from ${noeud.source} as ${noeud.alias}${where}${p.groupes}${sqlOrdreLimite(ctx, noeud)}`;
  return sqlJson(selection, compter ? `select count(*)::int from ${noeud.source} as ${noeud.alias}${where}` : null, "x", corps);
}
