"""Score command: rebuilding a model from the train command's table files."""

import gzip
import os
import shutil

import pytest

from commands_helpers import SRC_LINES, read_lines, run_code, run_vak, write_corpus

import vak.smt.align.word_models  # noqa: E402,F401  (a load failure must fail, not skip)


def train_tables(directory, corpus, *options):
    """Trains on the corpus and writes tables that keep every entry: -t 0 and
    an n-best above the vocabulary size."""
    src, trg = corpus
    result = run_vak(
        ["train", src, trg, "trans.txt", "align.txt", "-s", "train.scores", "-d", "train.links",
         "-t", "0", "-n", "100000", *options],
        directory,
    )
    assert result.returncode == 0, result.stderr
    return result


def score(directory, corpus, trans="trans.txt", align="align.txt", *options, env=None):
    src, trg = corpus
    args = ["score", src, trg, trans] + ([align] if align is not None else [])
    return run_vak(args + list(options), directory, env=env)


def floats(path):
    return [float(x) for x in read_lines(path)]


@pytest.fixture
def trained(tmp_path):
    corpus = write_corpus(tmp_path)
    train_tables(tmp_path, corpus)
    return tmp_path, corpus


# Words that the table lines must keep intact: empty words (two blanks in a
# row, a blank at either end of a line), a no-break space and an ideographic
# space, which whitespace stripping would remove or shift.
ODD_SRC = ["the  house", "\u00a0 book", "a book \u3000", "the small house", " small"]
ODD_TRG = ["la casa", "el  libro", "\u3000 libro", "la casa pequeña", "pequeña "]


@pytest.mark.parametrize(
    "corpus_lines, options",
    [
        ((None, None), []),
        ((ODD_SRC, ODD_TRG), []),
        ((["ab", "ba", "abc", " a"], ["xy", "yx", "xyz", "y "]), ["-c"]),
    ],
    ids=["words", "blank-and-empty-words", "characters"],
)
def test_score_reproduces_the_trained_entropies_and_alignments(tmp_path, corpus_lines, options):
    src_lines, trg_lines = corpus_lines
    corpus = write_corpus(tmp_path) if src_lines is None else write_corpus(tmp_path, src_lines, trg_lines)
    train_tables(tmp_path, corpus, *options)
    result = score(tmp_path, corpus, "trans.txt", "align.txt", "-s", "score.scores", "-d", "score.links", *options)
    assert result.returncode == 0, result.stderr
    assert floats(tmp_path / "score.scores") == pytest.approx(floats(tmp_path / "train.scores"), rel=1e-6, abs=1e-6)
    assert read_lines(tmp_path / "score.links") == read_lines(tmp_path / "train.links")
    assert "skipped" not in result.stderr


def test_score_reads_a_gzip_translation_table(trained):
    directory, corpus = trained
    with open(directory / "trans.txt", "rb") as src, gzip.open(directory / "trans.txt.gz", "wb") as dst:
        shutil.copyfileobj(src, dst)
    shutil.copy(directory / "trans.txt.gz", directory / "trans-without-suffix")
    for name in ["trans.txt.gz", "trans-without-suffix"]:
        result = score(directory, corpus, name, "align.txt", "-s", name + ".scores")
        assert result.returncode == 0, result.stderr
        assert floats(directory / (name + ".scores")) == pytest.approx(floats(directory / "train.scores"), rel=1e-6)


def test_score_reads_gzip_tables_that_train_wrote(tmp_path):
    corpus = write_corpus(tmp_path)
    src, trg = corpus
    result = run_vak(["train", src, trg, "trans.gz", "align.gz", "-s", "train.scores", "-t", "0", "-n", "999"], tmp_path)
    assert result.returncode == 0, result.stderr
    result = score(tmp_path, corpus, "trans.gz", "align.gz", "-s", "score.scores")
    assert result.returncode == 0, result.stderr
    assert floats(tmp_path / "score.scores") == pytest.approx(floats(tmp_path / "train.scores"), rel=1e-6)


def test_alignment_lines_outside_the_corpus_are_skipped_with_one_warning(trained):
    directory, corpus = trained
    good = read_lines(directory / "align.txt")
    bad = [
        "99\t1\t1\t0\t0.5",  # source length above the corpus
        "1\t99\t1\t0\t0.5",  # target length above the corpus
        "2\t2\t0\t0\t0.5",  # target positions count from 1
        "2\t2\t1\t-1\t0.5",  # source position below the empty word
        "0\t2\t1\t0\t0.5",
        "-1\t-1\t-1\t0\t0.5",  # would wrap around to the last cells
        "2\t2\t1\t99999999999999999999999\t0.5",
    ]
    (directory / "bad-align.txt").write_text("\n".join(bad[:3] + good + bad[3:]) + "\n")
    result = score(directory, corpus, "trans.txt", "bad-align.txt", "-s", "bad.scores", "-d", "bad.links")
    assert result.returncode == 0, result.stderr
    warnings = [line for line in result.stderr.splitlines() if "skipped" in line]
    assert len(warnings) == 1 and "7 line(s)" in warnings[0]
    assert floats(directory / "bad.scores") == pytest.approx(floats(directory / "train.scores"), rel=1e-6, abs=1e-6)
    assert read_lines(directory / "bad.links") == read_lines(directory / "train.links")


def test_lines_with_other_field_counts_are_skipped_silently(trained):
    directory, corpus = trained
    trans = read_lines(directory / "trans.txt")
    align = read_lines(directory / "align.txt")
    # Lines of 3 and 4 fields (translation) and 5 and 6 fields (alignment) are
    # used alike; the noise lines would spoil the results if they were read.
    trans_noise = ["", "house", "house\tcasa", "house\tcasa\t0.0\t1.0\t9", "house\tcasa\t0.0\t1.0\t9\t9\t9"]
    trans_3 = ["\t".join(line.split("\t")[:3]) for line in trans]
    align_noise = ["2\t2\t1\t0", "2\t2\t1\t0\t0.0\t1.0\t9", ""]
    align_5 = ["\t".join(line.split("\t")[:5]) for line in align]
    (directory / "t2.txt").write_text("\n".join(trans_noise[:2] + trans_3 + trans_noise[2:]) + "\n")
    (directory / "a2.txt").write_text("\n".join(align_noise[:1] + align_5 + align_noise[1:]) + "\n")
    result = score(directory, corpus, "t2.txt", "a2.txt", "-s", "s2.scores", "-d", "s2.links")
    assert result.returncode == 0, result.stderr
    assert floats(directory / "s2.scores") == pytest.approx(floats(directory / "train.scores"), rel=1e-6, abs=1e-6)
    assert read_lines(directory / "s2.links") == read_lines(directory / "train.links")
    assert "skipped" not in result.stderr


def test_crlf_tables_read_like_lf_tables(trained):
    directory, corpus = trained
    for name in ["trans.txt", "align.txt"]:
        (directory / ("crlf-" + name)).write_bytes((directory / name).read_bytes().replace(b"\n", b"\r\n"))
    result = score(directory, corpus, "crlf-trans.txt", "crlf-align.txt", "-s", "crlf.scores")
    assert result.returncode == 0, result.stderr
    assert floats(directory / "crlf.scores") == pytest.approx(floats(directory / "train.scores"), rel=1e-6)


def test_without_alignment_table_the_alignment_stays_uniform(trained):
    directory, corpus = trained
    result = score(directory, corpus, "trans.txt", None, "-s", "m1.scores")
    assert result.returncode == 0, result.stderr
    assert "loading alignment distribution file" not in result.stderr
    assert len(floats(directory / "m1.scores")) == len(SRC_LINES)
    assert floats(directory / "m1.scores") != pytest.approx(floats(directory / "train.scores"), rel=1e-6)


@pytest.mark.parametrize(
    "options, written",
    [
        (["-s", "only.scores"], ["only.scores"]),
        (["-d", "only.links"], ["only.links"]),
        (["-s", "both.scores", "--decode", "both.links"], ["both.scores", "both.links"]),
        (["-s", "", "-d", "x.links"], ["x.links"]),
    ],
)
def test_only_the_requested_outputs_are_written(trained, options, written):
    directory, corpus = trained
    before = set(os.listdir(directory))
    result = score(directory, corpus, "trans.txt", "align.txt", *options)
    assert result.returncode == 0, result.stderr
    assert set(os.listdir(directory)) - before == set(written)


@pytest.mark.parametrize("options", [[], ["-s", ""], ["-d", "", "--scores", ""]])
def test_no_output_requested_is_an_error_and_reads_nothing(tmp_path, options):
    result = run_vak(["score", "missing.en", "missing.es", "missing.trans", *options], tmp_path)
    assert result.returncode == 1
    lines = [line.split("] ", 1)[-1] for line in result.stderr.splitlines()]
    assert lines[-3:] == [
        "At least one of following arguments is necessary:",
        "* --save-scores | --scores | -s",
        "* --decode-align | --decode | -d",
    ]
    assert "Traceback" not in result.stderr
    assert os.listdir(tmp_path) == []


@pytest.mark.parametrize(
    "bad_table, error",
    [
        ("trans", "ValueError"),  # a probability that is no number
        ("align", "ValueError"),  # a position that is no integer
        ("missing-trans", "FileNotFoundError"),
        ("missing-corpus", "FileNotFoundError"),
    ],
)
def test_unreadable_inputs_log_the_error_write_nothing_and_exit_1(trained, bad_table, error):
    directory, corpus = trained
    (directory / "bad-trans.txt").write_text("house\tcasa\tlikely\t1.00\n")
    (directory / "bad-align.txt").write_text("2\t2\tone\t0\t0.5\t1.00\n")
    (directory / "old.scores").write_text("earlier\n")
    trans, align = {
        "trans": ("bad-trans.txt", "align.txt"),
        "align": ("trans.txt", "bad-align.txt"),
        "missing-trans": ("nope.txt", "align.txt"),
        "missing-corpus": ("trans.txt", "align.txt"),
    }[bad_table]
    if bad_table == "missing-corpus":
        corpus = ("nope.en", corpus[1])
    result = score(directory, corpus, trans, align, "-s", "old.scores", "-d", "new.links")
    assert result.returncode == 1
    assert error + ": " in result.stderr
    assert (directory / "old.scores").read_text() == "earlier\n"
    assert not (directory / "new.links").exists()


def test_unwritable_output_is_reported_before_loading(trained):
    directory, corpus = trained
    result = score(directory, corpus, "trans.txt", "align.txt", "-s", "no-dir/s.scores")
    assert result.returncode == 1
    assert "cannot write output file 'no-dir/s.scores'" in result.stderr
    assert "loading word translation distribution file" not in result.stderr


def test_table_words_missing_from_the_corpus_get_rows_and_columns(trained):
    directory, corpus = trained
    extra = "zebra\tcebra\t0.5\t1.00\nhouse\tcebra\t0.25\n__NULL__\tcebra\t0.125\t0.00\n"
    (directory / "extra.txt").write_text((directory / "trans.txt").read_text() + extra)
    result = score(directory, corpus, "extra.txt", "align.txt", "-s", "extra.scores", "-d", "extra.links")
    assert result.returncode == 0, result.stderr
    # The corpus never uses the new cells, so its results do not change.
    assert floats(directory / "extra.scores") == pytest.approx(floats(directory / "train.scores"), rel=1e-6, abs=1e-6)
    assert read_lines(directory / "extra.links") == read_lines(directory / "train.links")


@pytest.mark.parametrize(
    "flags, env, shows_info, shows_debug",
    [
        ([], {}, True, False),
        (["-D"], {}, True, True),
        (["-q"], {}, False, False),
        (["-D", "-q"], {}, False, False),
        ([], {"VAK_DEBUG": "1"}, True, True),  # no option: the environment decides
        ([], {"VAK_QUIET": "1"}, False, False),
    ],
)
def test_score_debug_and_quiet_switches(trained, flags, env, shows_info, shows_debug):
    directory, corpus = trained
    result = score(directory, corpus, "trans.txt", "align.txt", "-s", "sw.scores", *flags, env=env)
    assert result.returncode == 0, result.stderr
    assert ("loading word translation distribution file" in result.stderr) is shows_info
    assert ("conf => " in result.stderr) is shows_debug
    assert floats(directory / "sw.scores")


def test_score_word_model_library_call(trained):
    directory, corpus = trained
    code = (
        "from vak.smt.align.word_models import score_word_model\n"
        "conf = {'src_path': %r, 'trg_path': %r, 'trans_path': 'trans.txt', 'align_path': 'align.txt',\n"
        "        'save_scores': None, 'decode_align': None}\n"
        "print(score_word_model(conf))\n"
        "print(score_word_model(conf, save_scores='lib.scores'))\n" % corpus
    )
    result = run_code(code, directory)
    assert result.returncode == 0, result.stderr
    assert result.stdout.split() == ["False", "True"]
    assert floats(directory / "lib.scores") == pytest.approx(floats(directory / "train.scores"), rel=1e-6, abs=1e-6)
