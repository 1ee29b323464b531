#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs one of them.
#   fuzz/run.sh [target] [seconds]      (default: reader3ds_fuzz for 300 seconds)
#   FUZZ_FORKS=N runs N fuzzing processes (libFuzzer's -fork).
# 3DS targets: reader3ds_fuzz (C3DSLoader and the home-object streams), l3ds_fuzz (L3DS, C3DModel
# and its cache round trip), model3dm_fuzz (the ".3dm" cache reader).
# New inputs go to build/fuzz/corpus/<target>; crashes to build/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:-reader3ds_fuzz}
seconds=${2:-300}
tree=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSALY_FUZZ=ON -DTESSALY_TESTS=OFF -DTESSALY_BENCH=OFF >/dev/null
cmake --build "$tree" --target "$target" -j "${FUZZ_JOBS:-4}"
corpus="$tree/corpus/$target"
mkdir -p "$corpus" "$tree/artifacts"
seeds=()
extra=()
if { [ "$target" = reader3ds_fuzz ] || [ "$target" = l3ds_fuzz ]; } && [ -d ../shared/testdata/3ds ]; then
  seeds+=(../shared/testdata/3ds)
fi
if [ "$target" = dxf_reader_fuzz ]; then
  # The reader reports every entity on standard output: close it.
  seeds+=(tests/data/dxf)
  extra+=(-dict=fuzz/dxf.dict -close_fd_mask=1)
fi
if [ "$target" = housefile_fuzz ]; then
  seeds+=(fuzz/seeds/housefile)
fi
if [ "$target" = model3dm_fuzz ]; then
  # Caches of the shared 3DS test models (fuzz/seeds/model3dm/README.md).
  seeds+=(fuzz/seeds/model3dm)
fi
max_len=65536
if [ "$target" = reader3ds_fuzz ] || [ "$target" = l3ds_fuzz ]; then
  # Room for the shared test models whole (reader3ds_fuzz also reads every input that reads
  # once more as a large file).
  max_len=1048576
fi
if [ -n "${FUZZ_FORKS:-}" ]; then
  extra+=(-fork="$FUZZ_FORKS")
fi
export QT_QPA_PLATFORM=offscreen
"$tree/fuzz/$target" -max_total_time="$seconds" -max_len="$max_len" -rss_limit_mb=2048 -timeout=10 \
  -artifact_prefix="$tree/artifacts/" "${extra[@]}" "$corpus" "${seeds[@]}"
