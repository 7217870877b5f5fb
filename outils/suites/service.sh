#!/usr/bin/env bash
# The local hosted service's conformance tests (Vitest, real supabase-js client), run twice: on the
# embedded PGlite database and on a throwaway PostgreSQL 15 cluster; each time also the public test
# suite of the JavaScript PostgREST client, whose only failures must be those hosted/tests/conformite
# lists as left out.
set -uo pipefail
cd "$(dirname "$0")/../../hosted"
source outils/postgres-temporaire.sh

[ -d node_modules ] || npm ci --no-audit --no-fund --loglevel=error

passes=0
echecs=0
statut=0
temporaire=$(mktemp -d)
trap 'postgres_temporaire_arreter "$temporaire/pg"; rm -rf "$temporaire"' EXIT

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

# The PostgREST client's suite on the same database; counts as one test.
conformite() {
  echo "--- suite du client PostgREST sur $1"
  if bash tests/conformite/verifier.sh "${2:-}"; then passes=$((passes + 1)); else echecs=$((echecs + 1)); statut=1; fi
}

echo "--- vérification des types"
if ! npx tsc --noEmit -p .; then
  echecs=$((echecs + 1))
  statut=1
fi

executer pglite
conformite pglite
if postgres_temporaire_demarrer "$temporaire/pg"; then
  VESTRIO_TEST_POSTGRES="$POSTGRES_TEMPORAIRE" executer postgresql-15
  conformite postgresql-15 "$POSTGRES_TEMPORAIRE"
else
  echo "Le cluster PostgreSQL 15 de test n'a pas démarré : la suite n'a tourné que sur PGlite."
  echecs=$((echecs + 1))
  statut=1
fi

echo "$passes $echecs" > "${VESTRIO_BILAN:-/dev/null}"
exit "$statut"
