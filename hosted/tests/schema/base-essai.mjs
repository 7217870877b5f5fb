// Runs scenarios against the test database: each scenario is one transaction, rolled back at the
// end, made of steps run as a given caller (or as the database owner for the setup). Every step
// gives {lignes} or {erreur, code}. The database is the PostgreSQL cluster of the environment,
// reached through one psql session per test file, or, when VESTRIO_ESSAI_PGLITE names an archive
// made by base-pglite.mjs, an embedded PGlite database started from it for the test file.
import { spawn } from "node:child_process";
import { after } from "node:test";

export const PELVARIN = "e1000000-0000-4000-8000-000000000001";
export const ATELIER = "e2000000-0000-4000-8000-000000000001";

export const UTILISATEURS = {
  camille: "a1000000-0000-4000-8000-000000000001",
  lucas: "a1000000-0000-4000-8000-000000000002",
  nora: "a1000000-0000-4000-8000-000000000003",
  ines: "a2000000-0000-4000-8000-000000000001",
  hugo: "a3000000-0000-4000-8000-000000000001",
};

export const litteral = (t) => `'${String(t).replaceAll("'", "''")}'`;
const FIN = "--fin-du-scenario--";

function etapeSql({ qui, sql }) {
  if (qui === "proprietaire") return `select essai.executer_proprietaire(${litteral(sql)});`;
  if (qui === "service") return `select essai.executer('{"role": "service_role"}', 'service_role', ${litteral(sql)});`;
  if (qui !== "anon" && !UTILISATEURS[qui]) throw new Error(`utilisateur inconnu : ${qui}`);
  const claims = qui === "anon" ? { role: "anon" } : { sub: UTILISATEURS[qui], role: "authenticated", email: `${qui}@essai` };
  const role = qui === "anon" ? "anon" : "authenticated";
  return `select essai.executer(${litteral(JSON.stringify(claims))}, ${litteral(role)}, ${litteral(sql)});`;
}

let session = null;
after(async () => (await session)?.fermer());

function ouvrirPsql() {
  const psql = spawn("psql", ["-X", "-q", "-A", "-t", "-f", "-"], { stdio: ["pipe", "pipe", "pipe"] });
  const etat = { tampon: "", erreurs: "", attente: [] };
  psql.stdout.setEncoding("utf8");
  psql.stderr.setEncoding("utf8");
  psql.stdout.on("data", (morceau) => {
    etat.tampon += morceau;
    let fin;
    while ((fin = etat.tampon.indexOf(`${FIN}\n`)) >= 0) {
      const sortie = etat.tampon.slice(0, fin);
      etat.tampon = etat.tampon.slice(fin + FIN.length + 1);
      const erreurs = etat.erreurs;
      etat.erreurs = "";
      etat.attente.shift()({ sortie, erreurs });
    }
  });
  psql.stderr.on("data", (morceau) => {
    etat.erreurs += morceau;
  });
  return {
    async executer(etapes) {
      const script = ["begin;", ...etapes.map(etapeSql), "rollback;", `\\echo ${FIN}`, ""].join("\n");
      const { sortie, erreurs } = await new Promise((resoudre) => {
        etat.attente.push(resoudre);
        psql.stdin.write(script);
      });
      const resultats = sortie
        .split("\n")
        .filter(Boolean)
        .map((l) => JSON.parse(l));
      if (resultats.length !== etapes.length) throw new Error(`psql : ${erreurs}`);
      return resultats;
    },
    fermer: () => psql.stdin.end(),
  };
}

async function ouvrirPgliteEssai(archive) {
  const { ouvrirPglite } = await import("./base-pglite.mjs");
  const db = await ouvrirPglite(archive);
  let file = Promise.resolve();
  return {
    executer(etapes) {
      const tour = file.then(async () => {
        await db.exec("begin");
        try {
          const resultats = [];
          for (const etape of etapes) {
            const { rows } = await db.query(etapeSql(etape), [], { rowMode: "array" });
            resultats.push(rows[0][0]);
          }
          return resultats;
        } finally {
          await db.exec("rollback");
        }
      });
      file = tour.catch(() => {});
      return tour;
    },
    fermer: () => db.close(),
  };
}

// The plans of queries run by a given caller: `AVEC_PLANS` as a scenario's first step, then
// `plan(requete, qui, options)` steps, each giving one row whose `plan` is the text of
// `explain (options)`, `costs off` unless told.
export const AVEC_PLANS = {
  qui: "proprietaire",
  sql: `select essai.executer_commande(${litteral(
    `create function pg_temp.plan(q text, o text) returns text language plpgsql as $$
declare l text; r text := ''; begin for l in execute 'explain (' || o || ') ' || q loop r := r || l || chr(10); ` +
      `end loop; return r; end $$`,
  )})`,
};
export const plan = (requete, qui = "proprietaire", options = "costs off") => ({
  qui,
  sql: `select pg_temp.plan(${litteral(requete)}, ${litteral(options)}) as plan`,
});

export async function scenario(etapes) {
  session ??= process.env.VESTRIO_ESSAI_PGLITE ? ouvrirPgliteEssai(process.env.VESTRIO_ESSAI_PGLITE) : Promise.resolve(ouvrirPsql());
  return (await session).executer(etapes);
}
