"""Builds the Python module for pip with the project's CMake build, so that the module a pip
install makes is compiled exactly as the one `cmake --build` makes (the same flags, the same
bits). The shared library goes into the package beside the module, which finds it there.

The metadata are in pyproject.toml; the version is read from the public header, where the
build and the program read it.
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

TOP = pathlib.Path(__file__).resolve().parent
VERSION = re.search(r'^#define SHIPOPT_VERSION "([^"]+)"',
                    (TOP / "include/shipopt/version.h").read_text(), re.MULTILINE).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        import pybind11

        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        subprocess.run(["cmake", "-S", str(TOP), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
                        "-DSHIPOPT_BUILD_TESTS=OFF", "-DSHIPOPT_BUILD_PYTHON=ON",
                        "-DSHIPOPT_PYTHON_LIBRARY_BESIDE=ON",
                        f"-DPYTHON_EXECUTABLE={sys.executable}",
                        f"-Dpybind11_DIR={pybind11.get_cmake_dir()}"], check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "shipopt_python",
                        "--parallel", str(os.cpu_count() or 1)], check=True)
        module = pathlib.Path(self.get_ext_fullpath(ext.name))
        module.parent.mkdir(parents=True, exist_ok=True)
        built = build / "python" / "shipopt" / module.name
        shutil.copyfile(built, module)
        # The library under the name the module asks for (its soname), as a file, not a link.
        library = next(build.glob("api/libshipopt.so.*.*.*"))
        soname = "libshipopt.so." + VERSION.split(".")[0]
        shutil.copyfile(library, module.parent / soname)


setup(version=VERSION, ext_modules=[Extension("shipopt._shipopt", sources=[])],
      cmdclass={"build_ext": CMakeBuild})
