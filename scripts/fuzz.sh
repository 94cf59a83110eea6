#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for SECONDS each (10 when not given), all at once, each
# from its seeds in fuzz/seeds.txt; fails when any of them finds a crash, a leak, a hang or
# undefined behaviour, and shows its log. The build:
#   CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DPELVANOX_FUZZ=ON -DPELVANOX_GUI=OFF
# Usage: scripts/fuzz.sh BUILD_DIR [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
seconds=${2:-10}
targets="$build/fuzz/targets.txt"
if [ ! -f "$targets" ]; then
  echo "fuzz: $build is no fuzz build (no fuzz/targets.txt)" >&2
  exit 2
fi

# The shared fixtures lie beside the checkout, or one folder further up from a worktree kept in a
# folder of worktrees (as tests/CMakeLists.txt finds them).
fixtures=
for dir in "$root/../shared/fixtures" "$root/../../shared/fixtures"; do
  if [ -d "$dir" ]; then
    fixtures=$(cd "$dir" && pwd)
    break
  fi
done
[ -n "$fixtures" ] || echo "fuzz: no shared fixtures beside the checkout; seeds from the source tree only"

# Copies the seeds that fuzz/seeds.txt gives target $1 into folder $2.
copy_seeds() {
  local patterns pattern file
  read -ra patterns < <(awk -v name="$1" '$1 == name { $1 = ""; print }' "$root/fuzz/seeds.txt") || true
  for pattern in "${patterns[@]}"; do
    case $pattern in
      fixtures/*)
        [ -n "$fixtures" ] || continue
        pattern="$fixtures/${pattern#fixtures/}" ;;
      *) pattern="$root/$pattern" ;;
    esac
    while IFS= read -r file; do
      [ -f "$file" ] && cp "$file" "$2/"
    done < <(compgen -G "$pattern" || true)
  done
}

# A target still running when the script ends early is stopped with it.
trap 'jobs -p | xargs -r kill 2>/dev/null' EXIT

# A fresh corpus each run, so that a run does what the seeds and the code make it do.
work="$build/fuzz-run"
rm -rf "$work"
names=()
pids=()
while IFS= read -r program; do
  [ -n "$program" ] || continue
  name=$(basename "$program")
  mkdir -p "$work/$name/corpus"
  copy_seeds "$name" "$work/$name/corpus"
  "$program" "$work/$name/corpus" -max_total_time="$seconds" -timeout=5 -print_final_stats=1 \
    -artifact_prefix="$work/$name/" >"$work/$name/log" 2>&1 &
  names+=("$name")
  pids+=($!)
done <"$targets"

failed=0
for i in "${!names[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name/log")
    echo "fuzz: $name ran ${runs:-?} inputs in ${seconds} s, clean"
  else
    failed=1
    echo "fuzz: $name FAILED; the input that did it and the whole log are in $work/$name/" >&2
    tail -n 60 "$work/$name/log" >&2
  fi
done
exit $failed
