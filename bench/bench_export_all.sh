#!/usr/bin/env bash
# Times `txdtool export-all` of a 60 MB dictionary (100 8-bit 256 x 256 and 50 32-bit 512 x 512
# textures) against `cp` of the same file, process start included; prints both and the ratio.
# Usage: bench/bench_export_all.sh [BUILD_DIR] [RUNS]   (a Release build is the fair one)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-20}
cmake --build "$build" --target txdtool bench_export_all >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/bench_export_all" "$work/big.txd"
echo "dictionary: $(stat -c %s "$work/big.txd") bytes"

# Microseconds per run of cp or export-all, each run into a fresh target (a new copy, a new
# folder), after one warm-up run and a sync; the targets are removed after the timed runs.
time_runs() {
  local what=$1 start end
  run_one "$what" warm
  sync  # earlier runs' dirty pages are not this run's cost
  start=$(date +%s%N)
  for ((i = 0; i < runs; i++)); do run_one "$what" "$i"; done
  end=$(date +%s%N)
  rm -rf "$work"/t-*
  echo $(((end - start) / runs / 1000))
}
run_one() {
  case $1 in
    cp) cp "$work/big.txd" "$work/t-$2.txd" ;;
    export) "$build/tools/txdtool" export-all "$work/big.txd" "$work/t-$2" ;;
  esac
}

if command -v hyperfine >/dev/null; then
  hyperfine -N -w 2 -r "$runs" -p "rm -rf $work/h-copy.txd $work/h-out" "cp $work/big.txd $work/h-copy.txd" \
    "$build/tools/txdtool export-all $work/big.txd $work/h-out"
fi
cp_us=$(time_runs cp)
export_us=$(time_runs export)
"$build/tools/txdtool" export-all "$work/big.txd" "$work/out"
echo "cp:         ${cp_us} us per run"
echo "export-all: ${export_us} us per run ($(ls "$work/out" | wc -l) files, $(du -sb "$work/out" | cut -f1) bytes)"
awk -v a="$export_us" -v b="$cp_us" 'BEGIN { printf "ratio export-all / cp: %.2f\n", a / b }'
