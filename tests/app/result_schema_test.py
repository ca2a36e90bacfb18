#!/usr/bin/env python3
"""Every JSON document and JSON line the program writes validates against docs/result.schema.json.

Run by CTest as `python3 result_schema_test.py SHIPOPT SCHEMA FIELDS_TABLE`: first checks that
every column of the table of result fields (as the FIELDS_TABLE program prints it) is in the
schema at the field's place, of the field's type, so that a field added to the table and not to
the schema fails; then runs, in a temporary folder, the
ends a run can have (converged, gave up, could not continue, pass limit), the objectives, the
metrics, few constraints and a changed ship, and studies with refused cases, grids and spread
starts, and validates each document; then checks that the schema refuses documents with a
field missing, of the wrong type or out of its list, so that it is no schema of anything.
"""
import copy
import csv
import json
import os
import subprocess
import sys
import tempfile

import jsonschema

shipopt, schema_path, fields_table = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
with open(schema_path, encoding="utf-8") as f:
    schema = json.load(f)
jsonschema.Draft202012Validator.check_schema(schema)
validator = jsonschema.Draft202012Validator(schema)
failures = []

# The JSON types a field of each kind may be written as.
KIND_TYPES = {"whole": "integer", "number": "number", "text": "string", "truth": "boolean"}
VALUE_TYPES = {str: "string", bool: "boolean", int: "integer", float: "number",
               type(None): "null"}


def schema_at(place, fill):
    """The schema of the value at `place` (steps parted by dots, "%" standing for `fill`,
    "list[member=value]" an entry of an array), or the reason there is none."""
    node = schema
    for step in place.split("."):
        step = step.replace("%", fill)
        name, _, chosen = step.partition("[")
        if name in node.get("properties", {}):
            node = node["properties"][name]
        elif isinstance(node.get("additionalProperties"), dict):
            node = node["additionalProperties"]
        else:
            return None, f"no {name!r}"
        if chosen:
            member, value = chosen.rstrip("]").split("=")
            if "items" not in node:
                return None, f"{name!r} is no list"
            node = node["items"]
            choice = node.get("properties", {}).get(member)
            if choice is None:
                return None, f"{name!r} has no {member!r}"
            allowed = choice.get("enum", [choice["const"]] if "const" in choice else None)
            if allowed is not None and value not in allowed:
                return None, f"no {member} {value!r} in {name!r}"
    return node, ""


def types_of(node):
    if "type" in node:
        return set([node["type"]] if isinstance(node["type"], str) else node["type"])
    values = node.get("enum", [node["const"]] if "const" in node else [])
    return {VALUE_TYPES[type(value)] for value in values}


def value_at(document, place, fill):
    """Whether the document has a value at `place` (as schema_at reads it), and the value."""
    value = document
    for step in place.split("."):
        step = step.replace("%", fill)
        name, _, chosen = step.partition("[")
        if not isinstance(value, dict) or name not in value:
            return False, None
        value = value[name]
        if chosen:
            member, wanted = chosen.rstrip("]").split("=")
            entries = [entry for entry in value or [] if entry.get(member) == wanted]
            if not entries:
                return False, None
            value = entries[0]
    return True, value


table = subprocess.run([fields_table], capture_output=True, check=True, text=True).stdout
columns = [line.split("\t") for line in table.splitlines()]
for column, kind, place, fill in columns:
    node, why = schema_at(place, fill)
    if node is None:
        failures.append(f"the result field {column} is not in the schema at {place}: {why}")
    elif KIND_TYPES[kind] not in types_of(node):
        failures.append(f"the result field {column} is {KIND_TYPES[kind]}, the schema's "
                        f"{place} is {sorted(types_of(node))}")
if len(columns) < 19 + 2 * 14:
    failures.append(f"the table of result fields has {len(columns)} columns: too few to be it")


def check(label, document):
    errors = sorted(validator.iter_errors(document), key=lambda e: list(e.path))
    for error in errors:
        failures.append(f"{label}: {'/'.join(map(str, error.path))}: {error.message}")


def run(folder, args, expected_status):
    done = subprocess.run([shipopt] + args, cwd=folder, capture_output=True, check=False)
    if done.returncode != expected_status:
        failures.append(f"{args}: status {done.returncode}, not {expected_status}: {done.stderr!r}")
    return done.stdout.decode("utf-8")


with tempfile.TemporaryDirectory() as folder:
    def write(name, text):
        with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
            f.write(text)

    write("reference.txt", "4 14\n264 45 23.2 0.8214\n1 0.5 0.001 0.001\n")
    write("gives-up.txt", "4 14\n274 45 24 0.7\n1 0.5 0.001 0.001\n")
    write("few.txt", "4 6\n264 45 23.2 0.8214\n1 0.5 0.001 0.001\n")
    write("heavy.toml", "[requirements]\ndeadweight = 200000.0\n")
    write("owner.toml", "[model]\nmachinery = \"admiralty-fitted\"\n[operation]\n")
    write("cases.csv", "case,requirements.deadweight,qp,length\nplain,,,\nheavy,190000,,\n"
                       "refused,-5,,\nclassic,,branching,\nbad start,,,long\n")
    runs = [
        (["--problem=reference.txt", "--qp=exact", "--metric=bfgs"], 0),
        (["--problem=reference.txt", "--qp=exact", "--objective=building-cost"], 0),
        (["--problem=reference.txt", "--qp=exact", "--max-passes=2"], 3),
        (["--problem=gives-up.txt"], 2),
        (["--problem=few.txt", "--qp=exact"], 3),
        (["--problem=reference.txt", "--qp=exact", "--ship=heavy.toml"], 5),
        (["--start=250,45,20,0.5", "--qp=exact", "--metric=bfgs", "--penalty=2"], 0),
        (["--problem=reference.txt", "--qp=exact", "--metric=bfgs", "--gradients=exact",
          "--sensitivities"], 0),
        (["--problem=reference.txt", "--qp=exact", "--max-passes=2", "--sensitivities"], 3),
        (["--problem=reference.txt", "--qp=exact", "--metric=bfgs", "--ship=heavy.toml"], 5),
        (["--problem=reference.txt", "--qp=exact", "--metric=bfgs", "--objective=freight-rate",
          "--gradients=exact", "--sensitivities"], 0),
        (["--problem=reference.txt", "--qp=exact", "--metric=bfgs", "--ship=owner.toml"], 0),
    ]
    for args, status in runs:
        check(" ".join(args), json.loads(run(folder, args + ["--format=json", "--no-dump"], status)))
    studies = [
        ["sweep", "cases.csv"],
        ["sweep", "--grid", "requirements.deadweight=150000:190000:3", "--grid",
         "bounds.length.lower=240:290:2"],
        ["sweep", "--starts=3", "--seed=2", "--problem=few.txt"],
    ]
    lines = 0
    for args in studies:
        for number, line in enumerate(run(folder, args + ["--format=jsonl"], 0).splitlines()):
            check(f"{' '.join(args)} line {number}", json.loads(line))
            lines += 1
    if lines != 5 + 6 + 3:
        failures.append(f"{lines} JSON lines, not the 14 rows of the three studies")

    # Each row's CSV cells are its JSON line's values at the fields' places: a field of the
    # table that one writer has and the other lacks, or writes otherwise, fails.
    compared = 0
    for args in studies + [["sweep", "cases.csv", "--sensitivities", "--ship=owner.toml",
                            "--objective=freight-rate"]]:
        rows = csv.DictReader(run(folder, args + ["--format=csv"], 0).splitlines())
        json_lines = run(folder, args + ["--format=jsonl"], 0).splitlines()
        for row, line in zip(rows, json_lines):
            document = json.loads(line)
            for column, kind, place, fill in columns:
                if column not in row:
                    continue
                found, value = value_at(document, place, fill)
                cell = row[column]
                if not found or value is None:
                    agree = cell == ""
                elif kind == "truth":
                    agree = cell == ("true" if value else "false")
                elif kind == "text":
                    agree = cell == value
                else:
                    agree = cell != "" and float(cell) == value
                compared += 1
                if not agree:
                    failures.append(f"{' '.join(args)} row {row['row']}: {column} is {cell!r} "
                                    f"in the CSV row, {value!r} in the JSON line")
    if compared < 1000:
        failures.append(f"only {compared} cells compared between the CSV rows and JSON lines")

    # The schema refuses what the program must never write.
    good = json.loads(run(folder, runs[0][0] + ["--format=json"], 0))
    broken = []
    for path, value in [(("design",), None), (("design", "length"), "284"),
                        (("constraints", 0, "id"), "capacity_upper"), (("end",), "finished"),
                        (("status",), 7), (("evaluations", "objective"), -1),
                        (("settings", "gamma"), True)]:
        document = copy.deepcopy(good)
        parent = document
        for key in path[:-1]:
            parent = parent[key]
        if value is None:
            del parent[path[-1]]
        else:
            parent[path[-1]] = value
        broken.append((path, document))
    refused = {"row": 0, "case": None, "status": 1, "end": "refused", "end_reason": "refused",
               "message": "m", "inputs": {}, "passes": 3}  # a refused case has no run
    broken.append((("refused with passes",), refused))
    for path, document in broken:
        if validator.is_valid(document):
            failures.append(f"the schema takes a document with {path} broken")

for failure in failures:
    print(failure)
print(f"schema: {0 if failures else 1} passed, {1 if failures else 0} failed")
sys.exit(1 if failures else 0)
