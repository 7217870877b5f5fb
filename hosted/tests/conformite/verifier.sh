#!/usr/bin/env bash
# Runs the public test suite of the JavaScript PostgREST client (kept outside the project, in
# CONFORMITE_REST, by default the shared/ folder beside the checkout) against this checkout's service, on PGlite or, given a PostgreSQL admin URL, on a
# fresh database of that server. Prints the suite's figure, then every failure that is not in
# echecs-attendus.txt (each line there: a test's full name, " | ", why the service is left that way).
# Exit status 1 when a failure is not expected; a listed test that now passes is only reported.
#   verifier.sh [POSTGRES_ADMIN_URL]
set -uo pipefail
ici="$(cd "$(dirname "$0")" && pwd)"
hosted="$(cd "$ici/../.." && pwd)"
harnais="${CONFORMITE_REST:-$(cd "$hosted/../.." && pwd)/shared/conformite-rest}"
admin="${1:-}"

if [ ! -f "$harnais/lancer" ]; then
  echo "conformité : harnais absent ($harnais)"
  exit 1
fi

tmp="$(mktemp -d)"
base=""
finir() {
  if [ -n "$base" ]; then
    node -e 'const pg=require(process.argv[1]);const c=new pg.Client(process.argv[2]);c.connect().then(()=>c.query(`drop database if exists "${process.argv[3]}" with (force)`)).finally(()=>c.end())' \
      "$hosted/node_modules/pg" "$admin" "$base" >/dev/null 2>&1
  fi
  rm -rf "$tmp"
}
trap finir EXIT

# The harness starts <root>/hosted/demarrer: a root whose demarrer is this checkout's, on the chosen database.
mkdir -p "$tmp/racine/hosted"
ln -s "$hosted/node_modules" "$tmp/racine/hosted/node_modules"
postgres=()
if [ -n "$admin" ]; then
  base="conformite_$$_$RANDOM"
  node -e 'const pg=require(process.argv[1]);const c=new pg.Client(process.argv[2]);c.connect().then(()=>c.query(`create database "${process.argv[3]}"`)).then(()=>c.end(),(e)=>{console.error(e.message);process.exit(1)})' \
    "$hosted/node_modules/pg" "$admin" "$base" || exit 1
  url="$(node -e 'const u=new URL(process.argv[1]);u.pathname="/"+process.argv[2];console.log(u.toString())' "$admin" "$base")"
  postgres=(--postgres "$url")
fi
printf '#!/usr/bin/env bash\nexec %q "$@" %s\n' "$hosted/demarrer" "${postgres[*]:+$(printf '%q ' "${postgres[@]}")}" >"$tmp/racine/hosted/demarrer"
chmod +x "$tmp/racine/hosted/demarrer"

(cd "$tmp/racine" && bash "$harnais/lancer") >"$tmp/sortie" 2>"$tmp/journal"
figure="$(grep -E '^echecs: [0-9]+, essais: [0-9]+$' "$tmp/sortie" | tail -1)"
if [ -z "$figure" ]; then
  tail -40 "$tmp/journal"
  echo "conformité : le harnais n'a pas donné de résultat"
  exit 1
fi
echo "$figure"

sed -n 's/^  FAIL //p' "$tmp/sortie" | sort -u >"$tmp/echecs"
sed -e '/^#/d' -e '/^[[:space:]]*$/d' -e 's/ | .*$//' "$ici/echecs-attendus.txt" | sort -u >"$tmp/attendus"
inattendus="$(comm -23 "$tmp/echecs" "$tmp/attendus")"
gueris="$(comm -13 "$tmp/echecs" "$tmp/attendus")"
[ -z "$gueris" ] || { echo "réussissent désormais (à retirer de echecs-attendus.txt) :"; echo "$gueris" | sed 's/^/  /'; }
if [ -n "$inattendus" ]; then
  echo "échecs inattendus :"
  echo "$inattendus" | sed 's/^/  /'
  exit 1
fi
