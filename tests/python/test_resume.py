"""A Python sweep written to a file, stopped (kill -9, Ctrl-C) and resumed from its journal.

Run by CTest (python_module) with the built module on PYTHONPATH.
"""

import signal
import subprocess
import sys
import time

import pandas
import pytest

import shipopt

# Some tenths of a second on one thread, long enough to be stopped part-way.
STUDY = """
import pandas, shipopt
cases = pandas.DataFrame({"requirements.deadweight": [100000 + i for i in range(60000)]})
shipopt.sweep(cases, jobs=1, output="rows.csv", resume=True)
"""
CASES = pandas.DataFrame({"requirements.deadweight": [100000 + i for i in range(60000)]})


def stopped_study(folder, stop):
    """Starts the study in a Python of its own and stops it once its journal holds rows."""
    study = subprocess.Popen([sys.executable, "-c", STUDY], cwd=folder,
                             stderr=subprocess.DEVNULL)
    journal = folder / "rows.csv.journal"

    def holds_rows():
        try:
            return b"\nbatch " in journal.read_bytes()
        except FileNotFoundError:  # not yet, or no more: the study has ended
            return False

    while study.poll() is None and not holds_rows():
        time.sleep(0.001)
    study.send_signal(stop)
    return study.wait()


@pytest.mark.parametrize("stop", [signal.SIGKILL, signal.SIGINT])
def test_a_stopped_python_sweep_resumes_to_the_uninterrupted_rows(tmp_path, stop):
    whole = shipopt.sweep(CASES, jobs=2, output=tmp_path / "whole.csv")
    assert not (tmp_path / "whole.csv.journal").exists()
    status = stopped_study(tmp_path, stop)
    if status == 0:
        pytest.skip("the study ended before it could be stopped")
    assert not (tmp_path / "rows.csv").exists()
    assert b"\nbatch " in (tmp_path / "rows.csv.journal").read_bytes()
    rows = shipopt.sweep(CASES, jobs=2, output=tmp_path / "rows.csv", resume=True)
    assert (tmp_path / "rows.csv").read_bytes() == (tmp_path / "whole.csv").read_bytes()
    pandas.testing.assert_frame_equal(rows, whole, check_exact=True)
    assert not (tmp_path / "rows.csv.journal").exists()


def test_a_journal_of_another_study_is_refused(tmp_path):
    if stopped_study(tmp_path, signal.SIGKILL) == 0:
        pytest.skip("the study ended before it could be stopped")
    journal = (tmp_path / "rows.csv.journal").read_bytes()
    with pytest.raises(shipopt.BadInput, match="belongs to another study: its qp is 'exact', "
                                               "this study's 'branching'"):
        shipopt.sweep(CASES, qp="branching", output=tmp_path / "rows.csv", resume=True)
    assert (tmp_path / "rows.csv.journal").read_bytes() == journal
    with pytest.raises(shipopt.BadInput, match="resume=True goes on with an output"):
        shipopt.sweep(CASES, resume=True)
