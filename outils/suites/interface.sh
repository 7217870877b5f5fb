#!/usr/bin/env bash
# The interface's tests (Vitest), counted from their JSON reports: every project side by side, then
# the service tests that must have the stand-in to themselves; and the lint of every source file and
# the layout of the TypeScript of the interface, the stand-in and the end-to-end tests, each a step of
# its own (one test in the counts) so that no time limit applies to it on a busy machine.
set -uo pipefail
cd "$(dirname "$0")/../../ui"

rapports=$(mktemp -d)
trap 'rm -rf "$rapports"' EXIT
npx vitest run --project unitaires --project service --reporter=default --reporter=json --outputFile="$rapports/ensemble.json"
statut=$?
npx vitest run --project service-seul --reporter=default --reporter=json --outputFile="$rapports/seuls.json" || statut=1
read -r passes echecs < <(node ../outils/bilan-vitest.cjs "$rapports/ensemble.json" "$rapports/seuls.json")

echo "--- lint des sources"
if npx eslint .; then
  passes=$((passes + 1))
else
  echo "Error: le lint des sources de l'interface a trouvé des fautes (ci-dessus)."
  echecs=$((echecs + 1))
  statut=1
fi
echo "--- mise en forme des sources"
if bash ../outils/mettre-en-forme --check; then
  passes=$((passes + 1))
else
  echo "Error: des sources ne suivent pas la mise en forme de .prettierrc.json (ci-dessus) : outils/mettre-en-forme les remet."
  echecs=$((echecs + 1))
  statut=1
fi
echo "$passes $echecs" > "$VESTRIO_BILAN"
exit "$statut"
