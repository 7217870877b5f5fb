// Runs scenarios against the test database through one psql session per test file: each scenario
// is one transaction, rolled back at the end, made of steps run as a given caller (or as the
// database owner for the setup). Every step gives {lignes} or {erreur, code}.
import { spawn } from 'node:child_process';
import { after } from 'node:test';

export const PELVARIN = 'e1000000-0000-4000-8000-000000000001';
export const ATELIER = 'e2000000-0000-4000-8000-000000000001';

export const UTILISATEURS = {
  camille: 'a1000000-0000-4000-8000-000000000001',
  lucas: 'a1000000-0000-4000-8000-000000000002',
  nora: 'a1000000-0000-4000-8000-000000000003',
  ines: 'a2000000-0000-4000-8000-000000000001',
  hugo: 'a3000000-0000-4000-8000-000000000001',
};

export const litteral = (t) => `'${String(t).replaceAll("'", "''")}'`;
const FIN = '--fin-du-scenario--';

function etapeSql({ qui, sql }) {
  if (qui === 'proprietaire') return `select essai.executer_proprietaire(${litteral(sql)});`;
  if (qui !== 'anon' && !UTILISATEURS[qui]) throw new Error(`utilisateur inconnu : ${qui}`);
  const claims = qui === 'anon'
    ? { role: 'anon' }
    : { sub: UTILISATEURS[qui], role: 'authenticated', email: `${qui}@essai` };
  const role = qui === 'anon' ? 'anon' : 'authenticated';
  return `select essai.executer(${litteral(JSON.stringify(claims))}, ${litteral(role)}, ${litteral(sql)});`;
}

let session = null;
after(() => session?.psql.stdin.end());
function ouvrirSession() {
  const psql = spawn('psql', ['-X', '-q', '-A', '-t', '-f', '-'], { stdio: ['pipe', 'pipe', 'pipe'] });
  const etat = { psql, tampon: '', erreurs: '', attente: [] };
  psql.stdout.setEncoding('utf8');
  psql.stderr.setEncoding('utf8');
  psql.stdout.on('data', (morceau) => {
    etat.tampon += morceau;
    let fin;
    while ((fin = etat.tampon.indexOf(`${FIN}\n`)) >= 0) {
      const sortie = etat.tampon.slice(0, fin);
      etat.tampon = etat.tampon.slice(fin + FIN.length + 1);
      const erreurs = etat.erreurs;
      etat.erreurs = '';
      etat.attente.shift()({ sortie, erreurs });
    }
  });
  psql.stderr.on('data', (morceau) => { etat.erreurs += morceau; });
  return etat;
}

export async function scenario(etapes) {
  session ??= ouvrirSession();
  const script = ['begin;', ...etapes.map(etapeSql), 'rollback;', `\\echo ${FIN}`, ''].join('\n');
  const { sortie, erreurs } = await new Promise((resoudre) => {
    session.attente.push(resoudre);
    session.psql.stdin.write(script);
  });
  const resultats = sortie.split('\n').filter(Boolean).map((l) => JSON.parse(l));
  if (resultats.length !== etapes.length) throw new Error(`psql : ${erreurs}`);
  return resultats;
}
