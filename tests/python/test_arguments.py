"""The Python module's arguments: pandas' missing values are empty cells. Run as
test_shipopt.py is."""

import numpy
import pandas
import pytest

import shipopt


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
