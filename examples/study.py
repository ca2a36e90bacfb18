#!/usr/bin/python3
"""A deadweight × speed study of the built-in bulk carrier, drawn with matplotlib.

    PYTHONPATH=build/release/python examples/study.py [PICTURE.png]

Every case minimises the building cost of a ship for one owner's requirement (the exact
subproblem, the bfgs metric, the machinery following the admiralty law); the picture shows the
least building cost and the optimum's length over the grid.
"""

import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import pandas  # noqa: E402

import shipopt  # noqa: E402

DEADWEIGHTS = [120000 + 10000 * n for n in range(7)]  # t
SPEEDS = [12.5 + 0.5 * n for n in range(5)]  # knots


def main():
    cases = pandas.DataFrame(
        [{"case": f"{dwt} t at {speed} kn", "requirements.deadweight": dwt,
          "requirements.capacity": dwt * 179000 / 160000,
          "requirements.service_speed": speed}
         for dwt in DEADWEIGHTS for speed in SPEEDS])
    # The admiralty law lets the machinery follow the speed; the building cost is what is minimised.
    rows = shipopt.sweep(cases, jobs=4, objective="building-cost",
                         ship={"model": {"machinery": "admiralty"}})
    converged = rows[rows["status"] == 0]
    figure, (cost, length) = plt.subplots(1, 2, figsize=(11, 4.5))
    for speed in SPEEDS:
        at = converged[converged["inputs.requirements.service_speed"] == speed]
        cost.plot(at["inputs.requirements.deadweight"], at["building_cost.total"] / 1e6,
                  marker="o", label=f"{speed} kn")
        length.plot(at["inputs.requirements.deadweight"], at["design.length"], marker="o",
                    label=f"{speed} kn")
    cost.set_xlabel("deadweight (t)")
    cost.set_ylabel("building cost (millions)")
    length.set_xlabel("deadweight (t)")
    length.set_ylabel("optimum length (m)")
    cost.legend(title="service speed")
    figure.suptitle(f"shipopt {shipopt.__version__}: {len(converged)} of {len(rows)} cases "
                    "converged")
    figure.tight_layout()
    figure.savefig(sys.argv[1] if len(sys.argv) > 1 else "study.png", dpi=100)


if __name__ == "__main__":
    main()
