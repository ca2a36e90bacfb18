#!/usr/bin/env bash
# The built bash completion, run as bash runs it (COMP_WORDS and COMP_CWORD set, _shipopt
# called): it offers the subcommands, every option of each command's --help and no other
# command's, the words of a choice, files and folders where a path goes, both for "--opt value"
# and for "--opt=value", and takes an option's value for no subcommand.
#   bash_completion_test.sh PROGRAM COMPLETION
set -euo pipefail
program=$1 completion=$2
fail() { echo "bash completion: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=/dev/null
. "$completion"
complete -p shipopt | grep -q -- '-F _shipopt' || fail "shipopt is not completed by _shipopt"

# The words offered for the last of the words given, sorted, one a line.
offered() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _shipopt
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | LC_ALL=C sort
}
expect() {
  local expected=$1 actual
  shift
  actual=$(offered "$@")
  [ "$actual" = "$(printf '%s' "$expected" | LC_ALL=C sort)" ] ||
    fail "'$*' offered [$actual] instead of [$expected]"
}
options_of() { grep -E '^  -' | sed -E 's/^  ([^ ]+).*/\1/' | tr ',' '\n' | LC_ALL=C sort; }

subcommands=$("$program" --help | sed -n '/^Subcommands:$/,/^$/p' | sed -nE 's/^  ([^ ]+).*/\1/p')
expect "$subcommands" shipopt ""
expect "$(options_of < <("$program" --help))" shipopt -
for name in $subcommands; do
  expect "$(options_of < <("$program" "$name" --help))" shipopt "$name" -
  # The program's options before the subcommand, the subcommand's after it.
  expect "$(options_of < <("$program" "$name" --help))" shipopt --qp=exact "$name" --objective \
    = building-cost -
done

expect "--qp" shipopt --q
expect "--report" shipopt --rep
expect "" shipopt sweep --rep
expect "--grid" shipopt sweep --gri
expect "classic
json" shipopt --format ""
expect "json" shipopt --format = j
expect "--format=json" shipopt --format=j
expect "csv
jsonl" shipopt sweep --format ""
expect "utf-8" shipopt --encoding u
# A value to type has nothing to offer; a flag takes no value, so options follow it.
expect "" shipopt --max-passes ""
expect "--report" shipopt --sensitivities --rep
# An option's value is no subcommand: here "sweep" names the problem file.
expect "--report" shipopt --problem sweep --rep
expect "--report" shipopt --problem = sweep --rep

mkdir "$work/folder"
touch "$work/ship.toml" "$work/cases.csv"
cd "$work"
expect "ship.toml" shipopt --ship s
expect "ship.toml" shipopt --ship = s
expect "cases.csv" shipopt sweep c
expect "folder" shipopt sweep --dump-dir ""
expect "cases.csv
folder
ship.toml" shipopt sweep --output ""
echo "bash completion: subcommands, options and values offered"
