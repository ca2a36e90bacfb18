#!/usr/bin/env bash
# The built man pages render with man and no warning from groff, one page for the program and
# one for each subcommand its --help lists; each page names every option of its command's
# --help and the other pages, and gives each example of the help on a line of its own.
#   man_pages_test.sh PROGRAM FOLDER
set -euo pipefail
program=$1 folder=$2
fail() { echo "man pages: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The options of a help text: the names at the start of each option's line.
options_of() { grep -E '^  -' | sed -E 's/^  ([^ ]+).*/\1/' | tr ',' '\n'; }
subcommands=$("$program" --help | sed -n '/^Subcommands:$/,/^$/p' | sed -nE 's/^  ([^ ]+).*/\1/p')
[ -n "$subcommands" ] || fail "shipopt --help lists no subcommand"

pages=(shipopt)
for name in $subcommands; do pages+=("shipopt-$name"); done
[ "$(cd "$folder" && ls ./*.1 | sort)" = "$(printf './%s.1\n' "${pages[@]}" | sort)" ] ||
  fail "the folder holds $(ls "$folder"), not a page for each of: ${pages[*]}"

for page in "${pages[@]}"; do
  command=${page#shipopt}
  command=${command#-}
  LC_ALL=C MANWIDTH=80 man --warnings -l "$folder/$page.1" >"$work/$page" 2>"$work/$page.err" ||
    fail "man -l $page.1 failed: $(cat "$work/$page.err")"
  [ ! -s "$work/$page.err" ] || fail "$page.1 renders with warnings: $(cat "$work/$page.err")"
  upper=$(tr a-z A-Z <<<"$page")
  head -n 1 "$work/$page" | grep -q "^$upper(1)" || fail "$page.1 is headed $(head -n 1 "$work/$page")"
  for section in NAME SYNOPSIS OPTIONS 'SEE ALSO'; do
    grep -q "^$section\$" "$work/$page" || fail "$page.1 has no $section"
  done
  if [ -z "$command" ]; then help=$("$program" --help); else help=$("$program" "$command" --help); fi
  while read -r option; do
    grep -qE -- "(^|[ ,])$option([ ,=]|\$)" "$work/$page" || fail "$page.1 does not name $option"
  done < <(options_of <<<"$help")
  for other in "${pages[@]}"; do
    [ "$other" = "$page" ] || grep -q "$other(1)" "$work/$page" || fail "$page.1 does not name $other(1)"
  done
  # Each example of the help is a line of the page as written, also one with no description
  # beside it, which help2man alone runs into the next line.
  examples=$(sed -n '/^Examples.*:$/,/^$/p' <<<"$help" | sed -e '1d' -e '/^$/d' -e 's/^ *//')
  sed 's/^ *//' "$work/$page" >"$work/$page.lines"
  while IFS= read -r example; do
    grep -qxF -- "$example" "$work/$page.lines" || fail "$page.1 does not give '$example' as a line"
  done <<<"$examples"
done

echo "man pages: $(printf '%s.1 ' "${pages[@]}")render"
