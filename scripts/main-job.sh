#!/usr/bin/env bash
# The main job: builds Mervane and its two console programs, installs them
# into a scratch folder, builds a campaign from the sample series of data/
# (demo_1.mis, demo_2.mis, ..., demo_title.txt, demo_descr.txt) with
# enspool, splits that campaign back into missions and texts with unspool,
# and shows what each made.
#   scripts/main-job.sh [SCRATCH]   (SCRATCH defaults to a new temporary folder)
set -euo pipefail
cd "$(dirname "$0")/.."

scratch="${1:-$(mktemp -d "${TMPDIR:-/tmp}/mervane-main-job.XXXXXX")}"
mkdir -p "$scratch"
scratch="$(cd "$scratch" && pwd)"
prefix="$scratch/prefix"

cmake -S . -B build-main -G Ninja -DCMAKE_BUILD_TYPE=Release -DMERVANE_TESTS=OFF -DMERVANE_BENCH=OFF
cmake --build build-main -j "$(nproc)"
cmake --install build-main --prefix "$prefix" >/dev/null

# olefile comes with Debian's python3-olefile, which the system Python sees.
python=/usr/bin/python3
[[ -x "$python" ]] || python=python3

# Lists the streams of a compound file and the main item of its document.
show() {
  "$python" - "$1" <<'PY'
import sys
import xml.etree.ElementTree as ElementTree
import olefile

path = sys.argv[1]
with olefile.OleFileIO(path) as ole:
    for entry in sorted(ole.listdir(streams=True, storages=True)):
        name = "/".join(entry)
        if ole.get_type(name) == olefile.STGTY_STORAGE:
            print("    %-24s storage" % name)
        else:
            print("    %-24s stream, %d bytes" % (name, ole.get_size(name)))
    main = "Talvex_Campaign" if ole.exists("Talvex_Campaign") else "Talvex_Mission"
    root = ElementTree.fromstring(ole.openstream(main).read())
objects = root.find("Objects")
if main == "Talvex_Campaign":
    campaign = objects.find("Campaigns/Campaign")
    print("    campaign %r: %d stages, result description of %d characters"
          % (campaign.get("Title"), len(campaign.findall("Stage")),
             len(campaign.get("ResultDescription", ""))))
else:
    mission = objects.find("Missions/Mission")
    tables = ", ".join("%s %d" % (table.tag, len(table)) for table in objects)
    print("    mission %r: %s" % (mission.get("Title"), tables))
PY
}

series="$scratch/series"
split="$scratch/split"
mkdir -p "$series" "$split"
for dir in "$series" "$split"; do
  cp data/MEInit.xml "$dir/"
  if [[ -f data/MECustom.xml ]]; then cp data/MECustom.xml "$dir/"; fi
done
cp data/demo_* "$series/"

echo
echo "== enspool demo, in $series"
(cd "$series" && "$prefix/bin/enspool" demo)
echo "  made demo.cmp:"
show "$series/demo.cmp"

cp "$series/demo.cmp" "$split/"
echo
echo "== unspool demo.cmp, in $split"
(cd "$split" && "$prefix/bin/unspool" demo.cmp)
for mission in "$split"/demo_*.mis; do
  echo "  made $(basename "$mission"):"
  show "$mission"
done
for text in title descr; do
  echo "  made demo_$text.txt:"
  sed 's/^/    | /' "$split/demo_$text.txt"
  echo
done
