#!/usr/bin/env bash
# Prints the CPU seconds of a measured build (scripts/measure-build-cpu.sh --by-target) by part
# of the tree, by target and kind of step, and its slowest translation units, as Markdown tables.
# Usage: scripts/build-cpu-table.sh LOG BUILD_DIR ["<user s> <system s>" of the whole build]
set -euo pipefail
log=$1
build=$2
total=${3:-}
awk -v build="$build/" -v total="$total" '
function add(map, key, value) { map[key] += value }
{
  seconds = $1 + $2
  path = $3
  if (index(path, build) == 1) path = substr(path, length(build) + 1)
  n = split(path, parts, "/")
  target = ""; kind = ""
  if (path ~ /mpdecimal/) { target = "libmpdec (reference decimals)"; kind = "other" }
  else if (match(path, /[^\/]+_autogen\//)) {
    target = substr(path, RSTART, RLENGTH - 9)
    kind = (path ~ /\.o$/) ? "moc compile" : "moc run"
  } else if (match(path, /CMakeFiles\/[^\/]+\.dir\//)) {
    target = substr(path, RSTART + 11, RLENGTH - 16)
    if (path ~ /\.gch$/) kind = "pch"
    else if (path ~ /qrc_|\.rcc\//) kind = "rcc compile"
    else kind = "compile"
  } else {
    target = parts[n]; sub(/^lib/, "", target); sub(/\.(so|a)(\.[0-9.]+)?$/, "", target)
    kind = "link"
  }
  if (path ~ /^bench\//) part = "benchmarks"
  else if (path ~ /^tests\//) part = "tests"
  else if (path ~ /^src\/app\//) part = "application"
  else part = "libraries"
  if (target ~ /libmpdec/) part = "reference decimals"
  add(byPart, part, seconds); add(byTarget, target, seconds); add(byKind, kind, seconds)
  add(targetKind, target SUBSEP kind, seconds); targetPart[target] = part
  if (kind == "compile" || kind == "moc compile" || kind == "pch") unit[path] = seconds
  logged += seconds
}
END {
  split(total, t, " ")
  whole = t[1] + t[2]
  printf "\n| Part of the tree | CPU s | share |\n|---|---:|---:|\n"
  for (p in byPart) printf "| %s | %.0f | %.1f%% |\n", p, byPart[p], 100 * byPart[p] / (whole ? whole : logged) | "sort -t\"|\" -k3 -rn"
  close("sort -t\"|\" -k3 -rn")
  if (whole) printf "| other (CMake, ninja, moc scans) | %.0f | %.1f%% |\n", whole - logged, 100 * (whole - logged) / whole
  printf "\n| Kind of step | CPU s |\n|---|---:|\n"
  for (k in byKind) printf "| %s | %.0f |\n", k, byKind[k] | "sort -t\"|\" -k3 -rn"
  close("sort -t\"|\" -k3 -rn")
  printf "\n| Target | part | CPU s | compile | pch | moc run | moc compile | link |\n|---|---|---:|---:|---:|---:|---:|---:|\n"
  for (g in byTarget) if (byTarget[g] >= 5)
    printf "| %s | %s | %.0f | %.0f | %.0f | %.0f | %.0f | %.0f |\n", g, targetPart[g], byTarget[g],
      targetKind[g, "compile"], targetKind[g, "pch"], targetKind[g, "moc run"], targetKind[g, "moc compile"],
      targetKind[g, "link"] | "sort -t\"|\" -k4 -rn"
  close("sort -t\"|\" -k4 -rn")
  printf "\n| Slowest translation units | CPU s |\n|---|---:|\n"
  for (u in unit) printf "| %s | %.1f |\n", u, unit[u] | "sort -t\"|\" -k3 -rn | head -n 25"
  close("sort -t\"|\" -k3 -rn | head -n 25")
}' "$log"
