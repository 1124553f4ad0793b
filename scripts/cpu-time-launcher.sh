#!/usr/bin/env bash
# Launcher for build measurements: runs a compile, link, moc or other build step and appends a
# line "<user s> <system s> <output file>" to the log named first, so that a build's CPU time can
# be split by target and by translation unit (scripts/measure-build-cpu.sh --by-target).
# The output is the argument after -o, or the name given with --label=NAME.
# Usage: cpu-time-launcher.sh LOG [--label=NAME] command...
log=$1
shift
output=unknown
if [[ $1 == --label=* ]]; then
  output=${1#--label=}
  shift
else
  previous=
  for arg in "$@"; do
    [[ $previous == -o ]] && output=$arg
    previous=$arg
  done
fi
exec /usr/bin/time --append --output="$log" --format="%U %S ${output//%/%%}" "$@"
