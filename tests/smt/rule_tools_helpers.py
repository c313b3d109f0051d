"""Shared by the tests of the rule-table tools: running their commands in a
fresh interpreter, and caller streams that remember being closed."""

import io
import os
import subprocess
import sys

SWITCH_VARIABLES = ("VAK_DEBUG", "DEBUG", "VAK_QUIET", "QUIET", "VAK_COLOR", "COLOR")


def run_vak(args, cwd, extra_env=None, stdin_bytes=None):
    """`python -m vak ARGS...` with colour off; the CompletedProcess (text).
    `stdin_bytes` go to the command's standard input through a pipe."""
    env = {k: v for k, v in os.environ.items() if k not in SWITCH_VARIABLES}
    env["VAK_COLOR"] = "0"
    env.update(extra_env or {})
    if stdin_bytes is not None:
        result = subprocess.run([sys.executable, "-m", "vak", *map(str, args)], cwd=str(cwd), env=env,
                                input=stdin_bytes, capture_output=True, timeout=120)
        return subprocess.CompletedProcess(result.args, result.returncode, result.stdout.decode(errors="replace"),
                                           result.stderr.decode(errors="replace"))
    return subprocess.run([sys.executable, "-m", "vak", *map(str, args)], cwd=str(cwd), env=env,
                          capture_output=True, text=True, timeout=120)


def error_lines(stderr):
    """The log lines of a failed command run (everything on standard error)."""
    return [line for line in stderr.splitlines() if line.strip()]


class Sink(io.StringIO):
    """A caller's output stream whose text stays readable after close()."""

    def __init__(self):
        super().__init__()
        self.closed_by_callee = False

    def close(self):
        self.closed_by_callee = True


def table_lines(rules_data, name, count):
    import gzip

    with gzip.open(os.path.join(rules_data, name), "rt", encoding="utf-8") as table:
        return [line for _, line in zip(range(count), table)]
