#!/usr/bin/env python3
"""Min and median ratios of benchmarks to their floors, from Google Benchmark JSON output.

Usage: bench/ratios.py RESULTS.json WORKLOAD=FLOOR [WORKLOAD=FLOOR ...]
Run the program with --benchmark_repetitions=N --benchmark_out=RESULTS.json; each name is a
benchmark's name as printed (a prefix of the run name, e.g. BM_MixRedraw). The minimum ratio is
that of the two fastest repetitions, the median ratio that of the two medians.
"""
import json
import statistics
import sys


def times(runs, name):
    found = [r for r in runs if r.get("run_type") == "iteration" and r["run_name"].split("/")[0] == name]
    if not found:
        sys.exit(f"no repetitions of {name}")
    return [r["real_time"] for r in found], found[0]["time_unit"]


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    with open(sys.argv[1]) as f:
        runs = json.load(f)["benchmarks"]
    for pair in sys.argv[2:]:
        work, floor = pair.split("=")
        (w, unit), (fl, floorUnit) = times(runs, work), times(runs, floor)
        if unit != floorUnit:
            sys.exit(f"{work} and {floor} are timed in different units")
        print(f"{work:34s} / {floor:30s} min {min(w) / min(fl):5.2f}  median "
              f"{statistics.median(w) / statistics.median(fl):5.2f}  ({min(w):.3g} / {min(fl):.3g} {unit})")


if __name__ == "__main__":
    main()
