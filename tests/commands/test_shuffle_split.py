"""shuffle_split: option check, valid-line selection, random split and its command line."""

import gzip
import logging
import os
import random
import subprocess
import sys

import pytest

from vak.commands import shuffle_split as ss
from vak.common.config import Config

SWITCHES = ("VAK_DEBUG", "DEBUG", "VAK_QUIET", "QUIET", "VAK_COLOR", "COLOR")


@pytest.fixture
def records():
    """Messages logged while the test runs, as (level name, text)."""
    collected = []

    class Keep(logging.Handler):
        def emit(self, record):
            collected.append((record.levelname, record.getMessage()))

    handler = Keep(logging.DEBUG)
    root = logging.getLogger()
    root.addHandler(handler)
    try:
        yield collected
    finally:
        root.removeHandler(handler)


def warnings_of(records):
    return [text for level, text in records if level == "WARNING"]


def write_lines(path, lines):
    with open(path, "wb") as f:
        f.write(b"".join(lines))
    return str(path)


def numbered(tmp_path, name, count, tag=""):
    return write_lines(tmp_path / name, [b"%s%d\n" % (tag.encode(), i) for i in range(count)])


def run_command(args, cwd, env=None):
    full_env = {k: v for k, v in os.environ.items() if k not in SWITCHES}
    full_env["VAK_COLOR"] = "0"
    full_env.update(env or {})
    return subprocess.run([sys.executable, "-m", "vak", "shuffle-split", *args], cwd=str(cwd), env=full_env,
                          capture_output=True, text=True, timeout=120)


def settings(**values):
    base = dict(input=["a", "b"], prefixes=[], suffixes=[], tags=["train", "test"], split_sizes=["*", "*"],
                ignore_empty=False, random_seed=-1, ids=0, quiet=False, debug=False)
    base.update(values)
    return Config(base)


def reference_parts(num_positions, sizes, seed):
    """The split the command must produce, from Python's own random.shuffle."""
    indices = list(range(num_positions))
    random.seed(seed)
    random.shuffle(indices)
    resolved, total, stars = [], 0, 0
    for size in sizes:
        if size == "*":
            stars += 1
            resolved.append("*")
            continue
        size = float(size)
        if size < 1:
            size = int(num_positions * size)
        resolved.append(size)
        total += size
    parts, start = [], 0
    for size in resolved:
        count = int(float(num_positions - total) / stars) if size == "*" else int(size)
        count = max(count, 0)
        parts.append(indices[start:start + count])
        start += count
    return parts


# ---------------------------------------------------------------- module set-up


def test_import_binds_the_module_and_runs_nothing(run_python):
    done = run_python(
        "import sys; sys.argv = ['x', '--no-such-option']\n"
        "from vak.commands import shuffle_split as m\n"
        "print(m.logger.name, m.random.__name__, m.argparse.__name__, m.Config.__name__,"
        " m.files.__name__, m.progress.__name__, m.logging.__name__, m.crossver.__name__)\n"
        "print(all(callable(getattr(m, n)) for n in ('get_valid_indices', 'shuffle_split', 'check_config', 'main')))")
    assert done.returncode == 0, done.stderr
    assert done.stdout.split() == ["vak.commands.shuffle_split", "random", "argparse", "Config",
                                   "vak.common.files", "vak.common.progress", "vak.common.logging",
                                   "vak.common.crossver", "True"]


# ---------------------------------------------------------------- option check


@pytest.mark.parametrize("values, warning", [
    (dict(), "at least one of prefixes or suffixes should be given"),
    (dict(prefixes=["p", "q", "r"]), "Number of prefixes should be same with input files (expected 2, but given 3)"),
    (dict(prefixes=["p", "q"], suffixes=["s"]),
     "Number of suffixes should be same with input files (expected 2, but given 1)"),
    (dict(suffixes=["e", "f"], tags=["a", "b", "c"], split_sizes=["1", "2"]),
     "Number of split sizes should be same with tags (expected 3, but given 2)"),
    (dict(suffixes=["e", "f"], split_sizes=["5", "0"]),
     "split size should be positive, but given negative: 0.0 (given invalid split sizes: [5.0, 0.0])"),
    (dict(suffixes=["e", "f"], split_sizes=["-5", "*"]),
     "split size should be positive, but given negative: -5.0 (given invalid split sizes: [-5.0, '*'])"),
    (dict(suffixes=["e", "f"], split_sizes=["1000", "x"]),
     "string 'x' cannnot be converted to number (given invalid split sizes: [1000.0, 'x'])"),
    (dict(suffixes=["e", "f"], split_sizes=("1000", "*")),
     "string '1000' cannnot be converted to number (given invalid split sizes: ('1000', '*'))"),
    (dict(suffixes=["e", "f"], split_sizes=["nan", "*"]),
     "split size should be a finite number, but given: nan (given invalid split sizes: [nan, '*'])"),
    (dict(suffixes=["e", "f"], split_sizes=["*", "inf"]),
     "split size should be a finite number, but given: inf (given invalid split sizes: ['*', inf])"),
    (dict(suffixes=["e", "f"], split_sizes=["*", "-inf"]),
     "split size should be positive, but given negative: -inf (given invalid split sizes: ['*', -inf])"),
])
def test_check_refuses_with_one_warning(records, values, warning):
    conf = settings(random_seed=3, **values)
    assert ss.check_config(conf) is False
    assert warnings_of(records) == [warning]
    # Written before any problem can be found.
    assert conf.data.inpaths is conf.data.input and conf.data.seed == 3


@pytest.mark.parametrize("values, prefixes, suffixes, sizes", [
    (dict(prefixes=["p/", "q/"], split_sizes=["1000", "0.1"]), ["p/", "q/"], ["", ""], [1000.0, 0.1]),
    (dict(suffixes=["en", "fr"], tags=["a", "b", "c"], split_sizes=["1e3", " 0.5 ", "*"]),
     ["", ""], ["en", "fr"], [1000.0, 0.5, "*"]),
    (dict(suffixes=["en", "fr"], split_sizes=["*", "*"]), ["", ""], ["en", "fr"], ["*", "*"]),
    (dict(suffixes=["en", "fr"], split_sizes=[3, 0.25]), ["", ""], ["en", "fr"], [3.0, 0.25]),
])
def test_check_accepts_and_completes(records, values, prefixes, suffixes, sizes):
    conf = settings(**values)
    held = conf.data.split_sizes
    assert ss.check_config(conf) is True
    assert warnings_of(records) == []
    assert (conf.data.prefixes, conf.data.suffixes, conf.data.split_sizes) == (prefixes, suffixes, sizes)
    if isinstance(held, list):
        assert held is conf.data.split_sizes  # converted in place
    assert all(isinstance(s, float) for s in conf.data.split_sizes if s != "*")


def test_check_lets_type_errors_of_missing_lists_pass(records):
    with pytest.raises(TypeError):
        ss.check_config(settings(input=None, suffixes=["e"]))
    assert records == []


# ---------------------------------------------------------------- valid lines


@pytest.mark.parametrize("contents, ignore_empty, expected", [
    ([[b"a\n"] * 5, [b"b\n"] * 3, [b"c\n"] * 7], False, [0, 1, 2]),
    ([[], [b"b\n"]], False, []),
    ([[b"\n", b"x\n", b"\xff\n"], [b"y\n", b"\n", b"z"]], False, [0, 1, 2]),
    ([[b"\n", b"x\n", b"\r\n", b" \n", b"\t\n", b"e"], [b"a\n"] * 6], True, [1, 2, 3, 4, 5]),
    ([[b"a\n"] * 4, [b"b\n", b"\n", b"c\n", b"d"]], True, [0, 2, 3]),
    ([[b"only\n", b"\n", b"last"]], True, [0, 2]),
])
def test_valid_positions(tmp_path, records, contents, ignore_empty, expected):
    paths = [write_lines(tmp_path / ("in%d" % k), lines) for k, lines in enumerate(contents)]
    assert ss.get_valid_indices(settings(inpaths=paths, ignore_empty=ignore_empty)) == expected
    assert warnings_of(records) == []


@pytest.mark.parametrize("quiet", ["0", "1"])
@pytest.mark.parametrize("bad_inputs", [[1], [0], [0, 1]])
def test_undecodable_line_drops_its_position_in_any_input(tmp_path, records, monkeypatch, quiet, bad_inputs):
    monkeypatch.setenv("VAK_QUIET", quiet)
    paths = []
    for k in range(2):
        lines = [b"line %d\n" % i for i in range(6)]
        if k in bad_inputs:
            lines[4] = b"caf\xe9\n"
        paths.append(write_lines(tmp_path / ("in%d" % k), lines))
    assert ss.get_valid_indices(settings(inpaths=paths, ignore_empty=True)) == [0, 1, 2, 3, 5]
    assert warnings_of(records) == [
        "'utf-8' codec can't decode byte 0xe9 in position 3: invalid continuation byte (Line 4)"]


def test_valid_positions_of_gzip_inputs(tmp_path):
    path = tmp_path / "in.gz"
    with gzip.open(path, "wb") as f:
        f.write(b"a\n\nb\n")
    assert ss.get_valid_indices(settings(inpaths=[str(path)], ignore_empty=True)) == [0, 2]


def test_valid_positions_of_no_input_is_an_index_error():
    with pytest.raises(IndexError):
        ss.get_valid_indices(settings(inpaths=[]))


# ---------------------------------------------------------------- split


@pytest.fixture
def ten(tmp_path):
    """Two line-aligned inputs of ten lines, the last without its line feed."""
    en = write_lines(tmp_path / "c.en", [b"en %d\n" % i for i in range(9)] + [b"en 9"])
    fr = write_lines(tmp_path / "c.fr", [b"fr %d\r\n" % i for i in range(10)])
    return tmp_path, en, fr


def split_ten(ten, sizes, **values):
    folder, en, fr = ten
    tags = ["t%d" % i for i in range(len(sizes))]
    base = dict(input=[en, fr], prefixes=[str(folder / "o-"), str(folder / "o-")], suffixes=[".en", "fr"],
                tags=tags, split_sizes=list(sizes), random_seed=5, ids="ids")
    base.update(values)
    assert ss.shuffle_split(settings(**base)) is True
    return tags


@pytest.mark.parametrize("sizes, counts", [
    (["0.5", "2.5", "*", "*"], [5, 2, 1, 1]),
    (["*", "6", "7"], [0, 6, 4]),
    (["6", "*", "7"], [6, 0, 4]),
    (["8", "5"], [8, 2]),
    (["3", "*", "*"], [3, 3, 3]),
    (["*"], [10]),
    (["0.99"], [9]),
    (["1"], [1]),
    (["0.05", "*"], [0, 10]),
])
def test_split_sizes_cut_disjoint_aligned_parts(ten, records, sizes, counts):
    folder, en, fr = ten
    tags = split_ten(ten, sizes)
    assert ("INFO", "split sizes: %s" % counts) in records
    en_lines = open(en, "rb").read().splitlines(keepends=True)
    fr_lines = open(fr, "rb").read().splitlines(keepends=True)
    expected_parts = reference_parts(10, sizes, 5)
    seen = set()
    for tag, count, part in zip(tags, counts, expected_parts):
        ids = [int(n) - 1 for n in open(folder / ("o-%s.ids" % tag)).read().split()]
        assert len(ids) == count and ids == sorted(part)
        assert not seen & set(ids)
        seen |= set(ids)
        # Input order, bytes unchanged (the last line keeps its missing line feed).
        assert open(folder / ("o-%s.en" % tag), "rb").read() == b"".join(en_lines[i] for i in ids)
        assert open(folder / ("o-%s.fr" % tag), "rb").read() == b"".join(fr_lines[i] for i in ids)


def test_bible_split_matches_pythons_random(tmp_path, sample_data, records):
    paths = []
    for lang in ("en", "es"):
        with open(os.path.join(sample_data, "bible.kjv-rv1909." + lang), "rb") as f:
            lines = [f.readline() for _ in range(2000)]
        paths.append(write_lines(tmp_path / ("b." + lang), lines))
    os.makedirs(tmp_path / "out")
    out = str(tmp_path / "out") + "/"
    assert ss.shuffle_split(settings(input=paths, prefixes=[out, out], suffixes=[".en", "es"],
                                     tags=["train", "dev", "test"], split_sizes=["0.9", "50", "*"],
                                     random_seed=7, ids="ids"))
    parts = reference_parts(2000, ["0.9", "50", "*"], 7)
    for path, lang in zip(paths, ("en", "es")):
        lines = open(path, "rb").read().splitlines(keepends=True)
        for tag, part in zip(("train", "dev", "test"), parts):
            keep = set(part)
            assert open(tmp_path / "out" / ("%s.%s" % (tag, lang)), "rb").read() == \
                b"".join(line for i, line in enumerate(lines) if i in keep)
    for tag, part in zip(("train", "dev", "test"), parts):
        assert open(tmp_path / "out" / ("%s.ids" % tag)).read() == "".join("%d\n" % (i + 1) for i in sorted(part))
    messages = [text for level, text in records if level == "INFO"]
    assert messages[:5] == ["building sequence", "loaded: 2000 lines", "randomizing sequence",
                            "writing lines into splitted files: ['%strain.en', '%sdev.en', '%stest.en']"
                            % (out, out, out),
                            "split sizes: [1800, 50, 150]"]


@pytest.mark.parametrize("seed", [None, 0, 11])
def test_generator_continues_where_shuffle_leaves_it(ten, seed):
    random.seed(11)
    random.random()
    state = random.getstate()
    split_ten(ten, ["*"], random_seed=-1 if seed is None else seed)
    after = random.random()
    random.setstate(state)
    if seed is not None:
        random.seed(seed)
    positions = list(range(10))
    random.shuffle(positions)
    assert after == random.random()


@pytest.mark.parametrize("count", [0, 1, 2, 3, 257])
def test_short_inputs_draw_what_random_shuffle_draws(tmp_path, count):
    path = numbered(tmp_path, "in", count)
    random.seed(99)
    assert ss.shuffle_split(settings(input=[path], suffixes=["o"], tags=["a", "b"], split_sizes=["0.5", "*"],
                                     prefixes=[str(tmp_path / "p-")], ids="ids"))
    after = random.getstate()
    random.seed(99)
    positions = list(range(count))
    random.shuffle(positions)
    assert random.getstate() == after
    half = int(count * 0.5)
    assert open(tmp_path / "p-a.ids").read() == "".join("%d\n" % (i + 1) for i in sorted(positions[:half]))
    assert open(tmp_path / "p-b.ids").read() == "".join("%d\n" % (i + 1) for i in sorted(positions[half:]))


def test_same_seed_same_files_and_resolved_sizes_seen_by_caller(ten):
    folder = ten[0]
    sizes = ["0.3", "*", "2"]
    split_ten(ten, sizes, random_seed=123)
    first = {name: open(folder / name, "rb").read() for name in os.listdir(folder) if name.startswith("o-")}
    split_ten(ten, sizes, random_seed=123)
    assert first == {name: open(folder / name, "rb").read() for name in first}
    conf = settings(input=[ten[1]], suffixes=["x"], tags=["a", "b"], split_sizes=["0.3", "*"],
                    prefixes=[str(folder / "p-")], random_seed=1)
    assert ss.shuffle_split(conf, ids="i")
    assert conf.data.split_sizes == [3, "*"] and os.path.exists(folder / "p-a.i")


@pytest.mark.parametrize("prefix, suffix, ids, part_name, ids_name", [
    ("out/", "en", "ids", "out/train.en", "out/train.ids"),
    ("out/", ".en", ".ids", "out/train.en", "out/train..ids"),
    ("corpus-", "..gz", 0, "corpus-train..gz", None),
    ("", ".", "n", "train", "train.n"),
    ("", "", "n", "train", "train.n"),
])
def test_file_names(tmp_path, monkeypatch, prefix, suffix, ids, part_name, ids_name):
    monkeypatch.chdir(tmp_path)
    os.makedirs("out")
    numbered(tmp_path, "in", 4)
    assert ss.shuffle_split(settings(input=["in"], prefixes=[prefix], suffixes=[suffix], tags=["train"],
                                     split_sizes=["*"], ids=ids))
    assert os.path.exists(part_name)
    if ids_name:
        assert os.path.exists(ids_name)
    expected = {part_name} | ({ids_name} if ids_name else set()) | {"in", "out"}
    found = set(os.listdir(".")) | {"out/" + name for name in os.listdir("out")}
    assert found - {"out"} - expected == set()


def test_ids_files_go_under_the_last_prefix_and_gz_parts_are_gzip(tmp_path):
    a = numbered(tmp_path, "a", 6)
    b = numbered(tmp_path, "b", 6)
    for d in ("x", "y"):
        os.makedirs(tmp_path / d)
    assert ss.shuffle_split(settings(input=[a, b], prefixes=[str(tmp_path / "x") + "/", str(tmp_path / "y") + "/"],
                                     suffixes=["a.gz", "b"], tags=["none", "all"], split_sizes=["0.1", "*"],
                                     ids="ids"))
    assert sorted(os.listdir(tmp_path / "y")) == ["all.b", "all.ids", "none.b", "none.ids"]
    assert sorted(os.listdir(tmp_path / "x")) == ["all.a.gz", "none.a.gz"]
    for name, count in (("none", 0), ("all", 6)):
        raw = open(tmp_path / "x" / (name + ".a.gz"), "rb").read()
        assert raw[:2] == b"\x1f\x8b"  # gzip even when empty
        assert gzip.decompress(raw).count(b"\n") == count
    assert open(tmp_path / "y" / "none.ids").read() == ""


@pytest.mark.parametrize("values", [
    dict(tags=["train", "train"], split_sizes=["1", "*"]),
    dict(prefixes=["o-", "o-"], suffixes=["x", "x"]),
    dict(suffixes=["en", "ids"], ids="ids"),
    dict(prefixes=["", ""], suffixes=["en", "fr"], tags=["c"], split_sizes=["*"]),
    dict(prefixes=["./", "./"], suffixes=["en", "fr"], tags=["c"], split_sizes=["*"]),
    dict(prefixes=["link/", "link/"], suffixes=["en", "fr"], tags=["c"], split_sizes=["*"]),
    dict(prefixes=["", ""], suffixes=["en", "fr"], tags=["hard"], split_sizes=["*"]),
])
def test_outputs_named_twice_or_naming_an_input_are_refused(tmp_path, monkeypatch, records, values):
    monkeypatch.chdir(tmp_path)
    os.makedirs("sub")
    en = write_lines(tmp_path / "sub" / "c.en", [b"e1\n", b"e2\n"])
    fr = write_lines(tmp_path / "sub" / "c.fr", [b"f1\n", b"f2\n"])
    os.symlink("sub", "link")
    os.symlink(os.path.join("sub", "c.en"), "c.en")
    os.link(fr, "hard.fr")
    base = dict(input=[os.path.join("sub", "c.en"), "sub/c.fr"], prefixes=["o-", "p-"], suffixes=["en", "fr"],
                tags=["train", "test"], split_sizes=["1", "*"], ids="ids")
    base.update(values)
    before = sorted(os.listdir("."))
    assert ss.shuffle_split(settings(**base)) is False
    assert len(warnings_of(records)) == 1
    assert sorted(os.listdir(".")) == before
    assert open(en, "rb").read() == b"e1\ne2\n" and open(fr, "rb").read() == b"f1\nf2\n"


def test_missing_input_is_reported_before_anything_is_written(ten, records):
    folder, en, _ = ten
    missing = str(folder / "nope")
    with pytest.raises(FileNotFoundError, match="file does not exist: '%s'" % missing):
        ss.shuffle_split(settings(input=[en, missing], suffixes=["a", "b"], prefixes=[str(folder / "z"), ""]))
    assert "building sequence" not in [text for _, text in records]
    assert not [name for name in os.listdir(folder) if name.startswith("z")]


def test_shuffle_split_argument_errors():
    with pytest.raises(TypeError):
        ss.shuffle_split()
    with pytest.raises(TypeError):
        ss.shuffle_split(settings(), settings())


# ---------------------------------------------------------------- command line


def test_command_writes_the_split(tmp_path):
    numbered(tmp_path, "a", 20, "a")
    numbered(tmp_path, "b", 20, "b")
    os.makedirs(tmp_path / "out")
    done = run_command(["-I", "a", "b", "-P", "out/", "out/", "-S", ".en", "es", "-T", "train", "dev", "test",
                        "-s", "0.5", "5", "*", "-R", "7", "--ids"], tmp_path)
    assert done.returncode == 0, done.stderr
    parts = reference_parts(20, ["0.5", "5", "*"], 7)
    for tag, part in zip(("train", "dev", "test"), parts):
        assert open(tmp_path / "out" / (tag + ".en")).read() == "".join("a%d\n" % i for i in sorted(part))
        assert open(tmp_path / "out" / (tag + ".ids")).read() == "".join("%d\n" % (i + 1) for i in sorted(part))
    for text in ("building sequence", "loaded: 20 lines", "randomizing sequence",
                 "writing lines into splitted files: ['out/train.en', 'out/dev.en', 'out/test.en']",
                 "split sizes: [10, 5, 5]"):
        assert "] " + text + "\n" in done.stderr


@pytest.mark.parametrize("args, status, stream, text", [
    (["--help"], 0, "stdout", "write original line numbers for each tags"),
    (["-I", "a", "-T", "t"], 2, "stderr", "the following arguments are required: --split-sizes/-s"),
    (["-I", "a", "-S", "x", "-T", "t", "-s", "1", "-R", "x"], 2, "stderr", "invalid int value"),
    (["-I", "a", "-T", "t", "-s", "*"], 1, "stderr", "at least one of prefixes or suffixes should be given"),
    (["-I", "a", "-S", "x", "-T", "t", "-s", "0"], 1, "stderr", "split size should be positive"),
    (["-I", "missing", "-S", "x", "-T", "t", "-s", "*"], 1, "stderr", "file does not exist: 'missing'"),
    (["-I", "a", "-P", "no/such/dir/", "-T", "t", "-s", "*"], 1, "stderr", "No such file or directory"),
])
def test_command_exit_statuses(tmp_path, args, status, stream, text):
    numbered(tmp_path, "a", 3)
    done = run_command(args, tmp_path)
    assert done.returncode == status
    assert text in getattr(done, stream)


def test_quiet_refusal_prints_nothing_and_debug_logs_the_configuration_twice(tmp_path):
    numbered(tmp_path, "a", 3)
    done = run_command(["-I", "a", "-T", "t", "-s", "*", "-q"], tmp_path)
    assert (done.returncode, done.stderr) == (1, "")
    done = run_command(["-I", "a", "-S", "x", "-T", "a,b", "-s", "*", "-D"], tmp_path)
    assert done.returncode == 0, done.stderr
    assert done.stderr.count("Config:") == 2
    assert "inpaths" in done.stderr.split("Config:")[2] and "inpaths" not in done.stderr.split("Config:")[1]
    assert os.path.exists(tmp_path / "a,b.x")
    done = run_command(["-I", "a", "-S", "y", "-T", "t", "-s", "*", "-D", "-q"], tmp_path)
    assert (done.returncode, done.stderr) == (0, "")


def test_launchers_name_the_entry_function():
    tomllib = pytest.importorskip("tomllib")
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    pyproject = os.path.join(root, "pyproject.toml")
    if not os.path.exists(pyproject):
        pytest.skip("not run from a source tree")
    with open(pyproject, "rb") as f:
        scripts = tomllib.load(f)["project"]["scripts"]
    import vak.__main__ as launcher

    assert scripts["vak-shuffle-split"] == launcher.COMMANDS["shuffle-split"] == "vak.commands.shuffle_split:main"


# ---------------------------------------------------------------- Ctrl-C while writing

SPLIT_RUN = r'''
import random
import vak.__main__ as vak_main
rng = random.Random(5)
for name in ("c.en", "c.es"):
    with open(name, "w") as f:
        for i in range(4000):
            f.write("%s %d %s\n" % (name, i, " ".join("w%d" % rng.randrange(5000) for _ in range(8))))
def run():
    return vak_main.main(["shuffle-split", "-I", "c.en", "c.es", "-S", "en.gz", "es.gz", "-T", "train", "test",
                          "-s", "0.9", "*", "-R", "7", "--ids", "ids.gz"])
'''


def test_interrupted_gzip_parts_are_whole(tmp_path):
    # A Ctrl-C inside the gzip writer of a part or IDs file ends the run as
    # any Ctrl-C does (KeyboardInterrupt), and leaves every file written so
    # far a whole gzip file of a prefix of whole lines.
    from gzip_interrupts import run_cases

    outputs = ["train.en.gz", "test.en.gz", "train.es.gz", "test.es.gz", "train.ids.gz", "test.ids.gz"]
    calls, cases = run_cases(tmp_path, SPLIT_RUN, outputs)
    assert cases[0]["outcome"] == "returned None" and set(cases[0]["outputs"].values()) == {"whole"}
    assert {case["hit"] for case in cases[1:]} == set(outputs)
    for case in cases[1:]:
        assert case["outcome"] == "KeyboardInterrupt" and case["ignored"] == [], case
        assert set(case["outputs"].values()) <= {"whole", "prefix", "missing"}, case
        assert case["outputs"][case["hit"]] != "missing" and case["handler"], case
