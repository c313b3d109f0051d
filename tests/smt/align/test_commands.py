"""Train command, option parsers and the package's command launcher."""

import gzip
import math
import os
import re
import signal
import subprocess
import sys

import pytest

from commands_helpers import (
    SRC_LINES,
    TRG_LINES,
    clean_env,
    read_lines,
    read_trans_table,
    run_code,
    run_vak,
    write_corpus,
)

from vak.smt.align import word_models  # noqa: E402


# ---------------------------------------------------------------- parsers

TRAIN_DEFAULTS = dict(
    save_align_path=None,
    save_scores=None,
    decode_align=None,
    iteration_limit=5,
    threshold=0.001,
    nbest=100,
    character=False,
    debug=False,
    quiet=False,
)


def test_train_parser_defaults_with_three_positionals():
    options = vars(word_models.create_train_parser().parse_args(["s", "t", "out"]))
    assert options == dict(src_path="s", trg_path="t", save_trans_path="out", **TRAIN_DEFAULTS)
    assert isinstance(options["threshold"], float) and isinstance(options["nbest"], int)


def test_score_parser_defaults_and_fourth_positional():
    parser = word_models.create_score_parser()
    assert vars(parser.parse_args(["s", "t", "tt"])) == dict(
        src_path="s",
        trg_path="t",
        trans_path="tt",
        align_path=None,
        save_scores=None,
        decode_align=None,
        character=False,
        debug=False,
        quiet=False,
    )
    assert parser.parse_args(["s", "t", "tt", "at"]).align_path == "at"
    assert word_models.create_train_parser().parse_args(["s", "t", "o", "a"]).save_align_path == "a"


@pytest.mark.parametrize("make_parser", ["create_train_parser", "create_score_parser"])
@pytest.mark.parametrize(
    "args, dest, value",
    [
        (["-s", "e.out"], "save_scores", "e.out"),
        (["-se.out"], "save_scores", "e.out"),
        (["--scores", "e.out"], "save_scores", "e.out"),
        (["--save-scores", "e.out"], "save_scores", "e.out"),
        (["--save-s=e.out"], "save_scores", "e.out"),
        (["-d", "a.out"], "decode_align", "a.out"),
        (["--decode", "a.out"], "decode_align", "a.out"),
        (["--decode-align", "a.out"], "decode_align", "a.out"),
        (["--decode-a", "a.out"], "decode_align", "a.out"),
        (["-c"], "character", True),
        (["--char"], "character", True),
        (["-D"], "debug", True),
        (["--quiet"], "quiet", True),
        (["-cDq"], "quiet", True),
    ],
)
def test_option_aliases_and_prefixes(make_parser, args, dest, value):
    parser = getattr(word_models, make_parser)()
    positionals = ["s", "t", "o"]
    assert getattr(parser.parse_args(positionals + args), dest) == value


@pytest.mark.parametrize(
    "args, dest, value",
    [
        (["-I", "0"], "iteration_limit", 0),
        (["-I7"], "iteration_limit", 7),
        (["--iter", "-3"], "iteration_limit", -3),
        (["-n", "-1"], "nbest", -1),
        (["--nbest", "0"], "nbest", 0),
        (["-t", "1e-5"], "threshold", 1e-5),
        (["--thr", "-0.5"], "threshold", -0.5),
    ],
)
def test_numeric_options_take_any_value_of_their_type(args, dest, value):
    options = word_models.create_train_parser().parse_args(["s", "t", "o"] + args)
    assert getattr(options, dest) == value
    assert type(getattr(options, dest)) is type(value)


def test_score_parser_has_no_training_options():
    parser = word_models.create_score_parser()
    dests = {action.dest for action in parser._actions}
    assert not dests & {"iteration_limit", "threshold", "nbest"}


def test_parser_defaults_follow_the_module_constants_when_built(monkeypatch):
    before = word_models.create_train_parser()
    monkeypatch.setattr(word_models, "ITERATION_LIMIT", 9)
    monkeypatch.setattr(word_models, "NBEST", 3)
    after = word_models.create_train_parser()
    assert after is not before
    assert before.parse_args(["s", "t", "o"]).iteration_limit == 5
    options = after.parse_args(["s", "t", "o"])
    assert (options.iteration_limit, options.nbest) == (9, 3)
    assert "(default: 9)" in after.format_help()


@pytest.mark.parametrize(
    "command, args, message",
    [
        ("train", ["s", "t"], "the following arguments are required: save_trans_path"),
        ("train", [], "the following arguments are required: src_path (in), trg_path, save_trans_path"),
        ("train", ["s", "t", "o", "a", "extra"], "unrecognized arguments: extra"),
        ("train", ["s", "t", "o", "--bogus"], "unrecognized arguments: --bogus"),
        ("train", ["s", "t", "o", "-I", "2.5"], "argument --iteration-limit/-I: invalid int value: '2.5'"),
        ("train", ["s", "t", "o", "-n", "x"], "argument --nbest/-n: invalid int value: 'x'"),
        ("train", ["s", "t", "o", "-t", "high"], "argument --threshold/-t: invalid float value: 'high'"),
        ("train", ["s", "t", "o", "-c", "yes"], "unrecognized arguments: yes"),
        ("train", ["s", "t", "o", "--dec", "x"], "ambiguous option: --dec"),
        ("score", ["s", "t", "tt", "-I", "2"], "unrecognized arguments: -I 2"),
        ("score", ["s", "t"], "the following arguments are required: trans_path"),
    ],
)
def test_bad_command_line_exits_2_before_any_work(tmp_path, command, args, message):
    result = run_vak([command] + args, tmp_path)
    assert result.returncode == 2
    assert "usage: python -m vak " + command in result.stderr
    assert message in result.stderr
    assert result.stdout == ""
    assert os.listdir(tmp_path) == []


def test_train_help_shows_every_help_text(tmp_path):
    result = run_vak(["train", "-h"], tmp_path)
    assert result.returncode == 0
    help_text = " ".join(result.stdout.split())  # argparse wraps long lines
    for text in [
        "usage: python -m vak train",
        "src_path (in) file containing source-side lines of parallel text",
        "trg_path file containing target-side lines of parallel text",
        "save_trans_path output file to save translation probabilities",
        "save_align_path output file to save alignment probabilities",
        "--save-scores SAVE_SCORES, --scores SAVE_SCORES, -s SAVE_SCORES output file to save entropy of each alignment",
        "--decode-align DECODE_ALIGN, --decode DECODE_ALIGN, -d DECODE_ALIGN output file to save decoded "
        "alignment each alignment",
        "--iteration-limit ITERATION_LIMIT, -I ITERATION_LIMIT maximum iteration number of EM algorithm (default: 5)",
        "--threshold THRESHOLD, -t THRESHOLD threshold of translation distribution to save",
        '--nbest NBEST, -n NBEST limit number of records to save, taking top-n of "p(trg|src)"',
        "--character, -c chacacter based alignment mode",
        "--debug, -D debug mode",
        "--quiet, -q not showing staging log",
    ]:
        assert text in help_text


def test_score_help_shows_its_help_texts(tmp_path):
    result = run_vak(["score", "--help"], tmp_path)
    assert result.returncode == 0
    help_text = " ".join(result.stdout.split())
    for text in [
        "usage: python -m vak score",
        "src_path (in) file containing source-side lines of parallel text",
        "trans_path path to load trained translation probabilities",
        "align_path path to load trained alignment probabilities",
        "--character, -c chacacter based alignment mode",
    ]:
        assert text in help_text
    assert "--iteration-limit" not in help_text


# ---------------------------------------------------------------- launcher


@pytest.mark.parametrize(
    "args, status, stream, text",
    [
        ([], 2, "stderr", "usage: python -m vak {train,score"),
        (["--help"], 0, "stdout", "train"),
        (["translate"], 2, "stderr", "unknown command 'translate'"),
    ],
)
def test_launcher_without_a_known_command(tmp_path, args, status, stream, text):
    result = run_vak(args, tmp_path)
    assert result.returncode == status
    assert text in getattr(result, stream)


def test_console_scripts_name_the_entry_functions():
    tomllib = pytest.importorskip("tomllib")
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
    pyproject = os.path.join(root, "pyproject.toml")
    if not os.path.exists(pyproject):
        pytest.skip("not run from a source tree")
    with open(pyproject, "rb") as f:
        scripts = tomllib.load(f)["project"]["scripts"]
    assert scripts["vak-train"] == "vak.smt.align.word_models:main_train"
    assert scripts["vak-score"] == "vak.smt.align.word_models:main_score"
    import vak.__main__ as launcher

    assert launcher.COMMANDS["train"] == scripts["vak-train"]
    assert launcher.COMMANDS["score"] == scripts["vak-score"]


@pytest.mark.parametrize("script", ["vak-train", "vak-score"])
def test_installed_console_scripts_run_the_commands(tmp_path, script):
    import sysconfig

    path = os.path.join(sysconfig.get_path("scripts"), script)
    if not os.path.exists(path):
        pytest.skip("package not installed with its scripts")
    result = subprocess.run([path, "--help"], cwd=str(tmp_path), env=clean_env(), capture_output=True, text=True)
    assert result.returncode == 0
    assert result.stdout.startswith("usage: " + script + " ")
    result = subprocess.run([path], cwd=str(tmp_path), env=clean_env(), capture_output=True, text=True)
    assert result.returncode == 2


# ---------------------------------------------------------------- train


def train(tmp_path, *options, env=None, corpus=None):
    src, trg = corpus or write_corpus(tmp_path)
    return run_vak(["train", src, trg, *options], tmp_path, env=env)


TRANS_LINE = re.compile(r"^[^\t]*\t[^\t]*\t\d+\.\d{8}\t\d+\.\d{2}$")
ALIGN_LINE = re.compile(r"^\d+\t\d+\t\d+\t\d+\t\d+\.\d{8}\t\d+\.\d{2}$")


def test_train_writes_the_four_outputs_in_their_layouts(tmp_path):
    result = train(tmp_path, "trans.txt", "align.txt", "-s", "scores.txt", "-d", "links.txt", "-t", "0")
    assert result.returncode == 0, result.stderr

    trans = read_lines(tmp_path / "trans.txt")
    assert trans and all(TRANS_LINE.match(line) for line in trans)
    src_words = [line.split("\t")[0] for line in trans]
    assert src_words[0] == "__NULL__"
    # one group per source word, in order of first appearance in the corpus
    groups = list(dict.fromkeys(src_words))
    assert groups == ["__NULL__", "the", "house", "book", "a", "small", "is"]
    for word in groups:
        probs = [float(line.split("\t")[2]) for line in trans if line.split("\t")[0] == word]
        assert probs == sorted(probs, reverse=True)
        assert sum(probs) == pytest.approx(1.0, abs=1e-6)

    align = read_lines(tmp_path / "align.txt")
    assert align and all(ALIGN_LINE.match(line) for line in align)
    for line in align:
        ls, lt, j, i = map(int, line.split("\t")[:4])
        assert 1 <= j <= lt and 0 <= i <= ls  # target positions from 1, the empty word is 0

    scores = read_lines(tmp_path / "scores.txt")
    assert len(scores) == len(SRC_LINES)
    assert all(math.isfinite(float(s)) and float(s) > 0 for s in scores)

    links = read_lines(tmp_path / "links.txt")
    assert len(links) == len(SRC_LINES)
    for line, src, trg in zip(links, SRC_LINES, TRG_LINES):
        pairs = [tuple(map(int, link.split("-"))) for link in line.split(" ")]
        assert [j for j, _ in pairs] == list(range(1, len(trg.split()) + 1))
        assert all(0 <= i <= len(src.split()) for _, i in pairs)

    log = result.stderr
    order = [log.index(m) for m in ("trans.txt", "align.txt", "scores.txt", "links.txt")]
    assert order == sorted(order), "outputs are written in the order tables, scores, alignments"


def test_train_learns_the_obvious_translations(tmp_path):
    result = train(tmp_path, "trans.txt", "-I", "10")
    assert result.returncode == 0, result.stderr
    table = read_trans_table(tmp_path / "trans.txt")
    best = {}
    for (src, trg), (p, _) in table.items():
        if float(p) > best.get(src, ("", -1.0))[1]:
            best[src] = (trg, float(p))
    assert best["house"][0] == "casa"
    assert best["book"][0] == "libro"


def test_three_positionals_write_only_the_translation_table(tmp_path):
    result = train(tmp_path, "trans.txt")
    assert result.returncode == 0, result.stderr
    assert sorted(os.listdir(tmp_path)) == ["corpus.en", "corpus.es", "trans.txt"]
    assert result.stderr.count("] ----\n") >= 2
    assert re.search(r"\] ----\n(.*\n)*.*trans\.txt(.*\n)*.*\] ----\n", result.stderr)


@pytest.mark.parametrize("empty_option", [["", "-s", ""], ["-d", ""]])
def test_empty_output_names_count_as_absent(tmp_path, empty_option):
    result = train(tmp_path, "trans.txt", *empty_option)
    assert result.returncode == 0, result.stderr
    assert sorted(os.listdir(tmp_path)) == ["corpus.en", "corpus.es", "trans.txt"]


def test_nbest_and_threshold_reach_the_table_writer(tmp_path):
    result = train(tmp_path, "trans.txt", "-n", "1", "-t", "0")
    assert result.returncode == 0, result.stderr
    src_words = [line.split("\t")[0] for line in read_lines(tmp_path / "trans.txt")]
    assert len(src_words) == len(set(src_words)) == 7
    result = train(tmp_path, "none.txt", "-t", "2")
    assert result.returncode == 0, result.stderr
    assert read_lines(tmp_path / "none.txt") == []


def test_zero_iterations_write_the_tables_as_set_up(tmp_path):
    result = train(tmp_path, "trans.txt", "align.txt", "-I", "0", "-n", "1000", "-t", "0")
    assert result.returncode == 0, result.stderr
    assert "step: " not in result.stderr
    table = read_trans_table(tmp_path / "trans.txt")
    assert len(table) == 7 * 8  # 7 source words with the empty word, 8 target words
    uniform = "%.8f" % (1.0 / 8)
    assert {p for p, _ in table.values()} == {uniform}
    assert {c for _, c in table.values()} == {"0.00"}
    assert read_lines(tmp_path / "align.txt") == []  # nothing trained, every row still uniform


def test_keyword_overrides_the_mapping_in_a_library_call(tmp_path):
    src, trg = write_corpus(tmp_path)
    code = (
        "from vak.smt.align.word_models import train_word_models\n"
        "conf = dict(src_path=%r, trg_path=%r, save_trans_path='t.txt', save_align_path=None,\n"
        "            save_scores=None, decode_align=None, iteration_limit=50, threshold=0.001,\n"
        "            nbest=100, character=False)\n"
        "print(train_word_models(conf, iteration_limit=2))\n"
        "print(conf['iteration_limit'])\n" % (src, trg)
    )
    result = run_code(code, tmp_path)
    assert result.returncode == 0, result.stderr
    assert result.stdout.split() == ["True", "50"]
    assert "step: 2 / 2" in result.stderr
    assert "step: 3 /" not in result.stderr and "/ 50" not in result.stderr
    assert (tmp_path / "t.txt").exists()


def test_library_call_fills_left_out_settings_with_the_defaults(tmp_path):
    src, trg = write_corpus(tmp_path)
    code = (
        "from vak.smt.align.word_models import train_word_models\n"
        "print(train_word_models({'src_path': %r, 'trg_path': %r, 'save_trans_path': 't.txt'}))\n" % (src, trg)
    )
    result = run_code(code, tmp_path)
    assert result.returncode == 0, result.stderr
    assert result.stdout.split() == ["True"]
    assert "step: 5 / 5" in result.stderr or "step: 1 / 5" in result.stderr


PREVIOUS = "output of an earlier run\n"


def _outputs(tmp_path):
    names = ["trans.txt", "align.txt", "scores.txt", "links.txt"]
    for name in names:
        (tmp_path / name).write_text(PREVIOUS)
    return names


def test_unreadable_corpus_logs_the_error_exits_1_and_keeps_old_outputs(tmp_path):
    names = _outputs(tmp_path)
    result = run_vak(
        ["train", "missing.en", "missing.es", "trans.txt", "align.txt", "-s", "scores.txt", "-d", "links.txt"],
        tmp_path,
    )
    assert result.returncode == 1
    assert "FileNotFoundError: [Errno 2] No such file or directory: 'missing.en'" in result.stderr
    for name in names:
        assert (tmp_path / name).read_text() == PREVIOUS


def test_iteration_limit_out_of_range_is_logged_and_exits_1(tmp_path):
    names = _outputs(tmp_path)
    write_corpus(tmp_path)
    result = run_vak(["train", "corpus.en", "corpus.es", "trans.txt", "-I", str(2**31)], tmp_path)
    assert result.returncode == 1
    # Logged by the command, not an uncaught traceback.
    assert "word_models] iteration limit out of the 32-bit range: 2147483648" in result.stderr
    assert "nothing is written" in result.stderr
    for name in names:
        assert (tmp_path / name).read_text() == PREVIOUS


@pytest.mark.parametrize(
    "outputs, bad",
    [
        (["no-such-dir/trans.txt"], "no-such-dir/trans.txt"),
        (["trans.txt", "no-such-dir/align.txt"], "no-such-dir/align.txt"),
        (["trans.txt", "-s", "."], "."),
        (["trans.txt", "-d", "corpus.en/links.txt"], "corpus.en/links.txt"),
        # A symbolic link into a folder that does not exist.
        (["trans.txt", "link-into-no-such-dir"], "link-into-no-such-dir"),
        (["trans.txt", "-s", "link-to-link-into-no-such-dir"], "link-to-link-into-no-such-dir"),
    ],
)
def test_unwritable_output_is_reported_before_training(tmp_path, outputs, bad):
    (tmp_path / "trans.txt").write_text(PREVIOUS)
    os.symlink("no-such-dir/align.txt", tmp_path / "link-into-no-such-dir")
    os.symlink("link-into-no-such-dir", tmp_path / "link-to-link-into-no-such-dir")
    result = train(tmp_path, *outputs)
    assert result.returncode == 1
    assert "cannot write output file '%s'" % bad in result.stderr
    assert "start training" not in result.stderr
    assert (tmp_path / "trans.txt").read_text() == PREVIOUS


@pytest.mark.skipif(not os.path.exists("/dev/full"), reason="needs /dev/full")
@pytest.mark.parametrize("option", [[], ["-s"], ["-d"]])
def test_a_failed_write_exits_1_and_the_other_outputs_are_still_written(tmp_path, option):
    # /dev/full accepts the open and fails the write: the pre-check cannot see it.
    if option:
        args = ["trans.txt", option[0], "/dev/full", "-s" if option[0] == "-d" else "-d", "other.txt"]
        written = ["trans.txt", "other.txt"]
    else:
        args = ["/dev/full", "align.txt", "-s", "scores.txt", "-d", "links.txt"]
        written = ["align.txt", "scores.txt", "links.txt"]
    result = train(tmp_path, *args)
    assert result.returncode == 1, result.stderr
    for name in written:
        assert read_lines(tmp_path / name), name


@pytest.mark.parametrize(
    "flags, env, shows_info, shows_debug",
    [
        ([], {}, True, False),
        (["--debug"], {}, True, True),
        (["--quiet"], {}, False, False),
        (["--debug", "--quiet"], {}, False, False),
        ([], {"VAK_DEBUG": "1"}, True, False),  # the command's own switches win
        ([], {"VAK_QUIET": "1"}, True, False),
        (["-D"], {"VAK_QUIET": "1"}, True, True),
    ],
)
def test_train_debug_and_quiet_switches(tmp_path, flags, env, shows_info, shows_debug):
    result = train(tmp_path, "trans.txt", "-I", "1", *flags, env=env)
    assert result.returncode == 0, result.stderr
    assert ("start training IBM Model 1" in result.stderr) is shows_info
    assert ("conf => " in result.stderr) is shows_debug
    assert ("----" in result.stderr) is shows_info


def test_character_mode_reads_characters(tmp_path):
    corpus = write_corpus(tmp_path, ["ab", "ba", "abb"], ["xy", "yx", "xyy"])
    result = train(tmp_path, "trans.txt", "-c", "-d", "links.txt", "-t", "0", corpus=corpus)
    assert result.returncode == 0, result.stderr
    assert {src for src, _ in read_trans_table(tmp_path / "trans.txt")} == {"__NULL__", "a", "b"}
    assert [len(line.split(" ")) for line in read_lines(tmp_path / "links.txt")] == [2, 2, 3]


def _big_corpus(directory, pairs=6000, length=30, vocab=1000):
    import random

    rng = random.Random(7)
    src = [" ".join("s%d" % rng.randrange(vocab) for _ in range(length)) for _ in range(pairs)]
    trg = [" ".join("t%d" % rng.randrange(vocab) for _ in range(length)) for _ in range(pairs)]
    return write_corpus(directory, src, trg, name="big")


def test_keyboard_interrupt_during_training_still_writes_the_outputs(tmp_path):
    src, trg = _big_corpus(tmp_path)
    # The interrupt handler is installed explicitly: a child of a shell that
    # ignores SIGINT would otherwise inherit the ignoring.
    code = (
        "import signal, sys\n"
        "signal.signal(signal.SIGINT, signal.default_int_handler)\n"
        "sys.argv = ['vak-train', %r, %r, 'trans.txt', 'align.txt', '-s', 'scores.txt', '-I', '1000']\n"
        "from vak.smt.align.word_models import main_train\n"
        "sys.exit(main_train())\n" % (src, trg)
    )
    process = subprocess.Popen(
        [sys.executable, "-c", code],
        cwd=str(tmp_path),
        env=clean_env(),
        stderr=subprocess.PIPE,
        text=True,
    )
    seen = []
    try:
        for line in process.stderr:
            seen.append(line)
            if "step: 1 / 1000" in line:
                process.send_signal(signal.SIGINT)
                break
        rest = process.stderr.read()
        status = process.wait(timeout=120)
    finally:
        if process.poll() is None:
            process.kill()
    log = "".join(seen) + rest
    assert status == 0, log
    assert "interuppted by keyboard" in log
    assert "forcing to dump alignments and scores" in log
    assert "start training IBM Model 2" not in log
    assert log.index("interuppted by keyboard") < log.index("forcing to dump alignments and scores")
    assert read_lines(tmp_path / "trans.txt")
    assert len(read_lines(tmp_path / "scores.txt")) == 6000


def test_gzip_outputs_by_name(tmp_path):
    result = train(tmp_path, "trans.txt.gz", "-d", "links.gz")
    assert result.returncode == 0, result.stderr
    with gzip.open(tmp_path / "trans.txt.gz", "rt", encoding="utf-8") as f:
        assert TRANS_LINE.match(f.readline().rstrip("\n"))
    with gzip.open(tmp_path / "links.gz", "rt") as f:
        assert len(f.read().splitlines()) == len(SRC_LINES)


MISMATCH_WARNING = "source and target have different numbers of lines: pairs are taken up to line 2"


@pytest.mark.parametrize(
    "src_lines, trg_lines",
    [(SRC_LINES[:3], TRG_LINES[:2]), (SRC_LINES[:2], TRG_LINES[:3])],
    ids=["source longer", "target longer"],
)
@pytest.mark.parametrize("quiet", [False, True])
def test_sides_of_different_lengths_train_on_the_common_pairs_with_a_warning(tmp_path, src_lines, trg_lines, quiet):
    corpus = write_corpus(tmp_path, src_lines, trg_lines)
    result = train(tmp_path, "trans.txt", "-s", "scores.txt", *(["-q"] if quiet else []), corpus=corpus)
    assert result.returncode == 0, result.stderr
    assert len(read_lines(tmp_path / "scores.txt")) == 2
    assert result.stderr.count(MISMATCH_WARNING) == (0 if quiet else 1)


def test_sides_of_equal_length_give_no_warning(tmp_path):
    result = train(tmp_path, "trans.txt")
    assert result.returncode == 0, result.stderr
    assert "different numbers of lines" not in result.stderr


@pytest.mark.parametrize(
    "command, output_args, victim",
    [
        (["train"], ["{src}"], "src"),
        (["train"], ["trans.txt", "{trg}"], "trg"),
        (["train"], ["trans.txt", "-s", "{src}"], "src"),
        (["train"], ["trans.txt", "-d", "./{src_name}"], "src"),
        (["score"], ["trans.txt", "-s", "{trg}"], "trg"),
        (["score"], ["trans.txt", "-d", "trans.txt"], "trans"),
    ],
)
def test_an_output_naming_an_input_is_refused_before_any_work(tmp_path, command, output_args, victim):
    src, trg = write_corpus(tmp_path)
    if command == ["score"]:
        assert train(tmp_path, "trans.txt").returncode == 0
    files = {"src": src, "trg": trg, "trans": str(tmp_path / "trans.txt")}
    before = open(files[victim], "rb").read()
    names = {"src": src, "trg": trg, "src_name": os.path.basename(src)}
    args = [arg.format(**names) for arg in output_args]
    result = run_vak(command + [src, trg] + args, tmp_path)
    assert result.returncode == 1, result.stderr
    assert "it is the input file" in result.stderr
    assert open(files[victim], "rb").read() == before


def test_an_output_linked_to_an_input_is_refused(tmp_path):
    src, trg = write_corpus(tmp_path)
    os.link(src, tmp_path / "hard.txt")
    os.symlink(trg, tmp_path / "soft.txt")
    result = run_vak(["train", src, trg, "hard.txt", "soft.txt"], tmp_path)
    assert result.returncode == 1
    assert result.stderr.count("it is the input file") == 2
    assert read_lines(src) == SRC_LINES and read_lines(trg) == TRG_LINES
