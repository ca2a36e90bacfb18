#!/usr/bin/python3
"""A Python sweep into a DataFrame against the program's own sweep of the same cases, in time
and in memory.

    PYTHONPATH=build/bench/python bench/python_sweep_frame_bench.py build/bench/shipopt \\
        [CASES] [ROUNDS] [JOBS]

Time: shipopt.sweep(DataFrame of CASES cases, jobs=JOBS) against `shipopt sweep cases.csv
--jobs=JOBS --output=rows.csv` (the program's CSV written to a file), alternated ROUNDS times
(defaults 100000, 5, 4; ROUNDS 0 measures the memory alone): the medians of each and of the rounds' ratios (the module is held to
at most 1.5).
Memory: the peak resident size (/usr/bin/time -v) of a Python process that makes the
DataFrame of the same sweep, against the frame's own size (memory_usage(deep=True)) and the
peak of a process that only imports pandas and shipopt (the module is held to a peak of at
most twice the frame).
"""
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time


def cases_frame(count):
    import pandas
    # A deadweight x speed grid of 100 points, count / 100 starting lengths each.
    n = range(count)
    return pandas.DataFrame({
        "case": [f"{k}" for k in n],
        "requirements.deadweight": [140000 + 400 * (k % 100) for k in n],
        "requirements.service_speed": [12.5 + 0.02 * ((k // 100) % 100) for k in n],
        "length": [250 + 34.0 * (k // 100) / max(1, count // 100) for k in n]})


def peak_kib(code, environment):
    run = subprocess.run(["/usr/bin/time", "-v", sys.executable, "-c", code],
                         capture_output=True, text=True, env=environment, check=True)
    peak = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", run.stderr).group(1))
    return peak, run.stdout.strip()


def main():
    binary = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 100000
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    jobs = int(sys.argv[4]) if len(sys.argv) > 4 else 4
    if rounds:
        timings(binary, count, rounds, jobs)
    memory(count, jobs)


def timings(binary, count, rounds, jobs):
    import shipopt
    frame = cases_frame(count)
    with tempfile.TemporaryDirectory() as folder:
        table = os.path.join(folder, "cases.csv")
        frame.to_csv(table, index=False)
        output = os.path.join(folder, "rows.csv")
        program, python, ratios = [], [], []
        for _ in range(rounds):
            began = time.perf_counter()
            subprocess.run([binary, "sweep", table, f"--jobs={jobs}", "--output", output],
                           check=True)
            program.append(time.perf_counter() - began)
            os.remove(output)
            began = time.perf_counter()
            rows = shipopt.sweep(frame, jobs=jobs)
            python.append(time.perf_counter() - began)
            del rows
            ratios.append(python[-1] / program[-1])
    print(f"{count} cases, jobs={jobs}: program {statistics.median(program):.3f} s, "
          f"Python DataFrame {statistics.median(python):.3f} s, "
          f"{statistics.median(ratios):.3f} x (rounds {min(ratios):.3f} to {max(ratios):.3f})")


def memory(count, jobs):
    environment = dict(os.environ)
    setup = ("import sys; sys.path.insert(0, %r); import pandas, shipopt; "
             "from python_sweep_frame_bench import cases_frame; " % os.path.dirname(__file__))
    base, _ = peak_kib(setup + "frame = cases_frame(%d)" % count, environment)
    peak, size = peak_kib(setup + "rows = shipopt.sweep(cases_frame(%d), jobs=%d); "
                          "print(int(rows.memory_usage(deep=True).sum()))" % (count, jobs),
                          environment)
    size_kib = int(size) / 1024
    print(f"memory of a {count}-row DataFrame sweep: peak {peak / 1024:.0f} MiB "
          f"(imports and cases alone {base / 1024:.0f} MiB), the frame {size_kib / 1024:.0f} MiB: "
          f"peak {peak / size_kib:.2f} x the frame, {(peak - base) / size_kib:.2f} x above the "
          f"imports and cases")


if __name__ == "__main__":
    main()
