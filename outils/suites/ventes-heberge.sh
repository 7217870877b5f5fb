#!/usr/bin/env bash
# The hosted sales tables' tests: a throwaway PostgreSQL 15 cluster gets the platform objects, the
# migrations, the development seed and the test helpers, then Node's test runner plays the scenarios.
set -uo pipefail
cd "$(dirname "$0")/../.."
racine=$(pwd)

pg=/usr/lib/postgresql/15/bin
dossier=$(mktemp -d)
journal=$(mktemp)
chmod 755 "$dossier"
en_postgres() { if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
[ "$(id -u)" = 0 ] && chown postgres "$dossier"
arreter() {
  en_postgres "$pg/pg_ctl" -D "$dossier/donnees" -m immediate stop >/dev/null 2>&1
  rm -rf "$dossier" "$journal"
}
trap arreter EXIT

port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
en_postgres "$pg/initdb" -D "$dossier/donnees" -A trust -U postgres >/dev/null || exit 1
en_postgres "$pg/pg_ctl" -D "$dossier/donnees" -l "$dossier/journal" -w \
  -o "-p $port -k $dossier -c listen_addresses= -c fsync=off" start >/dev/null || exit 1

export PGHOST=$dossier PGPORT=$port PGUSER=postgres PGDATABASE=postgres
for f in hosted/socle/plateforme.sql hosted/schema/*.sql hosted/graines/*.sql hosted/tests/schema/outils-essai.sql hosted/tests/ventes/outils.sql; do
  psql -X -q -v ON_ERROR_STOP=1 -f "$f" >/dev/null 2>"$dossier/erreurs" || { echo "$f"; cat "$dossier/erreurs"; exit 1; }
done

node --test --test-concurrency=1 --test-reporter=tap "$racine"/hosted/tests/ventes/*.test.mjs 2>&1 | tee "$journal"
statut=${PIPESTATUS[0]}
reussis=$(grep -E '^# pass [0-9]+' "$journal" | awk '{print $3}')
echecs=$(grep -E '^# fail [0-9]+' "$journal" | awk '{print $3}')
echo "${reussis:-0} ${echecs:-1}" > "${VESTRIO_BILAN:-/dev/null}"
exit "$statut"
