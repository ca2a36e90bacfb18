#!/usr/bin/env bash
# scripts/check-includes on the tree it guards, which must pass, and on a small tree with one
# include that goes up the table (a study source including the command line's header) and one
# that may (a report source including a study header), which must name the first alone.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
check=$top/scripts/check-includes
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check-includes: $*" >&2; exit 1; }

/usr/bin/python3 "$check" "$top" || fail "the sources include against the table"

mkdir -p "$work/study" "$work/report"
printf '#include "study/case.h"\n#include "app/run.h"\n' >"$work/study/sweep.cpp"
printf '#include "study/case.h"\n#include "shipopt/shipopt.h"\n' >"$work/report/rows.cpp"
status=0
found=$(/usr/bin/python3 "$check" "$work") || status=$?
[ "$status" -eq 1 ] || fail "status $status for a wrong include, not 1"
[ "$found" = "study/sweep.cpp:2: study includes app/" ] || fail "found '$found'"
