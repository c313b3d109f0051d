"""Run a command of the package: ``python -m vak COMMAND [ARGUMENTS...]``.

Each command is the entry function of one module, named "module:function"
like a console script; the function reads its arguments from ``sys.argv``
after the program name, exactly as the ``vak-COMMAND`` script runs it.
"""

import codecs
import errno
import importlib
import io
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


def _encodes_in_pieces(encoding, errors):
    """Whether text encoded piece by piece gives the bytes a text layer gives
    for it: not for codecs that mark the start of a stream (utf-16, utf-32,
    utf-8-sig) or keep a shift state between writes (iso2022, utf-7, hz)."""
    if encoding in ("utf-8", "UTF-8"):
        return True
    name = codecs.lookup(encoding).name
    if name.startswith("iso2022") or name in ("utf-7", "hz"):
        return False
    return "".encode(encoding, errors) == b""


def _write_text(stream, text):
    """stream.write(text), all of it or an error.

    Under ``python -u`` (or PYTHONUNBUFFERED) the standard streams are text
    layers straight over a raw FileIO, and the layer drops the count its raw
    stream returns: a write taken only in part (a file size limit, a nearly
    full disk, a pipe write cut short by a signal) would lose the rest and
    the run end with status 0. There the text is encoded as the layer
    encodes it and its bytes are written until all are taken."""
    # Only the interpreter's own streams, which translate no line ends here:
    # a program's own layer may, and its newline setting cannot be read.
    if type(stream) is io.TextIOWrapper and (stream is sys.__stdout__ or stream is sys.__stderr__):
        raw = stream.buffer
        if isinstance(raw, io.RawIOBase) and _encodes_in_pieces(stream.encoding, stream.errors):
            stream.flush()
            data = memoryview(text.encode(stream.encoding, stream.errors))
            written = 0
            while written < len(data):
                taken = raw.write(data[written:])
                if taken is None:
                    raise BlockingIOError(errno.EAGAIN, "write could not complete without blocking", written)
                if taken <= 0:
                    raise OSError("write() returned %d for %d bytes: the output took none of them"
                                  % (taken, len(data) - written))
                written += taken
            return
    stream.write(text)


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
            out = sys.stdout if argv else sys.stderr
            if out is None:  # as print(file=None): the standard output
                out = sys.stdout
            if out is not None:
                _write_text(out, _help() + "\n")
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
