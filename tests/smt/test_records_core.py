"""The plain C++ records core, as the rule-table tools call it in their own
line loops, gives the same text as the record classes: to_str, the reversed
record's to_str and syncTags() (run through its check program)."""
import gzip
import itertools
import os
import subprocess

import pytest

import vak
from vak.smt.trans_models import records

from test_records import MOSES_LINES, TRAVATAR_LINES

CHECK = os.path.normpath(os.path.join(vak.__path__[0], "..", "..", "bin", "records_core_check"))


def expected_output(cls, line):
    try:
        record = cls(line)
    except (IndexError, ValueError, OverflowError):
        return "error"
    fields = [record.to_str(), record.getReversed().to_str()]
    if cls is records.TravatarRecord:
        record.syncTags()
        fields.append(record.src + " ||| " + record.trg)
    return "\t".join(fields)


@pytest.mark.skipif(not os.path.exists(CHECK), reason="check program not built (developer builds only)")
@pytest.mark.parametrize(
    "flavour, cls, name, fixture",
    [("travatar", records.TravatarRecord, "bible.rule-table.gz", TRAVATAR_LINES),
     ("moses", records.MosesRecord, "bible.phrase-table.gz", MOSES_LINES)],
)
def test_core_matches_record_classes(flavour, cls, name, fixture, rules_data, monkeypatch):
    monkeypatch.setattr(records.logging, "warn", lambda message: None)
    with gzip.open(os.path.join(rules_data, name), "rt", encoding="utf-8") as stream:
        table = list(itertools.islice(stream, 5000))
    extra = ["a ||| b ||| egfp=-800 ||| ||| ", "", "a ||| b", "a ||| b ||| p=x ||| ||| ", "S ( x0:NP x1:VP ) ||| x1 x0 ||| p=1 ||| 1 2 3 ||| 0-1 1-0",
             # more keys than are looked for one by one, some of them again
             "a ||| b ||| %s k0=9 k17=-1 egfp=-2 ||| 1 2 3 ||| 0-0" % " ".join("k%d=%d" % (i, i) for i in range(40))]
    lines = [line.rstrip("\n") for line in fixture + extra + table]
    done = subprocess.run([CHECK, flavour], input="\n".join(lines) + "\n", capture_output=True, text=True, check=True)
    got = done.stdout.split("\n")[:-1]
    assert len(got) == len(lines)
    for line, text in zip(lines, got):
        if text.startswith("error"):
            text = "error"
        assert text == expected_output(cls, line), line
