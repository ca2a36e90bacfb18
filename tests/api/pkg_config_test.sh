#!/bin/sh
# Installs the build tree into a temporary prefix and builds the library example with nothing
# but what `pkg-config --cflags --libs shipopt` says, from that prefix alone; the program must
# print what the installed shipopt prints for the same run.
#   pkg_config_test.sh BUILD_DIR SOURCE_DIR CXX CXX_FLAGS
set -eu
build=$1 source=$2 cxx=$3 flags=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
# Wherever the prefix keeps its libraries: the file is found through the path alone.
pc=$(find "$work/prefix" -name shipopt.pc)
[ -n "$pc" ] || { echo "no shipopt.pc was installed" >&2; exit 1; }
export PKG_CONFIG_PATH="$(dirname "$pc")"
unset PKG_CONFIG_LIBDIR PKG_CONFIG_SYSROOT_DIR
[ "$(pkg-config --modversion shipopt)" = "$("$work/prefix/bin/shipopt" --version | cut -d' ' -f2)" ]
libdir=$(pkg-config --variable=libdir shipopt)
# $flags and pkg-config's answer are lists of options: split on purpose.
# shellcheck disable=SC2086
"$cxx" -std=c++17 $flags -o "$work/optimize_ship" "$source/examples/library/main.cpp" \
  $(pkg-config --cflags --libs shipopt) -Wl,-rpath,"$libdir"
cd "$work"
"$work/optimize_ship" >example.json
"$work/prefix/bin/shipopt" optimize --format=json >program.json
cmp example.json program.json
