// What the REST layer needs to know of the database: relations with their columns and primary key,
// foreign keys, and the callable functions. Read from the catalogues, reloaded on demand when a
// request names something the cache does not hold yet.
import type { Requeteur } from "./adaptateur.ts";

export interface Colonne {
  nom: string;
  /** Full type as SQL writes it, e.g. `timestamp with time zone`, `text[]`. */
  type: string;
  /** Short type name as the change feed reports it, e.g. `timestamptz`, `_text`. */
  udt: string;
}

export interface Relation {
  schema: string;
  nom: string;
  vue: boolean;
  colonnes: Map<string, Colonne>;
  ordre: string[];
  clePrimaire: string[];
  /** Column sets that identify one row: the primary key and each unique constraint. */
  uniques: string[][];
}

export interface CleEtrangere {
  nom: string;
  schema: string;
  table: string;
  colonnes: string[];
  schemaCible: string;
  tableCible: string;
  colonnesCibles: string[];
  /** Carried over to a view from a key between tables. */
  parUneVue?: true;
}

export interface Argument {
  nom: string;
  type: string;
}

export interface Fonction {
  schema: string;
  nom: string;
  arguments: Argument[];
  /** How many trailing arguments have defaults. */
  facultatifs: number;
  ensemble: boolean;
  retour: "vide" | "lignes" | "valeur";
  typeRetour: string;
}

export interface CacheSchema {
  relations: Map<string, Relation>;
  cles: CleEtrangere[];
  fonctions: Map<string, Fonction[]>;
}

const cleRelation = (schema: string, nom: string) => `${schema}.${nom}`;

export function relation(cache: CacheSchema, schema: string, nom: string): Relation | undefined {
  return cache.relations.get(cleRelation(schema, nom));
}

export async function chargerCache(q: Requeteur, schemas: string[]): Promise<CacheSchema> {
  const colonnes = await q.requete<{ schema: string; table: string; genre: string; colonne: string; type: string; udt: string }>(
    `select n.nspname::text as schema, c.relname::text as table, c.relkind::text as genre, a.attname::text as colonne,
            format_type(a.atttypid, a.atttypmod) as type, t.typname::text as udt
       from pg_class c
       join pg_namespace n on n.oid = c.relnamespace
       join pg_attribute a on a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped
       join pg_type t on t.oid = a.atttypid
      where n.nspname = any($1::text[]) and c.relkind in ('r', 'v', 'm', 'p', 'f')
      order by c.oid, a.attnum`,
    [schemas],
  );
  const relations = new Map<string, Relation>();
  for (const l of colonnes.rows) {
    const cle = cleRelation(l.schema, l.table);
    let r = relations.get(cle);
    if (!r) {
      r = {
        schema: l.schema,
        nom: l.table,
        vue: l.genre === "v" || l.genre === "m",
        colonnes: new Map(),
        ordre: [],
        clePrimaire: [],
        uniques: [],
      };
      relations.set(cle, r);
    }
    r.colonnes.set(l.colonne, { nom: l.colonne, type: l.type, udt: l.udt });
    r.ordre.push(l.colonne);
  }
  const contraintes = await q.requete<{
    genre: string;
    nom: string;
    schema: string;
    table: string;
    colonnes: string[];
    schema_cible: string | null;
    table_cible: string | null;
    colonnes_cibles: string[] | null;
  }>(
    `select k.contype::text as genre, k.conname::text as nom, n.nspname::text as schema, c.relname::text as table,
            array(select a.attname::text from unnest(k.conkey) with ordinality u(num, i)
                    join pg_attribute a on a.attrelid = k.conrelid and a.attnum = u.num order by u.i) as colonnes,
            fn.nspname::text as schema_cible, fc.relname::text as table_cible,
            case when k.contype = 'f' then
              array(select a.attname::text from unnest(k.confkey) with ordinality u(num, i)
                      join pg_attribute a on a.attrelid = k.confrelid and a.attnum = u.num order by u.i)
            end as colonnes_cibles
       from pg_constraint k
       join pg_class c on c.oid = k.conrelid
       join pg_namespace n on n.oid = c.relnamespace
       left join pg_class fc on fc.oid = k.confrelid
       left join pg_namespace fn on fn.oid = fc.relnamespace
      where k.contype in ('p', 'u', 'f') and n.nspname = any($1::text[])
      order by k.conname`,
    [schemas],
  );
  const cles: CleEtrangere[] = [];
  for (const k of contraintes.rows) {
    if (k.genre === "p" || k.genre === "u") {
      const r = relations.get(cleRelation(k.schema, k.table));
      if (r && k.genre === "p") r.clePrimaire = k.colonnes;
      r?.uniques.push(k.colonnes);
    } else if (k.schema_cible && k.table_cible && k.colonnes_cibles) {
      cles.push({
        nom: k.nom,
        schema: k.schema,
        table: k.table,
        colonnes: k.colonnes,
        schemaCible: k.schema_cible,
        tableCible: k.table_cible,
        colonnesCibles: k.colonnes_cibles,
      });
    }
  }
  const usages = await q.requete<{ vue_schema: string; vue: string; schema: string; table: string; colonne: string }>(
    `select view_schema::text as vue_schema, view_name::text as vue, table_schema::text as schema, ` +
      `table_name::text as table, column_name::text as colonne
       from information_schema.view_column_usage where view_schema = any($1::text[])`,
    [schemas],
  );
  cles.push(...clesDesVues(relations, cles, usages.rows));
  const procs = await q.requete<{
    schema: string;
    nom: string;
    noms: string[] | null;
    modes: string[] | null;
    types: string[];
    nb: number;
    defauts: number;
    ensemble: boolean;
    retour: string;
    genre_retour: string;
    colonnes_retour: boolean;
  }>(
    `select n.nspname::text as schema, p.proname::text as nom, p.proargnames::text[] as noms, p.proargmodes::text[] as modes,
            array(select format_type(u.o, null) from unnest(p.proargtypes::oid[]) with ordinality u(o, i) order by u.i) as types,
            p.pronargs::int as nb, p.pronargdefaults::int as defauts, p.proretset as ensemble,
            format_type(p.prorettype, null) as retour, t.typtype::text as genre_retour,
            coalesce('t' = any(p.proargmodes::text[]) or 'o' = any(p.proargmodes::text[]), false) as colonnes_retour
       from pg_proc p
       join pg_namespace n on n.oid = p.pronamespace
       join pg_type t on t.oid = p.prorettype
      where n.nspname = any($1::text[]) and p.prokind = 'f'`,
    [schemas],
  );
  const fonctions = new Map<string, Fonction[]>();
  for (const p of procs.rows) {
    const nomsEntree = p.modes ? (p.noms ?? []).filter((_, i) => ["i", "b", "v"].includes(p.modes![i])) : (p.noms ?? []).slice(0, p.nb);
    const args = p.types.map((type, i) => ({ nom: nomsEntree[i] ?? "", type }));
    const lignes = p.genre_retour === "c" || p.colonnes_retour || p.retour === "record";
    const f: Fonction = {
      schema: p.schema,
      nom: p.nom,
      arguments: args,
      facultatifs: p.defauts,
      ensemble: p.ensemble,
      retour: p.retour === "void" ? "vide" : lignes ? "lignes" : "valeur",
      typeRetour: p.retour,
    };
    const cle = cleRelation(p.schema, p.nom);
    fonctions.set(cle, [...(fonctions.get(cle) ?? []), f]);
  }
  return { relations, cles, fonctions };
}

interface Usage {
  vue_schema: string;
  vue: string;
  schema: string;
  table: string;
  colonne: string;
}

/**
 * The foreign keys that hold for views: a view showing, under their own names, all the columns of
 * a key's side takes that side of the key (from the view, to the view, or both).
 */
function clesDesVues(relations: Map<string, Relation>, cles: CleEtrangere[], usages: Usage[]): CleEtrangere[] {
  const vuesDe = new Map<string, { schema: string; nom: string; colonnes: Set<string> }[]>();
  const parVue = new Map<string, { schema: string; nom: string; table: string; colonnes: Set<string> }>();
  for (const u of usages) {
    const vue = relations.get(cleRelation(u.vue_schema, u.vue));
    if (!vue?.colonnes.has(u.colonne)) continue;
    const cle = `${cleRelation(u.vue_schema, u.vue)}|${cleRelation(u.schema, u.table)}`;
    let v = parVue.get(cle);
    if (!v) {
      v = { schema: u.vue_schema, nom: u.vue, table: cleRelation(u.schema, u.table), colonnes: new Set() };
      parVue.set(cle, v);
      vuesDe.set(v.table, [...(vuesDe.get(v.table) ?? []), v]);
    }
    v.colonnes.add(u.colonne);
  }
  const cotes = (schema: string, table: string, colonnes: string[]) => [
    { schema, nom: table },
    ...(vuesDe.get(cleRelation(schema, table)) ?? []).filter((v) => colonnes.every((c) => v.colonnes.has(c))),
  ];
  const derivees: CleEtrangere[] = [];
  for (const k of cles) {
    for (const de of cotes(k.schema, k.table, k.colonnes)) {
      for (const vers of cotes(k.schemaCible, k.tableCible, k.colonnesCibles)) {
        if (de.nom === k.table && de.schema === k.schema && vers.nom === k.tableCible && vers.schema === k.schemaCible) continue;
        derivees.push({ ...k, schema: de.schema, table: de.nom, schemaCible: vers.schema, tableCible: vers.nom, parUneVue: true });
      }
    }
  }
  return derivees;
}

export function fonctions(cache: CacheSchema, schema: string, nom: string): Fonction[] {
  return cache.fonctions.get(cleRelation(schema, nom)) ?? [];
}
