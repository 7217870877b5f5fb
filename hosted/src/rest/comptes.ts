// Row counts asked with `Prefer: count=…`: exact counts come with the read itself; planned and
// estimated ones are the planner's figure for the same relation and conditions.
import type { Instruction, Resultat } from "../base/adaptateur.ts";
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

/** The statement that gives the planner's row figure for the node's relation under its conditions. */
export function instructionEstimation(ctx: Contexte, noeud: Noeud): Instruction {
  const c: Contexte = { ...ctx, parametres: new Parametres() };
  const where = sqlWhere(sqlConditions(c, noeud));
  return { sql: `explain (format json) select 1 from ${noeud.source} as ${noeud.alias}${where}`, params: c.parametres.valeurs };
}

/** The figure, from that statement's result. */
export function compteDuPlan(r: Resultat<Record<string, unknown>>): number {
  const plan = r.rows[0]["QUERY PLAN"] as Plan[] | string;
  return Math.round((typeof plan === "string" ? (JSON.parse(plan) as Plan[]) : plan)[0].Plan["Plan Rows"]);
}
