// Scenarios of the schema tests' kind (steps run as a given caller, each answering {lignes} or
// {erreur, code}), plus what the sales tests need beside them: a finance-only member, transactions
// that are kept, and transactions that run at the same time.
import { spawn, spawnSync } from "node:child_process";
import { UTILISATEURS, litteral } from "../schema/base-essai.mjs";

export { PELVARIN, ATELIER } from "../schema/base-essai.mjs";
export const sql = litteral;

const PERSONNES = { ...UTILISATEURS, chloe: "a1000000-0000-4000-8000-0000000000c0" };

function etape({ qui, requete }) {
  if (qui === "proprietaire") {
    return `with r as (${requete}) select jsonb_build_object('lignes', coalesce(jsonb_agg(to_jsonb(r)), '[]'::jsonb)) from r;`;
  }
  if (!PERSONNES[qui]) throw new Error(`personne inconnue : ${qui}`);
  const claims = { sub: PERSONNES[qui], role: "authenticated", email: `${qui}@essai` };
  return `select essai.executer(${litteral(JSON.stringify(claims))}, 'authenticated', ${litteral(requete)});`;
}

function script(etapes, fin) {
  return ["\\set ON_ERROR_STOP 1", "begin;", ...etapes.map(etape), `${fin};`].join("\n");
}

const lire = (sortie) =>
  sortie
    .trim()
    .split("\n")
    .filter(Boolean)
    .map((l) => JSON.parse(l));

export function scenario(etapes, { garder = false } = {}) {
  const r = spawnSync("psql", ["-X", "-q", "-A", "-t", "-f", "-"], {
    input: script(etapes, garder ? "commit" : "rollback"),
    encoding: "utf8",
  });
  if (r.status !== 0) throw new Error(`psql : ${r.stderr}`);
  return lire(r.stdout);
}

/** A kept scenario run without waiting, for transactions that overlap. */
export function scenarioEnParallele(etapes) {
  return new Promise((resoudre, rejeter) => {
    const p = spawn("psql", ["-X", "-q", "-A", "-t", "-f", "-"]);
    let sortie = "";
    let erreurs = "";
    p.stdout.on("data", (d) => {
      sortie += d;
    });
    p.stderr.on("data", (d) => {
      erreurs += d;
    });
    p.on("close", (code) => (code === 0 ? resoudre(lire(sortie)) : rejeter(new Error(`psql : ${erreurs}`))));
    p.stdin.end(script(etapes, "commit"));
  });
}

export function comme(qui, requete) {
  return scenario([{ qui, requete }])[0];
}
