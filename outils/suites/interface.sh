#!/usr/bin/env bash
# The interface's tests (Vitest), counted from their JSON reports: every project side by side, then
# the service tests that must have the stand-in to themselves.
set -uo pipefail
cd "$(dirname "$0")/../../ui"

rapports=$(mktemp -d)
trap 'rm -rf "$rapports"' EXIT
npx vitest run --project unitaires --project service --reporter=default --reporter=json --outputFile="$rapports/ensemble.json"
statut=$?
npx vitest run --project service-seul --reporter=default --reporter=json --outputFile="$rapports/seuls.json" || statut=1
node ../outils/bilan-vitest.cjs "$rapports/ensemble.json" "$rapports/seuls.json" > "$VESTRIO_BILAN"
exit "$statut"
