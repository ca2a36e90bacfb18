#!/usr/bin/env bash
# Writes the man pages of the built program with help2man, from its own usage texts: shipopt(1)
# for the program, and shipopt-NAME(1) for each subcommand its --help lists, each naming the
# others under SEE ALSO.
#   make_man_pages.sh PROGRAM HELP2MAN FOLDER
set -euo pipefail
PROGRAM=$1 help2man=$2 folder=$3
. "$(dirname "$0")/command_help.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A line of text as roff reads it verbatim: backslashes and dashes escaped, a leading dot or
# quote kept from being read as a request.
roff_line() {
  sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"
}

version=$(command_version)
declare -A names=([shipopt]="optimise a ship's principal dimensions by the constrained steepest descent method")
pages=(shipopt)
while IFS=$'\t' read -r name description; do
  pages+=("shipopt-$name")
  names[shipopt-$name]=$description
done < <(command_subcommands)

rm -f "$folder"/shipopt*.1
mkdir -p "$folder"
for page in "${pages[@]}"; do
  command=${page#shipopt}
  command=${command#-}
  help=$work/$page.help
  command_help "$command" >"$help"
  # help2man reads every indented line without a description as a paragraph that the next
  # lines continue, so the examples go to a section of their own, one line each as written.
  # A subcommand's help begins with its description, which the page's NAME holds.
  awk -v first="${names[$page]}" '
    NR == 1 && $0 == first { next }
    /^Examples.*:$/ { inside = 1 }
    inside && /^$/ { inside = 0; next }
    !inside { print }' "$help" >"$work/$page"
  {
    if grep -q '^Examples.*:$' "$help"; then
      echo '[EXAMPLES]'
      # The heading "Examples, in a folder holding ship.txt:" keeps what it says beyond the
      # section's name.
      awk '/^Examples.*:$/ {
             inside = 1; heading = $0; sub(/^Examples,? */, "", heading)
             if (heading != ":") { print ".PP"; print toupper(substr(heading, 1, 1)) substr(heading, 2) }
             print ".PP"; print ".nf"; print ".RS"; next
           }
           inside && /^$/ { inside = 0; print ".RE"; print ".fi"; next }
           inside { sub(/^  /, ""); print }
           END { if (inside) { print ".RE"; print ".fi" } }' "$help" |
        while IFS= read -r line; do
          case $line in .PP | .nf | .fi | .RS | .RE) echo "$line" ;; *) roff_line <<<"$line" ;; esac
        done
    fi
    echo '[SEE ALSO]'
    others=()
    for other in "${pages[@]}"; do [ "$other" = "$page" ] || others+=("$other"); done
    for ((k = 0; k < ${#others[@]}; ++k)); do
      separator=,
      ((k + 1 < ${#others[@]})) || separator=
      echo ".BR $(roff_line <<<"${others[k]}") (1)$separator"
    done
  } >"$work/$page.include"
  # help2man runs a program named as the page for its --help; the version is given to it.
  mkdir -p "$work/bin"
  printf '#!/bin/sh\ncat "%s"\n' "$work/$page" >"$work/bin/$page"
  chmod +x "$work/bin/$page"
  "$help2man" --no-info --section=1 --name="${names[$page]}" \
    --version-string="$page (shipopt) $version" --include="$work/$page.include" \
    --output="$folder/$page.1" "$work/bin/$page"
done
