#!/usr/bin/env bash
# Threads against processes: a sweep on one thread, on N threads of one process, and as N
# one-thread shard processes at once, side by side for some rounds, with the median of each
# and its efficiency (one-thread time / (N × time)). The shard processes share nothing, not
# even an allocator, so they show what the machine itself gives N cores; the threads' figure
# below theirs is what being one process costs.
# usage: bench/sweep_scaling.sh path/to/shipopt N [ROUNDS [STARTS]]
# (STARTS spread starts on each of the 100 grid points: 100 gives a 10 000-case study).
set -euo pipefail
shipopt=${1:?usage: $0 path/to/shipopt N [ROUNDS [STARTS]]}
n=${2:?usage: $0 path/to/shipopt N [ROUNDS [STARTS]]}
rounds=${3:-5}
starts=${4:-100}
study=(sweep --grid requirements.deadweight=140000:180000:25
       --grid requirements.service_speed=12:16:4 --starts="$starts" --seed=1 --metric=bfgs)

now() { date +%s%N; }
one=() threads=() shards=()
for ((round = 0; round < rounds; round++)); do
  start=$(now)
  "$shipopt" "${study[@]}" --jobs=1 >/dev/null
  middle=$(now)
  "$shipopt" "${study[@]}" --jobs="$n" >/dev/null
  end=$(now)
  pids=()
  for ((k = 0; k < n; k++)); do
    "$shipopt" "${study[@]}" --jobs=1 --shard="$k/$n" >/dev/null &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid"; done
  last=$(now)
  one+=($((middle - start))) threads+=($((end - middle))) shards+=($((last - end)))
done

median() { printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
t1=$(median "${one[@]}")
tn=$(median "${threads[@]}")
ts=$(median "${shards[@]}")
awk -v t1="$t1" -v tn="$tn" -v ts="$ts" -v n="$n" -v cases="$((starts * 100))" 'BEGIN {
  printf "%d cases, medians of the rounds:\n", cases
  printf "  one thread         %8.1f ms  %8.0f cases/s\n", t1 / 1e6, cases / (t1 / 1e9)
  printf "  %2d threads         %8.1f ms  %8.0f cases/s  efficiency %.3f\n", n, tn / 1e6, cases / (tn / 1e9), t1 / tn / n
  printf "  %2d shard processes %8.1f ms  %8.0f cases/s  efficiency %.3f\n", n, ts / 1e6, cases / (ts / 1e9), t1 / ts / n
}'
