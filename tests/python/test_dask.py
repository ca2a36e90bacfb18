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


def test_bad_input_on_the_cluster_raises_bad_input(client):
    with pytest.raises(shipopt.BadInput, match="unknown column 'speed'"):
        shipopt.dask.sweep([{"speed": 1}], client, shards=2)
    with pytest.raises(shipopt.BadInput, match="shards"):
        shipopt.dask.sweep(CASES, client, shards=0)
    with pytest.raises(shipopt.BadInput, match="no option 'colour'"):
        shipopt.dask.sweep(CASES, client, shards=2, colour="red")
    assert shipopt.dask.sweep([], client) == []
