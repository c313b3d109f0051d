"""Reading in large blocks: lines that straddle the blocks of a big input,
and the line ends each reader accepts, give what the line-by-line loops
give; the commands are reachable through `python -m vak` and console
scripts."""

import gzip
import os

import pytest

from rule_tools_helpers import Sink

from vak.smt.trans_models import filter as rule_filter
from vak.smt.trans_models import glue_rulegen, records, rule_convert


def big_lines(count, ending):
    """Rules of varying lengths (some longer than a whole block), grouped by source."""
    lines = []
    for i in range(count):
        pad = "w" * ((i * 7919) % 300) if i != count // 2 else "v" * (3 << 20)
        src = 'x0:NP "s%d" @ L%d' % (i // 3, i % 5)
        lines.append('%s ||| "t%d%s" x0:NP ||| egfp=0.%d p=1 ||| %d 4 4 ||| 0-0 1-1%s'
                     % (src, i, pad, i % 9, 1 + i % 3, ending(i)))
    return lines


def test_filter_blocks_match_the_record_loop(tmp_path):
    lines = big_lines(30000, lambda i: "\n")
    src = tmp_path / "big.txt"
    src.write_text("".join(lines)[:-1])  # the last line without its line end
    assert os.path.getsize(src) > 3 * (1 << 20)
    rule_filter.filterTravatarTable(str(src), str(tmp_path / "out.txt"), ["c.c > 1"], 2)
    sink = Sink()
    rule_filter.filterTable(lines, sink, ["c.c > 1"], 2, records.TravatarRecord)
    assert (tmp_path / "out.txt").read_text() == sink.getvalue()


@pytest.mark.parametrize("compressed", [False, True])
def test_converter_and_glue_blocks_with_every_line_end(tmp_path, compressed):
    endings = ["\n", "\r\n", "\r"]
    lines = big_lines(30000, lambda i: endings[i % 3])
    src = tmp_path / ("big.gz" if compressed else "big.txt")
    with (gzip.open if compressed else open)(src, "wb") as f:
        f.write("".join(lines).encode("utf-8"))
    text_lines = [line.rstrip("\r\n") + "\n" for line in lines]
    # Extracted rules of the same sizes: source, target, count, alignment.
    extract = []
    for i, line in enumerate(text_lines):
        fields = line.rstrip("\n").split(" ||| ")
        extract.append(" ||| ".join([fields[0], fields[1], "1", fields[4]]) + "\n")
    extract_path = tmp_path / ("extract.gz" if compressed else "extract.txt")
    with (gzip.open if compressed else open)(extract_path, "wb") as f:
        f.write("".join(line[:-1] + endings[i % 3] for i, line in enumerate(extract)).encode("utf-8"))

    rule_convert.convertTravatarExtract(str(extract_path), str(tmp_path / "out.txt"), reverse=True)
    sink = Sink()
    rule_convert.convertTravatarExtract(extract, sink, reverse=True)
    assert (tmp_path / "out.txt").read_text() == sink.getvalue()
    assert sink.getvalue().count("\n") == 30000

    glue_rulegen.glueRulegen(str(src), str(tmp_path / "glue.txt"))
    sink = Sink()
    glue_rulegen.glueRulegen(text_lines, sink)
    assert (tmp_path / "glue.txt").read_text() == sink.getvalue()
    assert sink.getvalue().count(" @ S ||| x0:L") == 5


def test_strict_gzip_text_refuses_undecodable_bytes(tmp_path):
    # files.open(path, "rt") reads gzip text strictly and plain text with
    # backslash escapes; the block reader keeps both behaviours.
    raw = b'"caf\xe9" ||| t ||| 1 ||| 0-0\n'
    plain = tmp_path / "in.txt"
    plain.write_bytes(raw)
    rule_convert.convertTravatarExtract(str(plain), str(tmp_path / "out.txt"))
    assert (tmp_path / "out.txt").read_text() == '"caf\\xe9" ||| t ||| 1 ||| 0-0\n'
    packed = tmp_path / "in.gz"
    with gzip.open(packed, "wb") as f:
        f.write(raw)
    with pytest.raises(UnicodeDecodeError):
        rule_convert.convertTravatarExtract(str(packed), str(tmp_path / "out.txt"))


@pytest.mark.parametrize("command, target", [
    ("filter", "vak.smt.trans_models.filter:main"),
    ("rule-convert", "vak.smt.trans_models.rule_convert:main"),
    ("glue-rulegen", "vak.smt.trans_models.glue_rulegen:main"),
])
def test_launchers(command, target):
    import vak.__main__ as launcher

    assert launcher.COMMANDS[command] == target
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    with open(os.path.join(root, "pyproject.toml"), encoding="utf-8") as f:
        assert 'vak-%s = "%s"\n' % (command, target) in f.read()
