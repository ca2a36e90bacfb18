#!/usr/bin/python3
"""The Python module's costs beside the program's: one optimize against one case of the
sweep, and a 20 000-case sweep on four threads against one.

    PYTHONPATH=build/release/python bench/python_bench.py build/release/shipopt [ROUNDS]

Prints the median of ROUNDS (default 5) of each timing and the ratios the module is held to:
optimize over a sweep case (at most 2.5) and jobs=4 over jobs=1 (at most 0.45), for a list of
dicts and for a DataFrame.
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

import shipopt

REFERENCE = [264, 45, 23.2, 0.8214]


def median_seconds(function, rounds):
    times = []
    for _ in range(rounds):
        began = time.perf_counter()
        kept = function()
        times.append(time.perf_counter() - began)
        # A script keeps a sweep's rows: letting 20 000 of them go (about 80 ms for dicts, on
        # the one thread, whatever the jobs) is not the sweep's time.
        del kept
    return statistics.median(times)


def twenty_thousand_cases():
    # A deadweight x speed grid of 100 points, 200 starting lengths each.
    return [{"case": f"{n}", "requirements.deadweight": 140000 + 400 * (n % 100),
             "requirements.service_speed": 12.5 + 0.02 * ((n // 100) % 100),
             "length": 250 + 0.17 * (n // 100)} for n in range(20000)]


def main():
    binary = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    cases = twenty_thousand_cases()
    # The program's sweep of as many cases of the reference start alone: the same run as
    # optimize(REFERENCE), each written as a JSON line.
    with tempfile.TemporaryDirectory() as folder:
        table = os.path.join(folder, "cases.csv")
        with open(table, "w") as out:
            out.write("case\n" + "".join(f"{n}\n" for n in range(len(cases))))
        program = median_seconds(lambda: subprocess.run(
            [binary, "sweep", table, "--jobs=1", "--format=jsonl", "--output",
             os.path.join(folder, "rows.jsonl")], check=True), rounds)
    per_case = program / len(cases)
    optimize_runs = 2000
    def optimize_runs_in_turn():
        for _ in range(optimize_runs):
            shipopt.optimize(REFERENCE)  # each dict let go, as a script reading one field does

    one = median_seconds(optimize_runs_in_turn, rounds) / optimize_runs
    serial = median_seconds(lambda: shipopt.sweep(cases, jobs=1), rounds)
    parallel = median_seconds(lambda: shipopt.sweep(cases, jobs=4), rounds)
    import pandas
    frame = pandas.DataFrame(cases)
    frame_serial = median_seconds(lambda: shipopt.sweep(frame, jobs=1), rounds)
    frame_parallel = median_seconds(lambda: shipopt.sweep(frame, jobs=4), rounds)
    print(f"program sweep of the reference start, one thread: {per_case * 1e6:.1f} us a case")
    print(f"optimize: {one * 1e6:.1f} us a run, {one / per_case:.2f} x a sweep case")
    print(f"sweep of {len(cases)} cases: jobs=1 {serial:.3f} s, jobs=4 {parallel:.3f} s, "
          f"{parallel / serial:.2f} x")
    print(f"sweep of a {len(cases)}-case DataFrame: jobs=1 {frame_serial:.3f} s, "
          f"jobs=4 {frame_parallel:.3f} s, {frame_parallel / frame_serial:.2f} x")


if __name__ == "__main__":
    main()
