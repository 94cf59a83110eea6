#!/usr/bin/env bash
# Times `txdtool export-all` of a dictionary of 10,000 small textures (16 x 16, 8 and 32 bits in
# turn), process start and opening included, against creating the same files: `cp -r` of a folder
# that export-all wrote before, into a fresh folder. Prints both and the ratio (the aim: 1.2).
# Usage: bench/bench_export_all.sh [BUILD_DIR] [RUNS]   (a Release build is the fair one)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-10}
cmake --build "$build" --target txdtool bench_export_all >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/bench_export_all" --write "$work/small.txd"
"$build/tools/txdtool" export-all "$work/small.txd" "$work/reference" >/dev/null
echo "dictionary: $(stat -c %s "$work/small.txd") bytes, $(ls "$work/reference" | wc -l) files exported"

# Microseconds per run, each run into a fresh folder, after one warm-up run and a sync; the
# folders go after the timed runs.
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
    create) cp -r "$work/reference" "$work/t-$2" ;;
    export) "$build/tools/txdtool" export-all "$work/small.txd" "$work/t-$2" >/dev/null ;;
  esac
}

create_us=$(time_runs create)
export_us=$(time_runs export)
echo "creating the files (cp -r): ${create_us} us per run"
echo "txdtool export-all:         ${export_us} us per run"
awk -v a="$export_us" -v b="$create_us" 'BEGIN { printf "ratio export-all / creating the files: %.2f\n", a / b }'
