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
corpus="$build/corpus/xml"
mkdir -p "$corpus"
"$build/fuzz/xml_fuzzer" "$corpus" tests/data/xml \
  -dict=fuzz/xml.dict -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$build/" -print_final_stats=1

corpus="$build/corpus/handbook"
mkdir -p "$corpus"
cp data/MEInit.xml "$corpus/"
"$build/fuzz/handbook_fuzzer" "$corpus" \
  -dict=fuzz/handbook.dict -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$build/handbook-" -print_final_stats=1

corpus="$build/corpus/compound"
mkdir -p "$corpus"
"$build/fuzz/compound_fuzzer" "$corpus" tests/data/compound \
  -max_len=65536 -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$build/compound-" -print_final_stats=1

export MERVANE_FUZZ_HANDBOOK="$PWD/data/MEInit.xml"
corpus="$build/corpus/mission"
mkdir -p "$corpus"
cp data/*.mis "$corpus/"
"$build/fuzz/mission_file_fuzzer" "$corpus" tests/data/persistence/mission \
  -dict=fuzz/persistence.dict -max_len=65536 -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$build/mission-" -print_final_stats=1

corpus="$build/corpus/campaign"
mkdir -p "$corpus"
cp data/*.cmp "$corpus/"
"$build/fuzz/campaign_file_fuzzer" "$corpus" tests/data/persistence/campaign \
  -dict=fuzz/persistence.dict -max_len=65536 -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$build/campaign-" -print_final_stats=1

corpus="$build/corpus/custom"
mkdir -p "$corpus"
cp data/MECustom.xml "$corpus/"
cp tests/data/application/custom.xml "$corpus/test-custom.xml"
"$build/fuzz/custom_data_fuzzer" "$corpus" \
  -dict=fuzz/custom_data.dict -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$build/custom-" -print_final_stats=1
