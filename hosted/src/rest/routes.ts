// The REST protocol over tables, views and database functions (`/rest/v1`).
import { relation, type Relation } from "../base/cache-schema.ts";
import { enLecture, enRole } from "../base/role.ts";
import type { Instruction, Resultat } from "../base/adaptateur.ts";
import { entete, json, lireJson, type Demande, type Reponse } from "../http/echange.ts";
import {
  avecPremier,
  exigerMaximum,
  exigerUnique,
  limitePlafonnee,
  maximumDemande,
  reponseLignes,
  statutLecture,
  type Lignes,
} from "./reponses.ts";
import { compteDemande, compteDuPlan, instructionEstimation } from "./comptes.ts";
import type { Identite } from "../http/identite.ts";
import { SCHEMAS_EXPOSES, type Service } from "../service.ts";
import { depuisErreurBase, erreurRest, ErreurRest } from "./erreurs.ts";
import { colonnesDemandees, construireArbre, preferences } from "./requete.ts";
import { appelerFonction } from "./rpc.ts";
import { ident, nomComplet, Parametres, sqlConditions, sqlJson, sqlLecture, sqlProjection, sqlWhere, type Contexte } from "./sql.ts";
import type { Noeud } from "./plan.ts";

function reponseErreur(e: ErreurRest): Reponse {
  return json(e.statut, e.corps);
}

const ANNULATION = Symbol("annulation");

/**
 * Runs the statements as the caller, then `suite` on their results; an error of `suite` fails the
 * request. GET and HEAD only read, as on the hosted service: in one read-only transaction. Other
 * methods run in a transaction that an error of `suite` rolls back; with Prefer tx=rollback nothing
 * they wrote is kept.
 */
export async function executer<T>(
  s: Service,
  d: Demande,
  identite: Identite,
  annuler: boolean,
  instructions: Instruction[],
  suite: (resultats: Resultat<Record<string, unknown>>[]) => T,
): Promise<T> {
  if (d.methode === "GET" || d.methode === "HEAD") return suite(await enLecture(s.base, identite, instructions));
  let resultat: T | undefined;
  try {
    await enRole(s.base, identite, async (q) => {
      const resultats = [];
      for (const i of instructions) resultats.push(await q.requete(i.sql, i.params));
      resultat = suite(resultats);
      if (annuler) throw ANNULATION;
    });
  } catch (e) {
    if (e !== ANNULATION) throw e;
  }
  return resultat as T;
}

function profilDemande(d: Demande): void {
  const profil = entete(d, d.methode === "GET" || d.methode === "HEAD" ? "accept-profile" : "content-profile");
  if (profil && !SCHEMAS_EXPOSES.includes(profil)) {
    throw erreurRest("schemaNonExpose", `The schema must be one of the following: ${SCHEMAS_EXPOSES.join(", ")}`);
  }
}

function plageDemandee(d: Demande): { decalage: number; limite: number | null } | null {
  const plage = entete(d, "range");
  const m = plage ? /^(?:items=)?(\d+)-(\d*)$/.exec(plage.trim()) : null;
  if (!m) return null;
  const debut = Number(m[1]);
  return { decalage: debut, limite: m[2] === "" ? null : Math.max(0, Number(m[2]) - debut + 1) };
}

function verifierColonnes(rel: Relation, colonnes: string[]): void {
  for (const c of colonnes) {
    if (!rel.colonnes.has(c)) {
      throw erreurRest("colonneInconnueEcrite", `Could not find the '${c}' column of '${rel.nom}' in the schema cache`);
    }
  }
}

function lignesDuCorps(corps: unknown): Record<string, unknown>[] {
  const lignes = Array.isArray(corps) ? corps : [corps];
  if (!lignes.every((l) => typeof l === "object" && l !== null && !Array.isArray(l))) {
    throw erreurRest("jsonInvalide", "Empty or invalid json");
  }
  return lignes as Record<string, unknown>[];
}

/** The rows of a statement made by `sqlJson`. */
const lignesDe = (r: Resultat<Record<string, unknown>>): Lignes => avecPremier(r.rows[0] as unknown as Lignes);

async function traiterTable(s: Service, d: Demande, identite: Identite, rel: Relation): Promise<Reponse> {
  const params = d.url.searchParams;
  const prefs = preferences(entete(d, "prefer"));
  const compte = compteDemande(prefs);
  const compter = compte !== null;
  const representation = prefs.get("return") === "representation";
  const annuler = prefs.get("tx") === "rollback";
  const ctx: Contexte = { cache: s.cache, parametres: new Parametres(), alias: 0 };
  const noeud = construireArbre(ctx, rel, nomComplet(rel), params);

  if (d.methode === "GET" || d.methode === "HEAD") {
    const plage = plageDemandee(d);
    if (plage) {
      noeud.decalage ??= plage.decalage;
      if (plage.limite !== null) noeud.limite ??= plage.limite;
    }
    noeud.limite = limitePlafonnee(noeud.limite, s.reglages.maxRows);
    const lecture = { sql: sqlLecture(ctx, noeud, compte === "exact", d.methode !== "HEAD"), params: ctx.parametres.valeurs };
    const estimation = compter && compte !== "exact" ? [instructionEstimation(ctx, noeud)] : [];
    const lignes = await executer(s, d, identite, false, [lecture, ...estimation], ([lues, estimee]) => {
      const l = lignesDe(lues);
      exigerUnique(d, l);
      if (estimee) l.total = compteDuPlan(estimee);
      return l;
    });
    return reponseLignes(d, statutLecture(lignes, compter), lignes, noeud.decalage ?? 0, compter);
  }

  const mutation = await sqlMutation(ctx, d, rel, noeud, prefs);
  if (mutation === null) return { statut: d.methode === "POST" ? 201 : 204, entetes: { "content-range": "*/0" } };
  const maximum = d.methode === "POST" ? null : maximumDemande(prefs);
  const instruction = representation
    ? { sql: mutation.avecRetour, params: ctx.parametres.valeurs }
    : { sql: mutation.sql, params: mutation.parametres.valeurs };
  const lignes = await executer(s, d, identite, annuler, [instruction], ([r]) => {
    const l: Lignes = representation
      ? lignesDe(r)
      : mutation.fusion
        ? { ...(r.rows[0] as { n: number; neufs: number }), corps: "[]", premier: null }
        : { corps: "[]", premier: null, n: r.nombre };
    exigerUnique(d, l);
    exigerMaximum(maximum, l);
    return l;
  });
  // An upsert that only merged rows already there created nothing.
  const fusionSeule = mutation.fusion && lignes.n > 0 && lignes.neufs === 0;
  const statut = d.methode === "POST" ? (fusionSeule ? 200 : 201) : representation ? 200 : 204;
  const reponse = reponseLignes(d, statut, lignes, 0, compter, representation);
  if (!representation) reponse.entetes!["content-range"] = `*/${compter ? lignes.n : "*"}`;
  return reponse;
}

interface Mutation {
  /** The statement alone, with its own parameters (Prefer return=minimal). */
  sql: string;
  parametres: Parametres;
  /** The statement with the rows it touched as JSON, with the context's parameters. */
  avecRetour: string;
  /** An upsert that merges: both statements also give `neufs`, how many rows were inserted. */
  fusion: boolean;
}

async function sqlMutation(ctx: Contexte, d: Demande, rel: Relation, noeud: Noeud, prefs: Map<string, string>): Promise<Mutation | null> {
  const instruction = (p: Parametres): string | null => {
    const c: Contexte = { ...ctx, parametres: p };
    if (d.methode === "DELETE") return `delete from ${nomComplet(rel)} as ${noeud.alias}${sqlWhere(sqlConditions(c, noeud))}`;
    if (d.methode === "PATCH") {
      const [patch] = lignesDuCorps(corpsLu);
      const colonnes = Object.keys(patch);
      if (colonnes.length === 0) return null;
      verifierColonnes(rel, colonnes);
      const ligne = p.ajouter(JSON.stringify(patch));
      const affectations = colonnes.map(
        (col) => `${ident(col)} = (json_populate_record(null::${nomComplet(rel)}, ${ligne}::json)).${ident(col)}`,
      );
      return `update ${nomComplet(rel)} as ${noeud.alias} set ${affectations.join(", ")}${sqlWhere(sqlConditions(c, noeud))}`;
    }
    return sqlInsertion(
      p,
      rel,
      noeud.alias,
      lignesDuCorps(corpsLu),
      colonnesDemandees(d.url.searchParams),
      prefs,
      d.url.searchParams.get("on_conflict"),
    );
  };
  if (d.methode !== "DELETE" && d.methode !== "PATCH" && d.methode !== "POST") {
    throw erreurRest("methode", `Unsupported HTTP method: ${d.methode}`);
  }
  const corpsLu = d.methode === "DELETE" ? null : await lireJson(d);
  const seul = new Parametres();
  const sql = instruction(seul);
  if (sql === null) return null;
  const principal = instruction(ctx.parametres)!;
  const a = noeud.alias;
  const fusion = d.methode === "POST" && prefs.get("resolution") === "merge-duplicates";
  const p = sqlProjection(ctx, noeud);
  const lues = `select ${p.liste} from r as ${a}${p.groupes}`;
  if (!fusion) return { sql, parametres: seul, avecRetour: `with r as (${principal} returning ${a}.*) ${sqlJson(lues, null)}`, fusion };
  // A row the statement inserted has no deleting transaction yet: its xmax is 0.
  const neufs = "(select count(*) filter (where neuf) from r0)::int as neufs";
  return {
    sql: `with r0 as (${sql} returning (${a}.xmax = 0) as neuf) select count(*)::int as n, ${neufs} from r0`,
    parametres: seul,
    avecRetour:
      `with r0 as (${principal} returning ${a} as ligne, (${a}.xmax = 0) as neuf), r as (select (r0.ligne).* from ` +
      `r0) select j.*, ${neufs} from (${sqlJson(lues, null)}) j`,
    fusion,
  };
}

function sqlInsertion(
  p: Parametres,
  rel: Relation,
  alias: string,
  lignes: Record<string, unknown>[],
  demandees: string[] | null,
  prefs: Map<string, string>,
  surConflit: string | null,
): string | null {
  if (lignes.length === 0) return null;
  const colonnes = demandees ?? Object.keys(lignes[0]);
  if (!demandees && lignes.some((l) => Object.keys(l).length !== colonnes.length || colonnes.some((c) => !(c in l)))) {
    throw erreurRest("jsonInvalide", "All object keys must match");
  }
  verifierColonnes(rel, colonnes);
  const table = `${nomComplet(rel)} as ${alias}`;
  let sql: string;
  if (colonnes.length === 0) {
    if (lignes.length > 1) throw erreurRest("jsonInvalide", "All object keys must match");
    sql = `insert into ${table} default values`;
  } else if (prefs.get("missing") === "default") {
    const valeurs = lignes.map((l) => {
      const ligne = p.ajouter(JSON.stringify(l));
      const champs = colonnes.map((c) =>
        c in l ? `(json_populate_record(null::${nomComplet(rel)}, ${ligne}::json)).${ident(c)}` : "default",
      );
      return `(${champs.join(", ")})`;
    });
    sql = `insert into ${table} (${colonnes.map(ident).join(", ")}) values ${valeurs.join(", ")}`;
  } else {
    const liste = colonnes.map(ident).join(", ");
    sql =
      `insert into ${table} (${liste}) select ${liste} from json_populate_recordset(null::${nomComplet(rel)}, ` +
      `${p.ajouter(JSON.stringify(lignes))}::json)`;
  }
  const resolution = prefs.get("resolution");
  if (resolution === "merge-duplicates" || resolution === "ignore-duplicates") {
    const conflit = surConflit ? surConflit.split(",").map((c) => c.trim()) : rel.clePrimaire;
    if (conflit.length === 0) throw erreurRest("sansCleConflit", "An upsert needs a primary key or on_conflict columns");
    verifierColonnes(rel, conflit);
    sql += ` on conflict (${conflit.map(ident).join(", ")}) `;
    sql +=
      resolution === "ignore-duplicates" || colonnes.length === 0
        ? "do nothing"
        : `do update set ${colonnes.map((c) => `${ident(c)} = excluded.${ident(c)}`).join(", ")}`;
  }
  return sql;
}

async function essayer(s: Service, d: Demande, identite: Identite): Promise<Reponse> {
  profilDemande(d);
  const morceaux = d.chemin.split("/").filter(Boolean).map(decodeURIComponent);
  if (morceaux.length === 0) return json(200, { swagger: "2.0", info: { title: "Vestrio" } });
  if (morceaux[0] === "rpc" && morceaux.length === 2) return appelerFonction(s, d, identite, morceaux[1], executer);
  if (morceaux.length !== 1) throw erreurRest("chemin", "Invalid path specified in request URL");
  const rel = relation(s.cache, "public", morceaux[0]);
  if (!rel) {
    throw erreurRest("tableInconnue", `Could not find the table 'public.${morceaux[0]}' in the schema cache`);
  }
  return traiterTable(s, d, identite, rel);
}

export async function traiterRest(s: Service, d: Demande, identite: Identite): Promise<Reponse> {
  const anonyme = identite.role === "anon";
  try {
    try {
      return await essayer(s, d, identite);
    } catch (e) {
      if (!(e instanceof ErreurRest && e.manqueCache)) throw e;
      await s.rechargerCache();
      return await essayer(s, d, identite);
    }
  } catch (e) {
    if (e instanceof SyntaxError) return reponseErreur(erreurRest("jsonInvalide", "Empty or invalid json"));
    return reponseErreur(depuisErreurBase(e, anonyme));
  }
}
