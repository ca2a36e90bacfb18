#!/bin/sh
# The Python module, installed with cmake --install, imports without PYTHONPATH where the
# interpreter reads modules for the prefix:
#  - a temporary prefix that is a virtual environment (with the system's packages, for numpy
#    and pandas): the environment's own python finds it;
#  - a temporary prefix that is the user's base (PYTHONUSERBASE, as ~/.local is by default):
#    /usr/bin/python3 finds it in the user site;
#  - /usr/local and /usr, which a test cannot write to: the folders named for them are Debian's
#    (lib/python3.X/dist-packages and lib/python3/dist-packages) and among those the
#    interpreter lists as its own.
#   installed_module_test.sh BUILD_DIR SOURCE_DIR
set -eu
build=$(cd "$1" && pwd) source=$(cd "$2" && pwd)
python=/usr/bin/python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset PYTHONPATH PYTHONHOME
fail() { echo "installed_module_test: $*" >&2; exit 1; }
cd "$work"

# Imports shipopt with the given interpreter, runs it once and prints where it came from.
check_import() {
  "$@" -c 'import os, shipopt
doc = shipopt.optimize([264, 45, 23.2, 0.8214])
assert doc["status"] == 0, doc["status"]
for typed in ("__init__.pyi", "py.typed"):
    assert os.path.isfile(os.path.join(os.path.dirname(shipopt.__file__), typed)), typed
print(shipopt.__file__)'
}

"$python" -m venv --system-site-packages --without-pip "$work/venv"
cmake --install "$build" --prefix "$work/venv" >/dev/null
found=$(check_import "$work/venv/bin/python") || fail "the virtual environment cannot import it"
case $found in "$work/venv/"*) ;; *) fail "the environment imported $found" ;; esac

PYTHONUSERBASE="$work/user" cmake --install "$build" --prefix "$work/user" >/dev/null
found=$(PYTHONUSERBASE="$work/user" check_import "$python") || fail "the user site cannot import it"
case $found in "$work/user/"*) ;; *) fail "the user site imported $found" ;; esac

version=$("$python" -c 'import sys; print("%d.%d" % sys.version_info[:2])')
for expected in "/usr/local lib/python$version/dist-packages" "/usr lib/python3/dist-packages"; do
  prefix=${expected% *} folder=${expected#* }
  named=$("$python" "$source/python/install_dir.py" "$prefix")
  [ "$named" = "$folder" ] || fail "$prefix: $named, not $folder"
  "$python" -c 'import site, sys; sys.exit(sys.argv[1] not in site.getsitepackages())' \
    "$prefix/$folder" || fail "$prefix/$folder is not among the interpreter's folders"
done
