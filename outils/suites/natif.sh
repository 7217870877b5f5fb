#!/usr/bin/env bash
# The native tests (GoogleTest through CTest), under a virtual display and a private session bus
# with an unlocked keyring, as the shell and the credential store need them.
set -uo pipefail
cd "$(dirname "$0")/../.."

journal=$(mktemp)
trap 'rm -f "$journal"' EXIT
export NO_AT_BRIDGE=1 GTK_A11Y=none
xvfb-run -a -s "-screen 0 1600x1200x24" dbus-run-session -- bash outils/avec-trousseau \
  ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 300 2>&1 | tee "$journal"
statut=${PIPESTATUS[0]}

ligne=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$journal" | tail -1)
if [ -n "$ligne" ]; then
  echecs=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$ligne")
  total=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$ligne")
  echo "$((total - echecs)) $echecs" > "$VESTRIO_BILAN"
fi
exit "$statut"
