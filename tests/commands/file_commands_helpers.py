"""Running the file commands (poll-files, detect-langcode, fullpath) in a fresh
interpreter, as a shell script would."""

import os
import re
import subprocess
import sys

SWITCH_VARIABLES = ("VAK_DEBUG", "DEBUG", "VAK_QUIET", "QUIET", "VAK_COLOR", "COLOR")


def clean_env(extra=None):
    env = dict(os.environ)
    for key in SWITCH_VARIABLES:
        env.pop(key, None)
    env["VAK_COLOR"] = "0"
    if extra:
        env.update(extra)
    return env


def vak_command(args):
    return [sys.executable, "-m", "vak", *[str(a) for a in args]]


def run_vak(args, cwd, env=None, timeout=60):
    """`python -m vak ARGS...`; returns the CompletedProcess (text output)."""
    return subprocess.run(vak_command(args), cwd=str(cwd), env=clean_env(env),
                          capture_output=True, text=True, timeout=timeout)


def run_code(code, cwd, env=None, timeout=60):
    return subprocess.run([sys.executable, "-c", code], cwd=str(cwd), env=clean_env(env),
                          capture_output=True, text=True, timeout=timeout)


LOG_LINE = re.compile(r"^\[\d{4}/\d\d/\d\d \d\d:\d\d:\d\d (\S+)(?: [^\]]*)?\] (.*)$")


def log_messages(stderr):
    """[(logger name, message)] of the log lines on standard error; any other
    line fails the test."""
    out = []
    for line in stderr.splitlines():
        match = LOG_LINE.match(line)
        assert match, "not a log line: %r" % line
        out.append((match.group(1), match.group(2)))
    return out
