"""Run a command of the package: ``python -m vak COMMAND [ARGUMENTS...]``.

Each command is the entry function of one module, named "module:function"
like a console script; the function reads its arguments from ``sys.argv``
after the program name, exactly as the ``vak-COMMAND`` script runs it.
"""

import importlib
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


def main(argv=None):
    argv = list(sys.argv[1:] if argv is None else argv)
    if not argv or argv[0] in ("-h", "--help"):
        print(_help(), file=sys.stdout if argv else sys.stderr)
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
    return entry()


if __name__ == "__main__":
    sys.exit(main())
