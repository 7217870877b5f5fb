// Runs scenarios against the test database: each scenario is one transaction, rolled back at the
// end, made of steps run as a given caller (or as the database owner for the setup).
import { spawnSync } from 'node:child_process';

export const PELVARIN = 'e1000000-0000-4000-8000-000000000001';
export const ATELIER = 'e2000000-0000-4000-8000-000000000001';

export const UTILISATEURS = {
  camille: 'a1000000-0000-4000-8000-000000000001',
  lucas: 'a1000000-0000-4000-8000-000000000002',
  nora: 'a1000000-0000-4000-8000-000000000003',
  ines: 'a2000000-0000-4000-8000-000000000001',
  hugo: 'a3000000-0000-4000-8000-000000000001',
};

const texteSql = (t) => `'${String(t).replaceAll("'", "''")}'`;

function etapeSql({ qui, sql }) {
  if (qui === 'proprietaire') {
    return `with r as (${sql}) select jsonb_build_object('lignes', coalesce(jsonb_agg(to_jsonb(r)), '[]'::jsonb)) from r;`;
  }
  const claims = qui === 'anon'
    ? { role: 'anon' }
    : { sub: UTILISATEURS[qui], role: 'authenticated', email: `${qui}@essai` };
  if (qui !== 'anon' && !UTILISATEURS[qui]) throw new Error(`utilisateur inconnu : ${qui}`);
  const role = qui === 'anon' ? 'anon' : 'authenticated';
  return `select essai.executer(${texteSql(JSON.stringify(claims))}, ${texteSql(role)}, ${texteSql(sql)});`;
}

// Each step gives {lignes} or {erreur, code}.
export function scenario(etapes) {
  const script = ['\\set ON_ERROR_STOP 1', 'begin;', ...etapes.map(etapeSql), 'rollback;'].join('\n');
  const r = spawnSync('psql', ['-X', '-q', '-A', '-t', '-f', '-'], { input: script, encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`psql : ${r.stderr}`);
  return r.stdout.trim().split('\n').filter(Boolean).map((l) => JSON.parse(l));
}

export function executer(qui, sql) {
  return scenario([{ qui, sql }])[0];
}

export function lignes(qui, sql) {
  const r = executer(qui, sql);
  if (r.erreur) throw new Error(`${qui} : ${r.erreur}`);
  return r.lignes;
}

export const litteral = texteSql;
