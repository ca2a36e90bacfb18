#!/usr/bin/env bash
# The project's papers: an MIT LICENSE with its copyright line, a CHANGELOG.md whose versions
# run newest first and include the version the program prints, and a README that links both.
#   papers_test.sh SOURCE_DIR PROGRAM
set -euo pipefail
source=$1 program=$2
fail() { echo "papers: $*" >&2; exit 1; }

[ -f "$source/LICENSE" ] || fail "no LICENSE"
head -n 1 "$source/LICENSE" | grep -qx 'MIT License' || fail "LICENSE is not the MIT licence"
grep -qx 'Copyright (c) 2027 the shipopt authors' "$source/LICENSE" ||
  fail "LICENSE lacks its copyright line"

changelog=$source/CHANGELOG.md
[ -f "$changelog" ] || fail "no CHANGELOG.md"
version=$("$program" --version | awk '{ print $NF }')
grep -qE "^## $version( |$)" "$changelog" || fail "CHANGELOG.md has no section for $version"
versions=$(sed -nE 's/^## ([0-9]+\.[0-9]+\.[0-9]+).*/\1/p' "$changelog")
[ "$versions" = "$(sort -t. -k1,1nr -k2,2nr -k3,3nr <<<"$versions")" ] ||
  fail "CHANGELOG.md's versions do not run newest first: $(echo $versions)"

for paper in LICENSE CHANGELOG.md; do
  grep -qF "]($paper)" "$source/README.md" || fail "README.md does not link $paper"
done
echo "papers: LICENSE, CHANGELOG.md ($(echo $versions)) and the README's links"
