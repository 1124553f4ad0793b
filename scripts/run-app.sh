#!/usr/bin/env bash
# Installs what is missing, builds the application and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build
if [ ! -x build/src/app/Tallora ]; then
  echo "The Tallora application program is not built yet: so far the repository holds its libraries and tests."
  exit 0
fi
exec build/src/app/Tallora "$@"
