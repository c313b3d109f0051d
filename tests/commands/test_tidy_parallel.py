"""tidy_parallel: escape table, line normalisation, length check, affixes, cleaning run, command line."""

import logging
import os
import random
import re
import subprocess
import sys
import unicodedata

import pytest

from vak.commands import tidy_parallel as tp

SWITCHES = ("VAK_DEBUG", "DEBUG", "VAK_QUIET", "QUIET", "VAK_COLOR", "COLOR")

ESCAPES = {"<": "-LT-", ">": "-GT-", "(": "-LRB-", ")": "-RRB-", "{": "-LCB-", "}": "-RCB-", "[": "-LSB-",
           "]": "-RSB-", "|": "-BAR-", "&": "-AMP-", "\t": " ", "\u200b": " ", "\ufeff": " "}


def reference_normalize(line, escape=False):
    text = unicodedata.normalize("NFKD", line)
    if escape:
        text = "".join(ESCAPES.get(c, c) for c in text)
    return re.sub(r"\s+", " ", unicodedata.normalize("NFC", text))


def reference_clean(paths, normalize=False, escape=False, min_words=1, max_words=80):
    """Kept sides per input: every side stripped of ASCII blanks and decoded strictly."""
    files = [open(p, "rb") for p in paths]
    kept = [[] for _ in paths]
    for lines in zip(*files):
        try:
            sides = [line.strip().decode("utf-8") for line in lines]
        except UnicodeDecodeError:
            continue
        if normalize:
            sides = [reference_normalize(side, escape) for side in sides]
        if all(min_words <= len(side.split()) <= max_words for side in sides):
            for out, side in zip(kept, sides):
                out.append(side + "\n")
    for f in files:
        f.close()
    return ["".join(out).encode("utf-8") for out in kept]


@pytest.fixture
def records():
    collected = []

    class Keep(logging.Handler):
        def emit(self, record):
            collected.append((record.levelname, record.getMessage()))

    handler = Keep(logging.DEBUG)
    logging.getLogger().addHandler(handler)
    try:
        yield collected
    finally:
        logging.getLogger().removeHandler(handler)


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)
    return str(path)


def run_command(args, cwd, env=None):
    full_env = {k: v for k, v in os.environ.items() if k not in SWITCHES}
    full_env["VAK_COLOR"] = "0"
    full_env.update(env or {})
    return subprocess.run([sys.executable, "-m", "vak", "tidy-parallel", *args], cwd=str(cwd), env=full_env,
                          capture_output=True, text=True, timeout=120)


def clean(paths, tag="clean", target=".", **options):
    values = dict(srcFilePaths=paths, outTag=tag, min=1, max=80, target_directory=target, normalize=False,
                  escape=False)
    values.update(options)
    return tp.tidyParallel(**values)


# ---------------------------------------------------------------- module set-up


def test_escape_table_and_module_names():
    assert tp.REPLACE_MAP == ESCAPES
    assert "\\t" not in tp.REPLACE_MAP and "\u00a0" not in tp.REPLACE_MAP and "a" not in tp.REPLACE_MAP
    for name in ("DEFAULT_MIN_LENGTH", "DEFAULT_MAX_LENGTH", "DEFAULT_RATIO"):
        assert not hasattr(tp, name)
    assert tp.logger.name == "vak.commands.tidy_parallel"
    assert (tp.os.__name__, tp.re.__name__, tp.sys.__name__, tp.unicodedata.__name__, tp.reduce.__name__) == \
        ("os", "re", "sys", "unicodedata", "reduce")
    assert (tp.crossver.__name__, tp.logging.__name__, tp.progress.__name__) == \
        ("vak.common.crossver", "vak.common.logging", "vak.common.progress")


@pytest.mark.parametrize("call", [
    lambda: tp.tidyParallel({"srcFilePaths": ["x"]}),
    lambda: tp.replaceChar(c="<"),
    lambda: tp.replaceChar("<", "<"),
    lambda: tp.checkLength(["a"], 1),
    lambda: tp.getDiff("a", "b"),
    lambda: tp.getLongestCommonPrefix("a"),
    lambda: tp.normalize(b"bytes"),
    lambda: tp.replaceChar(["<"]),
])
def test_argument_errors_are_type_errors(call):
    with pytest.raises(TypeError):
        call()


# ---------------------------------------------------------------- line functions


@pytest.mark.parametrize("c, expected", [("<", "-LT-"), ("&", "-AMP-"), ("\t", " "), ("\ufeff", " "), ("a", "a"),
                                         ("<<", "<<"), ("\u00a0", "\u00a0")])
def test_replace_char(c, expected):
    assert tp.replaceChar(c) == expected


@pytest.mark.parametrize("line, escape, expected", [
    (" a\u00a0 b\t", False, " a b "),
    ("x\u200by", False, "x\u200by"),
    ("x\u200by", True, "x y"),
    ("\uff1cA\uff1e", False, "<A>"),
    ("\uff1cA\uff1e", True, "-LT-A-GT-"),
    ("()", True, "-LRB--RRB-"),
    (" & ", True, " -AMP- "),
    ("\u226e", False, "\u226e"),
    ("\u226e", True, "-LT-\u0338"),
    ("e\u0301 \u212b \ufb01", True, "\u00e9 \u00c5 fi"),
    ("", True, ""),
    (" \t\u3000 ", False, " "),
    ("a\x1cb\x85c\u1680d\u2028e\u2029f\r\ng", False, "a b c d e f g"),
    ("\U0001fbf0", False, "0"),
    ("<a|b>\t{c}", False, "<a|b> {c}"),
])
def test_normalize_cases(line, escape, expected):
    assert tp.normalize(line, escape) == expected
    assert tp.normalize(line=line, escape=escape) == expected


def test_normalize_equals_unicodedata_on_mixed_text():
    # Composing marks, Hangul jamo, compatibility characters, escapes and
    # every kind of blank, in long lines so that the block scans run too.
    alphabet = list("abc de <>()&|\t\r{}[]") + [
        "\u0301", "\u0338", "\u0323", "\u00e9", "\u00a0", "\u2028", "\u0085", "\u001c", "\u200b", "\ufeff",
        "\uff1c", "\u212b", "\ufb01", "\u226e", "\u1680", "\u3000", "\u1e9b", "\u1100", "\u1161", "\u11a8",
        "\U0001fbf0", "\u0f73", "\u05b8", "\u05b7", "\ud800", "\U0001d400", "\u2000", "\u205f"]
    rng = random.Random(4)
    for _ in range(2000):
        line = "".join(rng.choice(alphabet) for _ in range(rng.randint(0, 60)))
        for escape in (False, True):
            assert tp.normalize(line, escape) == reference_normalize(line, escape), (line, escape)


@pytest.mark.parametrize("lines, low, high, expected", [
    ([], 1, 80, True),
    (["two words", ""], 1, 80, False),
    ([" \t two \t  words\t "], 2, 2, True),
    (["one two three"], 1, 2, False),
    (["one two three", "a b"], 2, 3, True),
    (["a b", "a b c"], 3, 1, False),
    (["x\u200by"], 2, 2, False),
    (["a\u2028b\u00a0c"], 3, 3, True),
])
def test_check_length(lines, low, high, expected):
    assert tp.checkLength(lines, low, high) is expected
    assert tp.checkLength(lines=lines, minLength=low, maxLength=high) is expected


@pytest.mark.parametrize("s1, s2, prefix, suffix", [
    ("corpus.train.en", "corpus.train.ja", "corpus.train", ""),
    ("train.en.txt", "dev.en.txt", "", "en.txt"),
    ("abc.x", "abd.x", "", "x"),
    ("same.name", "same.name", "same.name", "same.name"),
    ("", "other", "", ""),
    ("a..b", "a..c", "a.", ""),
    (".x", ".y", "", ""),
    ("\u00e9t\u00e9.fr", "\u00e9t\u00e9.en", "\u00e9t\u00e9", ""),
])
def test_common_affixes(s1, s2, prefix, suffix):
    assert tp.getLongestCommonPrefix(s1, s2) == prefix
    assert tp.getLongestCommonSuffix(s2=s2, s1=s1) == suffix


def test_affix_fold_and_diff():
    from functools import reduce

    assert reduce(tp.getLongestCommonPrefix, ["a.b.c", "a.b.d", "a.x.e"]) == "a"
    assert tp.getDiff("corpus.train.en", "corpus.train", "") == ".en"
    assert tp.getDiff("train.en.txt", "train", "txt") == ".en."
    assert tp.getDiff(s="abc", prefix="ab", suffix="cd") == ""
    assert tp.getDiff("abc", "", "") == "abc"


# ---------------------------------------------------------------- cleaning run


@pytest.mark.parametrize("inputs, tag, target, outputs, suffix_lines", [
    (["corpus.en", "corpus.fr"], "clean", "./", ["./corpus.clean.en", "./corpus.clean.fr"],
     ["suffix 1: .en", "suffix 2: .fr"]),
    (["data/train.en.txt", "data/train.fr.txt"], ".tok", "./",
     ["./data/train.en.txt.tok", "./data/train.fr.txt.tok"], []),
    (["data/train.en.txt", "data/train.fr.txt"], "tok", "out",
     ["out/data/train.en.txt.tok", "out/data/train.fr.txt.tok"], []),
    (["src", "trg"], "c", "./", ["./.csrc", "./.ctrg"], ["suffix 1: src", "suffix 2: trg"]),
    (["data/one.txt"], "t", "out/", ["out/data/one.txt.t"], []),
])
def test_output_names(tmp_path, monkeypatch, records, inputs, tag, target, outputs, suffix_lines):
    monkeypatch.chdir(tmp_path)
    for d in ("data", "out", "out/data"):
        os.makedirs(d, exist_ok=True)
    for path in inputs:
        write(path, b"a b\n")
    clean(inputs, tag, target)
    for path in outputs:
        assert open(path, "rb").read() == b"a b\n"
    infos = [text for level, text in records if level == "INFO"]
    assert infos[-1] == "writing cleaned corpora into: %s ..." % " ".join(outputs)
    assert [t for t in infos if t.startswith("suffix ")] == suffix_lines


def test_output_beside_an_absolute_input(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    os.makedirs("far")
    paths = [write(tmp_path / "far" / ("c.%s.txt" % k), b"x\n") for k in "ab"]
    clean(paths, "t", "elsewhere")
    assert os.path.exists(paths[0] + ".t") and os.path.isdir("elsewhere")


@pytest.mark.parametrize("normalize, escape, low, high", [
    (False, False, 1, 80), (True, False, 1, 80), (True, True, 1, 80), (False, True, 1, 80),
    (True, True, 3, 12), (False, False, 0, 5), (True, False, 5, 2),
])
def test_run_equals_the_python_cleaning(tmp_path, normalize, escape, low, high):
    alphabet = list("abcdef  ") * 4 + list("<>()&|\t\r") + [
        "\u0301", "\u00e9", "\u00a0", "\u2028", "\u0085", "\u001c", "\u200b", "\ufeff", "\uff1c", "\ufb01",
        "\u226e", "\u3000", "\u1100", "\u1161", "\u0f73", "\U0001fbf0"]
    rng = random.Random(low * 100 + high + normalize * 7 + escape)
    paths = []
    for k, count in enumerate((300, 300, 302)):
        lines = []
        for _ in range(count):
            line = "".join(rng.choice(alphabet) for _ in range(rng.randint(0, 70))).encode("utf-8")
            if rng.random() < 0.02:
                line = line[:3] + b"\xff" + line[3:]
            lines.append(line + b"\n")
        paths.append(write(tmp_path / ("side%d.txt" % k), b"".join(lines)[:-1]))
    clean(paths, "o", str(tmp_path / "out"), normalize=normalize, escape=escape, min=low, max=high)
    expected = reference_clean(paths, normalize, escape, low, high)
    for k, path in enumerate(paths):
        assert open(path + ".o", "rb").read() == expected[k]


@pytest.mark.parametrize("normalize", [False, True])
def test_bible_slice_equals_the_python_cleaning(tmp_path, sample_data, normalize):
    paths = []
    for lang in ("en", "es"):
        with open(os.path.join(sample_data, "bible.kjv-rv1909." + lang), "rb") as f:
            paths.append(write(tmp_path / ("bible." + lang), f.read()))
    clean(paths, "clean", str(tmp_path), normalize=normalize, escape=normalize, max=40)
    expected = reference_clean(paths, normalize, normalize, 1, 40)
    assert open(tmp_path / "bible.clean.en", "rb").read() == expected[0]
    assert open(tmp_path / "bible.clean.es", "rb").read() == expected[1]


@pytest.mark.parametrize("quiet", ["0", "1"])
@pytest.mark.parametrize("bad_side", [0, 1])
def test_undecodable_side_drops_its_tuple_on_any_side(tmp_path, monkeypatch, records, quiet, bad_side):
    monkeypatch.setenv("VAK_QUIET", quiet)
    sides = [[b"l%d s%d\n" % (i, k) for i in range(6)] for k in range(2)]
    sides[bad_side][4] = b"bad \xff\n"
    paths = [write(tmp_path / ("c.%d" % k), b"".join(lines)) for k, lines in enumerate(sides)]
    clean(paths, "t", str(tmp_path))
    warnings = [text for level, text in records if level == "WARNING"]
    assert len(warnings) == 1 and warnings[0].endswith(" (Line 4)") and "0xff" in warnings[0]
    for k in range(2):
        assert open(tmp_path / ("c.t.%d" % k), "rb").read() == b"".join(sides[k][:4] + sides[k][5:])


def test_stripping_and_blanks(tmp_path):
    en = write(tmp_path / "x.en", b"\xc2\xa0lead nbsp\r\n  a\tb  \n\n \x0b\x0c\n")
    fr = write(tmp_path / "x.fr", b"\xc2\xa0lead\r\nfr\n x\n y\n")
    clean([en, fr], "p", str(tmp_path))
    # U+00A0 is no ASCII blank: it stays on every side, and counts as a blank for the words.
    assert open(tmp_path / "x.p.en", "rb").read() == b"\xc2\xa0lead nbsp\na\tb\n"
    assert open(tmp_path / "x.p.fr", "rb").read() == b"\xc2\xa0lead\nfr\n"
    clean([en, fr], "n", str(tmp_path), normalize=True)
    assert open(tmp_path / "x.n.en", "rb").read() == b" lead nbsp\na b\n"


@pytest.mark.parametrize("options", [dict(ratio=0.1), dict(escape=True), dict(min=5, max=2)])
def test_options_that_change_nothing_or_empty_everything(tmp_path, options):
    paths = [write(tmp_path / ("r." + k), b"(a) & <b>\nc d\n") for k in ("x", "y")]
    clean(paths, "plain", str(tmp_path))
    clean(paths, "other", str(tmp_path), **options)
    for k in ("x", "y"):
        plain = open(tmp_path / ("r.plain." + k), "rb").read()
        other = open(tmp_path / ("r.other." + k), "rb").read()
        assert other == (b"" if "min" in options else plain)


def test_target_directory_is_made_and_inputs_of_unequal_length(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    write("a.en", b"1\n2\n3\n")
    write("a.fr", b"1\n2\n3\n4\n5\n")
    write("e.en", b"")
    clean(["a.en", "a.fr"], "t", "made/deep")
    assert open("made/deep/a.t.fr").read() == "1\n2\n3\n"
    clean(["e.en", "a.fr"], "t", "made")
    assert open("made/.te.en").read() == "" and open("made/.ta.fr").read() == ""


@pytest.mark.parametrize("inputs, link", [
    (["c.en", "c.en"], None),
    (["c.en", "c.fr"], ("c.en", "c.clean.en")),
    (["c.en", "c.fr"], ("c.fr", "c.clean.en")),
])
def test_outputs_that_coincide_or_name_an_input_are_refused(tmp_path, monkeypatch, inputs, link):
    monkeypatch.chdir(tmp_path)
    write("c.en", b"keep me\n")
    write("c.fr", b"me too\n")
    if link:
        os.symlink(*link)
    with pytest.raises(ValueError):
        clean(inputs, "clean", "./")
    assert open("c.en", "rb").read() == b"keep me\n" and open("c.fr", "rb").read() == b"me too\n"


@pytest.mark.parametrize("values, error", [
    (dict(srcFilePaths=[]), TypeError),
    (dict(target_directory=None), TypeError),
    (dict(outTag=None), TypeError),
    (dict(srcFilePaths=["missing.en", "missing.fr"]), FileNotFoundError),
])
def test_run_errors(tmp_path, monkeypatch, values, error):
    monkeypatch.chdir(tmp_path)
    base = dict(srcFilePaths=["c.en"], outTag="t", min=1, max=80, target_directory=".")
    base.update(values)
    write("c.en", b"x\n")
    with pytest.raises(error):
        tp.tidyParallel(**base)


def test_missing_bound_reports_each_tuple(tmp_path, records):
    path = write(tmp_path / "m.en", b"a\nb c\n")
    clean([path], "t", str(tmp_path), max=None)
    warnings = [text for level, text in records if level == "WARNING"]
    assert len(warnings) == 2 and warnings[1].endswith(" (Line 1)") and "not supported" in warnings[1]
    assert open(path + ".t").read() == ""


# ---------------------------------------------------------------- command line


def test_command_cleans_and_logs(tmp_path):
    write(tmp_path / "corpus.en", b"one two\nthree\n\xff\nx y\n")
    write(tmp_path / "corpus.fr", b"un deux\ntrois\nquatre\ncinq\xff\n")
    done = run_command(["corpus.en", "corpus.fr", "clean"], tmp_path)
    assert done.returncode == 0, done.stderr
    for text in ("common prefix: 'corpus'", "common suffix: ''", "suffix 1: .en", "suffix 2: .fr",
                 "writing cleaned corpora into: ./corpus.clean.en ./corpus.clean.fr ..."):
        assert "] " + text + "\n" in done.stderr
    assert re.search(r" \(Line 2\)\n", done.stderr) and re.search(r" \(Line 3\)\n", done.stderr)
    assert open(tmp_path / "corpus.clean.en").read() == "one two\nthree\n"
    assert open(tmp_path / "corpus.clean.fr").read() == "un deux\ntrois\n"


@pytest.mark.parametrize("args, env, status, stream, text", [
    (["--help"], {}, 0, "stdout", "minimum #words per line (default: 1)"),
    (["--help"], {}, 0, "stdout", "(default: 9.0)"),
    (["a.en"], {}, 2, "stderr", "the following arguments are required"),
    (["--min", "x", "a.en", "t"], {}, 2, "stderr", "invalid int value"),
    (["missing.en", "a.en", "t"], {}, 1, "stderr", "No such file or directory: 'missing.en'"),
    (["a.en", "t", "-D", "a.en/x"], {}, 1, "stderr", "Not a directory: 'a.en/x'"),
    (["a.en", "t", "--max", "3"], {"VAK_DEBUG": "1"}, 0, "stderr", "srcFilePaths=['a.en']"),
])
def test_command_statuses(tmp_path, args, env, status, stream, text):
    write(tmp_path / "a.en", b"a b\n")
    done = run_command(args, tmp_path, env)
    assert done.returncode == status, done.stderr
    assert text in getattr(done, stream)


def test_launchers_name_the_entry_function():
    tomllib = pytest.importorskip("tomllib")
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    pyproject = os.path.join(root, "pyproject.toml")
    if not os.path.exists(pyproject):
        pytest.skip("not run from a source tree")
    with open(pyproject, "rb") as f:
        scripts = tomllib.load(f)["project"]["scripts"]
    import vak.__main__ as launcher

    assert scripts["vak-tidy-parallel"] == launcher.COMMANDS["tidy-parallel"] == "vak.commands.tidy_parallel:main"
