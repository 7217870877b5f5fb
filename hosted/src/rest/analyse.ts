// Reading of the REST query language: select lists with aliases, casts, JSON paths and embedded
// resources; filters with every operator, negation and modifiers; and/or trees; orders.
import { erreurSyntaxe } from "./erreurs.ts";

export interface PasJson {
  fleche: "->" | "->>";
  cle: string;
}

export interface Champ {
  colonne: string;
  json: PasJson[];
}

export type Agregat = "count" | "sum" | "avg" | "max" | "min";

export type ElementSelect =
  | { genre: "etoile" }
  | { genre: "colonne"; champ: Champ; alias: string | null; conversion: string | null }
  /** `count()`, `col.sum()`…: the node's other columns become its groups. The field is null for `count()`. */
  | { genre: "agregat"; fonction: Agregat; champ: Champ | null; alias: string | null; conversion: string | null }
  | {
      genre: "plonge";
      cible: string;
      alias: string | null;
      indice: string | null;
      interne: boolean;
      etale: boolean;
      enfants: ElementSelect[];
    };

export interface Filtre {
  champ: Champ;
  operateur: string;
  modificateur: "any" | "all" | null;
  /** Text-search configuration, e.g. `french` in `fts(french)`. */
  config: string | null;
  valeur: string;
  nie: boolean;
}

export type Condition =
  { genre: "filtre"; filtre: Filtre } | { genre: "logique"; operateur: "and" | "or"; nie: boolean; enfants: Condition[] };

export interface Ordre {
  champ: Champ;
  desc: boolean;
  nulls: "first" | "last" | null;
}

/** Splits on `sep` outside parentheses and double quotes. */
export function decouper(texte: string, sep = ","): string[] {
  const morceaux: string[] = [];
  let profondeur = 0;
  let guillemets = false;
  let courant = "";
  for (let i = 0; i < texte.length; i++) {
    const c = texte[i];
    if (guillemets) {
      courant += c;
      if (c === "\\" && i + 1 < texte.length) courant += texte[++i];
      else if (c === '"') guillemets = false;
      continue;
    }
    if (c === '"') guillemets = true;
    else if (c === "(") profondeur++;
    else if (c === ")") profondeur--;
    if (c === sep && profondeur === 0) {
      morceaux.push(courant);
      courant = "";
    } else {
      courant += c;
    }
  }
  if (profondeur !== 0 || guillemets) throw erreurSyntaxe(`"failed to parse ${texte}"`, "Unbalanced parentheses or quotes");
  morceaux.push(courant);
  return morceaux;
}

/** Removes surrounding double quotes and their backslash escapes. */
export function sansGuillemets(texte: string): string {
  if (texte.length >= 2 && texte.startsWith('"') && texte.endsWith('"')) {
    return texte.slice(1, -1).replace(/\\(.)/g, "$1");
  }
  return texte;
}

const IDENT = /^[^,():!"]+$/;

export function analyserChamp(texte: string): Champ {
  const t = texte.trim();
  const morceaux = t.split(/(->>|->)/);
  const colonne = sansGuillemets(morceaux[0]);
  if (!colonne || (!IDENT.test(colonne) && !morceaux[0].startsWith('"')))
    throw erreurSyntaxe(`"failed to parse ${texte}"`, `Unexpected field name`);
  const json: PasJson[] = [];
  for (let i = 1; i < morceaux.length; i += 2) {
    const cle = sansGuillemets(morceaux[i + 1] ?? "");
    if (!cle) throw erreurSyntaxe(`"failed to parse ${texte}"`, "Empty JSON key");
    json.push({ fleche: morceaux[i] as PasJson["fleche"], cle });
  }
  return { colonne, json };
}

export function nomSortie(champ: Champ): string {
  return champ.json.length ? champ.json[champ.json.length - 1].cle : champ.colonne;
}

/** Position of the alias colon (a single `:`, not part of a `::` cast), or -1. */
function positionAlias(texte: string): number {
  for (let i = 0; i < texte.length; i++) {
    if (texte[i] === "(" || texte[i] === '"') return -1;
    if (texte[i] === ":") return texte[i + 1] === ":" ? -1 : i;
  }
  return -1;
}

/** Type names written in several words, or as keywords that a quoted name would not find. */
const TYPES_CONNUS: Record<string, string> = {
  int: "int4",
  integer: "int4",
  smallint: "int2",
  bigint: "int8",
  real: "float4",
  float: "float8",
  "double precision": "float8",
  decimal: "numeric",
  boolean: "bool",
  char: "bpchar",
  character: "bpchar",
  "character varying": "varchar",
  "timestamp with time zone": "timestamptz",
  "timestamp without time zone": "timestamp",
  "time with time zone": "timetz",
  "time without time zone": "time",
};

/** A cast's type: a known name or a plain identifier, with at most one `[]`, as the type's own name. */
export function typeConversion(texte: string): string | null {
  const m = /^([A-Za-z_][A-Za-z0-9_]*(?: [A-Za-z_][A-Za-z0-9_]*)*)(\[\])?$/.exec(texte.trim());
  if (!m) return null;
  const nom = m[1].toLowerCase();
  const type = TYPES_CONNUS[nom] ?? (nom.includes(" ") ? null : nom);
  if (type === null) return null;
  return `${type}${m[2] ?? ""}`;
}

function conversionDe(texte: string, conversionTexte: string | undefined): string | null {
  if (conversionTexte === undefined) return null;
  const conversion = typeConversion(conversionTexte);
  if (conversion === null) throw erreurSyntaxe(`"failed to parse select parameter (${texte})"`, "Invalid cast type");
  return conversion;
}

const AGREGAT = /^(?:(.+)\.)?(count|sum|avg|max|min)\(\)(?:::(.+))?$/s;

/** An element of a select list; inside an embed, a bare `count` is `count()`. */
function analyserElement(brut: string, dansPlonge = false): ElementSelect {
  const texte = brut.trim();
  if (texte === "*") return { genre: "etoile" };
  if (dansPlonge && texte === "count") return { genre: "agregat", fonction: "count", champ: null, alias: null, conversion: null };
  if (texte.startsWith("...")) {
    const plonge = analyserElement(texte.slice(3), dansPlonge);
    if (plonge.genre !== "plonge")
      throw erreurSyntaxe(`"failed to parse select parameter (${texte})"`, "Only an embedded resource can be spread");
    return { ...plonge, etale: true };
  }
  const iAlias = positionAlias(texte);
  const alias = iAlias >= 0 ? texte.slice(0, iAlias).trim() : null;
  const reste = iAlias >= 0 ? texte.slice(iAlias + 1).trim() : texte;
  const agregat = reste.startsWith('"') ? null : AGREGAT.exec(reste);
  if (agregat) {
    const fonction = agregat[2] as Agregat;
    if (agregat[1] === undefined && fonction !== "count")
      throw erreurSyntaxe(`"failed to parse select parameter (${texte})"`, `${fonction}() needs a column`);
    const champ = agregat[1] === undefined ? null : analyserChamp(agregat[1]);
    return { genre: "agregat", fonction, champ, alias, conversion: conversionDe(texte, agregat[3]) };
  }
  const parenthese = reste.indexOf("(");
  if (parenthese >= 0 && !reste.startsWith('"')) {
    if (!reste.endsWith(")")) throw erreurSyntaxe(`"failed to parse select parameter (${texte})"`);
    const tete = reste.slice(0, parenthese);
    const interieur = reste.slice(parenthese + 1, -1);
    const [cible, ...marques] = tete.split("!");
    let indice: string | null = null;
    let interne = false;
    for (const m of marques) {
      if (m === "inner") interne = true;
      else if (m === "left") interne = false;
      else indice = m;
    }
    const enfants = interieur.trim() === "" ? [] : decouper(interieur).map((e) => analyserElement(e, true));
    return { genre: "plonge", cible: sansGuillemets(cible.trim()), alias, indice, interne, etale: false, enfants };
  }
  const [champTexte, conversionTexte, ...trop] = reste.split("::");
  if (trop.length) throw erreurSyntaxe(`"failed to parse select parameter (${texte})"`, "Invalid cast type");
  return { genre: "colonne", champ: analyserChamp(champTexte), alias, conversion: conversionDe(texte, conversionTexte) };
}

export function analyserSelect(texte: string | null): ElementSelect[] {
  if (texte === null || texte.trim() === "") return [{ genre: "etoile" }];
  return decouper(texte).map((e) => analyserElement(e));
}

const OPERATEURS = new Set([
  "eq",
  "neq",
  "gt",
  "gte",
  "lt",
  "lte",
  "like",
  "ilike",
  "match",
  "imatch",
  "is",
  "isdistinct",
  "in",
  "cs",
  "cd",
  "ov",
  "sl",
  "sr",
  "nxl",
  "nxr",
  "adj",
  "fts",
  "plfts",
  "phfts",
  "wfts",
]);

/** `[not.]op[(modifier|config)].value`, as in a query parameter's value. */
export function analyserFiltre(champ: Champ, texte: string): Filtre {
  let reste = texte;
  let nie = false;
  if (reste.startsWith("not.")) {
    nie = true;
    reste = reste.slice(4);
  }
  const point = reste.indexOf(".");
  if (point < 0) throw erreurSyntaxe(`"failed to parse filter (${texte})"`, "Expected an operator and a value");
  const tete = reste.slice(0, point);
  const valeur = reste.slice(point + 1);
  const m = /^([a-z]+)(?:\(([A-Za-z_0-9]+)\))?$/.exec(tete);
  if (!m || !OPERATEURS.has(m[1])) throw erreurSyntaxe(`"failed to parse filter (${texte})"`, `Unknown operator ${tete}`);
  const operateur = m[1];
  let modificateur: Filtre["modificateur"] = null;
  let config: string | null = null;
  if (m[2]) {
    if (operateur.endsWith("fts")) config = m[2];
    else if (m[2] === "any" || m[2] === "all") modificateur = m[2];
    else throw erreurSyntaxe(`"failed to parse filter (${texte})"`, `Unknown modifier ${m[2]}`);
  }
  return { champ, operateur, modificateur, config, valeur, nie };
}

/** One member of an and/or tree: a nested tree or `field.[not.]op.value`. */
function analyserMembre(texte: string): Condition {
  const t = texte.trim();
  const logique = /^(not\.)?(and|or)\((.*)\)$/s.exec(t);
  if (logique) {
    return {
      genre: "logique",
      operateur: logique[2] as "and" | "or",
      nie: !!logique[1],
      enfants: decouper(logique[3]).map(analyserMembre),
    };
  }
  const point = t.indexOf(".");
  if (point < 0) throw erreurSyntaxe(`"failed to parse logic tree (${texte})"`);
  const filtre = analyserFiltre(analyserChamp(t.slice(0, point)), t.slice(point + 1));
  return { genre: "filtre", filtre: { ...filtre, valeur: sansGuillemets(filtre.valeur) } };
}

/** The value of an `or=`/`and=` parameter: `(member,member,…)`. */
export function analyserLogique(operateur: "and" | "or", nie: boolean, texte: string): Condition {
  const t = texte.trim();
  if (!t.startsWith("(") || !t.endsWith(")"))
    throw erreurSyntaxe(`"failed to parse logic tree (${texte})"`, "Expected a parenthesised list");
  return { genre: "logique", operateur, nie, enfants: decouper(t.slice(1, -1)).map(analyserMembre) };
}

export function analyserOrdre(texte: string): Ordre[] {
  return decouper(texte)
    .filter((m) => m.trim() !== "")
    .map((membre) => {
      const parties = membre.trim().split(".");
      let desc = false;
      let nulls: Ordre["nulls"] = null;
      while (parties.length > 1) {
        const dernier = parties[parties.length - 1];
        if (dernier === "desc" || dernier === "asc") desc = dernier === "desc";
        else if (dernier === "nullsfirst" || dernier === "nullslast") nulls = dernier === "nullsfirst" ? "first" : "last";
        else break;
        parties.pop();
      }
      return { champ: analyserChamp(parties.join(".")), desc, nulls };
    });
}

/** The items of `(a,"b,c")` as in `in.(…)`. */
export function analyserListe(texte: string): string[] {
  const t = texte.trim();
  if (!t.startsWith("(") || !t.endsWith(")"))
    throw erreurSyntaxe(`"failed to parse filter (in.${texte})"`, "Expected a parenthesised list");
  const interieur = t.slice(1, -1);
  if (interieur.trim() === "") return [];
  return decouper(interieur).map((v) => sansGuillemets(v.trim()));
}
