#!/usr/bin/env bash
# Checks a change before it lands: the formatting of the lines it touches (git clang-format) and,
# where clang-tidy is installed, the bugprone and performance checks of .clang-tidy on the lines
# it touches in the files changed since BASE. Prints what it finds and exits non-zero when it
# finds something.
#
#   scripts/check-change.sh [--build DIR] [--all-lines] [--jobs N] BASE [-- PATH...]
#   scripts/check-change.sh --format-tree
#
# --format-tree checks the formatting of every C++ file git tracks under src/ and tests/ instead
# (the whole tree keeps .clang-format; the test command runs it), and exits non-zero when one
# differs.
# BASE is a commit (e.g. main). The change is everything in the working tree since BASE: commits,
# staged and unstaged edits, and new files not yet added. DIR is the build folder whose
# compile_commands.json gives each file its compile command (default: build); --all-lines reports
# clang-tidy's findings anywhere in a changed file, not only in its changed lines; PATHs (files or
# folders) limit the check to the changed files below them.
#
# The build compiles files in unity batches, so compile_commands.json names the batches, not the
# files: each changed .cpp is checked with the command of the batch that includes it (or its own,
# where it compiles alone). A changed header is checked through the .cpp of the same name, where
# there is one, and through every changed .cpp that includes it.
set -uo pipefail
cd "$(git rev-parse --show-toplevel)" || exit 2

# The whole tree's formatting: every tracked C++ file of src/ and tests/, clang-format's own verdict.
format_tree() {
  if ! command -v clang-format >/dev/null; then
    echo "check-change: clang-format is not installed (Debian's clang-format package)" >&2
    exit 2
  fi
  local differing
  differing=$(git ls-files -z -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' \
    | xargs -0 -n 50 -P "$(nproc 2>/dev/null || echo 2)" clang-format --dry-run --Werror --style=file 2>&1 \
    | grep -oE '^[^:]+\.(cpp|h):[0-9]+:[0-9]+: (error|warning)' | cut -d: -f1 | sort -u)
  if [[ -n "$differing" ]]; then
    echo "$differing"
    echo "-> these files differ from .clang-format: 'clang-format -i FILE' formats one"
    exit 1
  fi
  echo "check-change: every C++ file of src/ and tests/ keeps .clang-format"
  exit 0
}
[[ "${1:-}" == "--format-tree" ]] && format_tree

build=build
all_lines=0
jobs=$(nproc 2>/dev/null || echo 2)
base=""
paths=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --) shift; paths=("$@"); break ;;
    --build) build="$2"; shift 2 ;;
    --all-lines) all_lines=1; shift ;;
    --jobs) jobs="$2"; shift 2 ;;
    -h|--help) sed -n '2,22p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "check-change: unknown option $1" >&2; exit 2 ;;
    *) base="$1"; shift ;;
  esac
done
if [[ -z "$base" ]]; then
  echo "usage: scripts/check-change.sh [--build DIR] [--all-lines] [--jobs N] BASE [-- PATH...]" >&2
  exit 2
fi
if ! git rev-parse --verify --quiet "$base^{commit}" >/dev/null; then
  echo "check-change: $base is no commit" >&2
  exit 2
fi
# The change starts where it left BASE: what BASE gained since is not part of it.
base=$(git merge-base "$base" HEAD) || { echo "check-change: HEAD has no common history with $base" >&2; exit 2; }

found=0
sources_pattern='\.(cpp|h|cxx|hpp)$'
# Files changed since BASE that still exist, and new files git does not know yet.
mapfile -t changed < <({ git diff --name-only --diff-filter=d "$base" -- "${paths[@]}"; git ls-files --others --exclude-standard -- "${paths[@]}"; } \
  | grep -E "$sources_pattern" | sort -u)
mapfile -t untracked < <(git ls-files --others --exclude-standard -- "${paths[@]}" | grep -E "$sources_pattern")
echo "check-change: ${#changed[@]} C++ file(s) changed since $base"

# 1. Formatting of the changed lines.
echo "== clang-format"
if ! command -v git-clang-format >/dev/null && ! git clang-format -h >/dev/null 2>&1; then
  echo "git clang-format is not installed (Debian's clang-format package): formatting not checked"
  found=1
else
  format_output=$(git clang-format --diff "$base" -- "${paths[@]}" 2>&1)
  format_status=$?
  if [[ $format_status -ne 0 ]]; then
    echo "$format_output"
    echo "-> formatting differs: 'git clang-format $base' formats these lines"
    found=1
  fi
  # git clang-format sees only files git knows; new files are formatted whole.
  for file in "${untracked[@]}"; do
    if ! clang-format --dry-run --Werror "$file" 2>&1; then
      echo "-> $file is not formatted: 'clang-format -i $file' formats it (a new file)"
      found=1
    fi
  done
  [[ $found -eq 0 ]] && echo "clean"
fi

# 2. clang-tidy on the changed files.
echo "== clang-tidy"
if ! command -v clang-tidy >/dev/null; then
  echo "clang-tidy is not installed (Debian's clang-tidy package): skipped"
  exit $found
fi
if [[ ${#changed[@]} -eq 0 ]]; then
  echo "nothing to check"
  exit $found
fi
if [[ ! -f "$build/compile_commands.json" ]]; then
  echo "no $build/compile_commands.json: configure the build first (cmake -S . -B $build -G Ninja)" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The compile database of the changed files, the line filter of their changed lines, and the
# list of translation units to check.
python3 - "$build/compile_commands.json" "$base" "$all_lines" "$work" "${changed[@]}" <<'PY'
import json, os, re, shlex, subprocess, sys

database_path, base, all_lines, work = sys.argv[1], sys.argv[2], sys.argv[3] == "1", sys.argv[4]
changed = [os.path.abspath(p) for p in sys.argv[5:]]
root = os.getcwd()
entries = json.load(open(database_path))

# Each source and the command that compiles it: its own entry, or the unity batch including it.
command_of = {}
for entry in entries:
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    command_of.setdefault(path, entry)
    if "/Unity/unity_" in path:
        try:
            text = open(path).read()
        except OSError:
            continue
        for included in re.findall(r'#include\s+"([^"]+)"', text):
            command_of.setdefault(os.path.normpath(included), entry)

def arguments(entry):
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    # Drop what clang cannot take from a GCC command: the compiler cache launcher, the header image
    # (a GCC image; every file includes what it uses anyway), the output and dependency files.
    out, skip = [], False
    for i, arg in enumerate(args):
        if skip:
            skip = False
            continue
        if arg in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if arg in ("-MD", "-MMD", "-Winvalid-pch", "-c"):
            continue
        if arg == "-include" and i + 1 < len(args) and "cmake_pch" in args[i + 1]:
            skip = True
            continue
        if arg.startswith("-Xclang") or "cmake_pch" in arg:
            continue
        out.append(arg)
    while out and (out[0].endswith("ccache") or out[0].endswith("cmake") or out[0] in ("-E", "env") or "=" in out[0]):
        out.pop(0)
    return out

units = {}
unknown = []
for path in changed:
    candidates = [path] if path.endswith((".cpp", ".cxx")) else []
    if path.endswith((".h", ".hpp")):
        stem = os.path.splitext(path)[0]
        candidates += [stem + ".cpp"] if os.path.exists(stem + ".cpp") else []
        header = os.path.relpath(path, root)
        for other in changed:
            if other.endswith((".cpp", ".cxx")) and other not in candidates:
                try:
                    if os.path.basename(path) in open(other).read():
                        candidates.append(other)
                except OSError:
                    pass
    checked = False
    for source in candidates:
        entry = command_of.get(source)
        if entry:
            args = arguments(entry)
            batch = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
            args = [source if os.path.normpath(os.path.join(entry["directory"], a)) == batch else a for a in args]
            if source not in args:
                args.append(source)
            units[source] = {"directory": entry["directory"], "file": source, "arguments": args}
            checked = True
    if not checked:
        unknown.append(os.path.relpath(path, root))

# Changed lines per file (new files: all of them).
lines = {}
diff = subprocess.run(["git", "diff", "-U0", "--no-color", base, "--"], capture_output=True, text=True).stdout
current = None
for line in diff.splitlines():
    if line.startswith("+++ "):
        current = None if line[4:] == "/dev/null" else os.path.join(root, line[6:])
    elif line.startswith("@@") and current:
        match = re.search(r"\+(\d+)(?:,(\d+))?", line)
        start, count = int(match.group(1)), int(match.group(2) or "1")
        if count:
            lines.setdefault(current, []).append([start, start + count - 1])
for path in changed:
    if path not in lines:
        lines[path] = [[1, 1000000]]
line_filter = [{"name": path, "lines": ranges} for path, ranges in lines.items() if path in changed]
if all_lines:
    line_filter = [{"name": path} for path in changed]

json.dump(list(units.values()), open(os.path.join(work, "compile_commands.json"), "w"), indent=1)
open(os.path.join(work, "units"), "w").write("\n".join(units) + ("\n" if units else ""))
json.dump(line_filter, open(os.path.join(work, "line-filter.json"), "w"))
for path in unknown:
    print(f"not in the build ({database_path}): {path}; nothing compiles it, so clang-tidy does not check it")
PY
if [[ ! -s "$work/units" ]]; then
  echo "no changed file is compiled by the build: nothing for clang-tidy"
  exit $found
fi
line_filter=$(cat "$work/line-filter.json")
export line_filter work
xargs -a "$work/units" -d '\n' -P "$jobs" -I{} sh -c \
  'clang-tidy --quiet -p "$work" --header-filter=".*" --line-filter="$line_filter" \
     --extra-arg=-w "$1" \
     > "$work/$(echo "$1" | md5sum | cut -c1-16).out" 2>&1' _ {}
# The compiler's own warnings are GCC's business (-w): what clang-tidy adds is its checks, and the
# errors of a file that does not compile on its own (it leans on a neighbour in its unity batch).
# Each finding once (a header's finding shows in every unit that includes it).
cat "$work"/*.out 2>/dev/null | grep -v -E "^[0-9]+ warnings? (and [0-9]+ errors? )?generated|^Suppressed [0-9]+ warnings|^Use -header-filter|^Error while processing" \
  | awk '/^\// { keep = !seen[$0]++ } keep' > "$work/findings"
if grep -q -E ": (warning|error):" "$work/findings"; then
  cat "$work/findings"
  echo "-> clang-tidy: $(grep -c -E ': (warning|error):' "$work/findings") finding(s)"
  found=1
else
  echo "clean ($(wc -l < "$work/units") file(s))"
fi
exit $found
