#!/usr/bin/python3
"""The Python module's optimize against the library's, run for run: the built-in ship with the
designer's options (the exact method, the bfgs metric, the building cost), with central and
with exact derivatives, from each of the 24 starts of bench/problems/optimize_starts.txt (the
README's four and twenty random ones).

    PYTHONPATH=build/bench/python bench/python_optimize_bench.py build/bench/shipopt_facade_bench [ROUNDS]

The C++ side is BM_LibraryOptimize (bench/facade_bench.cpp), a program linking the installed
library; the Python side is shipopt.optimize(start, gradients=...) returning its
OptimizeResult, with nothing of it read. Each round runs the C++ benchmarks and then the
Python calls; the medians of ROUNDS (default 7) are printed for each gradient method, summed
over the starts, with their ratio (the module is held to at most 1.5) and the least and most
per-start ratio.
"""
import json
import pathlib
import statistics
import subprocess
import sys
import time

import shipopt

STARTS = [[float(v) for v in line.split()] for line in
          (pathlib.Path(__file__).resolve().parent / "problems" / "optimize_starts.txt")
          .read_text().splitlines()]
GRADIENTS = ("central", "exact")


def library_times(binary):
    """Microseconds of one library optimize, by (start, gradients)."""
    out = subprocess.run([binary, "--benchmark_filter=BM_LibraryOptimize",
                          "--benchmark_format=json", "--benchmark_min_time=0.05"],
                         capture_output=True, text=True, check=True).stdout
    times = {}
    for bench in json.loads(out)["benchmarks"]:
        # BM_LibraryOptimize/start:K/exact:E
        parts = dict(p.split(":") for p in bench["name"].split("/")[1:])
        times[(int(parts["start"]), GRADIENTS[int(parts["exact"])])] = bench["real_time"]
    return times


def python_times(calls=400):
    times = {}
    for gradients in GRADIENTS:
        for k, start in enumerate(STARTS):
            shipopt.optimize(start, gradients=gradients)
            began = time.perf_counter()
            for _ in range(calls):
                shipopt.optimize(start, gradients=gradients)
            times[(k, gradients)] = (time.perf_counter() - began) / calls * 1e6
    return times


def main():
    binary = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    library, python = {}, {}
    for _ in range(rounds):
        for key, value in library_times(binary).items():
            library.setdefault(key, []).append(value)
        for key, value in python_times().items():
            python.setdefault(key, []).append(value)
    for gradients in GRADIENTS:
        keys = [(k, gradients) for k in range(len(STARTS))]
        cpp = [statistics.median(library[key]) for key in keys]
        py = [statistics.median(python[key]) for key in keys]
        ratios = [p / c for p, c in zip(py, cpp)]
        print(f"{gradients:8s} gradients, {len(keys)} starts: library {sum(cpp) / len(keys):.2f} us, "
              f"Python {sum(py) / len(keys):.2f} us a run (means of medians), "
              f"{sum(py) / sum(cpp):.3f} x (per start {min(ratios):.3f} to {max(ratios):.3f})")


if __name__ == "__main__":
    main()
