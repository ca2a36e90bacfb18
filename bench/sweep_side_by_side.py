#!/usr/bin/python3
"""One sweep by two or more builds of shipopt, alternated, with medians of cases a second.

    bench/sweep_side_by_side.py [--rounds N] BINARY... -- SWEEP_ARGUMENTS...

Runs `BINARY sweep SWEEP_ARGUMENTS --output=FILE` for each BINARY in turn, N rounds (default
7), so that every build sees the same machine state, and prints for each the median wall time,
the cases a second it gives (the rows written, header and blank lines left out), its time over
the first binary's, the peak resident set of its last round (from /usr/bin/time -v), and
whether its rows are the first binary's bytes. A build whose sweep lacks an option of the
arguments fails on its own: give it only what it takes (older builds took --objective=ratio
and --gradients=central as their defaults and may not accept them).

The 100 000-case grid of the one-thread figures:
    bench/sweep_side_by_side.py OLD NEW -- \\
        --grid requirements.deadweight=100000:140000:1000 \\
        --grid requirements.service_speed=12:16:100 --jobs=1 --objective=ratio \\
        --gradients=central
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time


def sweep(binary, arguments, output):
    command = ["/usr/bin/time", "-v", binary, "sweep", *arguments, "--output=" + output]
    start = time.perf_counter()
    done = subprocess.run(command, capture_output=True, text=True)
    seconds = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"{binary} exited {done.returncode}: {done.stderr.strip()}")
    peak = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", done.stderr).group(1))
    return seconds, peak


def rows_in(path, csv):
    with open(path, "rb") as text:
        lines = sum(1 for line in text if line.strip())
    return lines - 1 if csv else lines


def main():
    if "--" not in sys.argv:
        sys.exit(__doc__)
    split = sys.argv.index("--")
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("binaries", nargs="+")
    options = parser.parse_args(sys.argv[1:split])
    arguments = sys.argv[split + 1:]
    csv = not any(a in ("--format=jsonl", "jsonl") for a in arguments)
    binaries = [os.path.abspath(b) for b in options.binaries]
    times = {b: [] for b in binaries}
    peaks = {}
    with tempfile.TemporaryDirectory() as folder:
        outputs = {b: os.path.join(folder, f"rows-{k}") for k, b in enumerate(binaries)}
        for _ in range(options.rounds):
            for binary in binaries:
                seconds, peaks[binary] = sweep(binary, arguments, outputs[binary])
                times[binary].append(seconds)
        rows = rows_in(outputs[binaries[0]], csv)
        with open(outputs[binaries[0]], "rb") as text:
            first = text.read()
        same = {}
        for binary in binaries:
            with open(outputs[binary], "rb") as text:
                same[binary] = text.read() == first
    first_median = statistics.median(times[binaries[0]])
    print(f"{rows} rows, medians of {options.rounds} alternated rounds")
    print(f"{'binary':<44} {'median s':>9} {'cases/s':>9} {'time/first':>10} {'peak KB':>9}"
          "  same rows")
    for binary in binaries:
        median = statistics.median(times[binary])
        print(f"{binary:<44} {median:9.3f} {rows / median:9.0f} {median / first_median:10.3f} "
              f"{peaks[binary]:9d}  {'yes' if same[binary] else 'no'}")


if __name__ == "__main__":
    main()
