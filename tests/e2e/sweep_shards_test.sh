#!/usr/bin/env bash
# A study split into shards that GNU parallel runs as separate processes merges into the
# single run's rows: the same bytes once sorted, and the single run's order when sorted by row.
set -euo pipefail
shipopt=$1
shards=4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

study=(sweep --grid requirements.deadweight=140000:190000:6 --grid bounds.length.lower=240:290:3
       --starts=3 --seed=5)
fail() { echo "sweep shards: $*" >&2; exit 1; }

for format in csv jsonl; do
  "$shipopt" "${study[@]}" --format=$format --jobs=3 --output=whole.$format
  parallel --will-cite -q --jobs $shards --halt now,fail=1 \
    "$shipopt" "${study[@]}" --format=$format --jobs=1 --shard={}/$shards \
    --output=part-{}.$format ::: $(seq 0 $((shards - 1)))
  if [ $format = csv ]; then
    for part in part-*.csv; do
      [ "$(head -n 1 "$part")" = "$(head -n 1 whole.csv)" ] || fail "$part has another header"
    done
    rows() { tail -q -n +2 "$@"; }
    byRow=(sort -t, -k1,1n)
  else
    rows() { cat "$@"; }
    byRow=(sort -t: -k2,2n)  # each line starts {"row":N,
  fi
  [ "$(rows whole.$format | wc -l)" -eq 54 ] || fail "the single $format run has not 54 rows"
  cmp <(rows part-*.$format | LC_ALL=C sort) <(rows whole.$format | LC_ALL=C sort) ||
    fail "the $format shards hold other rows than the single run"
  cmp <(rows part-*.$format | "${byRow[@]}") <(rows whole.$format) ||
    fail "the $format shards sorted by row are not the single run"
  rm -f part-*.$format
done
