#!/usr/bin/python3
"""The library call against the internal solve it makes, medians side by side in one run.

    bench/facade_overhead.py FACADE_BENCH [REPETITIONS]

Runs FACADE_BENCH (build/bench/shipopt_facade_bench) once, each benchmark REPETITIONS times
(default 9) in random interleaving, so that the internal solve (BM_InternalSolve), the library
call on a Ship made once (BM_LibrarySolve) and on ship data it checks again
(BM_LibraryOptimize) see the same machine state; prints for each start and derivative
the median real time of each and the ratios to the internal solve, then the median and the
largest ratio of each.
"""
import json
import statistics
import subprocess
import sys

INTERNAL, SHIP, CHECKING = "BM_InternalSolve", "BM_LibrarySolve", "BM_LibraryOptimize"


def main():
    binary = sys.argv[1]
    repetitions = int(sys.argv[2]) if len(sys.argv) > 2 else 9
    out = subprocess.run([binary, "--benchmark_format=json", "--benchmark_min_time=0.05",
                          f"--benchmark_repetitions={repetitions}",
                          "--benchmark_enable_random_interleaving=true"],
                         capture_output=True, text=True, check=True).stdout
    times = {}
    passes = {}
    for bench in json.loads(out)["benchmarks"]:
        if bench.get("run_type") != "iteration":
            continue
        kind, case = bench["run_name"].split("/", 1)
        times.setdefault((kind, case), []).append(bench["real_time"])
        passes[(kind, case)] = bench.get("passes", float("nan"))
    cases = sorted({case for _, case in times}, key=lambda c: (c.split("/")[1], int(
        c.split("/")[0].split(":")[1])))
    print(f"{'case':<20} {'internal us':>11} {'ship us':>8} {'checking us':>11} "
          f"{'ship/int':>8} {'check/int':>9}  passes")
    ratios = {SHIP: [], CHECKING: []}
    for case in cases:
        internal = statistics.median(times[(INTERNAL, case)])
        ship = statistics.median(times[(SHIP, case)])
        checking = statistics.median(times[(CHECKING, case)])
        ratios[SHIP].append(ship / internal)
        ratios[CHECKING].append(checking / internal)
        same = {passes[(kind, case)] for kind in (INTERNAL, SHIP, CHECKING)}
        print(f"{case:<20} {internal:11.2f} {ship:8.2f} {checking:11.2f} "
              f"{ship / internal:8.3f} {checking / internal:9.3f}  "
              f"{'/'.join(f'{p:.0f}' for p in sorted(same))}")
    for kind, values in ratios.items():
        print(f"{kind}/{INTERNAL}: median {statistics.median(values):.3f}, "
              f"largest {max(values):.3f}")


if __name__ == "__main__":
    main()
