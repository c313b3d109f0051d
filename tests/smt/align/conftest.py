import logging
import sys

import pytest

# Loaded here so that a load failure fails every test of the folder.
import vak.smt.align.word_models  # noqa: F401

ALIGN_LOGGERS = ("vak.smt.align.word_models", "vak.smt.align.word_model1", "vak.smt.align.word_model2")


@pytest.fixture
def write_corpus(tmp_path):
    """Writes a parallel corpus (two lists of lines) and returns the two paths."""

    def write(src_lines, trg_lines, name="corpus", newline="\n"):
        src = tmp_path / (name + ".src")
        trg = tmp_path / (name + ".trg")
        src.write_bytes("".join(line + newline for line in src_lines).encode("utf-8"))
        trg.write_bytes("".join(line + newline for line in trg_lines).encode("utf-8"))
        return str(src), str(trg)

    return write


@pytest.fixture
def align_log(caplog):
    """The messages the three alignment modules log, in order, as (logger, text)."""
    caplog.set_level(logging.DEBUG)

    def messages(logger=None):
        return [
            (r.name, r.getMessage())
            for r in caplog.records
            if r.name in ALIGN_LOGGERS and (logger is None or r.name == logger)
        ]

    return messages


@pytest.fixture
def ignored_errors(monkeypatch):
    """The failures reported as ignored, as (object named, exception) pairs."""
    reports = []
    monkeypatch.setattr(sys, "unraisablehook", lambda report: reports.append((report.object, report.exc_value)))
    return reports
