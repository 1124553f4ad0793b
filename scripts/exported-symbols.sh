#!/usr/bin/env bash
# Prints the symbols each shared library of a build exports (defined symbols of its dynamic symbol
# table, `nm -D --defined-only`), as a Markdown table, largest first, with the total. The libraries
# compile with hidden visibility and export what their headers mark (docs/decisions/build.md,
# "Exports"); a count that jumps after a change names a library that exports more than it meant to.
# Usage: scripts/exported-symbols.sh [BUILD_DIR]   (default: build)
set -euo pipefail
build=${1:-build}
mapfile -t libraries < <(find "$build" -name 'lib*.so' -not -path '*/CMakeFiles/*' -not -path '*/_deps/*' | sort)
if [[ ${#libraries[@]} -eq 0 ]]; then
  echo "No shared library in $build" >&2
  exit 1
fi
printf "\\n| Shared library | exported symbols |\\n|---|---:|\\n"
for library in "${libraries[@]}"; do
  name=$(basename "$library" .so)
  printf "| %s | %d |\\n" "${name#lib}" "$(nm -D --defined-only "$library" | wc -l)"
done | sort -t'|' -k3 -rn | awk -F'|' '{ total += $3; print } END { printf "| all | %d |\n", total }'
