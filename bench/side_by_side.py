#!/usr/bin/python3
"""Whole runs of two shipopt binaries, alternated, on the same problem files.

    bench/side_by_side.py OLD NEW [--runs N] FILE...

Each FILE is run as `BINARY --problem FILE` in a scratch folder (so output.txt is written
there), OLD and NEW taking turns N times each, so that both see the same machine state.
Prints, for each file, the median wall time of each binary, their ratio, the peak
resident set of each (from one more run under /usr/bin/time), and whether the standard
output, standard error, exit status and output.txt were the same bytes for both.
"""
import argparse
import os
import statistics
import subprocess
import tempfile
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("files", nargs="+")
    parser.add_argument("--runs", type=int, default=31)
    args = parser.parse_args()
    args.old = os.path.abspath(args.old)
    args.new = os.path.abspath(args.new)
    print(f"{'file':<28} {'old ms':>8} {'new ms':>8} {'new/old':>8} "
          f"{'old KB':>8} {'new KB':>8}  same")
    for problem in args.files:
        problem = os.path.abspath(problem)
        times = {args.old: [], args.new: []}
        peaks = {args.old: 0, args.new: 0}
        results = {}
        with tempfile.TemporaryDirectory() as folder:
            for _ in range(args.runs):
                for binary in (args.old, args.new):
                    seconds, result = timed(binary, problem, folder)
                    times[binary].append(seconds)
                    results.setdefault(binary, result)
            for binary in (args.old, args.new):
                peaks[binary] = peak_kilobytes(binary, problem, folder)
        old = statistics.median(times[args.old]) * 1000
        new = statistics.median(times[args.new]) * 1000
        same = results[args.old] == results[args.new]
        name = os.path.basename(os.path.dirname(problem)) + "/" + os.path.basename(problem)
        print(f"{name:<28} {old:8.2f} {new:8.2f} {new / old:8.3f} "
              f"{peaks[args.old]:8d} {peaks[args.new]:8d}  {'yes' if same else 'NO'}")


def timed(binary, problem, folder):
    """Wall time and what the run produced: its exit status, stdout, stderr and output.txt."""
    outputs = [os.path.join(folder, name) for name in ("stdout", "stderr", "output.txt")]
    with open(outputs[0], "wb") as out, open(outputs[1], "wb") as err:
        start = time.perf_counter()
        child = subprocess.Popen([binary, "--problem", problem], cwd=folder,
                                 stdin=subprocess.DEVNULL, stdout=out, stderr=err)
        _, status, _ = os.wait4(child.pid, 0)
        seconds = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    produced = [child.returncode]
    for path in outputs:
        # A run refused on bad input writes no output.txt, and must leave none behind.
        if not os.path.exists(path):
            produced.append(None)
            continue
        with open(path, "rb") as file:
            produced.append(file.read())
        if path.endswith("output.txt"):
            os.remove(path)
    return seconds, produced


def peak_kilobytes(binary, problem, folder):
    """Peak resident set of one run, as /usr/bin/time -v reports it."""
    report = os.path.join(folder, "time")
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report, binary, "--problem", problem],
                   cwd=folder, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=False)
    with open(report) as file:
        return int(file.read().split()[-1])


if __name__ == "__main__":
    main()
