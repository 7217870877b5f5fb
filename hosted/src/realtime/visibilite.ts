// Whether a subscriber may see a changed row, decided by the database as the subscriber: the row's
// values are evaluated against the table's SELECT rules (and the binding's filter) under the
// subscriber's role and claims. The same test serves inserts, updates and deletes, whose row is gone.
import type { Base, Requeteur } from "../base/adaptateur.ts";
import type { Relation } from "../base/cache-schema.ts";
import { enRole } from "../base/role.ts";
import type { Identite } from "../http/identite.ts";
import { analyserChamp, analyserFiltre, type Condition } from "../rest/analyse.ts";
import { ident, litteral, nomComplet, Parametres, sqlCondition, type Contexte } from "../rest/sql.ts";
import type { Noeud } from "../rest/plan.ts";
import type { CacheSchema } from "../base/cache-schema.ts";

const OPERATEURS_FILTRE = new Set(["eq", "neq", "lt", "lte", "gt", "gte", "in"]);

/** `colonne=op.valeur` of a subscription, or null when it is not one the feed accepts. */
export function analyserFiltreAbonnement(texte: string): Condition | null {
  const egal = texte.indexOf("=");
  if (egal <= 0) return null;
  try {
    const filtre = analyserFiltre(analyserChamp(texte.slice(0, egal)), texte.slice(egal + 1));
    if (!OPERATEURS_FILTRE.has(filtre.operateur) || filtre.nie || filtre.modificateur) return null;
    return { genre: "filtre", filtre };
  } catch {
    return null;
  }
}

export interface ReglesTable {
  rls: boolean;
  permissives: string[];
  restrictives: string[];
}

/** The SELECT rules of a table that apply to `role`, as SQL conditions. */
export async function reglesDe(q: Requeteur, rel: Relation, role: string): Promise<ReglesTable> {
  const r = await q.requete<{ rls: boolean; permissive: string | null; qual: string | null }>(
    `select c.relrowsecurity as rls, p.permissive, p.qual
       from pg_class c join pg_namespace n on n.oid = c.relnamespace
       left join pg_policies p on p.schemaname = n.nspname and p.tablename = c.relname
            and p.cmd in ('SELECT', 'ALL') and (p.roles @> array[$3::name] or p.roles @> array['public'::name])
      where n.nspname = $1 and c.relname = $2`,
    [rel.schema, rel.nom, role],
  );
  const regles: ReglesTable = { rls: r.rows[0]?.rls ?? false, permissives: [], restrictives: [] };
  for (const l of r.rows) {
    if (!l.qual) continue;
    (l.permissive === "RESTRICTIVE" ? regles.restrictives : regles.permissives).push(`(${l.qual})`);
  }
  return regles;
}

export async function visible(
  base: Base,
  cache: CacheSchema,
  rel: Relation,
  regles: ReglesTable,
  identite: Identite,
  ligne: unknown,
  filtre: Condition | null,
): Promise<boolean> {
  const conditions: string[] = [`has_table_privilege(current_user, ${litteral(nomComplet(rel))}, 'SELECT')`];
  if (regles.rls && identite.role !== "service_role") {
    conditions.push(regles.permissives.length ? `(${regles.permissives.join(" or ")})` : "false");
    conditions.push(...regles.restrictives);
  }
  const parametres = new Parametres();
  const enregistrement = parametres.ajouter(JSON.stringify(ligne));
  if (filtre) {
    const ctx: Contexte = { cache, parametres, alias: 0 };
    const noeud: Noeud = {
      relation: rel,
      source: "",
      alias: ident(rel.nom),
      nomErreur: rel.nom,
      elements: [],
      enfants: [],
      conditions: [],
      ordres: [],
      limite: null,
      decalage: null,
    };
    conditions.push(sqlCondition(ctx, noeud, filtre));
  }
  const sql =
    `select exists (select 1 from json_populate_record(null::${nomComplet(rel)}, ${enregistrement}::json) as ` +
    `${ident(rel.nom)} where ${conditions.join(" and ")}) as ok`;
  try {
    const r = await enRole(base, identite, (q) => q.requete<{ ok: boolean }>(sql, parametres.valeurs));
    return r.rows[0]?.ok === true;
  } catch {
    return false;
  }
}
