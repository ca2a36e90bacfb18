# The package's public names and their types, for editors and type checkers.
import os
from typing import Any, Callable, Iterable, Iterator, Mapping, Sequence

import numpy
import pandas

__version__: str

class Error(Exception): ...
class BadInput(Error, ValueError): ...

Ship = None | str | os.PathLike[str] | Mapping[str, Mapping[str, Any]]

class OptimizeResult:
    """The result of one run of optimize; every key of its JSON document is an attribute."""
    x: numpy.ndarray
    fun: float
    success: bool
    status: int
    message: str
    nit: int
    maxcv: float
    end: str
    converged: bool
    history: list[dict[str, Any]] | None
    def to_dict(self) -> dict[str, Any]: ...
    def __getitem__(self, key: str) -> Any: ...
    def __getattr__(self, name: str) -> Any: ...
    def __contains__(self, key: object) -> bool: ...
    def __iter__(self) -> Iterator[str]: ...
    def __len__(self) -> int: ...
    def keys(self) -> Any: ...
    def items(self) -> Any: ...
    def get(self, key: str, default: Any = None) -> Any: ...

def optimize(start: Sequence[float] | None = None, ship: Ship = None, *, qp: str = "exact",
             metric: str | None = None, objective: str = "building-cost",
             penalty: float = 1.0, gamma: float = 0.5, violation_tolerance: float = 1e-3,
             direction_tolerance: float = 1e-3, max_passes: int | None = None,
             on_pass: Callable[[dict[str, Any]], bool | None] | None = None,
             gradients: str | None = None, sensitivities: bool = False,
             constraint_count: int = 14, history: bool = False) -> OptimizeResult: ...

def ship_template() -> dict[str, dict[str, Any]]: ...

def sweep(cases: Iterable[Mapping[str, Any]] | pandas.DataFrame, *, jobs: int | None = None,
          ship: Ship = None, start: Sequence[float] | None = None, qp: str = "exact",
          metric: str | None = None, objective: str = "building-cost",
          gradients: str | None = None, sensitivities: bool = False,
          max_passes: int | None = None, penalty: float = 1.0, gamma: float = 0.5,
          violation_tolerance: float = 1e-3, direction_tolerance: float = 1e-3,
          constraint_count: int = 14, progress: bool = False,
          output: str | os.PathLike[str] | None = None,
          resume: bool = False) -> list[dict[str, Any]] | pandas.DataFrame: ...

def iter_sweep(cases: Iterable[Mapping[str, Any]] | pandas.DataFrame, *,
               chunk_size: int | None = None, progress: bool = False, jobs: int | None = None,
               ship: Ship = None, start: Sequence[float] | None = None, qp: str = "exact",
               metric: str | None = None, objective: str = "building-cost",
               gradients: str | None = None, sensitivities: bool = False,
               max_passes: int | None = None, penalty: float = 1.0, gamma: float = 0.5,
               violation_tolerance: float = 1e-3, direction_tolerance: float = 1e-3,
               constraint_count: int = 14) -> Iterator[dict[str, Any] | pandas.DataFrame]: ...
