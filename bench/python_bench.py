#!/usr/bin/python3
"""The Python module's costs beside the program's: one optimize against one case of the
sweep, and a 20 000-case sweep on four threads against one.

    PYTHONPATH=build/release/python bench/python_bench.py build/release/shipopt [ROUNDS]

Prints the median of ROUNDS (default 5) of each timing and the ratios the module is held to:
optimize over a sweep case (at most 2.5) and jobs=4 over jobs=1 (at most 0.45), for a list of
dicts and for a DataFrame. Each ratio's two sides are timed one after the other in every
round, and the ratio printed is the median of the rounds' ratios.
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

import shipopt

REFERENCE = [264, 45, 23.2, 0.8214]


def seconds(function):
    began = time.perf_counter()
    kept = function()
    taken = time.perf_counter() - began
    # A script keeps a sweep's rows: letting 20 000 of them go (about 80 ms for dicts, on the
    # one thread, whatever the jobs) is not the sweep's time.
    del kept
    return taken


def side_by_side(pairs, rounds):
    """Each (name, first, second) timed in turn in every round, so that a machine that speeds
    up or slows down between rounds moves both alike: the medians of each and of the rounds'
    ratios second / first, with the least and most of those."""
    times = {name: ([], [], []) for name, _, _ in pairs}
    for _ in range(rounds):
        for name, first, second in pairs:
            one, two = seconds(first), seconds(second)
            times[name][0].append(one)
            times[name][1].append(two)
            times[name][2].append(two / one)
    return {name: (statistics.median(a), statistics.median(b), statistics.median(r), min(r),
                   max(r)) for name, (a, b, r) in times.items()}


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
    import pandas
    frame = pandas.DataFrame(cases)
    optimize_runs = 2000

    def optimize_runs_in_turn():
        for _ in range(optimize_runs):
            shipopt.optimize(REFERENCE)  # each dict let go, as a script reading one field does

    with tempfile.TemporaryDirectory() as folder:
        table = os.path.join(folder, "cases.csv")
        with open(table, "w") as out:
            out.write("case\n" + "".join(f"{n}\n" for n in range(len(cases))))

        def program():
            subprocess.run([binary, "sweep", table, "--jobs=1", "--format=jsonl", "--output",
                            os.path.join(folder, "rows.jsonl")], check=True)

        timed = side_by_side([
            ("optimize", program, optimize_runs_in_turn),
            ("dicts", lambda: shipopt.sweep(cases, jobs=1), lambda: shipopt.sweep(cases, jobs=4)),
            ("frame", lambda: shipopt.sweep(frame, jobs=1), lambda: shipopt.sweep(frame, jobs=4)),
        ], rounds)
    program_time, optimize_time, _, _, _ = timed["optimize"]
    per_case = program_time / len(cases)
    one = optimize_time / optimize_runs
    print(f"program sweep of the reference start, one thread: {per_case * 1e6:.1f} us a case")
    print(f"optimize: {one * 1e6:.1f} us a run, {one / per_case:.2f} x a sweep case")
    for name, what in (("dicts", f"{len(cases)} cases"), ("frame", f"a {len(cases)}-case DataFrame")):
        serial, parallel, ratio, least, most = timed[name]
        print(f"sweep of {what}: jobs=1 {serial:.3f} s, jobs=4 {parallel:.3f} s, "
              f"{ratio:.2f} x (rounds {least:.2f} to {most:.2f})")


if __name__ == "__main__":
    main()
