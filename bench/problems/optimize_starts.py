#!/usr/bin/python3
"""Writes optimize_starts.txt: the README's four starts and 20 random ones within the built-in
ship's bounds (numpy's default generator, seed 30), one `L B D Cb` a line, as the library and
the Python benchmarks of one optimize read them.

    bench/problems/optimize_starts.py > bench/problems/optimize_starts.txt
"""
import numpy

README = [(264, 45, 23.2, 0.8214), (250, 45, 20, 0.5), (284, 45, 26, 0.9), (270, 45, 22, 0.75)]
# The built-in ship's bounds on L, B, D, Cb (shipopt --ship-template); the breadth is fixed.
LOWER = numpy.array([250.0, 45.0, 20.0, 0.5])
UPPER = numpy.array([284.0, 45.0, 26.0, 0.9])

generator = numpy.random.default_rng(30)
for start in README + [tuple(LOWER + (UPPER - LOWER) * generator.random(4)) for _ in range(20)]:
    print(" ".join(repr(float(v)) for v in start))
