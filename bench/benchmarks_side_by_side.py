#!/usr/bin/python3
"""The Google benchmarks of two builds of shipopt_bench, alternated, medians side by side.

    bench/benchmarks_side_by_side.py OLD_BENCH NEW_BENCH FILTER [ROUNDS]

Runs OLD_BENCH and NEW_BENCH in turn ROUNDS times (default 15) on the benchmarks that FILTER
(a --benchmark_filter regex) selects, so that both see the same machine state, and prints for
each benchmark the median real time of each build, their ratio and the passes each counted,
then the median of the ratios. For the old build, copy this build's bench/solve_bench.cpp and
bench/CMakeLists.txt (and the fixtures they read) into its tree first, so that both time the
same benchmarks.
"""
import json
import statistics
import subprocess
import sys


def main():
    old, new, selected = sys.argv[1], sys.argv[2], sys.argv[3]
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 15
    times = {old: {}, new: {}}
    passes = {}
    for _ in range(rounds):
        for binary in (old, new):
            out = subprocess.run([binary, "--benchmark_filter=" + selected,
                                  "--benchmark_format=json", "--benchmark_min_time=0.05"],
                                 capture_output=True, text=True, check=True).stdout
            for bench in json.loads(out)["benchmarks"]:
                times[binary].setdefault(bench["name"], []).append(bench["real_time"])
                passes[(binary, bench["name"])] = bench.get("passes", float("nan"))
    print(f"{'benchmark':<40} {'old us':>9} {'new us':>9} {'new/old':>8}  passes old/new")
    ratios = []
    for name, old_times in times[old].items():
        before = statistics.median(old_times)
        after = statistics.median(times[new][name])
        ratios.append(after / before)
        print(f"{name:<40} {before:9.1f} {after:9.1f} {after / before:8.3f}  "
              f"{passes[(old, name)]:.0f}/{passes[(new, name)]:.0f}")
    print(f"median of the ratios {statistics.median(ratios):.3f}")


if __name__ == "__main__":
    main()
