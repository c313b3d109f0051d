"""Run a command of the package: ``python -m vak COMMAND [ARGUMENTS...]``.

Each command is the entry function of one module, named "module:function"
like a console script; the function reads its arguments from ``sys.argv``
after the program name, exactly as the ``vak-COMMAND`` script runs it.
"""

import errno
import importlib
import os
import signal
import sys

COMMANDS = {
    "train": "vak.smt.align.word_models:main_train",
    "score": "vak.smt.align.word_models:main_score",
    "poll-files": "vak.commands.poll_files:main",
    "detect-langcode": "vak.commands.detect_langcode:main",
    "fullpath": "vak.commands.fullpath:main",
    "run-parallel": "vak.commands.run_parallel:main",
    "shuffle-split": "vak.commands.shuffle_split:main",
    "tidy-parallel": "vak.commands.tidy_parallel:main",
    "filter": "vak.smt.trans_models.filter:main",
    "rule-convert": "vak.smt.trans_models.rule_convert:main",
    "glue-rulegen": "vak.smt.trans_models.glue_rulegen:main",
}

USAGE = "usage: python -m vak {%s} [ARGUMENTS...]" % ",".join(COMMANDS)


def _help():
    lines = [USAGE, "", "commands (each has its own --help):"]
    width = max(len(name) for name in COMMANDS)
    lines += ["  %-*s %s" % (width, name, target) for name, target in COMMANDS.items()]
    return "\n".join(lines)


def _end_for_failed_write(error, program):
    """End as the coreutils do when standard output cannot take what they
    print: quietly, with the status a shell shows for a command ended by
    SIGPIPE (141), when its reader went away (a closed pipe); with one error
    line and status 1 otherwise (/dev/full)."""
    # What the stream still holds would fail again at exit: /dev/null takes it.
    null = os.open(os.devnull, os.O_WRONLY)
    if null != 1:
        os.dup2(null, 1)
        os.close(null)
    if isinstance(error, BrokenPipeError):
        return 128 + signal.SIGPIPE
    if sys.stderr is not None:
        print("%s: write error: %s" % (program, error.strerror or error), file=sys.stderr)
    return 1


def _flush_stdout():
    if sys.stdout is not None:
        sys.stdout.flush()


def main(argv=None):
    argv = list(sys.argv[1:] if argv is None else argv)
    if not argv or argv[0] in ("-h", "--help"):
        try:
            if argv and sys.stdout is None:  # started without a standard output
                raise OSError(errno.EBADF, os.strerror(errno.EBADF))
            print(_help(), file=sys.stdout if argv else sys.stderr)
            _flush_stdout()
        except OSError as error:
            return _end_for_failed_write(error, "python -m vak")
        return 0 if argv else 2
    name = argv[0]
    if name not in COMMANDS:
        print(USAGE, file=sys.stderr)
        print("python -m vak: error: unknown command %r" % name, file=sys.stderr)
        return 2
    module_name, function_name = COMMANDS[name].split(":")
    entry = getattr(importlib.import_module(module_name), function_name)
    # The command's parser takes its program name from sys.argv[0].
    sys.argv = ["python -m vak " + name] + argv[1:]
    # A command's own output is flushed before the interpreter ends, so that
    # a write that fails there is reported (not "Exception ignored", status 120).
    try:
        status = entry()
    except SystemExit:
        try:
            _flush_stdout()
        except OSError as error:
            return _end_for_failed_write(error, sys.argv[0])
        raise
    try:
        _flush_stdout()
    except OSError as error:
        return _end_for_failed_write(error, sys.argv[0])
    return status


if __name__ == "__main__":
    sys.exit(main())
