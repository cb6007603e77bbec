#!/usr/bin/env bash
# Builds the fuzzers and the console programs with clang (library
# instrumented, ASan and UBSan on)
# into build-fuzz/ and runs each for ${FUZZ_SECONDS:-60} seconds: the XML
# cursor on arbitrary documents, then the handbook load on arbitrary files
# seeded with the sample handbook, then the compound-file reader on arbitrary
# bytes seeded with small files the storage layer wrote, then mission and
# campaign files on arbitrary bytes seeded with files the library wrote, then
# the user's custom data file seeded with the sample. Any crash, leak, hang or
# sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-fuzz
seconds="${FUZZ_SECONDS:-60}"
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
  -DMERVANE_FUZZ=ON -DMERVANE_TESTS=OFF -DMERVANE_BENCH=OFF
cmake --build "$build" -j "$(nproc)" --target xml_fuzzer handbook_fuzzer compound_fuzzer \
  mission_file_fuzzer campaign_file_fuzzer custom_data_fuzzer unspool enspool

export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# seed NAME [FILE...]: makes the corpus folder of NAME's fuzzer, with FILEs in it.
seed() {
  local corpus="$build/corpus/$1"
  shift
  mkdir -p "$corpus"
  [ $# -eq 0 ] || cp "$@" "$corpus/"
}

# fuzz NAME [ARG...]: runs NAME's fuzzer on its corpus with the shared limits;
# ARGs add seed folders and options.
fuzz() {
  local name=$1
  shift
  "$build/fuzz/${name}_fuzzer" "$build/corpus/$name" "$@" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/$name-" -print_final_stats=1
}

seed xml
fuzz xml tests/data/xml -dict=fuzz/xml.dict

seed handbook data/MEInit.xml
fuzz handbook -dict=fuzz/handbook.dict

seed compound
fuzz compound tests/data/compound -max_len=65536

export MERVANE_FUZZ_HANDBOOK="$PWD/data/MEInit.xml"
seed mission_file data/*.mis
fuzz mission_file tests/data/persistence/mission -dict=fuzz/persistence.dict -max_len=65536

seed campaign_file data/*.cmp
fuzz campaign_file tests/data/persistence/campaign -dict=fuzz/persistence.dict -max_len=65536

seed custom_data data/MECustom.xml tests/data/application/custom.xml
fuzz custom_data -dict=fuzz/custom_data.dict
