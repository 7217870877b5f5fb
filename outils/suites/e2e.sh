#!/usr/bin/env bash
# End-to-end tests: WebKitWebDriver starts the real build/vestrio --automation under a virtual
# display and a private session bus; Vitest drives it with selenium-webdriver.
set -uo pipefail
cd "$(dirname "$0")/../../tests/e2e"

rapport=$(mktemp)
trap 'rm -f "$rapport"' EXIT
export NO_AT_BRIDGE=1 GTK_A11Y=none
xvfb-run -a -s "-screen 0 1600x1200x24" dbus-run-session -- \
  npx vitest run --reporter=default --reporter=json --outputFile="$rapport"
statut=$?
node ../../outils/bilan-vitest.cjs "$rapport" > "$VESTRIO_BILAN"
exit "$statut"
