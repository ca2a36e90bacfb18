"""Optimise a bulk carrier's principal dimensions by constrained steepest descent.

A translator over the shipopt library: plain Python values in, the library's own documents out
as dicts (the JSON result of ``shipopt --format=json``, the JSON lines or CSV rows of
``shipopt sweep``).
"""

import collections.abc
import csv
import decimal
import gc
import io
import json
import math
import numbers
import os
import sys
import queue
import threading
import tomllib

from . import _shipopt

__version__ = _shipopt.version
__all__ = ["__version__", "optimize", "ship_template", "sweep", "iter_sweep", "Error",
           "BadInput", "OptimizeResult"]

OptimizeResult = _shipopt.OptimizeResult

class Error(Exception):
    """Something shipopt could not do."""


class BadInput(Error, ValueError):
    """Ship data, options or cases that shipopt refuses; the message says which and why."""


# A ship dict nested deeper than this is refused before it is written out: ship data nest
# three levels (bounds.length = [lower, upper]), and a deeper dict, or one that holds itself,
# would otherwise run Python out of stack.
_DEEPEST = 16

# Every int up to this is a double exactly.
_EXACT_INT = 2**53

# The largest count the native half's int holds.
_INT_MAX = 2**31 - 1


def _type_name(value):
    kind = type(value)
    if kind.__module__ == "builtins":
        return kind.__qualname__
    return kind.__module__ + "." + kind.__qualname__


def _shown(value, limit=60):
    """A short text of an int, float or name for a message."""
    if isinstance(value, int) and value.bit_length() > 64:
        # The exact count of digits, without making a text Python may refuse to make.
        digits = int((value.bit_length() - 1) * math.log10(2)) + 1
        if abs(value) >= 10**digits:
            digits += 1
        return "an int of " + str(digits) + " digits"
    text = repr(value)
    return text if len(text) <= limit else text[:limit - 1] + "\u2026"


def _plain(value):
    """numpy's numbers and truth values, scalars or 0-d arrays, as Python's own."""
    numpy = sys.modules.get("numpy")
    if numpy is not None and isinstance(value, (numpy.generic, numpy.ndarray)):
        if value.ndim == 0 and value.dtype.kind in "biuf":
            return value.item()
    return value


class _TooLarge(Exception):
    """A real number past a double's range."""


def _real(value):
    """The int or float a real number stands for (every numbers.Real, numpy's among them,
    and Decimal), or None when the value is no number. A bool is a truth value, not a number.
    A float is the double nearest the number, as float() makes it, and _TooLarge is raised
    where no double is near."""
    value = _plain(value)
    if isinstance(value, bool):
        return None
    if isinstance(value, numbers.Integral):
        return int(value)
    if isinstance(value, decimal.Decimal):
        if value.is_nan():
            return math.nan  # float() refuses a signalling one
    elif not isinstance(value, numbers.Real):
        return None
    try:
        number = float(value)
    except OverflowError:
        raise _TooLarge from None
    if math.isinf(number) and number != value:
        raise _TooLarge  # float() made a finite number infinite
    return number


def _double(value):
    """_real's number as a float, or None when the value is no number."""
    kind = type(value)
    if kind is float:
        return value
    if kind is int and -_EXACT_INT <= value <= _EXACT_INT:
        return float(value)  # exactly, as every call takes its start and settings
    number = _real(value)
    if isinstance(number, int):
        try:
            return float(number)
        except OverflowError:
            raise _TooLarge from None
    return number


def _too_large(name, value):
    return BadInput(name + " must be a number within a double's range (\u00b11.8e308), not a "
                    "larger " + _type_name(value))


def _no_number(name, value):
    return BadInput(name + " must be a number, not " + _type_name(value))


def _wanted(key):
    """What a ship data key takes, in words, or None for a key the ship data do not have."""
    table, _, name = key.partition(".")
    value = tomllib.loads(_shipopt.ship_template()).get(table, {}).get(name)
    if value is None:
        return None
    if isinstance(value, list):
        return "[lower, upper], two numbers"
    if isinstance(value, str):
        return "one of its names as text, such as " + json.dumps(value)
    return "a number"


def _ship_value(key, shown, value, depth, holding):
    """(kind, value) of a ship dict's value of `key`, named `shown` in messages, for the
    library's setter of its kind: a number, a text, a truth value, or an array of numbers (None
    for a list that holds other than numbers, which the library refuses for its key). Any other
    value is refused by what the key takes; under a key the ship data do not have it goes as an
    empty text, which the library refuses for its key with the names it knows."""
    value = _plain(value)
    if isinstance(value, bool):
        return "bool", value
    if isinstance(value, str):
        return "text", value
    if isinstance(value, (list, tuple)) or _is_array(value):
        if id(value) in holding:
            raise BadInput("ship: " + _cut(holding[id(value)]) + " holds itself")
        if depth >= _DEEPEST:
            raise _too_deep(shown)
        holding[id(value)] = shown
        items = [_ship_value(key, shown + "[" + str(i) + "]", v, depth + 1, holding)
                 for i, v in enumerate(value)]
        del holding[id(value)]
        if all(kind == "number" for kind, _ in items):
            return "array", [number for _, number in items]
        return "array", None
    try:
        number = _double(value)
    except _TooLarge:
        raise _too_large("ship: " + _cut(shown), value) from None
    if number is not None:
        return "number", number
    wanted = _wanted(key)
    if wanted is None:
        return "text", ""
    if shown != key:
        wanted = "a number"  # an item of a list, and the ship data's lists hold numbers
    raise BadInput("ship: " + _cut(shown) + " must be " + wanted + ", not " + _type_name(value))


def _is_array(value):
    numpy = sys.modules.get("numpy")
    return numpy is not None and isinstance(value, numpy.ndarray) and value.ndim > 0


def _cut(key, limit=200):
    return key if len(key) <= limit else key[:limit - 1] + "\u2026"


def _too_deep(key):
    return BadInput("ship: " + _cut(key) + " nests more than " + str(_DEEPEST) + " levels deep: "
                    "ship data are tables (dicts) of numbers, names and [lower, upper] lists")


def _ship_arguments(ship):
    """(path, the entries the library sets, the name the documents give the data) of a ship
    argument. A dict's entries are (kind, dotted key, value), table by table as a file would
    hold them: each table named, its values, then the tables within it."""
    if ship is None:
        return None, None, "built-in"
    if isinstance(ship, (str, os.PathLike)):
        path = os.fspath(ship)
        return path, None, path
    if not isinstance(ship, dict):
        raise BadInput("ship must be None, a ship data file or a dict of tables, not "
                       + type(ship).__name__)
    entries, keys = [], []

    def table(dotted, items, depth, holding):
        if id(items) in holding:
            raise BadInput("ship: " + _cut(holding[id(items)]) + " holds itself")
        if depth >= _DEEPEST:
            raise _too_deep(dotted)
        holding[id(items)] = dotted
        entries.append(("table", dotted, None))
        for key, value in items.items():
            if not isinstance(value, dict):
                where = dotted + "." + str(key)
                kind, taken = _ship_value(where, where, value, depth, {})
                entries.append((kind, where, taken))
                keys.append(where)
        for key, value in items.items():
            if isinstance(value, dict):
                table(dotted + "." + str(key), value, depth + 1, holding)
        del holding[id(items)]

    for name, items in ship.items():
        if not isinstance(items, dict):
            raise BadInput("ship: '" + str(name) + "' must be a table (a dict)")
        table(str(name), items, 1, {})
    described = "built-in with " + ", ".join(keys) if keys else "built-in"
    return None, entries, described


_DESIGN = ("L", "B", "D", "Cb")


def _start(start):
    """The start's four numbers, or an empty list for None: the middle of the ship's bounds."""
    if start is None:
        return []
    if type(start) in (list, tuple) and len(start) == len(_DESIGN) \
            and all(type(v) is float for v in start):
        return list(start)
    def refused():
        return BadInput("start must be a sequence of four numbers L, B, D, Cb, not "
                        + _type_name(start))

    if isinstance(start, (str, bytes, bytearray, memoryview, collections.abc.Mapping,
                          collections.abc.Set)) or not isinstance(start, collections.abc.Iterable):
        raise refused()
    try:
        values = list(start)
    except TypeError:  # a 0-d array, which says it iterates and does not
        raise refused() from None
    if len(values) != len(_DESIGN):
        raise BadInput("start takes the four values L, B, D, Cb, not " + str(len(values)))
    design = []
    for name, value in zip(_DESIGN, values):
        try:
            number = _double(value)
        except _TooLarge:
            raise _too_large("start: " + name, value) from None
        if number is None:
            raise BadInput("start must be a sequence of four numbers L, B, D, Cb: " + name
                           + " must be a number, not " + _type_name(value))
        design.append(number)
    return design


def _number(name, value):
    try:
        number = _double(value)
    except _TooLarge:
        raise _too_large(name, value) from None
    if number is None:
        raise _no_number(name, value)
    return number


def _count(name, value, most=_INT_MAX, none=None):
    """A count as the native half's int. Where None has a meaning, `none` is the count it
    stands for; elsewhere None is refused as any other value that is no whole number."""
    if value is None and none is not None:
        return none
    if type(value) is int and -_INT_MAX - 1 <= value <= _INT_MAX:
        return value
    value = _plain(value)
    if isinstance(value, bool) or not isinstance(value, numbers.Integral):
        shown = _shown(value) if isinstance(value, (float, decimal.Decimal, numbers.Real)) \
            else _type_name(value)
        raise BadInput(name + " must be a whole number, not " + shown)
    value = int(value)
    # Within an int the library judges the count in its own words.
    if not -_INT_MAX - 1 <= value <= _INT_MAX:
        raise BadInput(name + " must be a whole number from 0 to " + str(most) + ", not "
                       + _shown(value))
    return value


def _choice(name, value):
    """A method's name; the native half refuses a name it does not know."""
    if isinstance(value, str):
        return value
    raise BadInput(name + " must be " + _shipopt.choices[name] + ", not " + _type_name(value))


def _optional_choice(name, value):
    """A method's name, or None for the method's own."""
    return None if value is None else _choice(name, value)


# The designer's defaults, named once in the library for every client.
_QP = _shipopt.defaults["qp"]
_OBJECTIVE = _shipopt.defaults["objective"]


def _settings(max_passes, constraint_count, penalty, gamma, violation_tolerance,
              direction_tolerance):
    return (_count("max_passes", max_passes, none=0),
            _count("constraint_count", constraint_count, _shipopt.constraint_count),
            _number("penalty", penalty), _number("gamma", gamma),
            _number("violation_tolerance", violation_tolerance),
            _number("direction_tolerance", direction_tolerance))


def _call(function, *arguments):
    try:
        return function(*arguments)
    except ValueError as error:
        raise BadInput(str(error)) from None
    except (TypeError, RuntimeError) as error:
        raise Error(str(error)) from None


def optimize(start=None, ship=None, *, qp=_QP, metric=None,
             objective=_OBJECTIVE, penalty=1.0, gamma=0.5, violation_tolerance=1e-3,
             direction_tolerance=1e-3, max_passes=None, on_pass=None, gradients=None,
             sensitivities=False, constraint_count=14, history=False):
    """Optimise the ship's principal dimensions from one start.

    The defaults are those of ``shipopt optimize``: the exact method with the quasi-Newton
    metric and exact derivatives, minimising the building cost, from the middle of the ship's
    bounds, ending an unconverged run after 10000 passes. ``qp="branching"`` alone gives the
    classic iteration: its metric (identity) and derivatives (central differences) follow the
    method when ``metric`` and ``gradients`` are None.

    Parameters
    ----------
    start : sequence of 4 floats, optional
        The design to start from: length L, breadth B, depth D (m) and block coefficient Cb.
        None starts each variable at the middle of the ship's bounds (a fixed one at its value).
    ship : None, str, os.PathLike or dict, optional
        The ship data: None for the built-in ship, the path of a ship data file (TOML), or a
        dict of tables set onto the built-in ship, as a file would set them, for example
        ``{"requirements": {"deadweight": 172000}, "bounds": {"length": [255, 280]}}``.
    qp : {"exact", "branching"}
        How each direction-finding subproblem is solved.
    metric : {None, "bfgs", "identity"}
        The H of the subproblem; None takes the method's own (bfgs for exact).
    objective : {"building-cost", "ratio", "freight-rate"}
        What is minimised: the building cost, building cost over steel cost, or the required
        freight rate (which prices the year in service).
    penalty, gamma, violation_tolerance, direction_tolerance : float
        The descent's settings, as the last four items of a problem file.
    max_passes : int, optional
        Passes after which an unconverged run stops; None is the method's default.
    on_pass : callable, optional
        Called with a dict of each accepted pass (its number, design, objective, largest
        violation, ...); returning False cancels the run, which then ends as "stopped".
    gradients : {None, "exact", "central"}
        How derivatives are taken; None takes the method's own (exact for exact).
    sensitivities : bool
        Also give the optimum's derivatives in every figure of the ship data.
    constraint_count : int
        How many of the fourteen constraints the problem holds (the first ones).
    history : bool
        Keep every accepted pass in ``result.history``: a list of dicts, one a pass from the
        first, each what ``on_pass`` is given (the rows of ``shipopt --history=FILE`` after
        its pass 0); ``pandas.DataFrame(result.history)`` makes a table of it. Without it
        ``result.history`` is None.

    Returns
    -------
    OptimizeResult
        ``x`` (the final design, a numpy array), ``fun`` (the objective), ``success``,
        ``status`` (the program's exit status: 0 finished, 2 the search gave up, 3 the
        iteration could not continue, 5 no feasible design), ``message``, ``nit`` (passes),
        ``maxcv`` (largest violation), and every key of the run's JSON document as an
        attribute (``design``, ``building_cost``, ``constraints``, ``verdict``, ...).
        ``to_dict()`` gives the document itself, equal to what ``json.loads`` makes of
        ``shipopt --format=json`` for the same run.

    Raises
    ------
    BadInput
        Ship data, start or options that shipopt refuses; the message says which and why.

    Examples
    --------
    >>> result = shipopt.optimize([264, 45, 23.2, 0.8214])
    >>> result.success, result.nit
    (True, 2)
    >>> round(result.fun, 4), result.x.round(2).tolist()
    (1.0133, [266.15, 45.0, 24.63, 0.85])
    """
    path, entries, name = _ship_arguments(ship)
    if on_pass is not None and not callable(on_pass):
        raise BadInput("on_pass must be a function of each pass's dict, or None, not "
                       + _type_name(on_pass))
    return _call(_shipopt.optimize, _start(start), path, entries, name, _choice("qp", qp),
                 _optional_choice("metric", metric), _choice("objective", objective),
                 _optional_choice("gradients", gradients), bool(sensitivities), bool(history),
                 *_settings(max_passes, constraint_count, penalty, gamma, violation_tolerance,
                            direction_tolerance), on_pass)


def ship_template():
    """The built-in ship data as a dict: what tomllib reads from ``shipopt --ship-template``."""
    return tomllib.loads(_shipopt.ship_template())


class _Unfit(Exception):
    """A cell that no column takes; the message says what a cell must be."""


def _cell(value):
    """A case's cell as the CSV writer is to write it: an empty cell for a missing value
    (None, a float's NaN, pandas' NA and NaT), a real number as the int or float it stands
    for, text and truth values as they are. Bytes and containers, whose text is Python's
    and not the value's, are _Unfit; anything else goes as its text, which a column of names
    takes and a column of numbers refuses for its row."""
    kind = type(value)
    if kind is str or kind is int:
        return value
    if kind is float:
        return "" if value != value else value
    if value is None:
        return ""
    pandas = sys.modules.get("pandas")
    if pandas is not None and (value is pandas.NA or value is pandas.NaT):
        return ""
    value = _plain(value)
    if isinstance(value, (str, bool)):
        return value
    if isinstance(value, (bytes, bytearray, memoryview, list, tuple, dict, set, frozenset)) \
            or _is_array(value):
        raise _Unfit("must be text or a number, not " + _type_name(value))
    try:
        number = _real(value)
    except _TooLarge:
        raise _Unfit("must be a number within a double's range (\u00b11.8e308), not a larger "
                     + _type_name(value)) from None
    if number is None:
        return value
    return "" if number != number else number


def _unfit_cell(rows, columns):
    """The BadInput for the first cell of `rows` (each a sequence beside `columns`) that
    _cell refuses."""
    for i, row in enumerate(rows):
        for column, value in zip(columns, row):
            try:
                _cell(value)
            except _Unfit as unfit:
                return BadInput("cases: row " + str(i) + ", column " + _cut(str(column)) + ": "
                                + str(unfit))
    return BadInput("cases: a cell no column takes")


def _cases_table(cases):
    """The cases as the CSV table ``shipopt sweep`` reads, or None when there are none."""
    table = io.StringIO()
    writer = csv.writer(table, lineterminator="\n")
    if hasattr(cases, "itertuples") and hasattr(cases, "columns"):
        if len(cases) == 0:
            return None
        if len(cases.columns) == 0:
            raise _no_columns()
        import numpy
        import pandas

        def cell(value):
            # As DataFrame.to_dict gives it: numpy's scalars (in a column of objects) as
            # Python's own, its times as pandas' own.
            if isinstance(value, numpy.generic):
                if isinstance(value, numpy.datetime64):
                    value = pandas.Timestamp(value)
                elif isinstance(value, numpy.timedelta64):
                    value = pandas.Timedelta(value)
                else:
                    value = value.item()
            return _cell(value)

        # Column by column, without a dict for each row, to the cells to_dict("records") gives:
        # numpy's own numbers and truth values come out of tolist() as Python's, and only a
        # float's NaN needs a look; any other column's cells, pandas' nullable ones among
        # them, are taken one by one.
        cells = []
        for j in range(len(cases.columns)):
            column = cases.iloc[:, j]
            kind = column.dtype.kind if isinstance(column.dtype, numpy.dtype) else "O"
            if kind == "f":
                cells.append(["" if v != v else v for v in column.tolist()])
            elif kind in "iub":
                cells.append(column.tolist())
            else:
                try:
                    cells.append([cell(v) for v in column])
                except _Unfit:
                    raise _unfit_cell(([v] for v in column), [cases.columns[j]]) from None
        writer.writerow([str(c) for c in cases.columns])
        writer.writerows(zip(*cells))
        return table.getvalue()
    if not isinstance(cases, collections.abc.Iterable) or isinstance(
            cases, (str, bytes, bytearray, collections.abc.Mapping)):
        raise BadInput("cases must be an iterable of dicts or a pandas DataFrame, not "
                       + _type_name(cases))
    records = []
    for case in cases:
        try:
            records.append(dict(case))
        except (TypeError, ValueError):
            raise BadInput("cases: row " + str(len(records)) + " must be a dict of column "
                           "names and values, not " + _type_name(case)) from None
    if not records:
        return None
    columns = list(dict.fromkeys(k for record in records for k in record))
    if not columns:
        raise _no_columns()
    writer.writerow(columns)
    try:
        writer.writerows([_cell(record.get(c)) for c in columns] for record in records)
    except _Unfit:
        raise _unfit_cell(([record.get(c) for c in columns] for record in records),
                          columns) from None
    return table.getvalue()


def _no_columns():
    return BadInput("cases name no columns: each case is a dict of the sweep's column names "
                    "(case, length, requirements.deadweight, ...) and values")


def _sweep_arguments(table, *, ship, start, qp, metric, objective, gradients, sensitivities,
                     max_passes, penalty, gamma, violation_tolerance, direction_tolerance,
                     constraint_count, jobs):
    """The native sweep's arguments before its row handler: the table and the options."""
    path, entries, name = _ship_arguments(ship)
    return (table, "cases", path, entries, name, _start(start), _choice("qp", qp),
            _optional_choice("metric", metric),
            _choice("objective", objective), _optional_choice("gradients", gradients),
            bool(sensitivities),
            *_settings(max_passes, constraint_count, penalty, gamma, violation_tolerance,
                       direction_tolerance), _count("jobs", jobs, none=0))


# What a sweep's cases take for what their columns do not set, as sweep()'s keywords give it.
_SWEEP_DEFAULTS = dict(jobs=None, ship=None, start=None, qp=_QP, metric=None,
                       objective=_OBJECTIVE, gradients=None, sensitivities=False,
                       max_passes=None, penalty=1.0, gamma=0.5, violation_tolerance=1e-3,
                       direction_tolerance=1e-3, constraint_count=14)


def _progress_bar(progress, cases):
    """A tqdm bar over the cases (in a notebook, its widget), or None when not asked for."""
    if not progress:
        return None
    from tqdm.auto import tqdm
    total = len(cases) if hasattr(cases, "__len__") else None
    return tqdm(total=total, unit="case", desc="shipopt sweep")


def sweep(cases, *, jobs=None, ship=None, start=None, qp=_QP, metric=None,
          objective=_OBJECTIVE, gradients=None, sensitivities=False, max_passes=None,
          penalty=1.0, gamma=0.5, violation_tolerance=1e-3, direction_tolerance=1e-3,
          constraint_count=14, progress=False, output=None, resume=False):
    """Run every case of a study, as ``shipopt sweep`` runs it.

    Parameters
    ----------
    cases : iterable of dict, or pandas.DataFrame
        One case a row, keyed by the sweep's column names (``case``, ``length``,
        ``requirements.deadweight``, ``qp``, ...), as ``shipopt sweep`` reads a cases file.
    jobs : int, optional
        Threads to run the cases on; None or 0 takes one per core.
    ship, start, qp, metric, objective, gradients, sensitivities, max_passes, penalty, gamma,
    violation_tolerance, direction_tolerance, constraint_count
        What every case takes for what its own columns do not set, as for :func:`optimize`;
        each case starts from the middle of its own bounds unless ``start`` is given, and a
        metric or gradients of None follow each case's method, so that ``qp="branching"``
        (or a ``qp`` column) alone gives the classic iteration.
    progress : bool
        Show a progress bar (tqdm's; a widget in a notebook).
    output : str or os.PathLike, optional
        Also write the rows to this file as ``shipopt sweep --output`` writes them (CSV rows
        for a DataFrame, JSON lines for dicts), with the journal beside it that keeps the rows
        done so far; the rows given back are then read from the file.
    resume : bool
        With ``output``: go on from the journal an interrupted sweep (Ctrl-C, a kill, a crash)
        left, running only the rows it lacks.

    Returns
    -------
    list of dict or pandas.DataFrame
        For dicts in, one dict a case, each the case's JSON line; for a DataFrame in, a
        DataFrame of the CSV rows' columns, as pandas reads ``shipopt sweep``'s CSV file.

    Raises
    ------
    BadInput
        Cases or options that shipopt refuses. A case that is refused is a row with status 1.
    KeyboardInterrupt
        Ctrl-C, which stops the sweep between cases.
    """
    if resume and output is None:
        raise BadInput("resume=True goes on with an output=PATH")
    frame = hasattr(cases, "itertuples") and hasattr(cases, "columns")
    table = _cases_table(cases)
    if table is None:
        if frame:
            import pandas
            return pandas.DataFrame()
        return []
    options = dict(jobs=jobs, ship=ship, start=start, qp=qp, metric=metric, objective=objective,
                   gradients=gradients, sensitivities=sensitivities, max_passes=max_passes,
                   penalty=penalty, gamma=gamma, violation_tolerance=violation_tolerance,
                   direction_tolerance=direction_tolerance, constraint_count=constraint_count)
    if output is not None:
        return _sweep_to_file(table, frame, options, os.fspath(output), bool(resume))
    bar = _progress_bar(progress, cases)
    try:
        return _sweep_table(table, frame, (0, 1), options, bar)
    finally:
        if bar is not None:
            bar.close()


def _sweep_to_file(table, frame, options, path, resume):
    """A sweep written to ``path`` with its journal, and its rows read back from the file."""
    _call(_shipopt.sweep_file, *_sweep_arguments(table, **options), frame, path, resume)
    if frame:
        import pandas
        # A row of one empty cell is a blank line there, and still a row.
        return pandas.read_csv(path, float_precision="round_trip", skip_blank_lines=False)
    with open(path, encoding="utf-8") as lines:
        return [json.loads(line) for line in lines]


def _sweep_table(table, frame, shard, options, bar=None):
    """The rows of shard (K, N) of a cases table, a DataFrame's or a list of dicts."""
    if (not isinstance(shard, tuple) or len(shard) != 2
            or not all(isinstance(v, int) and not isinstance(v, bool) for v in shard)
            or not 0 <= shard[0] < shard[1]):
        raise BadInput("a shard must be (K, N) with 0 <= K < N, not " + repr(shard))
    unknown = sorted(set(options) - set(_SWEEP_DEFAULTS))
    if unknown:
        raise BadInput("sweep takes no option " + repr(unknown[0]))
    arguments = _sweep_arguments(table, **{**_SWEEP_DEFAULTS, **options})
    if frame:
        return _frame_of_columns(_read_inputs(table),
                                 _call(_shipopt.sweep_columns, *arguments,
                                       bar.update if bar is not None else None, *shard))
    rows = []

    def take(batch):
        rows.extend(batch)
        if bar is not None:
            bar.update(len(batch))

    # The rows are trees of dicts and lists without cycles, a great many of them: the cyclic
    # collector, run again and again as they are made, would cost more than reading them.
    collecting = gc.isenabled()
    gc.disable()
    try:
        _call(_shipopt.sweep, *arguments, take, *shard)
    finally:
        if collecting:
            gc.enable()
    return rows


class _Stopped(Exception):
    """The consumer of iter_sweep has gone: the study stops between cases."""


# Batches of rows (some tens each) made ahead of the consumer of iter_sweep, at most; the study
# itself waits once it is some thousands of rows ahead.
_BATCHES_AHEAD = 8
_POLL_SECONDS = 0.05  # how often a study waiting for a gone consumer looks again


def iter_sweep(cases, *, chunk_size=None, progress=False, jobs=None, ship=None,
               start=None, qp=_QP, metric=None, objective=_OBJECTIVE,
               gradients=None, sensitivities=False, max_passes=None, penalty=1.0, gamma=0.5,
               violation_tolerance=1e-3, direction_tolerance=1e-3, constraint_count=14):
    """Yield the rows of ``sweep(cases, ...)`` in row order as they are made.

    Rows are made on the study's threads while the caller works on earlier ones, and the study
    waits when the caller falls some thousands of rows behind, so memory stays bounded whatever
    the number of cases. Leaving the loop early stops the study between cases.

    Parameters
    ----------
    cases : iterable of dict, or pandas.DataFrame
        As for :func:`sweep`.
    chunk_size : int, optional
        None yields one dict a row (its JSON line); N yields DataFrames of N rows each (the
        last may hold fewer), indexed by row number, with the columns of ``sweep(cases)``'s
        DataFrame. The input columns have its types; a result column is typed by the chunk's
        own rows as sweep() types it by all of them (int64 where the chunk's cells are all
        whole numbers, float64 where one is empty), so that ``pandas.concat`` of the chunks
        equals ``sweep(cases)``.
    progress : bool
        Show a progress bar (tqdm's).
    jobs, ship, start, qp, metric, objective, gradients, sensitivities, max_passes, penalty,
    gamma, violation_tolerance, direction_tolerance, constraint_count
        As for :func:`sweep`.

    Yields
    ------
    dict or pandas.DataFrame
    """
    if chunk_size is not None and (isinstance(chunk_size, bool) or not isinstance(chunk_size, int)
                                   or chunk_size < 1):
        raise BadInput("chunk_size must be a whole number from 1 up, not " + repr(chunk_size))
    table = _cases_table(cases)
    if table is None:
        return
    arguments = _sweep_arguments(
        table, ship=ship, start=start, qp=qp, metric=metric, objective=objective,
        gradients=gradients, sensitivities=sensitivities, max_passes=max_passes, penalty=penalty,
        gamma=gamma, violation_tolerance=violation_tolerance,
        direction_tolerance=direction_tolerance, constraint_count=constraint_count, jobs=jobs)
    # The input columns as sweep() makes them, read once from the whole table.
    inputs = _read_inputs(table) if chunk_size is not None else None

    batches = queue.Queue(maxsize=_BATCHES_AHEAD)
    gone = threading.Event()

    def take(batch):
        while True:
            if gone.is_set():
                raise _Stopped()
            try:
                batches.put(("rows", batch), timeout=_POLL_SECONDS)
                return
            except queue.Full:
                pass

    def run():
        try:
            if chunk_size is None:
                _call(_shipopt.sweep, *arguments, take, 0, 1)
            else:
                # Each chunk's columns come whole from the native half, a chunk a batch.
                last = _call(_shipopt.sweep_columns, *arguments, None, 0, 1, chunk_size,
                             lambda parts: take([parts]))
                if len(last[0]):
                    take([last])
            outcome = ("end", None)
        except _Stopped:
            outcome = ("end", None)
        except BaseException as error:  # handed to the consumer, who raises it
            outcome = ("failed", error)
        while not gone.is_set():
            try:
                batches.put(outcome, timeout=_POLL_SECONDS)
                return
            except queue.Full:
                pass

    bar = _progress_bar(progress, cases)
    study = threading.Thread(target=run, name="shipopt sweep", daemon=True)
    study.start()
    made = 0
    if chunk_size is not None:
        import pandas
    try:
        while True:
            kind, payload = batches.get()
            if kind == "failed":
                raise payload
            if kind == "end":
                break
            if chunk_size is None:
                if bar is not None:
                    bar.update(len(payload))
                yield from payload
                continue
            for parts in payload:
                if bar is not None:
                    bar.update(len(parts[0]))
                chunk = _frame_of_columns(inputs, parts)
                chunk.index = pandas.RangeIndex(made, made + len(chunk))
                made += len(chunk)
                yield chunk
    finally:
        gone.set()
        study.join()
        if bar is not None:
            bar.close()


def _read_inputs(table):
    """The cases table as pandas reads it, which is how the input columns read in the sweep's
    CSV rows."""
    import pandas
    # A row of one empty cell is a blank line here, and still a row.
    return pandas.read_csv(io.StringIO(table), float_precision="round_trip",
                           skip_blank_lines=False)


def _columns_of(inputs, at, parts):
    """The columns of a sweep's rows by name, from the columns the native half made of their
    typed results: "row", the input columns (the rows ``at`` of the frame ``inputs``), then
    the result columns, each typed as pandas reads the rows' CSV column."""
    import numpy
    rows, names, results = parts
    rows = numpy.asarray(rows, dtype="int64")
    columns = {"row": rows if len(rows) else numpy.empty(0, object)}
    for name in inputs.columns:
        columns["inputs." + str(name)] = inputs[name].to_numpy()[at]
    if not results:
        # A shard without rows: its columns as pandas reads a header alone.
        results = [("object", [])] * len(names)
    for name, (dtype, data) in zip(names, results):
        if dtype == "object":
            columns[name] = numpy.array(data, dtype=object) if data else numpy.empty(0, object)
        else:
            columns[name] = data.view(dtype) if dtype != "bool" else data.astype(bool)
    return columns


def _frame_of_columns(inputs, parts):
    """The DataFrame of a sweep's rows (see _columns_of), ``inputs`` the whole cases table
    as _read_inputs reads it."""
    import numpy
    import pandas
    columns = _columns_of(inputs, numpy.asarray(parts[0], dtype="int64"), parts)
    # Each column a block of its own, as made: consolidating them would copy every number.
    return pandas.DataFrame(columns, copy=False)
