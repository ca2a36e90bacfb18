#!/usr/bin/env bash
# scripts/setup against stand-ins for dpkg-query, apt-get, id and sudo: it asks apt-get for
# exactly the packages that are not installed, once each, as root or through sudo, refuses
# without either, and calls nothing when every package is there.
set -euo pipefail
setup=$(cd "$(dirname "$0")/../.." && pwd)/scripts/setup
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "setup: $*" >&2; exit 1; }

# The stand-ins' folder is the whole PATH, so that a real sudo or apt-get is never reached.
stubs=$work/bin
mkdir -p "$stubs"
cat >"$stubs/dpkg-query" <<'STUB'
#!/bin/bash
package=${!#}
case " $INSTALLED " in *" $package "*) printf 'ii ' ;; *) exit 1 ;; esac
STUB
cat >"$stubs/apt-get" <<'STUB'
#!/bin/bash
echo "${AS:-root}:$DEBIAN_FRONTEND: $*" >>"$LOG"
STUB
cat >"$stubs/id" <<'STUB'
#!/bin/bash
echo "$USER_ID"
STUB
cat >"$stubs/sudo" <<'STUB'
#!/bin/bash
AS=sudo exec "$@"
STUB
chmod +x "$stubs"/*
# Linked after the chmod, which would follow the link to the system's env: a user other than
# root may not change it, and root should not.
ln -s "$(command -v env)" "$stubs/env"

build="cmake g++ make libcli11-dev libtomlplusplus-dev nlohmann-json3-dev libeigen3-dev libxml2-dev"
build+=" help2man"
# Runs the script with the stand-ins; the packages installed and the user id are its arguments.
run() {
  local installed=$1 user=$2 sudo=$3
  shift 3
  : >"$work/log"
  if [ "$sudo" = no-sudo ]; then mv "$stubs/sudo" "$work/sudo"; fi
  local status=0
  PATH=$stubs INSTALLED=$installed USER_ID=$user LOG=$work/log \
    "$BASH" "$setup" "$@" >"$work/out" 2>"$work/err" || status=$?
  if [ "$sudo" = no-sudo ]; then mv "$work/sudo" "$stubs/sudo"; fi
  return $status
}
expect_log() {
  local expected=$1 actual
  actual=$(cat "$work/log")
  [ "$actual" = "$expected" ] || fail "$2: apt-get saw
$actual
instead of
$expected"
}

run "$build libgtest-dev" 0 sudo || fail "all there: status $?"
expect_log "" "everything installed"

run "make libcli11-dev" 0 sudo || fail "as root: status $?"
expect_log "root:noninteractive: update -qq
root:noninteractive: install -y -qq cmake g++ libtomlplusplus-dev nlohmann-json3-dev libeigen3-dev libxml2-dev help2man" \
  "as root"

run "$build" 1000 sudo bench bench || fail "through sudo: status $?"
expect_log "sudo:noninteractive: update -qq
sudo:noninteractive: install -y -qq libbenchmark-dev" "through sudo, a group given twice"

if run "" 1000 no-sudo; then fail "neither root nor sudo succeeded"; fi
expect_log "" "neither root nor sudo"
grep -q 'needs root' "$work/err" || fail "no reason given without root: $(cat "$work/err")"

run "" 0 sudo --dry-run fuzz || fail "dry run: status $?"
expect_log "" "dry run"
[ "$(cat "$work/out")" = "would install: $build clang libclang-rt-dev" ] ||
  fail "dry run printed $(cat "$work/out")"

if run "" 0 sudo everything; then fail "an unknown group was accepted"; fi
expect_log "" "unknown group"
grep -q "unknown group 'everything'" "$work/err" || fail "unknown group: $(cat "$work/err")"

echo "setup: all cases passed"
