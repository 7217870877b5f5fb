#!/usr/bin/env bash
# End-to-end tests: WebKitWebDriver starts the real build/vestrio --automation under a virtual
# display and a private session bus; Vitest drives it with selenium-webdriver. The update tests start
# a second copy of the program built here, pointed at a local https manifest.
set -uo pipefail
cd "$(dirname "$0")/../../tests/e2e"

# Below the kernel's ephemeral range (32768–60999), so no client connection of the earlier tests can
# hold it when the update tests start their manifest server.
export VESTRIO_PORT_ESSAI_MAJ=24398
bash outils/construire-essai-maj.sh "$VESTRIO_PORT_ESSAI_MAJ" ||
  echo "La copie d'essai des mises à jour n'a pas pu être construite (build-essai-maj/essai)." >&2

rapport=$(mktemp)
trap 'rm -f "$rapport"' EXIT
export NO_AT_BRIDGE=1 GTK_A11Y=none
xvfb-run -a -s "-screen 0 1600x1200x24" dbus-run-session -- \
  npx vitest run --reporter=default --reporter=json --outputFile="$rapport"
statut=$?
node ../../outils/bilan-vitest.cjs "$rapport" > "$VESTRIO_BILAN"
exit "$statut"
