// Runs statements against the test database as a given caller, through psql: a scenario is one
// transaction (rolled back unless asked otherwise), each step answering {lignes} or {erreur, code}.
import { spawn, spawnSync } from 'node:child_process';

export const PELVARIN = 'e1000000-0000-4000-8000-000000000001';
export const ATELIER = 'e2000000-0000-4000-8000-000000000001';

const PERSONNES = {
  camille: 'a1000000-0000-4000-8000-000000000001',
  lucas: 'a1000000-0000-4000-8000-000000000002',
  chloe: 'a1000000-0000-4000-8000-0000000000c0',
  ines: 'a2000000-0000-4000-8000-000000000001',
};

export const sql = (t) => `'${String(t).replaceAll("'", "''")}'`;

function etape({ qui, requete }) {
  if (qui === 'proprietaire') {
    return `with r as (${requete}) select jsonb_build_object('lignes', coalesce(jsonb_agg(to_jsonb(r)), '[]'::jsonb)) from r;`;
  }
  if (!PERSONNES[qui]) throw new Error(`personne inconnue : ${qui}`);
  const claims = { sub: PERSONNES[qui], role: 'authenticated', email: `${qui}@essai` };
  return `select essai_ventes.comme(${sql(JSON.stringify(claims))}, 'authenticated', ${sql(requete)});`;
}

function script(etapes, fin) {
  return ['\\set ON_ERROR_STOP 1', 'begin;', ...etapes.map(etape), `${fin};`].join('\n');
}

function lire(sortie) {
  return sortie.trim().split('\n').filter(Boolean).map((l) => JSON.parse(l));
}

export function scenario(etapes, { garder = false } = {}) {
  const r = spawnSync('psql', ['-X', '-q', '-A', '-t', '-f', '-'], { input: script(etapes, garder ? 'commit' : 'rollback'), encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`psql : ${r.stderr}`);
  return lire(r.stdout);
}

/** The same as `scenario`, kept, without waiting: for transactions that run at the same time. */
export function scenarioEnParallele(etapes) {
  return new Promise((resoudre, rejeter) => {
    const p = spawn('psql', ['-X', '-q', '-A', '-t', '-f', '-']);
    let sortie = '';
    let erreurs = '';
    p.stdout.on('data', (d) => { sortie += d; });
    p.stderr.on('data', (d) => { erreurs += d; });
    p.on('close', (code) => (code === 0 ? resoudre(lire(sortie)) : rejeter(new Error(`psql : ${erreurs}`))));
    p.stdin.end(script(etapes, 'commit'));
  });
}

export function comme(qui, requete) {
  return scenario([{ qui, requete }])[0];
}
