"""What a reader of help() and an editor see: named keywords with their defaults in the
package, named parameters in the native half, and a stub whose signatures are the package's.
Run as test_shipopt.py is."""

import ast
import inspect
import pathlib

import pytest

import shipopt
from shipopt import _shipopt

STUB = pathlib.Path(__file__).resolve().parents[2] / "python" / "shipopt" / "__init__.pyi"


def stub_functions():
    tree = ast.parse(STUB.read_text())
    functions = {}
    for node in tree.body:
        if isinstance(node, ast.FunctionDef):
            functions.setdefault(node.name, []).append(node)
    return functions


def stub_parameters(node):
    """(name, default or inspect's empty, keyword only) of each parameter of a stub function."""
    arguments = node.args
    positional = arguments.args
    defaults = [inspect.Parameter.empty] * (len(positional) - len(arguments.defaults)) + [
        ast.literal_eval(d) for d in arguments.defaults]
    made = [(a.arg, d, False) for a, d in zip(positional, defaults)]
    made += [(a.arg, ast.literal_eval(d) if d is not None else inspect.Parameter.empty, True)
             for a, d in zip(arguments.kwonlyargs, arguments.kw_defaults)]
    return made


def runtime_parameters(function):
    return [(p.name, p.default, p.kind == inspect.Parameter.KEYWORD_ONLY)
            for p in inspect.signature(function).parameters.values()]


@pytest.mark.parametrize("name", ["optimize", "sweep", "iter_sweep", "ship_template"])
def test_the_stub_gives_each_function_its_parameters_and_defaults(name):
    for node in stub_functions()[name]:
        assert stub_parameters(node) == runtime_parameters(getattr(shipopt, name))


def test_the_stub_names_every_public_name():
    tree = ast.parse(STUB.read_text())
    named = {node.name for node in tree.body if isinstance(node, (ast.FunctionDef, ast.ClassDef))}
    named |= {target.id for node in tree.body if isinstance(node, (ast.AnnAssign, ast.Assign))
              for target in ([node.target] if isinstance(node, ast.AnnAssign) else node.targets)}
    assert set(shipopt.__all__) <= named


@pytest.mark.parametrize("function", [shipopt.optimize, shipopt.sweep, shipopt.iter_sweep])
def test_help_gives_numpydoc_sections(function):
    text = inspect.getdoc(function)
    for section in ("Parameters\n----------", "Returns\n-------" if function is not shipopt.iter_sweep
                    else "Yields\n------"):
        assert section in text
    for parameter in inspect.signature(function).parameters:
        assert parameter in text, parameter


@pytest.mark.parametrize("name", ["optimize", "sweep", "sweep_columns", "sweep_file"])
def test_the_native_functions_name_their_parameters(name):
    text = getattr(_shipopt, name).__doc__
    assert "arg0" not in text and "ship_entries" in text


def test_the_result_says_what_its_attributes_are():
    text = inspect.getdoc(shipopt.OptimizeResult)
    for attribute in ("x", "fun", "success", "status", "message", "nit", "maxcv"):
        assert attribute + " :" in text


def test_the_examples_in_help_hold():
    import doctest
    finder = doctest.DocTestFinder()
    runner = doctest.DocTestRunner()
    for test in finder.find(shipopt.optimize, "optimize", globs={"shipopt": shipopt}):
        runner.run(test)
    assert runner.summarize(verbose=False).failed == 0
