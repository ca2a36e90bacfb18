#!/usr/bin/python3
"""Prints the folder, relative to an install prefix, that this interpreter reads modules from
for that prefix: where `cmake --install` puts the Python module.

    install_dir.py PREFIX

The module finds the shared library from there, three folders down from the prefix, so a
folder at another depth is refused (status 1).
"""
import os
import site
import sys
import sysconfig

# lib/pythonX.Y/site-packages and its Debian forms: the module's run path climbs this many.
DEPTH = 3


def relative(folder, prefix):
    path = os.path.relpath(folder, prefix)
    return None if path == os.pardir or path.startswith(os.pardir + os.sep) else path


def install_dir(prefix):
    prefix = os.path.normpath(os.path.abspath(os.path.expanduser(prefix)))
    # The user's own prefix (~/.local): the user site, read whenever it exists.
    if prefix == os.path.normpath(site.getuserbase()):
        return relative(site.getusersitepackages(), prefix)
    # The interpreter's own prefix (/usr): where Debian's packages keep their modules.
    if prefix == os.path.normpath(sys.base_prefix) and "deb_system" in sysconfig.get_scheme_names():
        return relative(sysconfig.get_path("purelib", "deb_system"), prefix)
    # A prefix the interpreter reads a folder of (/usr/local: Debian's local dist-packages).
    for folder in site.getsitepackages():
        path = relative(folder, prefix)
        if path:
            return path
    # Any other prefix: the folder a virtual environment made there reads.
    variables = {"base": prefix, "platbase": prefix}
    return relative(sysconfig.get_path("purelib", "posix_prefix", vars=variables), prefix)


def main(prefix):
    path = install_dir(prefix)
    if path is None or len(path.split(os.sep)) != DEPTH:
        print(f"install_dir.py: no folder {DEPTH} levels under {prefix} that Python reads "
              f"(found {path})", file=sys.stderr)
        return 1
    print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
