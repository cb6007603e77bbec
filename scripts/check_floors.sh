#!/usr/bin/env bash
# Checks the floor order of the sources: a folder includes only itself and
# the folders listed before it, never one above. Public headers under
# include/ include only other public headers ("mervane/..."), which every
# folder may use; the programs in tools/ use nothing else. tests/, bench/
# and fuzz/ may include anything.
#   scripts/check_floors.sh [ROOT]   (ROOT defaults to the repository)
# Prints each include that breaks the order and exits 1 when there is one.
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root"

floors=(platform core xml world handbook forces mission persistence application tools)

dirs=()
for dir in include "${floors[@]}"; do
  [[ -d "$dir" ]] && dirs+=("$dir")
done
if ((${#dirs[@]} == 0)); then
  echo "check_floors: no source folders under $(pwd)" >&2
  exit 2
fi

# file:line:text of every quoted include, then judged by awk.
{ grep -rHnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' \
  --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.inl' "${dirs[@]}" || true; } |
  awk -v floors="${floors[*]}" '
    BEGIN {
      n = split(floors, names, " ")
      for (i = 1; i <= n; ++i) level[names[i]] = i
    }
    {
      # The file name holds no colon; the line number follows it.
      colon = index($0, ":")
      file = substr($0, 1, colon - 1)
      rest = substr($0, colon + 1)
      line = substr(rest, 1, index(rest, ":") - 1)
      match(rest, /"[^"]+"/)
      target = substr(rest, RSTART + 1, RLENGTH - 2)
      split(file, parts, "/")
      from = parts[1]
      split(target, tparts, "/")
      to = tparts[1]
      where = file ":" line ": includes \"" target "\""
      if (from == "include") {
        if (to != "mervane" || index(target, "/") == 0) {
          print where ": a public header includes only public headers (\"mervane/...\")"
          bad = 1
        }
        next
      }
      if (to == "mervane" && index(target, "/") > 0)
        next
      if (!(to in level) || index(target, "/") == 0) {
        print where ": write includes as \"folder/file.h\" from the repository root"
        bad = 1
        next
      }
      # The programs reach the library as any host does: through its
      # public headers only.
      if (from == "tools" && to != "tools") {
        print where ": tools/ includes only public headers (\"mervane/...\") and its own files"
        bad = 1
        next
      }
      if (level[to] > level[from]) {
        print where ": " from "/ may not include " to "/, a floor above it"
        bad = 1
      }
    }
    END { exit bad }
  ' && status=0 || status=$?
if ((status != 0)); then
  echo "check_floors: the floor order is $(IFS=' '; echo "${floors[*]}"); each folder includes only those before it" >&2
fi
exit "$status"
