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


def _jobs(options):
    """The options with as many study threads as the worker has task threads, where the
    caller left jobs open: the worker is the unit the cluster shares out, and more threads
    would only compete with its other tasks."""
    if options.get("jobs") is not None:
        return options
    from distributed import get_worker
    return dict(options, jobs=get_worker().state.nthreads)


def _shard(table, k, n, options):
    """Shard k of n of the cases table, run on a worker: its rows as dicts."""
    return shipopt._sweep_table(table, False, (k, n), _jobs(options))


# A cell that stands in for another shard's case in a worker's table: the study reads those
# rows only to count them, and any number is a cell every column of numbers takes.
_PLACEHOLDER = "0"


def _placed(cases, table, k, n, total):
    """The table of shard k of n of a frame of numbers, given the shard's own rows alone (and
    their table): every other shard's row is a row of placeholders, so that each case keeps
    its row number and its line (a refused cell names it). A row of numbers is one line; the
    header, before them, may be several."""
    lines = table.split("\n")
    header = "\n".join(lines[:-1 - len(cases)])
    rows = [",".join([_PLACEHOLDER] * len(cases.columns))] * total
    rows[k::n] = lines[-1 - len(cases):-1]
    return header + "\n" + "\n".join(rows) + "\n"


def _columns_shard(cases, k, n, total, placed, options):
    """Shard k of n of a study of ``total`` rows, run on a worker: the names and the compacted
    columns of the shard's DataFrame, for the client to lay out once.

    ``cases`` is the whole cases table, or (``placed``) a frame of numbers holding the
    shard's own rows, whose input columns are then read from those rows alone.
    """
    import numpy
    own = shipopt._cases_table(cases) if placed else None
    table = _placed(cases, own, k, n, total) if placed else cases
    options = _jobs(options)
    unknown = sorted(set(options) - set(shipopt._SWEEP_DEFAULTS))
    if unknown:
        raise shipopt.BadInput("sweep takes no option " + repr(unknown[0]))
    arguments = shipopt._sweep_arguments(table, **{**shipopt._SWEEP_DEFAULTS, **options})
    parts = shipopt._call(shipopt._shipopt.sweep_columns, *arguments, None, k, n)
    rows = numpy.asarray(parts[0], dtype="int64")
    if placed:
        columns = shipopt._columns_of(shipopt._read_inputs(own), numpy.arange(len(rows)), parts)
    else:
        columns = shipopt._columns_of(shipopt._read_inputs(table), rows, parts)
    names = list(columns)
    return names, [_compact(values.dtype, values) for values in columns.values()]


def _compact(dtype, data):
    """A column as it goes back to the client: (dtype, data), or (dtype, its one value, rows)
    where every row holds the same bits, or the same text. Most of a study's columns are such
    (its status and end, the changes of possible ships, the multipliers of bounds that never
    bind), and the rows' way back was the dearest part of what the cluster adds."""
    import numpy
    values = data if isinstance(data, numpy.ndarray) else numpy.frombuffer(data, dtype=dtype)
    if len(values) < 2:
        return dtype, data
    if values.dtype.kind in "iufb" and values.itemsize in (1, 2, 4, 8):
        bits = values.view(numpy.dtype("u%d" % values.itemsize))
        same = bool((bits == bits[0]).all())
    else:
        first = values[0]
        same = type(first) is str and all(type(v) is str and v == first for v in values)
    if not same:
        return dtype, data
    return dtype, values[:1].copy(), len(values)


def _laid_out(parts, shards, total):
    """The DataFrame of the shards' columns in row order: row r is shard r mod N's (r div N)th.

    Where every shard made a column of the same type, the columns of each type are laid out
    by strides straight into one block, the frame pandas would make of them, so that the rows
    are copied once; otherwise the shards' frames are joined as pandas joins them.
    """
    import numpy
    import pandas

    def column(entry):
        dtype, data = entry[0], entry[1]
        values = data if isinstance(data, numpy.ndarray) else numpy.frombuffer(data, dtype=dtype)
        # A column of one value (_compact) is that value in every row, as a view.
        return numpy.broadcast_to(values, (entry[2],)) if len(entry) > 2 else values

    present = [part for part in parts if part is not None]
    names = present[0][0]
    m = len(names)
    if not all(part[0] == names for part in present) or any(
            len({numpy.dtype(part[1][j][0]) for part in present}) != 1 for j in range(m)):
        return _interleaved([None if part is None else pandas.DataFrame(
            {part[0][j]: column(part[1][j]) for j in range(len(part[0]))}) for part in parts])
    groups = {}
    for j in range(m):
        groups.setdefault(numpy.dtype(present[0][1][j][0]), []).append(j)
    blocks = []
    for dtype, positions in groups.items():
        block = numpy.empty((len(positions), total), dtype=dtype)
        for k, part in enumerate(parts):
            if part is None:
                continue
            for i, j in enumerate(positions):
                block[i, k::shards] = column(part[1][j])
        blocks.append((block, positions))
    return _frame_of_blocks(blocks, names, total)


def _frame_of_blocks(blocks, names, total):
    """A DataFrame whose blocks are the given 2-D arrays, each holding the columns at its
    positions, as pyarrow builds one; pandas would copy columns given one by one into such
    blocks again."""
    import pandas
    from pandas.core.internals import BlockManager
    from pandas.core.internals.api import make_block
    manager = BlockManager([make_block(block, placement=positions, ndim=2)
                            for block, positions in blocks],
                           [pandas.Index(names), pandas.RangeIndex(total)])
    if hasattr(pandas.DataFrame, "_from_mgr"):
        return pandas.DataFrame._from_mgr(manager, axes=manager.axes)
    return pandas.DataFrame(manager)


def _interleaved(parts):
    """One DataFrame of the shards' frames in row order, as pandas joins them: row r is shard
    r mod N's (r div N)th, the frames joined and sorted by row, making of a column read two
    ways what it would make of the whole."""
    import pandas
    whole = pandas.concat([part for part in parts if part is not None], ignore_index=True)
    return whole.sort_values("row", kind="stable").reset_index(drop=True)


def _placeable(cases):
    """Whether a DataFrame's shards can go to the workers as their own rows: every column holds
    numbers or truth values of numpy's own, and no row is a blank line (one column's missing
    value), which the table would not count as a row."""
    import numpy
    return all(isinstance(dtype, numpy.dtype) and dtype.kind in "iufb"
               for dtype in cases.dtypes) and (len(cases.columns) > 1
                                               or not cases.iloc[:, 0].isna().any())


def sweep(cases, client, *, shards=None, **options):
    """The rows of ``shipopt.sweep(cases, **options)``, made by shards on ``client``'s cluster.

    ``client`` is a ``distributed.Client``; ``shards`` is how many tasks the study is split
    into (default: one per worker thread of the cluster), each task running the rows whose
    number is K modulo N. A DataFrame of numbers goes to the cluster as each shard's own rows;
    other cases go once, as the table a sweep reads. A list of dicts comes back for an
    iterable of dicts, a DataFrame for a DataFrame, in row order. Bad input raises
    ``shipopt.BadInput`` as a local sweep does, from the task that met it.
    """
    frame = hasattr(cases, "itertuples") and hasattr(cases, "columns")
    if "progress" in options:
        raise shipopt.BadInput("shipopt.dask.sweep shows no progress bar: the cluster's "
                               "dashboard shows its tasks")
    if shards is None:
        shards = sum(w["nthreads"] for w in client.scheduler_info()["workers"].values()) or 1
    if isinstance(shards, bool) or not isinstance(shards, int) or shards < 1:
        raise shipopt.BadInput("shards must be a whole number from 1 up, not " + repr(shards))
    if frame and len(cases) > 0 and len(cases.columns) > 0:
        total = len(cases)
        # Shards from the Nth on have no rows when the study has fewer than N.
        used = min(shards, total)
        placed = _placeable(cases)
        # Each sweep's data under keys of its own (hash=False): under its contents' hash, a
        # sweep of the same cases right after another could find it released by the first.
        if placed:
            sent = client.scatter([cases.iloc[k::shards] for k in range(used)], hash=False)
        else:
            # Sent once to every worker rather than once with each task.
            sent = client.scatter([shipopt._cases_table(cases)], broadcast=True,
                                  hash=False) * used
        tasks = [client.submit(_columns_shard, part, k, shards, total, placed, options,
                               pure=False) for k, part in enumerate(sent)]
        return _laid_out(client.gather(tasks) + [None] * (shards - used), shards, total)
    table = shipopt._cases_table(cases)
    if table is None:
        return shipopt.sweep(cases, **options)
    # Sent once to every worker rather than once with each task.
    [shared] = client.scatter([table], broadcast=True, hash=False)
    tasks = [client.submit(_shard, shared, k, shards, options, pure=False)
             for k in range(shards)]
    parts = client.gather(tasks)
    rows = [None] * sum(len(part) for part in parts)
    for k, part in enumerate(parts):
        rows[k::shards] = part
    return rows
