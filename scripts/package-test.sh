#!/usr/bin/env bash
# Builds the library and the console programs (no tests, no benchmarks) into
# build-package/, installs them into a temporary prefix, runs the installed
# programs and builds the host programs of
# tests/package/ against that prefix only: once through find_package(Mervane)
# and once through pkg-config. Fails when the installed package names the
# source or build tree, when the host sees the source tree's headers, or when
# the library's private dependencies reach the host's link line.
# With --sanitize: installs the sanitizer build of `scripts/test.sh
# --sanitize` (build-sanitize/) instead, and builds and runs the host
# programs with the same sanitizers against it.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir="$PWD"
build="$source_dir/build-package"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

fail() {
  echo "package-test: $*" >&2
  exit 1
}

if [[ "${1:-}" == "--sanitize" ]]; then
  cmake --install "$source_dir/build-sanitize" --prefix "$prefix"
  cmake -S tests/package -B "$work/hosts" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
  cmake --build "$work/hosts"
  mkdir "$work/run"
  "$work/hosts/consumer" "$work/run"
  "$work/hosts/globals_host" "$source_dir/data"
  "$work/hosts/route_host" "$source_dir/data"
  echo "package-test: host programs pass under the sanitizers against the installed library"
  exit 0
fi

cmake -S . -B "$build" -G Ninja -DMERVANE_WERROR=ON -DMERVANE_TESTS=OFF -DMERVANE_BENCH=OFF
cmake --build "$build" -j "$(nproc)"
cmake --install "$build" --prefix "$prefix"

config="$(find "$prefix" -name MervaneConfig.cmake)"
pc="$(find "$prefix" -name mervane.pc)"
[[ -n "$config" && -n "$pc" ]] || fail "no MervaneConfig.cmake or mervane.pc under the prefix"
libdir="$(dirname "$(dirname "$pc")")"
for file in libMervane.so libMervane.so.0 libMervane.so.0.1; do
  [[ -e "$libdir/$file" ]] || fail "$file not installed"
done
[[ -f "$prefix/include/mervane/interfaces.h" ]] || fail "public headers not installed"
[[ -f "$(dirname "$config")/MervaneConfigVersion.cmake" ]] || fail "no package version file"
# Debug information may name the sources; the package files and the
# library's run path may not.
if grep -rlF "$source_dir" "$(dirname "$config")" "$pc" "$prefix/include" ||
   readelf -d "$libdir/libMervane.so" | grep -F "$source_dir"; then
  fail "installed files name the source or build tree"
fi

# The programs stand beside the library and run against the installed one.
for program in unspool enspool; do
  [[ -x "$prefix/bin/$program" ]] || fail "$program not installed"
  loaded="$(ldd "$prefix/bin/$program" | awk '$1 == "libMervane.so.0" { print $3 }')"
  [[ -n "$loaded" && "$(realpath "$loaded")" == "$(realpath "$libdir/libMervane.so.0")" ]] ||
    fail "$program does not load the installed libMervane.so.0"
  if readelf -d "$prefix/bin/$program" | grep -F "$source_dir"; then
    fail "$program names the source or build tree"
  fi
done
[[ "$("$prefix/bin/unspool")" == $'\t Usage: unspool.exe "campaign file"' ]] ||
  fail "the installed unspool does not run"

# The host is built from a copy outside the source tree.
cp -r tests/package "$work/consumer"
cmake -S "$work/consumer" -B "$work/consumer-build" -G Ninja \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
cmake --build "$work/consumer-build"
if grep -F "$source_dir" "$work/consumer-build/compile_commands.json"; then
  fail "the host compiles against the source or build tree"
fi

consumer="$work/consumer-build/consumer"
needed="$(readelf -d "$consumer" | grep NEEDED)"
grep -q 'libMervane\.so\.0' <<<"$needed" || fail "the host does not link libMervane.so.0"
if grep -Ei 'pugixml|gsf|uuid|glib|gobject' <<<"$needed"; then
  fail "private dependencies of the library reach the host's link line"
fi
ldd "$consumer" | grep -F "$libdir/libMervane.so.0" >/dev/null ||
  fail "the host does not load the installed libMervane.so.0"
mkdir "$work/run"
"$consumer" "$work/run"
# Keeps the application and what it reaches in globals; the process's exit
# releases them after the library's own statics.
"$work/consumer-build/globals_host" "$source_dir/data"
# Binds fields to a route point's numbers and prints them with printf.
"$work/consumer-build/route_host" "$source_dir/data"

# The same host through pkg-config.
export PKG_CONFIG_PATH="$libdir/pkgconfig"
read -ra pc_flags <<<"$(pkg-config --cflags --libs mervane)"
"${CXX:-c++}" -std=c++20 -Wall -Wextra -Werror "$work/consumer/main.cpp" -o "$work/consumer-pc" \
  "${pc_flags[@]}" -Wl,-rpath,"$libdir"
"$work/consumer-pc" "$work/run"
echo "package-test: installed package works"
