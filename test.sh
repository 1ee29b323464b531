#!/usr/bin/env bash
# Installs what is missing, builds the test tree (AddressSanitizer + UndefinedBehaviorSanitizer)
# and runs every test. `./test.sh --tsan` builds and runs the ThreadSanitizer tree instead.
set -euo pipefail
cd "$(dirname "$0")"

tree=build/test
# The benchmarks are not tests and stay out of this tree; measure them in a release tree:
#   cmake -S . -B build/rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSALY_TESTS=OFF && cmake --build build/rel
# The sanitizer tree builds with clang and links with lld, a batch of files at a time (unity
# build, see tessaly_unity_batches): on two cores that takes under a third of the time GCC needs
# file by file, and clang's undefined-behaviour checks include float-to-int overflow, which
# GCC's lack.
compiler=clang++
flags=(-DTESSALY_SANITIZE=ON -DTESSALY_BENCH=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
       -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_UNITY_BUILD=ON)
if [ "${1:-}" = "--tsan" ]; then
  tree=build/tsan
  compiler=
  flags=(-DTESSALY_TSAN=ON -DTESSALY_BENCH=OFF)
  shift
fi
# The sanitizers' checks are what the tests need: -O1 with line tables (-g1) keeps their reports
# readable and builds in about half the time of -O2 with full debug information (the test
# programs' own code builds at -O0, see tests/CMakeLists.txt).
flags+=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")

./scripts/install-deps.sh
jobs=$(nproc)
# A tree made with another compiler is configured afresh: CMake would start it over by itself
# when it sees the change, and drop the options given here.
if [ -n "$compiler" ] && [ -f "$tree/CMakeCache.txt" ] &&
   ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=\(.*/\)\?$compiler\$" "$tree/CMakeCache.txt"; then
  rm -rf "$tree/CMakeCache.txt" "$tree/CMakeFiles"
fi
cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${flags[@]}" >/dev/null
cmake --build "$tree" -j "$jobs"
# The unity build can hide a missing include that the trees built file by file stop on: the files
# the recent commits could have broken are compiled on their own (syntax only).
if [ "$tree" = build/test ]; then
  ./scripts/check-alone.py "$tree" -j "$jobs"
fi

# One Xvfb for every GL test of this run.
source ./scripts/shared-xvfb.sh
start_shared_xvfb
export TESSALY_TEST_DISPLAY="$SHARED_XVFB_DISPLAY"
export XDG_RUNTIME_DIR="$PWD/$tree/xdg-runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
if [ "$tree" = build/tsan ]; then
  export TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/support/tsan.supp"
fi

ctest --test-dir "$tree" -j "$jobs" --resource-spec-file "$PWD/$(./scripts/road-slots.sh "$tree")" \
  --output-on-failure "$@"
