"""A closed-gate debug_print against logger.isEnabledFor(DEBUG).

With the logger's own level at INFO, debug_print must return after its level
gate, before any stack or source work, so a debug_print left in a hot loop
costs about as much as the usual `if logger.isEnabledFor(DEBUG): ...` guard.
Prints the time per call of each form and the ratio debug_print / isEnabledFor
(below 1 means debug_print is faster). Run with the package importable, e.g.
PYTHONPATH=build/<name>/pkg python3 bench/debug_print_closed.py
"""
import logging
import sys
import timeit

from vak.common import logging as vlog


def best_time_per_call(statement, namespace):
    timer = timeit.Timer(statement, globals=namespace)
    number, _ = timer.autorange()
    return min(timer.repeat(repeat=7, number=number)) / number


def main():
    logger = vlog.getLogger("bench.debug_print_closed")
    logger.setLevel(logging.INFO)
    assert isinstance(logger, vlog.CustomLogger)
    value = [1, 2, 3]
    namespace = {"logger": logger, "value": value, "DEBUG": logging.DEBUG,
                 "dprint": logger.debug_print, "enabled": logger.isEnabledFor}

    cases = [
        ("logger.debug_print(value)", "logger.isEnabledFor(DEBUG)"),
        ("dprint(value)", "enabled(DEBUG)"),  # bound once, as the package's modules do
    ]
    print(f"closed-gate debug_print vs isEnabledFor(DEBUG), Python {sys.version.split()[0]}")
    print(f"{'debug_print form':28} {'debug_print':>12} {'isEnabledFor':>13} {'ratio':>7}")
    for ours_stmt, reference_stmt in cases:
        ours = best_time_per_call(ours_stmt, namespace)
        reference = best_time_per_call(reference_stmt, namespace)
        print(f"{ours_stmt:28} {ours * 1e9:10.1f}ns {reference * 1e9:11.1f}ns {ours / reference:7.2f}")


if __name__ == "__main__":
    main()
