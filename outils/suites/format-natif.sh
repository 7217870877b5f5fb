#!/usr/bin/env bash
# The native sources' layout, checked against .clang-format (clang-format 14 in check mode): one
# test in the counts, failed by any file the formatter would change.
set -uo pipefail
cd "$(dirname "$0")/../.."

if git ls-files -z 'src/*.cpp' 'src/*.hpp' 'tests/*.cpp' 'tests/*.hpp' | xargs -0 clang-format --dry-run --Werror; then
  echo "1 0" > "$VESTRIO_BILAN"
else
  echo "Error: des sources natives ne suivent pas .clang-format (ci-dessus) : clang-format -i les remet en forme."
  echo "0 1" > "$VESTRIO_BILAN"
  exit 1
fi
