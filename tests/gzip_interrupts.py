"""Ctrl-C inside the interpreter's gzip writer, for tests of the package's gzip outputs.

A Ctrl-C can land anywhere in the interpreter's gzip writer, which is Python
code: between compressing and writing, or before the checksum is updated; a
close then writes a trailer over a gap, and the file no longer decompresses.
`run_cases` runs a call that writes gzip outputs in a fresh interpreter: once
whole, then again with a SIGINT sent (by a profile hook) at chosen zlib calls
that the writer makes: the first, second, middle, last but one and last call
of every output (its close included). For every run it reports what the call
did and what became of every output:

- "outcome": "returned <repr>", "exit <code>" (SystemExit) or "KeyboardInterrupt";
- "ignored": the type names of exceptions reported as ignored (sys.unraisablehook);
- "hit": the output being written when the signal was sent (None for the whole run);
- "outputs": for each output name, "missing", "whole" (the whole run's content),
  "prefix" (a proper prefix of it of whole lines, the empty one too),
  "not a prefix" or "broken: <error>" (it does not decompress, or is an empty
  file, which `gzip -t` refuses too);
- "handler": whether the interpreter's own SIGINT handler is in place afterwards.

`setup` is code run once in the child, in the test's folder: it writes the
inputs and defines `run()`, the call under test, which writes the outputs
named in `outputs` (gzip files) in that folder.
"""

import json
import os
import subprocess
import sys
import textwrap

RUNNER = r'''
import gzip, json, os, signal, sys, zlib

OUTPUTS = json.loads(sys.argv[1])
exec(compile(sys.argv[2], "<setup>", "exec"))

calls = [0, 0]
seen = []        # the output of every zlib call of the whole run
hit = [None]

def writer_name(frame):
    writer = frame.f_locals.get("self")
    return os.path.basename(str(getattr(writer, "name", "?")))

def hook(frame, event, arg):
    if event == "c_call" and frame.f_code.co_filename.endswith("gzip.py"):
        owner = getattr(arg, "__self__", None)
        if owner is zlib or type(owner).__module__ == "zlib":
            calls[0] += 1
            if calls[1] == 0:
                seen.append(writer_name(frame))
            elif calls[0] == calls[1]:
                hit[0] = writer_name(frame)
                os.kill(os.getpid(), signal.SIGINT)

ignored = []
sys.unraisablehook = lambda report: ignored.append(type(report.exc_value).__name__)

def attempt(k):
    calls[:] = [0, k]
    hit[0] = None
    del ignored[:]
    for name in OUTPUTS:
        if os.path.exists(name):
            os.remove(name)
    sys.setprofile(hook)
    try:
        outcome = "returned %r" % (run(),)
    except KeyboardInterrupt:
        outcome = "KeyboardInterrupt"
    except SystemExit as end:
        outcome = "exit %r" % (end.code,)
    finally:
        sys.setprofile(None)
    return outcome

def content(name):
    if not os.path.exists(name):
        return None
    if os.path.getsize(name) == 0:
        raise EOFError("an empty file (gzip -t: unexpected end of file)")
    with gzip.open(name, "rb") as f:
        return f.read()

def state(name, whole):
    try:
        got = content(name)
    except Exception as error:
        return "broken: %s: %s" % (type(error).__name__, error)
    if got is None:
        return "missing"
    if got == whole:
        return "whole"
    if whole is not None and whole.startswith(got) and (not got or got.endswith(b"\n")):
        return "prefix"
    return "not a prefix"

outcome = attempt(0)
whole = {name: content(name) for name in OUTPUTS}
cases = [{"k": 0, "hit": None, "outcome": outcome, "ignored": list(ignored),
          "outputs": {name: state(name, whole[name]) for name in OUTPUTS},
          "handler": signal.getsignal(signal.SIGINT) is signal.default_int_handler}]
points = set()
for name in set(seen):
    ks = [k + 1 for k, seen_name in enumerate(seen) if seen_name == name]
    points.update({ks[0], ks[min(1, len(ks) - 1)], ks[len(ks) // 2], ks[-2] if len(ks) > 1 else ks[0], ks[-1]})
for k in sorted(points):
    outcome = attempt(k)
    cases.append({"k": k, "hit": hit[0], "outcome": outcome, "ignored": list(ignored),
                  "outputs": {name: state(name, whole[name]) for name in OUTPUTS},
                  "handler": signal.getsignal(signal.SIGINT) is signal.default_int_handler})
print(json.dumps({"calls": len(seen), "cases": cases}))
'''


def run_cases(cwd, setup, outputs, env=None, timeout=600):
    """Runs RUNNER in a fresh interpreter in `cwd`; returns (number of zlib
    calls of the whole run, list of cases), the whole run first."""
    full_env = {k: v for k, v in os.environ.items()
                if k not in ("VAK_DEBUG", "DEBUG", "VAK_QUIET", "QUIET", "VAK_COLOR", "COLOR")}
    full_env["VAK_QUIET"] = "1"
    full_env.update(env or {})
    done = subprocess.run([sys.executable, "-c", RUNNER, json.dumps(outputs), textwrap.dedent(setup)],
                          cwd=str(cwd), env=full_env, capture_output=True, text=True, timeout=timeout)
    assert done.returncode == 0, done.stderr[-3000:]
    report = json.loads(done.stdout.strip().splitlines()[-1])
    return report["calls"], report["cases"]


def earlier(outputs, name):
    """The outputs written before `name`, in the order of `outputs`."""
    return outputs[:outputs.index(name)] if name in outputs else []
