"""The README's shell examples work as written, so the README cannot drift
from the commands.

Every code block of README.md that calls a vak command is a shell example,
unless it also runs `make` or `pip` (those build and install; `make test` is
what runs this file). It is pasted into bash in an empty folder holding only
the input files it names, with `python` this interpreter and `vak-<command>`
run as `python -m vak <command>` when the package's scripts are not installed
for this interpreter. A part in brackets is optional: the block runs once
without its optional parts and, when they hold concrete values, once with
them. A block with a line that still names an upper-case placeholder (`SRC`,
`PATH...`) is a synopsis: it does not run, but every option its lines show
must be one their command's `-h` lists."""

import os
import re
import shlex
import subprocess
import sys
import sysconfig

import pytest

import vak
from vak.__main__ import COMMANDS

HERE = os.path.dirname(os.path.abspath(__file__))
README = os.path.join(os.path.dirname(HERE), "README.md")
SAMPLE = os.path.join(os.path.dirname(HERE), "data", "sample", "bible.kjv-rv1909.")

PLACEHOLDER = re.compile(r"[A-Z][A-Z0-9_]*(\.\.\.)?")
OPTION = re.compile(r"--?[A-Za-z][A-Za-z0-9-]*")
INNERMOST_OPTIONAL = re.compile(r"\[([^\[\]]*)\]")
SWITCH_VARIABLES = ("VAK_DEBUG", "DEBUG", "VAK_QUIET", "QUIET", "VAK_COLOR", "COLOR")


def sample_lines(side, count):
    with open(SAMPLE + side, "rb") as f:
        return b"".join(f.readline() for _ in range(count))


# Input files the examples may name, made from the sample corpus. An example
# that names an input missing here fails: add it.
INPUTS = {
    "a.en": sample_lines("en", 200),
    "a.es": sample_lines("es", 200),
    "big.txt": sample_lines("en", 2000),
    "corpus.en": sample_lines("en", 300),
    "corpus.fr": sample_lines("es", 300),
}

# What an example of a command must leave in its folder (names from the README's text).
OUTPUTS = {
    "vak-shuffle-split": ["out/train.en", "out/train.es", "out/dev.en", "out/dev.es", "out/test.en", "out/test.es"],
    "vak-tidy-parallel": ["corpus.clean.en", "corpus.clean.fr"],
    "vak-run-parallel": ["out.txt"],
}


def code_blocks(text):
    """The shell code blocks of a Markdown text (indented, or fenced with no
    language or a shell's), each a list of its command lines, a line continued
    with a backslash joined to the next."""
    blocks, block, previous_blank, fenced = [], None, True, False
    for line in text.splitlines():
        if line.lstrip().startswith("```"):
            fenced = not fenced
            block = [] if fenced else None
            if fenced and line.strip().strip("`").strip() in ("", "sh", "bash", "shell", "console"):
                blocks.append(block)
        elif fenced:
            block.append(line)
        elif line.startswith("    ") and (block is not None or previous_blank):
            if block is None:
                block = []
                blocks.append(block)
            block.append(line[4:])
        elif line.strip() or block is None:
            block = None
        previous_blank = not line.strip()
    joined = []
    for block in blocks:
        lines = []
        for line in block:
            if lines and lines[-1].endswith("\\"):
                lines[-1] = lines[-1][:-1] + line
            else:
                lines.append(line)
        joined.append([line for line in lines if shlex.split(line, comments=True)])
    return joined


def is_placeholder(token):
    return PLACEHOLDER.fullmatch(token.strip("[]|")) is not None


def has_placeholder(text):
    return any(is_placeholder(token) for token in shlex.split(text, comments=True))


def without_optional(line, keep):
    """`line` with its bracketed optional parts dropped or, when `keep`, with
    those that name no placeholder spelt out (the first of `a|b`)."""
    while True:
        match = INNERMOST_OPTIONAL.search(line)
        if match is None:
            return line
        inner = match.group(1).strip()
        replacement = inner.split("|")[0] if keep and inner and not has_placeholder(inner) else ""
        line = line[: match.start()] + replacement + line[match.end():]


def tidy(line):
    return " ".join(shlex.split(line, comments=True))


def first_word(line):
    return shlex.split(line, comments=True)[0]


def calls_vak(line):
    words = shlex.split(line, comments=True)
    return words[0].startswith("vak-") or words[:3] in (["python", "-m", "vak"], ["python3", "-m", "vak"])


def readme_blocks():
    """The README's code blocks that call a vak command."""
    with open(README, encoding="utf-8") as f:
        return [block for block in code_blocks(f.read()) if any(calls_vak(line) for line in block)]


def runnable_examples():
    """(script, vak commands it calls) of every example block, once bare and
    once with its concrete optional parts when that differs."""
    examples = []
    for block in readme_blocks():
        words = [first_word(line) for line in block]
        if any(word in ("make", "pip") for word in words):
            continue
        if any(has_placeholder(without_optional(line, False)) for line in block):
            continue
        variants = {"\n".join(without_optional(line, keep) for line in block) for keep in (False, True)}
        for script in sorted(variants, key=len):
            examples.append(pytest.param(script, [w for w in words if w.startswith("vak-")],
                                         id=tidy(script.splitlines()[-1])[:60]))
    return examples


def command_lines():
    """Every README line that calls a vak command, synopses included."""
    return [pytest.param(line, id=tidy(line)[:60]) for block in readme_blocks() for line in block
            if first_word(line).startswith("vak-")]


def installed_scripts():
    """The folder of the `vak-*` scripts when the package under test is the
    one installed for this interpreter, else None."""
    package = os.path.realpath(os.path.dirname(vak.__file__))
    for scheme in (None, os.name + "_user"):
        paths = sysconfig.get_paths(scheme) if scheme else sysconfig.get_paths()
        roots = {os.path.realpath(paths[key]) for key in ("purelib", "platlib")}
        if any(package.startswith(root + os.sep) for root in roots) and \
                os.path.exists(os.path.join(paths["scripts"], "vak-fullpath")):
            return paths["scripts"]
    return None


@pytest.fixture(scope="module")
def shell_env(tmp_path_factory):
    """The environment examples run in: `python` and `python3` this
    interpreter, then the installed scripts, or stand-ins that run
    `python -m vak <command>`, first on PATH."""
    env = {k: v for k, v in os.environ.items() if k not in SWITCH_VARIABLES}
    env["VAK_COLOR"] = "0"
    folder = tmp_path_factory.mktemp("bin")
    stand_ins = {"python": "", "python3": ""}
    scripts = installed_scripts()
    if scripts is None:
        scripts = str(folder)
        stand_ins.update(("vak-" + name, "-m vak " + name) for name in COMMANDS)
    for name, arguments in stand_ins.items():
        # A script, not a link: a virtual environment's interpreter finds its
        # packages only when started under its own path.
        (folder / name).write_text('#!/bin/sh\nexec %s %s "$@"\n' % (shlex.quote(sys.executable), arguments))
        (folder / name).chmod(0o755)
    env["PATH"] = os.pathsep.join([str(folder), scripts, env.get("PATH", os.defpath)])
    return env


def test_the_readme_has_examples_and_synopses():
    # The selection below must not silently find nothing to check.
    assert len(runnable_examples()) >= 3
    assert len(command_lines()) >= 10


@pytest.mark.parametrize("script, commands", runnable_examples())
def test_example_runs_as_written_in_an_empty_folder(tmp_path, shell_env, script, commands):
    named = set(shlex.split(script, comments=True))
    for name, data in INPUTS.items():
        if name in named:
            (tmp_path / name).write_bytes(data)
    result = subprocess.run(["bash", "-e", "-c", script], cwd=tmp_path, env=shell_env,
                            capture_output=True, timeout=120)
    assert result.returncode == 0, result.stderr.decode(errors="replace")
    for command in commands:
        for output in OUTPUTS.get(command, []):
            assert (tmp_path / output).stat().st_size > 0, output


@pytest.mark.parametrize("line", command_lines())
def test_command_line_shows_only_options_of_its_command(tmp_path, shell_env, line):
    command = first_word(line)
    assert command[len("vak-"):] in COMMANDS, command
    shown = shlex.split(line.replace("[", " ").replace("]", " ").replace("|", " "), comments=True)
    options = [token for token in shown[1:] if OPTION.fullmatch(token)]
    result = subprocess.run([command, "-h"], cwd=tmp_path, env=shell_env, capture_output=True, text=True, timeout=60)
    assert result.returncode == 0, result.stderr
    listed = set(re.findall(r"(?<![\w-])--?[A-Za-z][A-Za-z0-9-]*", result.stdout))
    assert [option for option in options if option not in listed] == []
