// Database functions through `/rest/v1/rpc/<name>`: named arguments from the JSON body (POST) or
// the query string (GET, HEAD); scalar, set, row and void results.
import { fonctions, relation, type Fonction, type Relation } from "../base/cache-schema.ts";
import { entete, lireJson, type Demande, type Reponse } from "../http/echange.ts";
import type { Identite } from "../http/identite.ts";
import type { Service } from "../service.ts";
import { erreurRest } from "./erreurs.ts";
import { construireArbre, preferences } from "./requete.ts";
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
import type { Noeud } from "./plan.ts";
import { ident, nomComplet, Parametres, sqlJson, sqlLecture, type Contexte } from "./sql.ts";
import type { executer } from "./routes.ts";
import { texteSql } from "./valeurs.ts";

type Executer = typeof executer;

const estJson = (type: string) => type === "json" || type === "jsonb";

function introuvable(nom: string, cles: string[]): never {
  const liste = [...cles].sort();
  const signature = liste.length ? `public.${nom}(${liste.join(", ")})` : `public.${nom} without parameters`;
  throw erreurRest(
    "fonctionInconnue",
    `Could not find the function ${signature} in the schema cache`,
    `Searched for the function public.${nom} with ` +
      `${liste.length ? `parameters ${liste.join(", ")}` : "no parameters"} or with a single unnamed json/jsonb ` +
      `parameter, but no matches were found in the schema cache.`,
  );
}

/** The overload whose argument names fit the given keys, or the one taking a single unnamed json. */
function choisir(candidates: Fonction[], cles: string[], corpsEntier: boolean): { f: Fonction; entier: boolean } | null {
  for (const f of candidates) {
    const noms = f.arguments.map((a) => a.nom);
    const obligatoires = noms.slice(0, noms.length - f.facultatifs);
    if (cles.every((c) => noms.includes(c)) && obligatoires.every((n) => cles.includes(n))) return { f, entier: false };
  }
  if (corpsEntier) {
    const f = candidates.find((c) => c.arguments.length === 1 && c.arguments[0].nom === "" && estJson(c.arguments[0].type));
    if (f) return { f, entier: true };
  }
  return null;
}

function relationDeRetour(s: Service, f: Fonction): Relation {
  const nom = f.typeRetour.replace(/^public\./, "").replace(/"/g, "");
  return (
    relation(s.cache, "public", nom) ?? {
      schema: "public",
      nom: f.nom,
      vue: false,
      colonnes: new Map(),
      ordre: [],
      clePrimaire: [],
      uniques: [],
    }
  );
}

export async function appelerFonction(s: Service, d: Demande, identite: Identite, nom: string, executer: Executer): Promise<Reponse> {
  const candidates = fonctions(s.cache, "public", nom);
  const params = d.url.searchParams;
  const prefs = preferences(entete(d, "prefer"));
  const compte = compteDemande(prefs);
  const compter = compte !== null;
  const annuler = prefs.get("tx") === "rollback";
  let valeurs: Record<string, unknown>;
  let corpsEntier = false;
  const ignores = new Set<string>();
  if (d.methode === "POST") {
    const corps = await lireJson(d);
    if (typeof corps !== "object" || corps === null || Array.isArray(corps)) throw erreurRest("jsonInvalide", "Empty or invalid json");
    valeurs = corps as Record<string, unknown>;
    corpsEntier = true;
  } else if (d.methode === "GET" || d.methode === "HEAD") {
    const noms = new Set(candidates.flatMap((f) => f.arguments.map((a) => a.nom)));
    valeurs = {};
    for (const [cle, v] of params) {
      if (noms.has(cle)) {
        valeurs[cle] = v;
        ignores.add(cle);
      }
    }
  } else {
    throw erreurRest("methodeFonction", "Only GET, HEAD and POST are allowed for calling functions");
  }
  if (candidates.length === 0) introuvable(nom, Object.keys(valeurs));
  const choix = choisir(candidates, Object.keys(valeurs), corpsEntier || prefs.get("params") === "single-object");
  if (!choix) introuvable(nom, Object.keys(valeurs));
  const { f, entier } = choix;

  const ctx: Contexte = { cache: s.cache, parametres: new Parametres(), alias: 0 };
  const args = entier
    ? [`cast(${ctx.parametres.ajouter(JSON.stringify(valeurs))}::text as ${f.arguments[0].type})`]
    : Object.entries(valeurs).map(([cle, v]) => {
        const type = f.arguments.find((a) => a.nom === cle)!.type;
        return `${ident(cle)} => cast(${ctx.parametres.ajouter(texteSql(v, type))}::text as ${type})`;
      });
  const appel = `${nomComplet(f)}(${args.join(", ")})`;

  if (f.retour === "vide") {
    await executer(s, d, identite, annuler, [{ sql: `select ${appel}`, params: ctx.parametres.valeurs }], () => null);
    return { statut: 204, entetes: {} };
  }
  let sql: string;
  let decalage = 0;
  let noeud: Noeud | null = null;
  if (f.retour === "lignes") {
    noeud = construireArbre(ctx, relationDeRetour(s, f), appel, params, { ignores });
    noeud.limite = limitePlafonnee(noeud.limite, s.reglages.maxRows);
    decalage = noeud.decalage ?? 0;
    sql = sqlLecture(ctx, noeud, compte === "exact", d.methode !== "HEAD");
  } else if (f.ensemble) {
    sql = sqlJson(
      `select v from ${appel} as v limit ${ctx.parametres.ajouter(String(s.reglages.maxRows))}::bigint`,
      null,
      "x.v",
      d.methode !== "HEAD",
    );
  } else {
    sql = `select to_json(${appel})::text as premier, 1 as n`;
  }
  const estimation = noeud && f.ensemble && compter && compte !== "exact" ? [instructionEstimation(ctx, noeud)] : [];
  const lignes = await executer(s, d, identite, annuler, [{ sql, params: ctx.parametres.valeurs }, ...estimation], ([r, estimee]) => {
    const premiere = r.rows[0] as unknown as Lignes;
    if (!f.ensemble && f.retour === "valeur") {
      const { premier } = premiere;
      return { corps: premier ?? "null", premier, n: 1 };
    }
    const l = avecPremier(premiere);
    if (!f.ensemble) return { ...l, corps: l.premier ?? "null" };
    exigerUnique(d, l);
    exigerMaximum(maximumDemande(prefs), l);
    if (estimee) l.total = compteDuPlan(estimee);
    return l;
  });
  return reponseLignes(d, statutLecture(lignes, compter), lignes, decalage, compter);
}
