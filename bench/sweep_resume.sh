#!/bin/bash
# A 10⁶-case study (a 1000 × 1000 deadweight × speed grid on four threads) killed with kill -9
# at ten moments drawn from [0.2 s, 0.8 s] after each start, each start but the first a
# --resume (a start that finishes first ends the kills); then a last --resume runs it to its end. Prints what each kill left in the journal
# and the resumes' words, and whether the final rows are byte for byte an uninterrupted run's.
#
#   bench/sweep_resume.sh build/release/shipopt
set -u
binary=$(realpath "$1")
folder=$(mktemp -d)
cd "$folder" || exit 1
grid=(--grid requirements.deadweight=1e5:2e5:1000 --grid requirements.service_speed=12:16:1000)
"$binary" sweep "${grid[@]}" --jobs=4 --output=whole.csv
for kill in $(seq 1 10); do
  pause=$(python3 -c "import random; random.seed($kill); print(round(random.uniform(0.2, 0.8), 2))")
  resume=$([ "$kill" -gt 1 ] && echo --resume)
  "$binary" sweep "${grid[@]}" --jobs=4 --output=rows.csv $resume 2>>said &
  study=$!
  sleep "$pause"
  kill -9 "$study" 2>/dev/null
  if wait "$study" 2>/dev/null; then
    echo "start $kill finished within ${pause} s, before its kill"
    break
  fi
  echo "kill $kill after ${pause} s: journal of $(stat -c %s rows.csv.journal) bytes"
  rm -f rows.csv.partial-*  # what kill -9 leaves of the rows being written
done
[ -e rows.csv.journal ] && "$binary" sweep "${grid[@]}" --jobs=4 --output=rows.csv --resume 2>>said
cat said
cmp -s rows.csv whole.csv && echo "rows byte for byte an uninterrupted run's" || echo "ROWS DIFFER"
rm -rf "$folder"
