#!/usr/bin/env bash
# The local hosted service's conformance tests (Vitest, real supabase-js client), run twice: on the
# embedded PGlite database and on a throwaway PostgreSQL 15 cluster started here as user postgres.
set -uo pipefail
cd "$(dirname "$0")/../../hosted"

[ -d node_modules ] || npm ci --no-audit --no-fund --loglevel=error

passes=0
echecs=0
statut=0
temporaire=$(mktemp -d)
chmod 755 "$temporaire"
arreter_cluster() { :; }
trap 'arreter_cluster; rm -rf "$temporaire"' EXIT

# Runs the suite once; adds its counts to the totals.
executer() {
  local rapport="$temporaire/rapport-$1.json" p e
  echo "--- service sur $1"
  npx vitest run --reporter=default --reporter=json --outputFile="$rapport"
  local s=$?
  if [ -s "$rapport" ] && read -r p e < <(node ../outils/bilan-vitest.cjs "$rapport"); then :; else p=0; e=1; fi
  if [ "$s" -ne 0 ] && [ "$e" -eq 0 ]; then e=1; fi
  [ "$s" -eq 0 ] || statut=1
  passes=$((passes + p))
  echecs=$((echecs + e))
}

executer pglite

pgbin=/usr/lib/postgresql/15/bin
en_postgres() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
if [ -x "$pgbin/initdb" ]; then
  port=$(node -e "const s=require('net').createServer().listen(0,'127.0.0.1',()=>{console.log(s.address().port);s.close()})")
  donnees="$temporaire/pg"
  mkdir -p "$donnees"
  [ "$(id -u)" -eq 0 ] && chown postgres "$donnees"
  if en_postgres "$pgbin/initdb" -D "$donnees" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >"$temporaire/initdb.log" 2>&1 &&
     en_postgres "$pgbin/pg_ctl" -D "$donnees" -l "$donnees/journal" -w \
       -o "-p $port -k $donnees -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200" start >/dev/null; then
    arreter_cluster() { en_postgres "$pgbin/pg_ctl" -D "$donnees" -m immediate stop >/dev/null 2>&1; }
    VESTRIO_TEST_POSTGRES="postgresql://postgres@127.0.0.1:$port/postgres" executer postgresql-15
  else
    echo "Le cluster PostgreSQL 15 de test n'a pas démarré :"
    cat "$temporaire/initdb.log" "$donnees/journal" 2>/dev/null
    echecs=$((echecs + 1))
    statut=1
  fi
else
  echo "PostgreSQL 15 absent ($pgbin) : la suite n'a tourné que sur PGlite."
  echecs=$((echecs + 1))
  statut=1
fi

echo "$passes $echecs" > "${VESTRIO_BILAN:-/dev/null}"
exit "$statut"
