#!/usr/bin/env bash
# Peak memory of a 10 000-case sweep (a deadweight × speed grid of 1000 points, 10 starts
# each), whose rows stream to /dev/null: usage: bench/sweep_memory.sh path/to/shipopt [ARGS]
# (extra arguments go to the sweep, e.g. --metric=bfgs or --jobs=8).
set -euo pipefail
shipopt=${1:?usage: $0 path/to/shipopt [sweep options]}
shift
log=$(mktemp)
trap 'rm -f "$log"' EXIT
/usr/bin/time -v "$shipopt" sweep --grid requirements.deadweight=100000:200000:100 \
  --grid requirements.service_speed=12:16:10 --starts=10 --seed=1 "$@" >/dev/null 2>"$log"
grep -E 'Maximum resident set size|Elapsed \(wall clock\)' "$log"
