"""The Python module's streamed sweep and progress bar, against the program's own rows.

Run by CTest (python_module) with the built module on PYTHONPATH and SHIPOPT_BINARY set.
"""

import csv
import io
import json
import os
import subprocess
import threading

import pandas
import pytest

import shipopt

BINARY = os.path.abspath(os.environ["SHIPOPT_BINARY"])

# More rows than a batch, with a refused case, an empty cell and a label that needs quotes.
CASES = [{"case": "c%d" % i if i % 7 else 'say "hi", %d' % i,
          "requirements.deadweight": "" if i % 11 == 0 else str(140000 + 50 * i),
          "length": "abc" if i == 5 else ""} for i in range(300)]


def program_rows(tmp_path, *options):
    with open(tmp_path / "cases", "w", newline="", encoding="utf-8") as table:
        writer = csv.DictWriter(table, fieldnames=list(CASES[0]), lineterminator="\n")
        writer.writeheader()
        writer.writerows(CASES)
    run = subprocess.run([BINARY, "sweep", "cases", "--jobs=1", *options], cwd=tmp_path,
                         capture_output=True, check=True)
    return run.stdout.decode()


@pytest.mark.parametrize("jobs", [1, 4])
def test_iter_sweep_yields_the_programs_json_lines_in_order(tmp_path, jobs):
    lines = [json.loads(line) for line in program_rows(tmp_path, "--format=jsonl").splitlines()]
    assert list(shipopt.iter_sweep(CASES, jobs=jobs)) == lines


@pytest.mark.parametrize("size", [1, 64, 97, 300, 1000])
def test_iter_sweep_chunks_are_the_programs_csv_rows_as_sweep_types_them(tmp_path, size):
    # The program's CSV file read whole is what sweep() gives of a DataFrame.
    expected = pandas.read_csv(io.StringIO(program_rows(tmp_path)), float_precision="round_trip")
    chunks = list(shipopt.iter_sweep(CASES, jobs=3, chunk_size=size))
    assert [len(c) for c in chunks] == [min(size, 300 - k) for k in range(0, 300, size)]
    inputs = [c for c in expected.columns if c.startswith("inputs.")]
    for k, chunk in enumerate(chunks):
        rows = expected.iloc[k * size:(k + 1) * size]
        assert list(chunk.columns) == list(expected.columns)
        assert list(chunk.index) == list(rows.index)
        # A chunk of rows 1..10 alone has a deadweight in every row, and pandas would read
        # it as int64; the whole sweep's column, with its gaps, is float64.
        assert chunk[inputs].dtypes.equals(expected[inputs].dtypes)
        pandas.testing.assert_frame_equal(chunk, rows, check_exact=True, check_dtype=False)
    pandas.testing.assert_frame_equal(pandas.concat(chunks), expected, check_exact=True)
    pandas.testing.assert_frame_equal(pandas.concat(chunks),
                                      shipopt.sweep(pandas.DataFrame(CASES), jobs=2),
                                      check_exact=True)


def test_leaving_iter_sweep_early_stops_the_study():
    before = threading.active_count()
    many = [{"requirements.deadweight": 100000 + i} for i in range(200000)]
    rows = shipopt.iter_sweep(many, jobs=2)
    assert [next(rows)["row"] for _ in range(3)] == [0, 1, 2]
    rows.close()  # returns once the study has stopped: its thread is gone
    assert threading.active_count() == before
    for row in shipopt.iter_sweep(many, jobs=2):
        if row["row"] == 10:
            break
    assert threading.active_count() == before


def test_iter_sweep_refuses_bad_input_when_iterated():
    with pytest.raises(shipopt.BadInput, match="chunk_size"):
        next(shipopt.iter_sweep(CASES, chunk_size=0))
    with pytest.raises(shipopt.BadInput, match="unknown column 'speed'"):
        next(shipopt.iter_sweep([{"speed": 1}]))
    assert list(shipopt.iter_sweep([])) == []


@pytest.mark.parametrize("run", [
    lambda: shipopt.sweep(CASES, jobs=2, progress=True),
    lambda: shipopt.sweep(pandas.DataFrame(CASES), jobs=2, progress=True),
    lambda: list(shipopt.iter_sweep(CASES, jobs=2, progress=True)),
])
def test_a_progress_bar_counts_the_cases(capsys, run):
    run()
    err = capsys.readouterr().err
    assert "300/300" in err
    assert "shipopt sweep: 100%" in err
