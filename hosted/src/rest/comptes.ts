// Row counts asked with `Prefer: count=…`: exact counts come with the read itself; planned and
// estimated ones are the planner's figure for the same relation and conditions.
import type { Requeteur } from "../base/adaptateur.ts";
import type { Noeud } from "./plan.ts";
import { Parametres, sqlConditions, sqlWhere, type Contexte } from "./sql.ts";

export type Compte = "exact" | "planned" | "estimated" | null;

export function compteDemande(prefs: Map<string, string>): Compte {
  const c = prefs.get("count");
  return c === "exact" || c === "planned" || c === "estimated" ? c : null;
}

interface Plan {
  Plan: { "Plan Rows": number };
}

/** The planner's row figure for the node's relation under its conditions. */
export async function compteEstime(q: Requeteur, ctx: Contexte, noeud: Noeud): Promise<number> {
  const c: Contexte = { ...ctx, parametres: new Parametres() };
  const where = sqlWhere(sqlConditions(c, noeud));
  const r = await q.requete<{ "QUERY PLAN": Plan[] | string }>(
    `explain (format json) select 1 from ${noeud.source} as ${noeud.alias}${where}`,
    c.parametres.valeurs,
  );
  const plan = r.rows[0]["QUERY PLAN"];
  return Math.round((typeof plan === "string" ? (JSON.parse(plan) as Plan[]) : plan)[0].Plan["Plan Rows"]);
}
