#!/usr/bin/env bash
# Builds Mervane and runs every test, then installs the library into a
# temporary prefix and builds a host program against it
# (scripts/package-test.sh). With --sanitize: the build and the tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, in build-sanitize/, and
# the host programs against that build installed.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
flags=(-DMERVANE_WERROR=ON)
sanitize=false
if [[ "${1:-}" == "--sanitize" ]]; then
  sanitize=true
  build=build-sanitize
  flags+=(-DMERVANE_SANITIZE=ON -DMERVANE_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
  export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
fi

cmake -S . -B "$build" -G Ninja "${flags[@]}"
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
# CTest runs each test in a process of its own. The whole binary runs once
# more in one process, in a shuffled order, so a test that leans on what an
# earlier one left in a process-wide object fails here.
seed=$((RANDOM % 99999 + 1))
echo "All tests in one process, shuffled with seed $seed (--gtest_random_seed=$seed repeats it)"
"$build/tests/mervane_tests" --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1

if $sanitize; then
  bash scripts/package-test.sh --sanitize
else
  bash scripts/package-test.sh
fi
