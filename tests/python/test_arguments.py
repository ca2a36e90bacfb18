"""The Python module's arguments: every real number type Python and numpy have is taken where a
number is, pandas' missing values are empty cells, and misuse is refused as BadInput naming the
argument and what it takes. Run as test_shipopt.py is."""

import decimal
import fractions

import numpy
import pandas
import pytest

import shipopt

REFERENCE = [264, 45, 23.2, 0.8214]
D = decimal.Decimal
F = fractions.Fraction


def without_name(result):
    document = result.to_dict()
    document.pop("ship_data")
    return document


# Each value equals the float beside it exactly, so that the run is the same run.
@pytest.mark.parametrize("table, key, value, same", [
    ("requirements", "deadweight", numpy.int64(170000), 170000.0),
    ("requirements", "deadweight", numpy.uint32(170000), 170000.0),
    ("requirements", "deadweight", numpy.float32(170000), 170000.0),
    ("requirements", "deadweight", numpy.array(170000.0), 170000.0),
    ("requirements", "deadweight", numpy.array(170000), 170000.0),
    ("requirements", "service_speed", D("14.5"), 14.5),
    ("requirements", "service_speed", F(29, 2), 14.5),
    ("requirements", "service_speed", D("14.1"), 14.1),
    ("requirements", "service_speed", F("14.1"), 14.1),
    ("requirements", "deadweight", 10**20, 1e20),
    ("bounds", "length", numpy.array([250, 280]), [250.0, 280.0]),
    ("bounds", "length", (D(250), F(280)), [250.0, 280.0]),
], ids=["numpy int64", "numpy uint32", "numpy float32", "0-d float array", "0-d int array",
        "Decimal", "Fraction", "Decimal 14.1", "Fraction 14.1", "int past 64 bits",
        "numpy array bounds", "Decimal and Fraction bounds"])
def test_a_ship_dict_takes_every_real_number(table, key, value, same):
    taken = shipopt.optimize(REFERENCE, {table: {key: value}})
    assert without_name(taken) == without_name(shipopt.optimize(REFERENCE, {table: {key: same}}))


@pytest.mark.parametrize("ship, words", [
    ({"requirements": {"deadweight": None}},
     "ship: requirements.deadweight must be a number, not NoneType"),
    ({"requirements": {"deadweight": 1 + 2j}},
     "ship: requirements.deadweight must be a number, not complex"),
    ({"requirements": {"deadweight": b"170000"}},
     "ship: requirements.deadweight must be a number, not bytes"),
    ({"requirements": {"deadweight": {1, 2}}},
     "ship: requirements.deadweight must be a number, not set"),
    ({"requirements": {"deadweight": numpy.datetime64("2020-01-01")}},
     "ship: requirements.deadweight must be a number, not numpy.datetime64"),
    ({"bounds": {"length": None}},
     "ship: bounds.length must be [lower, upper], two numbers, not NoneType"),
    ({"bounds": {"length": [250, None]}}, "ship: bounds.length[1] must be a number, not NoneType"),
    ({"model": {"machinery": None}},
     'ship: model.machinery must be one of its names as text, such as "constant", not NoneType'),
    # A key the ship data do not have is named as the library names it.
    ({"requirements": {"deadwieght": None}}, "unknown key requirements.deadwieght"),
    # A truth value stays one, which no number key takes.
    ({"requirements": {"deadweight": True}},
     "requirements.deadweight must be a number, not a boolean"),
    ({"requirements": {"deadweight": numpy.bool_(True)}},
     "requirements.deadweight must be a number, not a boolean"),
], ids=["None", "complex", "bytes", "set", "datetime64", "None bound", "None in a bound",
        "None machinery", "unknown key", "bool", "numpy bool"])
def test_a_ship_dict_refuses_other_values_naming_their_type(ship, words):
    with pytest.raises(shipopt.BadInput) as raised:
        shipopt.optimize(REFERENCE, ship)
    assert words in str(raised.value)


@pytest.mark.parametrize("start", [
    [numpy.float64(264), numpy.int64(45), numpy.array(23.2), numpy.array([0.8214])[0]],
    numpy.array(REFERENCE),
    [D(264), D("45"), D("23.2"), F("0.8214")],
    (F(264), 45, F(116, 5), 0.8214),
], ids=["numpy scalars", "numpy array", "Decimal", "Fraction"])
def test_a_start_takes_every_real_number(start):
    assert shipopt.optimize(start) == shipopt.optimize(REFERENCE)


@pytest.mark.parametrize("value", [
    numpy.float32(270.1), numpy.array(270.5), D("270.5"), F(541, 2), numpy.int16(270),
], ids=["numpy float32", "0-d array", "Decimal", "Fraction", "numpy int16"])
def test_a_sweep_cell_takes_every_real_number(value):
    same = float(value) if value != 270 else 270
    assert shipopt.sweep([{"case": "a", "length": value}]) == \
        shipopt.sweep([{"case": "a", "length": same}])


# None and NaN are a DataFrame's empty cells; pandas' NA and NaT are the same.
@pytest.mark.parametrize("column, missing, empty", [
    ("length", pandas.array([270, None], dtype="Int64"), [270, None]),
    ("length", pandas.array([270.5, None], dtype="Float64"), [270.5, numpy.nan]),
    ("length", pandas.array(["270", None], dtype="string"), ["270", None]),
    ("case", pandas.array(["a", None], dtype="string"), ["a", None]),
    ("case", pandas.Series([pandas.Timestamp("2020-01-01"), pandas.NaT]),
     [pandas.Timestamp("2020-01-01"), None]),
], ids=["Int64", "Float64", "string", "string case", "NaT"])
def test_pandas_missing_values_are_empty_cells(column, missing, empty):
    cases = pandas.DataFrame({"requirements.deadweight": [150000, 160000]})
    cases[column] = missing
    expected = cases.copy()
    expected[column] = pandas.Series(empty, dtype=object)
    table = shipopt._cases_table(cases)
    assert table == shipopt._cases_table(expected)
    assert "<NA>" not in table and "NaT" not in table
    # A list of dicts holding them, as DataFrame.to_dict gives it.
    assert shipopt._cases_table(cases.to_dict("records")) == table
    pandas.testing.assert_frame_equal(shipopt.sweep(cases, jobs=1),
                                      shipopt.sweep(expected, jobs=1), check_exact=True)


def deep(levels, make):
    value = 1.0
    for _ in range(levels):
        value = make(value)
    return value


def holding_itself(make):
    held = make()
    if isinstance(held, dict):
        held["again"] = held
    else:
        held.append(held)
    return held


ONE = [{"case": "a"}]


def passes_answering(answer):
    return lambda: shipopt.optimize(REFERENCE, on_pass=lambda info: answer)


@pytest.mark.parametrize("call, words", [
    (passes_answering("yes"), "on_pass must return True, False or None, not str"),
    (passes_answering([]), "on_pass must return True, False or None, not list"),
    (passes_answering(numpy.array([True, False])),
     "on_pass must return True, False or None, not numpy.ndarray"),
    (passes_answering(pandas.NA), "on_pass must return True, False or None, not "),
    (lambda: shipopt.optimize(REFERENCE, on_pass=3),
     "on_pass must be a function of each pass's dict, or None, not int"),
    (lambda: shipopt.optimize(REFERENCE, max_passes=2**31),
     "max_passes must be a whole number from 0 to 2147483647, not 2147483648"),
    (lambda: shipopt.optimize(REFERENCE, max_passes=-2**31 - 1),
     "max_passes must be a whole number from 0 to 2147483647, not -2147483649"),
    (lambda: shipopt.optimize(REFERENCE, max_passes=10**400),
     "max_passes must be a whole number from 0 to 2147483647, not an int of 401 digits"),
    (lambda: shipopt.sweep(ONE, jobs=2**31),
     "jobs must be a whole number from 0 to 2147483647, not 2147483648"),
    (lambda: shipopt.sweep(ONE, jobs="4"), "jobs must be a whole number, not str"),
    (lambda: shipopt.optimize(REFERENCE, constraint_count=None),
     "constraint_count must be a whole number, not NoneType"),
    (lambda: shipopt.sweep(ONE, constraint_count=None),
     "constraint_count must be a whole number, not NoneType"),
    (lambda: shipopt.optimize(REFERENCE, constraint_count=2**40),
     "constraint_count must be a whole number from 0 to 14, not 1099511627776"),
    (lambda: shipopt.optimize(REFERENCE, qp=None),
     "qp must be 'branching' or 'exact', not NoneType"),
    (lambda: shipopt.optimize(REFERENCE, objective=3),
     "objective must be 'ratio', 'building-cost' or 'freight-rate', not int"),
    (lambda: shipopt.optimize(REFERENCE, metric=3),
     "metric must be 'identity' or 'bfgs', not int"),
    (lambda: shipopt.sweep(ONE, metric=3), "metric must be 'identity' or 'bfgs', not int"),
    (lambda: shipopt.sweep(ONE, gradients=b"exact"),
     "gradients must be 'central' or 'exact', not bytes"),
    (lambda: shipopt.optimize([10**400, 45, 23.2, 0.8214]),
     "start: L must be a number within a double's range (\u00b11.8e308), not a larger int"),
    (lambda: shipopt.sweep(ONE, start=[264, D("1e400"), 23.2, 0.8214]),
     "start: B must be a number within a double's range (\u00b11.8e308), not a larger "
     "decimal.Decimal"),
    (lambda: shipopt.optimize(REFERENCE, {"requirements": {"deadweight": 10**400}}),
     "ship: requirements.deadweight must be a number within a double's range"),
    (lambda: shipopt.optimize(REFERENCE, {"bounds": {"length": [250, F(10**400)]}}),
     "ship: bounds.length[1] must be a number within a double's range"),
    (lambda: shipopt.optimize(REFERENCE, penalty=10**400),
     "penalty must be a number within a double's range"),
    (lambda: shipopt.optimize(REFERENCE, gamma=None), "gamma must be a number, not NoneType"),
    (lambda: shipopt.sweep([{"case": "a", "length": F(10**400)}]),
     "cases: row 0, column length: must be a number within a double's range"),
    (lambda: shipopt.sweep([{"case": "a"}, {"case": "b", "length": b"270"}]),
     "cases: row 1, column length: must be text or a number, not bytes"),
    (lambda: shipopt.sweep(pandas.DataFrame({"length": [270, [270]]})),
     "cases: row 1, column length: must be text or a number, not list"),
    (lambda: shipopt.optimize(REFERENCE, {"requirements": deep(5000, lambda v: {"a": v})}),
     "ship: requirements.a.a.a"),
    (lambda: shipopt.optimize(REFERENCE, {"bounds": {"length": deep(5000, lambda v: [v])}}),
     "ship: bounds.length[0][0]"),
    (lambda: shipopt.optimize(REFERENCE, {"requirements": holding_itself(dict)}),
     "ship: requirements holds itself"),
    (lambda: shipopt.optimize(REFERENCE, {"bounds": {"length": holding_itself(list)}}),
     "ship: bounds.length holds itself"),
    (lambda: shipopt.sweep([{}]), "cases name no columns"),
    (lambda: shipopt.sweep([{}, {}]), "cases name no columns"),
    (lambda: shipopt.sweep(pandas.DataFrame(index=[0, 1])), "cases name no columns"),
    (lambda: shipopt.sweep([{"case": "a"}, 7]), "cases: row 1 must be a dict of column names and "
                                                "values, not int"),
    (lambda: shipopt.sweep(None), "cases must be an iterable of dicts or a pandas DataFrame, "
                                  "not NoneType"),
    (lambda: shipopt.optimize(b"\x01\x02\x03\x04"),
     "start must be a sequence of four numbers L, B, D, Cb, not bytes"),
    (lambda: shipopt.sweep(ONE, start=b"\x01\x02\x03\x04"),
     "start must be a sequence of four numbers L, B, D, Cb, not bytes"),
    (lambda: shipopt.optimize("1234"),
     "start must be a sequence of four numbers L, B, D, Cb, not str"),
    (lambda: shipopt.optimize(numpy.array(264.0)),
     "start must be a sequence of four numbers L, B, D, Cb, not numpy.ndarray"),
    (lambda: shipopt.optimize([264, 45, 23.2, 0.8214, None]),
     "start takes the four values L, B, D, Cb, not 5"),
    (lambda: shipopt.optimize([264, None, 23.2, 0.8214]),
     "start must be a sequence of four numbers L, B, D, Cb: B must be a number, not NoneType"),
    (lambda: shipopt.optimize([264, 45, True, 0.8214]),
     "start must be a sequence of four numbers L, B, D, Cb: D must be a number, not bool"),
    (lambda: shipopt.optimize([264, 45, 23.2, "0.8214"]),
     "start must be a sequence of four numbers L, B, D, Cb: Cb must be a number, not str"),
], ids=["on_pass yes", "on_pass list", "on_pass array", "on_pass NA", "on_pass not callable",
        "max_passes 2**31", "max_passes below an int", "max_passes 10**400", "jobs 2**31",
        "jobs text", "constraint_count None", "sweep constraint_count None",
        "constraint_count 2**40", "qp None", "objective 3", "metric 3", "sweep metric 3",
        "gradients bytes", "start 10**400", "sweep start Decimal 1e400", "ship 10**400",
        "ship Fraction past a double", "penalty 10**400", "gamma None", "cell past a double",
        "bytes cell", "list cell", "deep ship dict", "deep ship list", "ship dict holding itself",
        "ship list holding itself", "one empty case", "two empty cases", "frame of no columns",
        "case not a dict", "cases None", "bytes start", "sweep bytes start", "text start",
        "0-d array start", "five in start", "None in start", "bool in start", "text in start"])
def test_misuse_is_bad_input_naming_the_argument(call, words):
    with pytest.raises(shipopt.BadInput) as raised:
        call()
    assert words in str(raised.value)
    assert "pybind11" not in str(raised.value)


# What on_pass has always been able to answer, besides True and False, still counts.
@pytest.mark.parametrize("answer, end", [
    (None, "converged"), (numpy.bool_(False), "stopped"), (numpy.array(True), "converged"),
    (0, "stopped"), (1, "converged"),
], ids=["None", "numpy False", "0-d array True", "zero", "one"])
def test_on_pass_truth_values_are_taken_as_before(answer, end):
    assert shipopt.optimize(REFERENCE, on_pass=lambda info: answer)["end"] == end
