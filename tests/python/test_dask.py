"""shipopt.dask against a local sweep, on a LocalCluster of two worker processes.

Run by CTest (python_module) with the built module on PYTHONPATH, which the workers inherit.
"""

import pandas
import pytest

import shipopt
import shipopt.dask

distributed = pytest.importorskip("distributed")

# A refused case, empty cells and labels that need quotes, over several batches.
CASES = [{"case": "c%d" % i if i % 7 else 'say "hi", %d' % i,
          "requirements.deadweight": "" if i % 11 == 0 else str(140000 + 50 * i),
          "length": "abc" if i == 5 else ""} for i in range(500)]


@pytest.fixture(scope="module")
def client():
    cluster = distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                       dashboard_address=None)
    with cluster, distributed.Client(cluster) as connected:
        yield connected


# One shard, as many as the workers, more, and more than there are cases (shards of no rows).
@pytest.mark.parametrize("shards", [1, 2, 7, 600])
def test_the_clusters_rows_are_a_local_sweeps_in_order(client, shards):
    assert shipopt.dask.sweep(CASES, client, shards=shards, jobs=1) == shipopt.sweep(CASES)


@pytest.mark.parametrize("shards", [None, 3])
def test_the_clusters_data_frame_is_a_local_sweeps(client, shards):
    cases = pandas.DataFrame(CASES)
    rows = shipopt.dask.sweep(cases, client, shards=shards, qp="branching", max_passes=50)
    expected = shipopt.sweep(cases, qp="branching", max_passes=50)
    pandas.testing.assert_frame_equal(rows, expected, check_exact=True)


# Numbers alone go to the workers as each shard's own rows: a missing value, a column of
# whole numbers, a refused cell whose message names its line and column, and shards that do
# not divide the rows or outnumber them. One column with a missing value makes a blank line,
# which the table does not count as a row.
NUMBERS = pandas.DataFrame({
    "requirements.deadweight": [float("nan") if i % 11 == 0 else 140000.0 + 50 * i
                                for i in range(203)],
    "max_passes": [-1 if i == 7 else 40 + i % 5 for i in range(203)]})
ONE_COLUMN = pandas.DataFrame({"requirements.deadweight": [140000.0, float("nan"), 150000.0]})


@pytest.mark.parametrize("cases, shards", [(NUMBERS, 1), (NUMBERS, 2), (NUMBERS, 3),
                                           (NUMBERS, 7), (NUMBERS, 300), (ONE_COLUMN, 2)])
def test_a_frame_of_numbers_comes_back_as_a_local_sweeps(client, cases, shards):
    rows = shipopt.dask.sweep(cases, client, shards=shards, jobs=1)
    expected = shipopt.sweep(cases)
    pandas.testing.assert_frame_equal(rows, expected, check_exact=True)


def test_a_refused_cell_on_the_cluster_names_its_line(client):
    rows = shipopt.dask.sweep(NUMBERS, client, shards=3)
    # Row 7 is the table's ninth line, after the header; its first cell is "140350.0".
    assert rows.loc[7, "message"] == "cases:9:10: max_passes: '-1' is not a whole number from 0 up"


def test_the_same_cases_swept_again_at_once_come_back_again(client):
    # Each sweep's data is its own: the second is not cancelled as the first lets go of it.
    for cases in (NUMBERS, pandas.DataFrame(CASES), CASES):
        first = shipopt.dask.sweep(cases, client, shards=2)
        for _ in range(3):
            again = shipopt.dask.sweep(cases, client, shards=2)
            assert type(again) is type(first) and len(again) == len(first)


def test_bad_input_on_the_cluster_raises_bad_input(client):
    with pytest.raises(shipopt.BadInput, match="unknown column 'speed'"):
        shipopt.dask.sweep([{"speed": 1}], client, shards=2)
    with pytest.raises(shipopt.BadInput, match="shards"):
        shipopt.dask.sweep(CASES, client, shards=0)
    with pytest.raises(shipopt.BadInput, match="no option 'colour'"):
        shipopt.dask.sweep(CASES, client, shards=2, colour="red")
    with pytest.raises(shipopt.BadInput, match="no option 'colour'"):
        shipopt.dask.sweep(NUMBERS, client, shards=2, colour="red")
    with pytest.raises(shipopt.BadInput, match="unknown column 'speed'"):
        shipopt.dask.sweep(pandas.DataFrame({"speed": [1.0, 2.0]}), client, shards=2)
    assert shipopt.dask.sweep([], client) == []


# A column goes back as one value only where every row holds its bits or its text: 0 and -0,
# or a text and a missing cell, compare equal or alike and are not one value.
@pytest.mark.parametrize("values, one", [
    ([3, 3, 3], True),
    ([0.0, 0.0], True),
    ([float("nan")] * 3, True),
    ([0.0, -0.0], False),
    ([1.0, 1.0, 2.0], False),
    (["converged"] * 3, True),
    (["converged", float("nan")], False),
    ([True, False], False),
])
def test_a_column_of_one_value_goes_back_as_that_value(values, one):
    import numpy
    column = numpy.array(values, dtype=object if isinstance(values[0], str) else None)
    sent = shipopt.dask._compact(column.dtype, column)
    assert (len(sent) == 3) == one
    back = numpy.broadcast_to(sent[1], (sent[2],)) if one else sent[1]
    assert back.dtype == column.dtype
    if column.dtype.kind == "f":
        assert back.tobytes() == column.tobytes()
    else:
        assert list(back) == list(column)
