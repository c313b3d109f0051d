"""The files of the train and score commands: two outputs naming one file,
damaged gzip corpora, corpora read from pipes and FIFOs, and the iteration
limit as a machine integer."""

import contextlib
import gzip
import os
import pathlib
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

import pytest

from commands_helpers import clean_env, read_lines, run_vak, write_corpus
from open_files import wait_for_open_files

from vak.smt.align import word_models

SAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "data", "sample", "bible.kjv-rv1909")


# ---------------------------------------------------------------- two outputs, one file


def same_file_error(a, b):
    return f"output files '{a}' and '{b}' are the same file"


@pytest.mark.parametrize(
    "command, outputs, clash",
    [
        ("train", ["out", "out"], ("out", "out")),
        ("train", ["out", "align", "-s", "out2", "-d", "out2"], ("out2", "out2")),
        ("train", ["out", "-s", "./out"], ("out", "./out")),
        ("train", ["out", "align", "-d", "sub/../align"], ("align", "sub/../align")),
        ("train", ["out", "-s", "link-to-out"], ("out", "link-to-out")),
        ("train", ["out", "-d", "hard-link-to-out"], ("out", "hard-link-to-out")),
        ("score", ["trans.txt", "-s", "o", "-d", "o"], ("o", "o")),
        ("score", ["trans.txt", "-s", "o", "-d", "sub/../o"], ("o", "sub/../o")),
        # Symbolic links to files that do not exist yet: writing creates the
        # link's target, so the link names that file.
        ("train", ["new", "link-to-new"], ("new", "link-to-new")),
        ("train", ["out", "-s", "sc", "-d", "link-to-sc"], ("sc", "link-to-sc")),
        ("train", ["out", "sub/new", "-s", "link-to-link-to-sub-new"], ("sub/new", "link-to-link-to-sub-new")),
        ("score", ["trans.txt", "-s", "sc", "-d", "link-to-sc"], ("sc", "link-to-sc")),
    ],
)
def test_two_outputs_naming_one_file_are_refused_before_any_work(tmp_path, command, outputs, clash):
    src, trg = write_corpus(tmp_path)
    (tmp_path / "sub").mkdir()
    if command == "score":
        assert run_vak(["train", src, trg, "trans.txt"], tmp_path).returncode == 0
    # Outputs that exist keep their bytes; the others are not made.
    (tmp_path / "out").write_text("kept\n")
    os.symlink("out", tmp_path / "link-to-out")
    os.link(tmp_path / "out", tmp_path / "hard-link-to-out")
    os.symlink("new", tmp_path / "link-to-new")
    os.symlink("sc", tmp_path / "link-to-sc")
    os.symlink("sub/new", tmp_path / "link-to-sub-new")
    os.symlink(tmp_path / "link-to-sub-new", tmp_path / "link-to-link-to-sub-new")
    before = {path.name: path.read_bytes() for path in tmp_path.iterdir() if path.is_file()}
    result = run_vak([command, src, trg, *outputs], tmp_path)
    assert result.returncode == 1, result.stderr
    assert result.stderr.count("are the same file") == 1, result.stderr
    assert same_file_error(*clash) in result.stderr
    after = {path.name: path.read_bytes() for path in tmp_path.iterdir() if path.is_file()}
    assert after == before
    assert "loading files" not in result.stderr


@pytest.mark.parametrize(
    "command, outputs",
    [
        ("train", ["trans.txt", "/dev/null", "-s", "/dev/null", "-d", "/dev/null"]),
        ("score", ["trans.txt", "-s", "/dev/null", "-d", "/dev/null"]),
    ],
)
def test_a_character_device_may_be_named_twice(tmp_path, command, outputs):
    # Nothing written there can be lost.
    src, trg = write_corpus(tmp_path)
    if command == "score":
        assert run_vak(["train", src, trg, "trans.txt"], tmp_path).returncode == 0
    result = run_vak([command, src, trg, *outputs], tmp_path)
    assert result.returncode == 0, result.stderr
    assert "same file" not in result.stderr and "input file" not in result.stderr


def test_library_call_with_one_file_twice_answers_false(tmp_path, align_log):
    src, trg = write_corpus(tmp_path)
    out = str(tmp_path / "out")
    assert word_models.train_word_models({"src_path": src, "trg_path": trg, "save_trans_path": out,
                                          "save_scores": out}) is False
    assert ("vak.smt.align.word_models", same_file_error(out, out)) in align_log()
    assert not os.path.exists(out)


# ---------------------------------------------------------------- damaged gzip corpora


def damaged(data, how):
    if how == "crc":
        data = bytearray(data)
        data[-6] ^= 0xFF  # a byte of the stored CRC: every line decompresses, the check fails
        return bytes(data)
    return data[:-8]  # the trailer cut off: the stream ends early


@pytest.mark.parametrize("how, error", [("crc", "CRC check failed"), ("cut", "Compressed file ended")])
@pytest.mark.parametrize("side", ["src", "trg"])
def test_a_damaged_gzip_side_fails_the_load(tmp_path, side, how, error):
    src, trg = write_corpus(tmp_path)
    path = {"src": src, "trg": trg}[side]
    with open(path, "rb") as f:
        data = gzip.compress(f.read())
    with open(path + ".gz", "wb") as f:
        f.write(damaged(data, how))
    corpus = {"src": src, "trg": trg, side: path + ".gz"}
    result = run_vak(["train", corpus["src"], corpus["trg"], "trans.txt", "-s", "scores.txt"], tmp_path)
    assert result.returncode == 1, result.stderr
    assert error in result.stderr
    assert "different numbers of lines" not in result.stderr
    assert not (tmp_path / "trans.txt").exists() and not (tmp_path / "scores.txt").exists()

    vocab = word_models.Vocab()
    with pytest.raises((EOFError, OSError)):
        vocab.load_sent_pairs(corpus["src"], corpus["trg"], False)


def test_an_undecodable_target_line_inside_the_corpus_fails_the_load(write_corpus):
    src, trg = write_corpus(["a", "b", "c"], ["x", "y", "z"])
    with open(trg, "r+b") as f:
        f.seek(2)
        f.write(b"\xff")
    with pytest.raises(UnicodeDecodeError, match=r"can't decode byte 0xff.*\(file '.*corpus\.trg', line 2\)"):
        word_models.Vocab().load_sent_pairs(src, trg, False)


@pytest.mark.parametrize("command", ["train", "score"])
@pytest.mark.parametrize("empty_side", ["src", "trg", "both"])
def test_a_corpus_of_no_pair_says_so_and_exits_1(tmp_path, command, empty_side):
    src, trg = write_corpus(tmp_path)
    for side, path in (("src", src), ("trg", trg)):
        if empty_side in (side, "both"):
            open(path, "w").close()
    (tmp_path / "trans.txt").write_text("a\tx\t1.0\n")
    args = [command, src, trg, "trans.txt"] + (["-s", "scores.txt"] if command == "score" else [])
    result = run_vak(args, tmp_path)
    assert result.returncode == 1, result.stderr
    assert "the corpus holds no sentence pair: '%s', '%s'" % (src, trg) in result.stderr
    assert "negative dimensions" not in result.stderr and "Traceback" not in result.stderr
    assert (tmp_path / "trans.txt").read_text() == "a\tx\t1.0\n"
    assert not (tmp_path / "scores.txt").exists()


# ---------------------------------------------------------------- pipes and FIFOs


def sample_corpus(tmp_path):
    src, trg = tmp_path / "sample.en", tmp_path / "sample.es"
    shutil.copy(SAMPLE + ".en", src)
    shutil.copy(SAMPLE + ".es", trg)
    return str(src), str(trg)


OUTPUTS = ("trans.txt", "align.txt", "scores.txt", "links.txt")


def train_args(src, trg):
    return [src, trg, "trans.txt", "align.txt", "-s", "scores.txt", "-d", "links.txt", "-I", "2"]


def outputs_of(directory):
    return {name: (directory / name).read_bytes() for name in OUTPUTS}


@pytest.fixture(scope="module")
def from_files(tmp_path_factory):
    """The sample corpus and the outputs of training from its files (made
    once: the tests only read them)."""
    directory = tmp_path_factory.mktemp("from-files")
    corpus = sample_corpus(directory)
    reference = directory / "reference"
    reference.mkdir()
    result = run_vak(["train", *train_args(*corpus)], reference)
    assert result.returncode == 0, result.stderr
    return corpus, outputs_of(reference)


def run_shell(command, cwd, timeout=120):
    return subprocess.run(["bash", "-c", command], cwd=str(cwd), env=clean_env(), capture_output=True, text=True,
                          timeout=timeout)


@pytest.mark.parametrize(
    "make_src, make_trg",
    [
        ("<(cat {src})", "<(cat {trg})"),
        ("<(gzip -c {src})", "<(cat {trg})"),
        ("/dev/stdin < {src}", "{trg}"),
        ("/dev/stdin < <(gzip -c {src})", "{trg}"),
    ],
    ids=["process substitutions", "gzip through a pipe", "standard input", "gzip on standard input"],
)
def test_training_from_pipes_equals_training_from_the_files(tmp_path, from_files, make_src, make_trg):
    (src, trg), expected = from_files
    work = tmp_path / "piped"
    work.mkdir()
    source, target = make_src.format(src=src, trg=trg), make_trg.format(src=src, trg=trg)
    redirect = ""
    if " < " in source:
        source, redirect = source.split(" < ", 1)
        redirect = " < " + redirect
    args = " ".join(train_args(source, target))
    result = run_shell(f"{sys.executable} -m vak train {args}{redirect}", work)
    assert result.returncode == 0, result.stderr
    assert "different numbers of lines" not in result.stderr
    assert outputs_of(work) == expected


@contextlib.contextmanager
def feeding_fifos(files, directory, compressed, names=None):
    """A FIFO in `directory` for each file (named "0.fifo", "1.fifo"... or
    by `names`), fed its bytes (gzip-compressed when asked) by a thread of
    its own; yields the FIFOs' paths."""
    fifos = [str(directory / name) for name in (names or ["%d.fifo" % n for n in range(len(files))])]
    for fifo in fifos:
        os.mkfifo(fifo)

    def feed(path, fifo):
        with open(path, "rb") as f:
            data = f.read()
        if compressed:
            data = gzip.compress(data)
        try:
            with open(fifo, "wb") as f:  # waits for the reader
                f.write(data)
        except OSError:
            pass  # the reader left early: its run says why

    feeders = [threading.Thread(target=feed, args=pair, daemon=True) for pair in zip(files, fifos)]
    for feeder in feeders:
        feeder.start()
    try:
        yield fifos
    finally:
        for fifo in fifos:
            # A reader that never came (or left early) must not keep a feeder waiting.
            try:
                fd = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
                os.close(fd)
            except OSError:
                pass


@pytest.mark.parametrize("compressed", [False, True])
def test_training_from_named_fifos_equals_training_from_the_files(tmp_path, from_files, compressed):
    (src, trg), expected = from_files
    work = tmp_path / "fifo"
    work.mkdir()
    with feeding_fifos([src, trg], work, compressed) as fifos:
        result = run_vak(["train", *train_args(*fifos)], work, timeout=120)
    assert result.returncode == 0, result.stderr
    assert outputs_of(work) == expected


# The score command reads the corpus and the translation table twice; from
# a pipe or a FIFO every reading must see the same bytes, and none may wait
# for a writer that is gone.
SCORE_OUTPUTS = ("scores.txt", "links.txt")


@pytest.fixture(scope="module")
def scored_from_files(from_files):
    """The inputs of the score command as files, and its outputs from them."""
    (src, trg), _ = from_files
    reference = pathlib.Path(src).parent / "reference"
    inputs = {"src": src, "trg": trg, "trans": str(reference / "trans.txt"), "align": str(reference / "align.txt")}
    scored = reference.parent / "scored"
    scored.mkdir()
    result = run_vak(["score", src, trg, inputs["trans"], inputs["align"], "-s", "scores.txt", "-d", "links.txt"],
                     scored)
    assert result.returncode == 0, result.stderr
    expected = {name: (scored / name).read_bytes() for name in SCORE_OUTPUTS}
    assert len(set(expected["scores.txt"].split(b"\n"))) > 10, "the scores tell the tables apart"
    return inputs, expected


@pytest.mark.parametrize(
    "command",
    [
        "{vak} {src} {trg} <(cat {trans}) {align}",
        "{vak} {src} {trg} <(gzip -c {trans}) <(gzip -c {align})",
        "{vak} {src} {trg} /dev/stdin {align} < {trans}",
        "cat {trans} | {vak} {src} {trg} /dev/stdin {align}",
        "gzip -c {trans} | {vak} {src} {trg} /dev/stdin {align}",
        "{vak} <(cat {src}) <(gzip -c {trg}) {trans} {align}",
        "cat {trg} | {vak} {src} /dev/stdin <(cat {trans}) {align}",
    ],
    ids=["table-substitution", "gzip-tables-substitution", "table-stdin-file", "table-stdin-pipe",
         "gzip-table-stdin-pipe", "corpus-substitutions", "target-stdin-pipe"],
)
def test_scoring_from_pipes_equals_scoring_from_the_files(tmp_path, scored_from_files, command):
    inputs, expected = scored_from_files
    work = tmp_path / "piped"
    work.mkdir()
    vak = f"{sys.executable} -m vak score -s scores.txt -d links.txt"
    result = run_shell(command.format(vak=vak, **inputs), work)
    assert result.returncode == 0, result.stderr
    assert {name: (work / name).read_bytes() for name in SCORE_OUTPUTS} == expected
    assert not [name for name in os.listdir(tempfile.gettempdir()) if name.startswith("vak-score-")]


@pytest.mark.parametrize("compressed", [False, True])
@pytest.mark.parametrize("sides", [["trans"], ["src"], ["trg"], ["align"], ["src", "trg", "trans", "align"]])
def test_scoring_from_named_fifos_equals_scoring_from_the_files(tmp_path, scored_from_files, sides, compressed):
    inputs, expected = scored_from_files
    work = tmp_path / "fifo"
    work.mkdir()
    with feeding_fifos([inputs[side] for side in sides], work, compressed) as fifos:
        paths = dict(inputs, **dict(zip(sides, fifos)))
        result = run_vak(["score", paths["src"], paths["trg"], paths["trans"], paths["align"],
                          "-s", "scores.txt", "-d", "links.txt"], work, timeout=120)
    assert result.returncode == 0, result.stderr
    assert {name: (work / name).read_bytes() for name in SCORE_OUTPUTS} == expected


@pytest.mark.parametrize("signal_number", [signal.SIGTERM, signal.SIGHUP], ids=["SIGTERM", "SIGHUP"])
@pytest.mark.parametrize("writer", ["no writer", "writer that never closes"])
def test_score_ended_by_a_signal_leaves_no_temporary_copy(tmp_path, writer, signal_number):
    # mkfifo ff; TMPDIR=t vak-score c.en c.es ff -s x & sleep 1.5; kill -TERM $!
    src, trg = write_corpus(tmp_path)
    temp = tmp_path / "t"
    temp.mkdir()
    fifo = tmp_path / "ff"
    os.mkfifo(fifo)
    held = None
    if writer != "no writer":
        held = os.open(fifo, os.O_RDWR)  # a writer that is there and never closes
        os.write(held, b"the\tla\t0.5\n")
    process = subprocess.Popen([sys.executable, "-m", "vak", "score", src, trg, str(fifo), "-s", "x"],
                               cwd=str(tmp_path), env=clean_env({"TMPDIR": str(temp)}),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wanted = ["vak-score-"] if held is None else ["vak-score-", str(fifo)]
        wait_for_open_files(process, *wanted)
        time.sleep(0.1)  # the read of the FIFO waits
        process.send_signal(signal_number)
        assert process.wait(timeout=30) == -signal_number
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        if held is not None:
            os.close(held)
    assert os.listdir(temp) == []


@pytest.mark.parametrize("ext", [".gz", ""])
def test_a_fifo_read_through_its_copy_keeps_the_meaning_of_a_gz_name(tmp_path, scored_from_files, ext):
    # Content that is no gzip data behind a ".gz" name fails as the file of
    # that name fails; without the name it is read as plain text.
    inputs, expected = scored_from_files
    work = tmp_path / "fifo"
    work.mkdir()
    named = work / ("trans" + ext)
    shutil.copy(inputs["trans"], named)
    from_file = run_vak(["score", inputs["src"], inputs["trg"], str(named), inputs["align"], "-s", "scores.txt"],
                        work)
    (work / "scores.txt").unlink(missing_ok=True)
    with feeding_fifos([inputs["trans"]], work, compressed=False, names=["fifo" + ext]) as (fifo,):
        from_fifo = run_vak(["score", inputs["src"], inputs["trg"], fifo, inputs["align"], "-s", "scores.txt"],
                            work, timeout=120)
    assert from_fifo.returncode == from_file.returncode == (1 if ext else 0), from_fifo.stderr
    if ext:
        assert "Not a gzipped file" in from_file.stderr and "Not a gzipped file" in from_fifo.stderr
        assert not (work / "scores.txt").exists()
    else:
        assert (work / "scores.txt").read_bytes() == expected["scores.txt"]


# Runs `python -m vak ARGS...` and prints the header of every progress line
# that a path gets (the header given, or the one made from the path).
SHOW_PROGRESS_HEADERS = """
import runpy, sys
from vak.common import progress
view = progress.view
def shown(source, header=None, *args, **kwargs):
    if isinstance(source, str):
        print("header:", header or "reading file '%s'" % source)
    return view(source, header, *args, **kwargs)
progress.view = shown
sys.argv[0] = "vak"
runpy.run_module("vak", run_name="__main__")
"""


def test_the_progress_line_of_a_table_read_through_its_copy_names_the_table(tmp_path, scored_from_files):
    inputs, _ = scored_from_files
    work = tmp_path / "fifo"
    work.mkdir()
    with feeding_fifos([inputs["trans"]], work, compressed=False, names=["trans.fifo"]) as (fifo,):
        result = subprocess.run([sys.executable, "-c", SHOW_PROGRESS_HEADERS, "score", inputs["src"], inputs["trg"],
                                 fifo, inputs["align"], "-s", "scores.txt"], cwd=str(work), env=clean_env(),
                                capture_output=True, text=True, timeout=120)
    assert result.returncode == 0, result.stderr
    headers = [line for line in result.stdout.splitlines() if line.startswith("header: ")]
    assert headers == ["header: reading file '%s'" % fifo, "header: reading file '%s'" % inputs["align"]]


# ---------------------------------------------------------------- iteration limit


@pytest.mark.parametrize("limit, steps", [(2.7, 2), (1.2, 1), (-0.5, 0), (True, 1)])
def test_iteration_limit_is_cut_toward_zero(tmp_path, align_log, limit, steps):
    src, trg = write_corpus(tmp_path)
    out = str(tmp_path / "trans.txt")
    assert word_models.train_word_models({"src_path": src, "trg_path": trg, "save_trans_path": out},
                                         iteration_limit=limit) is True
    model1 = [text for name, text in align_log("vak.smt.align.word_model1") if text.startswith("step: ")]
    assert model1 == [f"step: {n} / {steps}" for n in range(1, steps + 1)][: len(model1)]
    assert len(model1) <= steps and read_lines(out)


@pytest.mark.parametrize("limit", ["2", float("nan"), 2**40, None])
def test_iteration_limit_that_is_no_machine_integer_fails_the_run(tmp_path, align_log, limit):
    src, trg = write_corpus(tmp_path)
    out = str(tmp_path / "trans.txt")
    assert word_models.train_word_models({"src_path": src, "trg_path": trg, "save_trans_path": out},
                                         iteration_limit=limit) is False
