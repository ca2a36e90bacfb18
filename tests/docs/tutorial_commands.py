"""Runs every command block of docs/tutorial.md, in order, as a reader of it would: the `sh`
blocks in one bash session from the top folder of a clone after the quick start, each `python`
block with Debian's python3 where the session stands. The clone is a temporary folder whose
build/release is the build under test, so nothing is written into the sources. A block without
a language is output the tutorial shows: it must appear, byte for byte, in what the session
printed. Run by ctest:

    python3 tests/docs/tutorial_commands.py docs/tutorial.md BUILD_DIR
"""

import os
import pathlib
import re
import shlex
import subprocess
import sys
import tempfile

BLOCK = re.compile(r"^```(\w*)\n(.*?)^```\n", re.S | re.M)


def script_of(markdown, folder):
    """One bash script of the tutorial's blocks; a python block becomes a file of its own."""
    lines = ["set -euo pipefail"]
    count = 0
    shown = []
    for language, body in BLOCK.findall(markdown):
        if language == "":
            shown.append(body)
        elif language == "sh":
            lines.append(body)
        elif language == "python":
            count += 1
            path = folder / f"block-{count}.py"
            path.write_text(body)
            lines.append("python3 " + shlex.quote(str(path)))
    return "\n".join(lines) + "\n", count, shown


def main():
    tutorial, build = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]).resolve()
    with tempfile.TemporaryDirectory() as temporary:
        clone = pathlib.Path(temporary) / "clone"
        (clone / "build").mkdir(parents=True)
        (clone / "build" / "release").symlink_to(build)
        blocks = pathlib.Path(temporary) / "blocks"
        blocks.mkdir()
        script, pythons, shown = script_of(tutorial.read_text(), blocks)
        if pythons == 0 or "shipopt optimize" not in script:
            print("the tutorial has no optimize command or no Python block", file=sys.stderr)
            return 1
        environment = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
        # A fresh Debian's python3 and tools, whatever else this machine puts first.
        environment["PATH"] = "/usr/bin:/bin:" + environment.get("PATH", "")
        run = subprocess.run(["bash", "-c", script], cwd=clone, env=environment, check=False,
                             stdout=subprocess.PIPE)
        printed = run.stdout.decode()
        sys.stdout.write(printed)
        if run.returncode != 0:
            return run.returncode
        for block in shown:
            if block not in printed:
                print("the tutorial shows output that its commands do not print:\n" + block,
                      file=sys.stderr)
                return 1
        return 0


if __name__ == "__main__":
    sys.exit(main())
