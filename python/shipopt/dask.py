"""A study's shards run as tasks on a Dask cluster (Debian's python3-distributed).

    from distributed import Client, LocalCluster
    import shipopt.dask
    with Client(LocalCluster(n_workers=4, threads_per_worker=1)) as client:
        rows = shipopt.dask.sweep(cases, client, shards=4, jobs=1)

Each task runs one shard of the study, as ``shipopt sweep --shard=K/N`` does, on a worker that
imports shipopt; the rows come back in row order, the same as a local ``shipopt.sweep``.
"""

import shipopt

__all__ = ["sweep"]


def _shard(table, k, n, frame, options):
    """Shard k of n of the cases table, run on a worker: its rows, or its DataFrame."""
    if options.get("jobs") is None:
        # As many study threads as the worker has task threads: the worker is the unit the
        # cluster shares out, and more threads would only compete with its other tasks.
        from distributed import get_worker
        options = dict(options, jobs=get_worker().state.nthreads)
    return shipopt._sweep_table(table, frame, (k, n), options)


def _interleaved(parts, shards):
    """One DataFrame of the shards' frames in row order: row r is shard r mod N's (r div N)th.

    Where every shard read a column as the same type, the column is laid out at once by
    strides; otherwise pandas joins the frames and sorts them by row, making of a column read
    two ways what it would make of the whole.
    """
    import numpy
    import pandas
    present = [part for part in parts if len(part) > 0]
    if len({tuple(part.columns) for part in present}) != 1 or any(
            len({part[name].dtype for part in present}) != 1 for name in present[0].columns):
        whole = pandas.concat(parts, ignore_index=True)
        return whole.sort_values("row", kind="stable").reset_index(drop=True)
    total = sum(len(part) for part in parts)
    columns = {}
    for name in present[0].columns:
        column = numpy.empty(total, dtype=present[0][name].dtype)
        for k, part in enumerate(parts):
            if len(part) > 0:
                column[k::shards] = part[name].to_numpy()
        columns[name] = column
    return pandas.DataFrame(columns)


def sweep(cases, client, *, shards=None, **options):
    """The rows of ``shipopt.sweep(cases, **options)``, made by shards on ``client``'s cluster.

    ``client`` is a ``distributed.Client``; ``shards`` is how many tasks the study is split
    into (default: one per worker thread of the cluster), each task running the rows whose
    number is K modulo N. The cases go to the cluster once, as the table a sweep reads. A list
    of dicts comes back for an iterable of dicts, a DataFrame for a DataFrame, in row order.
    Bad input raises ``shipopt.BadInput`` as a local sweep does, from the task that met it.
    """
    frame = hasattr(cases, "itertuples") and hasattr(cases, "columns")
    if "progress" in options:
        raise shipopt.BadInput("shipopt.dask.sweep shows no progress bar: the cluster's "
                               "dashboard shows its tasks")
    if shards is None:
        shards = sum(w["nthreads"] for w in client.scheduler_info()["workers"].values()) or 1
    if isinstance(shards, bool) or not isinstance(shards, int) or shards < 1:
        raise shipopt.BadInput("shards must be a whole number from 1 up, not " + repr(shards))
    table = shipopt._cases_table(cases)
    if table is None:
        return shipopt.sweep(cases, **options)
    # Sent once to every worker rather than once with each task.
    [shared] = client.scatter([table], broadcast=True)
    tasks = [client.submit(_shard, shared, k, shards, frame, options, pure=False)
             for k in range(shards)]
    parts = client.gather(tasks)
    if frame:
        return _interleaved(parts, shards)
    rows = [None] * sum(len(part) for part in parts)
    for k, part in enumerate(parts):
        rows[k::shards] = part
    return rows
