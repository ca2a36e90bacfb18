#!/usr/bin/python3
"""shipopt.dask.sweep on a LocalCluster of four single-threaded worker processes against the
program's own sweep on four threads, over the same 100 000 cases (a deadweight × speed grid
written as a cases file for the program and given as a DataFrame to Dask).

    PYTHONPATH=build/release/python bench/dask_bench.py build/release/shipopt [ROUNDS [DWT]]

DWT is the deadweight axis LOW:HIGH (default 100000:200000, where most ships of the upper
half are impossible and their verdicts dominate); 100000:140000 gives a study whose ships are
all possible, where what Dask adds weighs most.

Each round times the program (`shipopt sweep cases.csv --jobs=4 --output=rows.csv`, its start
included) and then the Dask sweep (the cluster already up, the DataFrame of rows made on the
client) one after the other; prints the median of ROUNDS (default 3) of each and the median of
the rounds' ratios, Dask over the program (the goal: at most 1.3). It checks that the Dask rows
equal a local sweep's before timing.

A busy machine slows the cases themselves and hides what Dask adds, so each round also runs
every shard's native sweep alone as a task of its own (the whole cases table already on the
workers) and prints the median of the Dask sweep's time less its slowest shard's: what the
cases' way to the workers and the rows' way back cost.
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

import pandas
from distributed import Client, LocalCluster

import shipopt
import shipopt.dask

CASES = 100000
WORKERS = 4


def native_shard(table, k, n):
    """Seconds the native sweep of shard k of n takes on the worker, its rows dropped."""
    began = time.perf_counter()
    arguments = shipopt._sweep_arguments(table, **{**shipopt._SWEEP_DEFAULTS, "jobs": 1})
    shipopt._call(shipopt._shipopt.sweep_columns, *arguments, None, k, n)
    return time.perf_counter() - began


def main():
    binary = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    axis = sys.argv[3] if len(sys.argv) > 3 else "100000:200000"
    low, high = (float(v) for v in axis.split(":"))
    cases = pandas.DataFrame({
        "requirements.deadweight": [low + (high - low) * (i // 400) / 249 for i in range(CASES)],
        "requirements.service_speed": [12 + 4 * (i % 400) / 399 for i in range(CASES)],
    })
    with tempfile.TemporaryDirectory() as folder, \
            LocalCluster(n_workers=WORKERS, threads_per_worker=1, processes=True,
                         dashboard_address=None) as cluster, Client(cluster) as client:
        cases.to_csv(os.path.join(folder, "cases.csv"), index=False)
        small = cases.iloc[:2000]
        assert shipopt.dask.sweep(small, client, shards=WORKERS).equals(shipopt.sweep(small))
        [table] = client.scatter([shipopt._cases_table(cases)], broadcast=True, hash=False)
        programs, dasks, ratios, overheads = [], [], [], []
        for _ in range(rounds):
            began = time.perf_counter()
            subprocess.run([binary, "sweep", "cases.csv", "--jobs=%d" % WORKERS,
                            "--output=rows.csv"], cwd=folder, check=True)
            program = time.perf_counter() - began
            began = time.perf_counter()
            rows = shipopt.dask.sweep(cases, client, shards=WORKERS, jobs=1)
            dask = time.perf_counter() - began
            assert len(rows) == CASES
            shards = client.gather([client.submit(native_shard, table, k, WORKERS, pure=False)
                                    for k in range(WORKERS)])
            overheads.append(dask - max(shards))
            programs.append(program)
            dasks.append(dask)
            ratios.append(dask / program)
    print("program, %d threads: %.3f s (median of %d)" % (WORKERS, statistics.median(programs),
                                                          rounds))
    print("shipopt.dask, %d workers: %.3f s" % (WORKERS, statistics.median(dasks)))
    print("ratio dask / program: %.2f" % statistics.median(ratios))
    print("dask less its slowest shard's native sweep: %.3f s" % statistics.median(overheads))


if __name__ == "__main__":
    main()
