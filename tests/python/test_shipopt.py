"""The Python module against the command line's own documents: every dict it gives is the JSON
the program prints for the same run. Run by ctest with the module's folder on PYTHONPATH and
SHIPOPT_BINARY naming the program:
    PYTHONPATH=build/release/python SHIPOPT_BINARY=build/release/shipopt \\
        /usr/bin/python3 -m pytest tests/python
"""

import csv
import io
import json
import math
import os
import pathlib
import signal
import subprocess
import sys
import tomllib

import pandas
import pytest

import shipopt

BINARY = os.path.abspath(os.environ["SHIPOPT_BINARY"])
ROOT = pathlib.Path(__file__).resolve().parents[2]
CHANGED_SHIP = ROOT / "tests" / "fixtures" / "changed-ship" / "ship.toml"
OWNER_SHIP = ROOT / "tests" / "fixtures" / "owner" / "owner.toml"
STUDY = ROOT / "examples" / "study.csv"
IMPOSSIBLE_SHIP = ROOT / "tests" / "fixtures" / "verdicts" / "f095.toml"
REFERENCE = [264, 45, 23.2, 0.8214]


def program(*args, cwd):
    run = subprocess.run([BINARY, *args], cwd=cwd, capture_output=True, check=False)
    return run.returncode, run.stdout.decode()


def test_version_is_what_the_program_prints(tmp_path):
    assert program("--version", cwd=tmp_path)[1] == "shipopt " + shipopt.__version__ + "\n"


# The classic program's own choices are the cost ratio and central differences; the package's
# are the designer's, which the classic program takes as these options.
DESIGNER = ["--qp=exact", "--metric=bfgs", "--objective=building-cost", "--gradients=exact"]


@pytest.mark.parametrize("keywords, options", [
    ({}, DESIGNER),
    ({"metric": "identity", "objective": "ratio"},
     ["--qp=exact", "--metric=identity", "--gradients=exact"]),
    ({"gradients": "central", "sensitivities": True},
     ["--qp=exact", "--metric=bfgs", "--objective=building-cost", "--sensitivities"]),
    ({"qp": "branching", "max_passes": 7},
     ["--qp=branching", "--objective=building-cost", "--max-passes=7", "--no-dump"]),
    ({"qp": "branching", "metric": "identity", "gradients": "central", "objective": "ratio"},
     ["--qp=branching", "--no-dump"]),
    ({"penalty": 2.0, "gamma": 0.25, "violation_tolerance": 1e-4},
     DESIGNER + ["--penalty=2", "--gamma=0.25", "--violation-tolerance=0.0001"]),
    ({"ship": str(CHANGED_SHIP)}, DESIGNER + ["--ship=" + str(CHANGED_SHIP)]),
    ({"ship": str(IMPOSSIBLE_SHIP)}, DESIGNER + ["--ship=" + str(IMPOSSIBLE_SHIP)]),
    ({"ship": str(OWNER_SHIP), "objective": "freight-rate", "sensitivities": True},
     ["--qp=exact", "--metric=bfgs", "--gradients=exact", "--ship=" + str(OWNER_SHIP),
      "--objective=freight-rate", "--sensitivities"]),
], ids=["designer's defaults", "identity cost ratio", "central gradients", "branching",
        "classic choices", "settings", "ship file", "impossible ship", "freight rate"])
def test_optimize_gives_the_programs_json_document(tmp_path, keywords, options):
    status, out = program(*options, "--format=json", "--start=264,45,23.2,0.8214", cwd=tmp_path)
    document = json.loads(out)
    assert document["status"] == status
    result = shipopt.optimize(REFERENCE, **keywords)
    made = result.to_dict()
    assert type(made) is dict and made == document
    # SciPy's names for the same figures.
    assert list(result.x) == list(document["design"].values())
    assert result.fun == document["objective"]
    assert result.status == document["status"]
    assert result.message == document["message"]
    assert result.nit == document["passes"]
    assert result.end == document["end_reason"]
    maxcv = document["max_violation"]
    assert result.maxcv == maxcv if maxcv is not None else math.isnan(result.maxcv)
    assert result.success == (status == 0 and document["end_reason"] in ("converged", "stalled"))
    assert result.building_cost == document["building_cost"]
    assert result["constraints"] == document["constraints"]


RANDOM_STARTS = [[random_start.uniform(200, 300), random_start.uniform(32, 52),
                  random_start.uniform(18, 28), random_start.uniform(0.55, 0.9)]
                 for random_start in [__import__("random").Random(34)] for _ in range(12)]


@pytest.mark.parametrize("gradients", ["central", "exact"])
def test_to_dict_is_the_programs_document_from_random_starts(tmp_path, gradients):
    for start in RANDOM_STARTS:
        _, out = program(*DESIGNER[:-1], "--gradients=" + gradients, "--sensitivities",
                         "--format=json", "--start=" + ",".join(repr(v) for v in start),
                         cwd=tmp_path)
        assert shipopt.optimize(start, gradients=gradients, sensitivities=True).to_dict() \
            == json.loads(out), start


def test_to_dict_gives_a_new_dict_each_time():
    result = shipopt.optimize(REFERENCE)
    first = result.to_dict()
    first.pop("design")
    assert "design" in result.to_dict() and "design" in result


def test_no_start_is_the_middle_of_the_ships_bounds(tmp_path):
    # The file leaves the block coefficient's bounds at the built-in [0.5, 0.9].
    bounds = {"block_coefficient": [0.5, 0.9], **tomllib.loads(CHANGED_SHIP.read_text())["bounds"]}
    middle = [low + (high - low) / 2 for low, high in
              (bounds[key] for key in ("length", "breadth", "depth", "block_coefficient"))]
    start = ",".join(repr(value) for value in middle)
    _, out = program(*DESIGNER, "--format=json", "--start=" + start,
                     "--ship=" + str(CHANGED_SHIP), cwd=tmp_path)
    document = shipopt.optimize(ship=str(CHANGED_SHIP))
    assert list(document["start"].values()) == middle
    assert document == json.loads(out)


def test_an_impossible_ships_changes_are_its_sweep_rows_columns(tmp_path):
    verdict = shipopt.optimize(REFERENCE, str(IMPOSSIBLE_SHIP))["verdict"]
    assert verdict["changes"][0]["key"] == "requirements.deadweight"
    rows = shipopt.sweep(pandas.DataFrame([{"case": "f095"}]), ship=str(IMPOSSIBLE_SHIP))
    for change in verdict["changes"]:
        cell = rows["changes." + change["key"]][0]
        if change["to"] is None:
            assert math.isnan(cell)
        else:
            assert cell == change["to"]


def test_a_document_past_ascii_reads_as_the_programs(tmp_path):
    # The native reader takes ASCII without escapes; a file name past it goes to json.loads.
    ship = tmp_path / "schiff-ü.toml"
    ship.write_bytes(CHANGED_SHIP.read_bytes())
    status, out = program(*DESIGNER, "--format=json",
                          "--start=264,45,23.2,0.8214", "--ship=" + str(ship), cwd=tmp_path)
    document = json.loads(out)
    assert "ü" in document["ship_data"]
    assert shipopt.optimize(REFERENCE, ship=str(ship)) == document


def test_a_ship_dict_runs_as_the_same_data_in_a_file(tmp_path):
    tables = tomllib.loads(CHANGED_SHIP.read_text())
    from_dict = shipopt.optimize(REFERENCE, tables).to_dict()
    from_file = shipopt.optimize(REFERENCE, CHANGED_SHIP).to_dict()
    assert from_dict["ship_data"].startswith("built-in with reference_ship.steel_cost_rate")
    from_dict.pop("ship_data")
    from_file.pop("ship_data")
    assert from_dict == from_file


def test_ship_template_is_the_programs_template(tmp_path):
    assert shipopt.ship_template() == tomllib.loads(program("--ship-template", cwd=tmp_path)[1])


def study_cases():
    with open(STUDY, newline="") as table:
        return list(csv.DictReader(table))


@pytest.mark.parametrize("jobs", [1, 4])
def test_sweep_gives_the_programs_json_lines(tmp_path, jobs):
    _, out = program("sweep", str(STUDY), "--format=jsonl", "--jobs=1", cwd=tmp_path)
    lines = [json.loads(line) for line in out.splitlines()]
    assert shipopt.sweep(study_cases(), jobs=jobs) == lines


# Rows the module reads itself and rows it leaves to json.loads (escapes, text past ASCII),
# refused cases, empty cells (null) and text in a number's column, more than one batch of them;
# then rows of two shapes in turn, read on several threads and taken out of order, so that a
# text or number shared from another row or place would show.
ODD_CASES = [
    {"case": 'say "hi" \\ there', "length": "270", "requirements.deadweight": "150000"},
    {"case": "s\u00eblvi \uc120\ubc15", "length": "abc", "requirements.deadweight": "150000"},
    {"case": "refused", "length": "270", "requirements.deadweight": "-5"},
    {"case": "empty", "length": "", "requirements.deadweight": ""},
] + [{"case": f"grid {n}", "length": str(250 + n), "requirements.deadweight": "150000"}
     for n in range(70)] + [
    {"case": f"turn {n}", "length": str(250 + n % 30),
     "requirements.deadweight": "-5" if n % 3 == 0 else str(140000 + 1000 * (n % 7))}
    for n in range(400)]


@pytest.mark.parametrize("jobs", [1, 4])
def test_sweep_rows_of_every_kind_equal_the_programs_json_lines(tmp_path, jobs):
    with open(tmp_path / "cases", "w", newline="", encoding="utf-8") as table:
        writer = csv.DictWriter(table, fieldnames=list(ODD_CASES[0]), lineterminator="\n")
        writer.writeheader()
        writer.writerows(ODD_CASES)
    _, out = program("sweep", "cases", "--format=jsonl", "--jobs=1", cwd=tmp_path)
    lines = [json.loads(line) for line in out.splitlines()]
    assert [line["status"] for line in lines[:4]] == [0, 1, 1, 0]
    assert lines[3]["inputs"]["length"] is None
    assert shipopt.sweep(ODD_CASES, jobs=jobs) == lines


def test_sweep_of_a_data_frame_gives_the_programs_csv_rows(tmp_path):
    _, out = program("sweep", str(STUDY), "--jobs=1", cwd=tmp_path)
    # Read back to the last bit: pandas' default reader misses about two in five of them.
    expected = pandas.read_csv(io.StringIO(out), float_precision="round_trip")
    rows = shipopt.sweep(pandas.read_csv(STUDY), jobs=2)
    pandas.testing.assert_frame_equal(rows, expected, check_exact=True)
    # Every number is the double the program printed, as Python reads its text.
    cells = list(csv.reader(io.StringIO(out)))
    checked = 0
    for j, name in enumerate(cells[0]):
        if rows[name].dtype != float:
            continue
        for i, row in enumerate(cells[1:]):
            if row[j]:
                assert rows[name][i] == float(row[j]), (name, i, row[j])
                checked += 1
    assert checked > 100


# Columns of every kind the rows give: numbers alone, numbers with empty cells, integers alone,
# text among numbers, true and false with empty cells (the refused rows), quoted text past
# ASCII, a column of empty cells only, and an input's column whose name must be quoted.
@pytest.mark.parametrize("jobs", [1, 4])
def test_sweep_of_a_data_frame_of_every_kind_reads_as_pandas_reads_the_program(tmp_path, jobs):
    cases = pandas.DataFrame(ODD_CASES)
    cases["penalty"] = None
    cases.loc[5, "penalty"] = 2.0
    cases["gamma"] = float("nan")
    cases["requirements.service_speed"] = ["14.5" if n % 2 else "abc" for n in range(len(cases))]
    cases.to_csv(tmp_path / "cases", index=False)
    _, out = program("sweep", "cases", "--jobs=1", cwd=tmp_path)
    expected = pandas.read_csv(io.StringIO(out), float_precision="round_trip")
    assert {str(t) for t in expected.dtypes} == {"int64", "float64", "object"}
    assert set(expected["converged"].map(repr)) == {"True", "nan"}
    assert expected["inputs.gamma"].isna().all()
    rows = shipopt.sweep(cases, jobs=jobs)
    pandas.testing.assert_frame_equal(rows, expected, check_exact=True)


def test_a_data_frames_cases_are_its_records(tmp_path):
    # Read row by row, a DataFrame gives the cases its to_dict("records") gives: empty cells,
    # numpy's scalars in a column of objects, times, nullable integers.
    import numpy
    frame = pandas.DataFrame({
        "case": ["a", None, numpy.nan, "d"],
        "length": [250.0, numpy.nan, 260.5, 1e-7],
        "mixed": [numpy.float32(0.1), numpy.int64(5), numpy.bool_(True),
                  numpy.datetime64("2020-01-01")],
        "count": pandas.array([1, None, 3, 4], dtype="Int64"),
        "flag": [True, False, True, False],
        "other": [numpy.timedelta64(5, "s"), None, numpy.str_("x"), 1 + 2j],
    })
    assert shipopt._cases_table(frame) == shipopt._cases_table(frame.to_dict("records"))


def test_a_sweep_of_no_cases_has_no_rows():
    assert shipopt.sweep([]) == []
    assert shipopt.sweep(pandas.DataFrame()).empty


def test_sweep_defaults_are_the_sweeps_options(tmp_path):
    _, out = program("sweep", str(STUDY), "--format=jsonl", "--objective=building-cost",
                     "--ship=" + str(CHANGED_SHIP), cwd=tmp_path)
    lines = [json.loads(line) for line in out.splitlines()]
    assert shipopt.sweep(study_cases(), objective="building-cost", ship=CHANGED_SHIP) == lines


def test_no_options_are_the_designers_command_and_the_sweeps(tmp_path):
    status, out = program("optimize", "--format=json", cwd=tmp_path)
    assert status == 0
    document = shipopt.optimize(sensitivities=True)  # the command always prices them
    assert document == json.loads(out)
    assert document["options"] == {"qp": "exact", "metric": "bfgs", "objective": "building-cost",
                                   "gradients": "exact", "max_passes": 10000}
    _, out = program("sweep", str(STUDY), "--format=jsonl", cwd=tmp_path)
    assert shipopt.sweep(study_cases()) == [json.loads(line) for line in out.splitlines()]
    # The method alone turns a run to the classic iteration, its metric and gradients after it.
    classic = shipopt.optimize(qp="branching", max_passes=3)["options"]
    assert (classic["metric"], classic["gradients"]) == ("identity", "central")
    branching = shipopt.sweep([{"case": "classic", "qp": "branching", "max_passes": 3}])
    assert (branching[0]["options"]["metric"], branching[0]["options"]["gradients"]) == \
        ("identity", "central")


NAN = math.nan


@pytest.mark.parametrize("call, words", [
    (lambda: shipopt.optimize([264, 45, 23.2]), "four values"),
    (lambda: shipopt.optimize([]), "four values"),
    (lambda: shipopt.optimize([NAN, 45, 23.2, 0.8214]), "starting length"),
    (lambda: shipopt.optimize([264, 45, -1, 0.8214]), "starting depth"),
    (lambda: shipopt.optimize(REFERENCE, constraint_count=15), "between 0 and 14"),
    (lambda: shipopt.optimize(REFERENCE, gamma=math.inf), "gamma"),
    (lambda: shipopt.optimize(REFERENCE, qp="simplex"), "'branching' or 'exact'"),
    (lambda: shipopt.optimize(REFERENCE, qp="branching", metric="bfgs"), "bfgs"),
    (lambda: shipopt.optimize(REFERENCE, {"requirements": {"deadweight": -1}}),
     "requirements.deadweight"),
    (lambda: shipopt.optimize(REFERENCE, {"bounds": {"length": [0, 284]}}), "bounds.length"),
    (lambda: shipopt.optimize(REFERENCE, {"requirements": {"draft": 17}}), "draft"),
    (lambda: shipopt.optimize(REFERENCE, "/nonexistent/ship.toml"), "/nonexistent/ship.toml"),
    (lambda: shipopt.optimize(["long", 45, 23.2, 0.8214]), "four numbers"),
    (lambda: shipopt.optimize(REFERENCE, penalty="high"), "penalty"),
    (lambda: shipopt.optimize(REFERENCE, max_passes=2.5), "max_passes"),
    (lambda: shipopt.sweep([{"case": "a", "moon": 1}]), "moon"),
    (lambda: shipopt.sweep([{"case": "a"}], jobs=-2), "thread count"),
    (lambda: shipopt.sweep([{"case": "a"}], metric="bfgs", qp="branching"), "bfgs"),
], ids=["three values", "no values", "NaN start", "negative depth", "fifteen constraints", "infinite gamma",
        "unknown method", "bfgs with branching", "negative deadweight", "zero bound",
        "unknown key", "missing file", "word in start", "word for a number",
        "fractional count", "unknown column", "negative jobs", "sweep bfgs with branching"])
def test_bad_input_raises_bad_input_with_the_message(call, words):
    with pytest.raises(shipopt.BadInput) as raised:
        call()
    assert isinstance(raised.value, ValueError)
    assert isinstance(raised.value, shipopt.Error)
    assert words in str(raised.value)


@pytest.mark.parametrize("name", ["t.toml\x00junk", "missing\x00junk", "\x00"])
def test_a_ship_path_with_a_zero_byte_is_refused_not_cut(tmp_path, monkeypatch, name):
    # The name was cut at the zero byte: "t.toml\x00junk" loaded t.toml.
    monkeypatch.chdir(tmp_path)
    (tmp_path / "t.toml").write_text("# every key at its built-in value\n")
    with pytest.raises(shipopt.BadInput) as raised:
        shipopt.optimize(REFERENCE, ship=name)
    assert "zero byte" in str(raised.value)
    rows = list(shipopt.sweep([{"case": "a", "ship": name}]))
    assert rows[0]["status"] == 1 and "zero byte" in rows[0]["message"]


@pytest.mark.parametrize("keywords, options", [
    # The designer's command prices the sensitivities always.
    ({"sensitivities": True}, ["optimize"]),
    ({"start": REFERENCE, "objective": "ratio", "gradients": "central", "sensitivities": True},
     ["optimize", "--start=264,45,23.2,0.8214", "--objective=ratio", "--gradients=central"]),
    ({"start": REFERENCE, "qp": "branching", "objective": "building-cost"},
     ["--qp=branching", "--objective=building-cost", "--no-dump", "--start=264,45,23.2,0.8214"]),
], ids=["designer's command", "central cost ratio", "classic method"])
def test_the_history_is_the_programs_history_file(tmp_path, keywords, options):
    status, out = program(*options, "--format=json", "--history=passes.csv", cwd=tmp_path)
    assert status == 0
    with open(tmp_path / "passes.csv", encoding="utf-8") as passes:
        rows = list(csv.DictReader(passes))
    result = shipopt.optimize(**keywords, history=True)
    assert result.to_dict() == json.loads(out)
    # The file's pass 0 is the start; the history holds the accepted passes from the first.
    assert rows[0]["pass"] == "0" and len(result.history) == len(rows) - 1 > 0
    for row, kept in zip(rows[1:], result.history):
        assert kept == {
            "pass": int(row["pass"]),
            "design": tuple(float(row[k]) for k in ("length", "breadth", "depth",
                                                    "block_coefficient")),
            **{k: float(row[k]) for k in ("objective", "max_violation", "descent_function",
                                          "penalty", "step_size", "direction_length")},
            "elastic": row["elastic"] == "1"}
    assert shipopt.optimize(**keywords).history is None


def test_on_pass_sees_each_pass_and_may_cancel():
    seen = []
    document = shipopt.optimize(REFERENCE, metric="identity",
                                on_pass=lambda p: seen.append(p["pass"]) or p["pass"] < 3)
    assert seen == [1, 2, 3]
    assert document["end"] == "stopped"
    assert document["passes"] == 3


def test_an_exception_in_on_pass_ends_the_run_and_comes_out():
    def fail(info):
        raise KeyError("from on_pass")
    with pytest.raises(KeyError):
        shipopt.optimize(REFERENCE, on_pass=fail)


INTERRUPTED = """
import sys, shipopt
cases = [{"case": str(n), "length": 250 + n % 30} for n in range(200000)]
print("started", flush=True)
try:
    shipopt.sweep(cases, jobs=1)
except KeyboardInterrupt:
    print("interrupted", flush=True)
"""


def test_ctrl_c_stops_a_sweep_between_cases():
    child = subprocess.Popen([sys.executable, "-c", INTERRUPTED], stdout=subprocess.PIPE,
                             text=True, env=os.environ)
    assert child.stdout.readline() == "started\n"
    # The table is built and the cases have begun well before a second is out; the child ends
    # long before a 200000-case sweep on one thread could.
    subprocess.run(["sleep", "1"], check=True)
    child.send_signal(signal.SIGINT)
    out, _ = child.communicate(timeout=120)
    assert out == "interrupted\n"
    assert child.returncode == 0


# The columns that only some studies have: the year in service (for every row once a column sets
# one of its figures), sensitivities, a verdict's changes, and refused rows among them.
def test_sweep_of_a_data_frame_with_the_year_and_sensitivities_reads_as_the_program(tmp_path):
    cases = pandas.DataFrame({"case": ["priced", "plain", "impossible", "refused"],
                              "requirements.deadweight": [170000, None, 175000, -1],
                              "economics.fuel_price": [650, None, 700, None]})
    cases.to_csv(tmp_path / "cases", index=False)
    _, out = program("sweep", "cases", "--jobs=1", "--sensitivities", cwd=tmp_path)
    expected = pandas.read_csv(io.StringIO(out), float_precision="round_trip")
    assert "derived.cii_rating" in expected and "d_objective.economics.fuel_price" in expected
    rows = shipopt.sweep(cases, jobs=2, sensitivities=True)
    pandas.testing.assert_frame_equal(rows, expected, check_exact=True)
