#!/usr/bin/env bash
# The interface's tests (Vitest), counted from its JSON report.
set -uo pipefail
cd "$(dirname "$0")/../../ui"

rapport=$(mktemp)
trap 'rm -f "$rapport"' EXIT
npx vitest run --reporter=default --reporter=json --outputFile="$rapport"
statut=$?
node ../outils/bilan-vitest.cjs "$rapport" > "$VESTRIO_BILAN"
exit "$statut"
