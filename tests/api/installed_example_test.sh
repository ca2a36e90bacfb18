#!/bin/sh
# Installs the build tree into a temporary prefix, builds examples/library against the
# installed package alone, and checks that the example prints what the installed program
# prints for the same run, byte for byte, and that the man pages and completion are there.
#   installed_example_test.sh BUILD_DIR SOURCE_DIR CXX CXX_FLAGS
set -eu
build=$1 source=$2 cxx=$3 flags=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
cmake -S "$source/examples/library" -B "$work/example" -DCMAKE_PREFIX_PATH="$work/prefix" \
  -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$work/example" >/dev/null
# No header of the tree's internals was installed beside the public ones.
for header in "$work"/prefix/include/shipopt/*.h; do
  if grep -n '#include "' "$header" | grep -v '"shipopt/'; then
    echo "$header includes a header that is not installed" >&2
    exit 1
  fi
done
# The man pages and the bash completion are installed where man and bash-completion look.
for file in share/man/man1/shipopt.1 share/man/man1/shipopt-sweep.1 \
            share/bash-completion/completions/shipopt; do
  [ -s "$work/prefix/$file" ] || { echo "cmake --install put no $file" >&2; exit 1; }
done
cd "$work"
"$work/example/optimize_ship" >example.json
"$work/prefix/bin/shipopt" optimize --format=json >program.json
cmp example.json program.json
# The Python module, where the build made one, imports from the prefix alone.
packages="$work/prefix/$(/usr/bin/python3 "$source/python/install_dir.py" "$work/prefix")"
if [ -d "$packages/shipopt" ]; then
  version=$(cd "$work" && PYTHONPATH="$packages" /usr/bin/python3 -c \
    'import shipopt; print("shipopt " + shipopt.__version__)')
  [ "$version" = "$("$work/prefix/bin/shipopt" --version)" ]
fi
