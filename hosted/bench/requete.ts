// The stand-in's own cost per request: one filtered select of a firm table of the application's
// schema through the real supabase-js client against the same select run bare on the database, and
// the same select in a transaction under the caller's role with the claims set (so with the table's
// row rules), and the same as the stand-in reads it for a GET (in one read-only transaction, sent at
// once with its opening and its commit), on PGlite and on PostgreSQL 15.
// Bounded loops, the best of several rounds, printed figures, no pass/fail.
import { randomUUID } from "node:crypto";
import pg from "pg";
import type { Requeteur } from "../src/base/adaptateur.ts";
import { enLecture, enRole } from "../src/base/role.ts";
import { reglagesDepuis } from "../src/config.ts";
import { demarrerService } from "../src/demarrage.ts";
import { identiteDeJeton } from "../src/http/identite.ts";
import { creerClient, SCHEMA_APPLICATION } from "../tests/outils.ts";
import { lancer, surBasePostgres } from "./postgres.ts";

const TOURS = 7;
const PAR_TOUR = Number(process.env.VESTRIO_REQUETES ?? 400);
const SQL_NU = "select id, nom, email from public.contacts where entreprise_id = $1 and type = 'client' order by nom limit 20";

/**
 * Microseconds per call of each action, the best of its rounds; the rounds of the actions alternate,
 * so that a busy machine weighs on all of them alike.
 */
async function meilleursTours(actions: (() => Promise<unknown>)[]): Promise<number[]> {
  for (const action of actions) for (let i = 0; i < PAR_TOUR / 4; i++) await action();
  const meilleurs = actions.map(() => Infinity);
  for (let t = 0; t < TOURS; t++) {
    for (const [k, action] of actions.entries()) {
      const debut = performance.now();
      for (let i = 0; i < PAR_TOUR; i++) await action();
      meilleurs[k] = Math.min(meilleurs[k], ((performance.now() - debut) * 1000) / PAR_TOUR);
    }
  }
  return meilleurs;
}

async function mesurer(genre: string, postgres: string | null): Promise<void> {
  const service = await demarrerService(reglagesDepuis({ port: 0, donnees: null, postgres, schema: SCHEMA_APPLICATION }, {}));
  try {
    const client = creerClient(service.adresse, service.service.reglages.clePublique);
    const { data: session, error } = await client.auth.signUp({
      email: `mesure-${randomUUID().slice(0, 6)}@essai.fr`,
      password: "secret-1",
      options: { data: { nom: "Mesure" } },
    });
    if (error) throw error;
    const creation = await client.rpc("creer_entreprise", { nom: "Mesure" });
    if (creation.error) throw creation.error;
    const entreprise: string = creation.data.id;
    const contacts = Array.from({ length: 200 }, (_, i) => ({
      entreprise_id: entreprise,
      nom: `Client ${i}`,
      email: `client${i}@exemple.fr`,
      type: i % 5 < 3 ? "client" : "prospect",
    }));
    const ajout = await client.from("contacts").insert(contacts);
    if (ajout.error) throw ajout.error;
    const identite = identiteDeJeton(session.session!.access_token, service.service.reglages);
    if (!identite.ok) throw new Error(identite.message);

    const parClient = async () => {
      const r = await client
        .from("contacts")
        .select("id, nom, email")
        .eq("entreprise_id", entreprise)
        .eq("type", "client")
        .order("nom")
        .limit(20);
      if (r.error || r.data.length !== 20) throw new Error(`select : ${JSON.stringify(r.error)}`);
    };
    const nu = async (q: Requeteur) => {
      const r = await q.requete(SQL_NU, [entreprise]);
      if (r.rows.length !== 20) throw new Error("select nu : pas 20 lignes");
    };
    let direct: pg.Client | null = null;
    if (postgres) {
      direct = new pg.Client({ connectionString: postgres });
      await direct.connect();
    }
    const requeteurNu: Requeteur = direct
      ? { requete: async (sql, params) => ({ rows: (await direct!.query(sql, params)).rows, nombre: 0 }), executer: async () => {} }
      : service.base;
    const lu = async () => {
      const [r] = await enLecture(service.base, identite.identite, [{ sql: SQL_NU, params: [entreprise] }]);
      if (r.rows.length !== 20) throw new Error("lecture : pas 20 lignes");
    };
    const [brut, enRoleSeul, enLectureSeule, parService] = await meilleursTours([
      () => nu(requeteurNu),
      () => enRole(service.base, identite.identite, nu),
      lu,
      parClient,
    ]);
    await direct?.end();

    const ms = (us: number) => `${(us / 1000).toFixed(3).padStart(7)} ms`;
    console.log(`${genre} (meilleur de ${TOURS} tours de ${PAR_TOUR}) :`);
    console.log(`  select nu sur la base                      ${ms(brut)}`);
    console.log(`  le même, en transaction avec rôle et claims ${ms(enRoleSeul)}  (${(enRoleSeul / brut).toFixed(1)}×)`);
    console.log(`  le même, lu comme le service lit un GET     ${ms(enLectureSeule)}  (${(enLectureSeule / brut).toFixed(1)}×)`);
    console.log(`  par supabase-js et le service               ${ms(parService)}  (${(parService / brut).toFixed(1)}×)`);
    console.log(`  dont HTTP et JS du service et du client     ${ms(parService - enRoleSeul)}`);
    console.log(`  par le service, au-delà de cette lecture    ${ms(parService - enLectureSeule)}`);
  } finally {
    await service.arreter();
  }
}

async function principal(): Promise<void> {
  await mesurer("PGlite (en mémoire)", null);
  await surBasePostgres(async (url) => {
    await mesurer("PostgreSQL 15", url);
  });
}

lancer(principal);
