#!/bin/sh
# pip builds and installs the Python module from a copy of the sources into a virtual
# environment that sees the system's packages (setuptools, pybind11, numpy), with nothing
# downloaded; the environment's python then imports it without PYTHONPATH, and its optimize()
# gives the program's JSON document for the same run.
#   pip_install_test.sh SOURCE_DIR SHIPOPT_BINARY
set -eu
source=$(cd "$1" && pwd) program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset PYTHONPATH PYTHONHOME
# No user's pip settings, no cache left behind, no index asked.
export PIP_CONFIG_FILE=/dev/null PIP_NO_CACHE_DIR=1 PIP_DISABLE_PIP_VERSION_CHECK=1
fail() { echo "pip_install_test: $*" >&2; exit 1; }

# pip builds in the folder it is given: a copy, so that the sources stay as they are.
mkdir "$work/src"
tar -C "$source" --exclude=./build --exclude=./.git -cf - . | tar -C "$work/src" -xf -
/usr/bin/python3 -m venv --system-site-packages "$work/venv"
if ! "$work/venv/bin/python" -m pip install --no-build-isolation --no-index "$work/src" \
    >"$work/pip.log" 2>&1; then
  cat "$work/pip.log" >&2
  fail "pip could not install the module"
fi

cd "$work"
"$program" optimize --format=json >program.json
"$work/venv/bin/python" - "$work/venv/" <<'PYTHON' || fail "the installed module differs"
import json
import os
import sys

import shipopt

assert shipopt.__file__.startswith(sys.argv[1]), shipopt.__file__
# The types of the public names come with it.
for typed in ("__init__.pyi", "py.typed"):
    assert os.path.isfile(os.path.join(os.path.dirname(shipopt.__file__), typed)), typed
with open("program.json") as document:
    assert shipopt.optimize(sensitivities=True).to_dict() == json.load(document)
PYTHON
