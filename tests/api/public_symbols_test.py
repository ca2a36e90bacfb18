#!/usr/bin/python3
"""The shared library's exported symbols are the public face and nothing else.

    public_symbols_test.py LIBRARY INCLUDE_DIR

Lists the dynamic symbols LIBRARY defines (`nm -D --defined-only`, demangled) and fails on any
that is not in namespace shipopt, or is in shipopt::detail, or belongs to a library shipopt is
written with (nlohmann's JSON, toml++, CLI11, Eigen) or to the standard library; and on any
function marked SHIPOPT_API in the public headers that the library does not export.
"""
import pathlib
import re
import subprocess
import sys

# What the compiler adds around a class's name: its type information and virtual table.
SPECIAL = re.compile(r"^(typeinfo name for |typeinfo for |vtable for |VTT for )")
FOREIGN = ("nlohmann", "toml", "CLI", "Eigen", "std::")
# A public function's declaration: SHIPOPT_API, its return type, its name.
DECLARED = re.compile(r"^\s*SHIPOPT_API\s+[^;({]*?\b(\w+)\s*\(", re.MULTILINE)


def exported(library):
    listing = subprocess.run(["nm", "-D", "--defined-only", "-C", library], check=True,
                             capture_output=True, text=True).stdout
    # Each line: address, type, then the demangled name, which may hold spaces.
    return [line.split(" ", 2)[2] for line in listing.splitlines() if line.count(" ") >= 2]


def wrong(symbol):
    entity = SPECIAL.sub("", symbol)
    if not entity.startswith("shipopt::"):
        return "outside namespace shipopt"
    if entity.startswith("shipopt::detail::"):
        return "in shipopt::detail"
    name = entity.split("(", 1)[0]
    for foreign in FOREIGN:
        if foreign in name:
            return "belongs to " + foreign.rstrip(":")
    return None


def main(library, include_dir):
    symbols = exported(library)
    faults = [f"{symbol}: {why}" for symbol in symbols if (why := wrong(symbol))]
    names = {SPECIAL.sub("", s).split("(", 1)[0].split("[", 1)[0] for s in symbols}
    for header in sorted(pathlib.Path(include_dir, "shipopt").glob("*.h")):
        for declared in DECLARED.findall(header.read_text()):
            if not any(name == "shipopt::" + declared or name.endswith("::" + declared)
                       for name in names):
                faults.append(f"{header.name}: {declared} is public but not exported")
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
