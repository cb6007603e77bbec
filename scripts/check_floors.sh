#!/usr/bin/env bash
# Checks the floor order of the sources: a folder includes only itself and
# the folders listed before it, never one above. Public headers under
# include/ include only other public headers ("mervane/..."), which every
# folder may use; the programs in tools/ use nothing else. tests/, bench/
# and fuzz/ may include anything.
# A floor calls up only through the link seams named below: a header that
# declares a function and the floor above that defines it. Any other function
# declared in a folder's header and defined in a floor above it is refused.
#   scripts/check_floors.sh [ROOT]   (ROOT defaults to the repository)
# Prints each include or definition that breaks the order and exits 1 when
# there is one.
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root"

floors=(platform core xml world handbook forces mission persistence application tools)
# HEADER FOLDER: the functions HEADER declares are defined in FOLDER.
seams=(
  "world/services.h handbook"
  "handbook/group_logic_registration.h forces"
  "handbook/country_creation.h forces"
  "handbook/user_custom_payloads.h application"
)

dirs=()
floor_dirs=()
for dir in include "${floors[@]}"; do
  [[ -d "$dir" ]] && dirs+=("$dir")
  [[ -d "$dir" && "$dir" != include ]] && floor_dirs+=("$dir")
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

# Function declarations of the folders' headers and definitions of their
# sources, at namespace level (the first column, outside anonymous
# namespaces), matched by name. Members, operators and file-local functions
# are left out.
{ ((${#floor_dirs[@]} == 0)) || find "${floor_dirs[@]}" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \) | sort |
  xargs -r awk -v floors="${floors[*]}" -v seams="$(printf '%s\n' "${seams[@]}")" '
    BEGIN {
      n = split(floors, names, " ")
      for (i = 1; i <= n; ++i) level[names[i]] = i
      n = split(seams, lines, "\n")
      for (i = 1; i <= n; ++i) if (split(lines[i], pair, " ") == 2) allowed[pair[1] " " pair[2]] = 1
    }
    FNR == 1 { head = ""; anonymous = 0 }
    /^namespace[[:space:]]*\{/ { anonymous = 1; next }
    /^}[[:space:]]*\/\/[[:space:]]*namespace[[:space:]]*$/ { anonymous = 0; next }
    head == "" {
      if ($0 !~ /^([A-Za-z_]|\[\[)/ || $0 ~ /^(namespace|class|struct|union|enum|using|typedef|template|static|extern|friend|inline|constexpr|consteval|return)[^A-Za-z0-9_]/)
        next
      open = index($0, "(")
      if (open == 0)
        next
      before = substr($0, 1, open - 1)
      sub(/[[:space:]]+$/, "", before)
      if (!match(before, /[[:space:]*&][A-Za-z_][A-Za-z0-9_]*$/))
        next
      name = substr(before, RSTART + 1)
      if (name == "operator")
        next
      head = $0
      headFile = FILENAME
      headLine = FNR
    }
    head != "" {
      if (FNR != headLine)
        head = head " " $0
      semicolon = index(head, ";")
      brace = index(head, "{")
      if (semicolon == 0 && brace == 0)
        next
      split(headFile, parts, "/")
      if (semicolon != 0 && (brace == 0 || semicolon < brace)) {
        if (headFile ~ /\.(h|hpp)$/)
          declared[name] = declared[name] headFile " "
      } else if (headFile ~ /\.cpp$/ && !anonymous) {
        defined[++count] = name
        where[count] = headFile ":" headLine
        folder[count] = parts[1]
      }
      head = ""
    }
    END {
      for (i = 1; i <= count; ++i) {
        m = split(declared[defined[i]], headers, " ")
        for (j = 1; j <= m; ++j) {
          split(headers[j], parts, "/")
          if (level[parts[1]] >= level[folder[i]] || ((headers[j] " " folder[i]) in allowed))
            continue
          print where[i] ": defines " defined[i] "(), which " headers[j] " declares: " parts[1] "/ calls up into " folder[i] "/ through a seam that is not named"
          bad = 1
        }
      }
      exit bad
    }
  '; } && seam_status=0 || seam_status=$?
if ((seam_status != 0)); then
  echo "check_floors: a floor calls up only through the link seams named in scripts/check_floors.sh and the README" >&2
  status=1
fi
if ((status != 0)); then
  echo "check_floors: the floor order is $(IFS=' '; echo "${floors[*]}"); each folder includes only those before it" >&2
fi
exit "$status"
