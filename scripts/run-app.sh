#!/usr/bin/env bash
# Installs what is missing, builds the application program and starts it. Arguments go to the
# program (document packages to open).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target Tallora
exec build/src/app/Tallora "$@"
