#!/usr/bin/env bash
# The native code's names, checked against .clang-tidy (clang-tidy 14, its naming check only) over
# every source file the build compiles, headers through its header filter: one test in the counts,
# failed by any name outside the convention. Files are checked side by side, one per processor.
set -uo pipefail
cd "$(dirname "$0")/../.."

journal=$(mktemp)
trap 'rm -f "$journal"' EXIT
git ls-files -z 'src/*.cpp' 'tests/*.cpp' 'appconfig/*.cpp' |
  xargs -0 -P "$(nproc)" -n 4 clang-tidy -p build --quiet > "$journal" 2>&1
statut=$?
if [ "$statut" -eq 0 ]; then
  echo "1 0" > "$VESTRIO_BILAN"
else
  grep -E 'warning:|error:' -A 3 "$journal" | head -200
  echo "Error: des noms natifs ne suivent pas .clang-tidy (ci-dessus) : types en CamelCase, le reste en minuscules, constantes en kCamel."
  echo "0 1" > "$VESTRIO_BILAN"
  exit 1
fi
