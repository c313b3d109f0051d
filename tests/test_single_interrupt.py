"""One Ctrl-C ends the work, whenever it comes.

Outputs are written under an interrupt hold that takes a Ctrl-C after each whole write; a Ctrl-C
that is waiting when a hold begins or ends must be kept for the hold to take, never lost. Each case
starts work that would run on for a long time (an input or a loop without end, or a table that the
test reads through a FIFO at its own pace), sends one SIGINT at one of several moments, and then
gives the process a generous time to end with KeyboardInterrupt. A process still running then has
lost its only Ctrl-C; one that ends normally has too."""

import os
import select
import signal
import subprocess
import sys
import threading
import time

import pytest

# Long enough for the work to be under way, short enough to keep every case quick.
MOMENTS = [0.0, 0.02, 0.06, 0.15, 0.4]
GRACE = 30  # seconds a process is given to end after its Ctrl-C, however loaded the machine

LINE = "the same words once more, so that a gzip output stays small\n"

CONCAT = """if True:
    import sys
    from vak.common import files
    target, progress = sys.argv[1], sys.argv[2] == "progress"
    print("ready", flush=True)
    files.concat_into(["lines.txt"] * 300, target, progress=progress)
    print("returned", flush=True)
    """

GZIP_LOOP = """if True:
    from vak.common import files
    line = %r
    with files.open("o.gz", "wt") as out:
        print("ready", flush=True)
        while True:
            out.write(line)
    """ % LINE

WORKS = {
    "concat_into": (CONCAT, ["/dev/null", "plain"]),
    "concat_into with progress": (CONCAT, ["/dev/null", "progress"]),
    "concat_into to gzip": (CONCAT, ["out.gz", "plain"]),
    "gzip write loop": (GZIP_LOOP, []),
}


def child_env():
    env = {k: v for k, v in os.environ.items() if k not in ("VAK_DEBUG", "DEBUG", "VAK_COLOR", "COLOR")}
    env["VAK_QUIET"] = "1"
    return env


def end_of(child):
    """Waits for `child` after its Ctrl-C: (return code, stdout, stderr); a child that runs on is
    killed and reported with the code None."""
    try:
        out, err = child.communicate(timeout=GRACE)
        return child.returncode, out, err
    except subprocess.TimeoutExpired:
        child.kill()
        out, err = child.communicate()
        return None, out, err


def assert_interrupted(code, out, err):
    assert code is not None, "ran on after its only Ctrl-C"
    assert "returned" not in out and code != 0, "ended normally after its Ctrl-C"
    assert "KeyboardInterrupt" in err or code == -signal.SIGINT, err[-2000:]


@pytest.fixture(scope="module")
def lines_file(tmp_path_factory):
    """A folder with lines.txt, 32 MiB of lines: a copy of it 300 times takes seconds."""
    folder = tmp_path_factory.mktemp("single_interrupt")
    with open(folder / "lines.txt", "w") as f:
        f.write(LINE * ((32 << 20) // len(LINE)))
    return folder


@pytest.mark.parametrize("moment", MOMENTS)
@pytest.mark.parametrize("work", list(WORKS))
def test_one_ctrl_c_ends_the_work(lines_file, work, moment):
    code, args = WORKS[work]
    child = subprocess.Popen([sys.executable, "-c", code] + args, cwd=lines_file, env=child_env(),
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        assert child.stdout.readline() == "ready\n", child.stderr.read()
        time.sleep(moment)
        child.send_signal(signal.SIGINT)
        assert_interrupted(*end_of(child))
    finally:
        if child.poll() is None:
            child.kill()
            child.wait()


# When the Ctrl-C is sent, by the bytes of the translation table read by then, and whether the
# test first waits for the writer to pause (the pipe stays empty: it is making its next piece of
# about 1 MiB, and takes the interrupt when it writes that piece) or sends it at once (mostly
# while a piece is being written).
TABLE_MOMENTS = [(0, False), (0, True), (1 << 20, True), ((2 << 20) + 4096, False), (2 << 20, True)]
PAUSE = 0.02


@pytest.fixture(scope="module")
def corpus(sample_data, tmp_path_factory):
    """The first 1,000 pairs of the sample: a table of about 6 MiB without training (-I 0 -t 0)."""
    folder = tmp_path_factory.mktemp("train_interrupt")
    for side in ("en", "es"):
        with open(os.path.join(sample_data, "bible.kjv-rv1909." + side)) as f:
            head = [next(f) for _ in range(1000)]
        with open(folder / ("c." + side), "w") as f:
            f.writelines(head)
    return folder


def open_when_written(fifo, child):
    """The FIFO opened for reading, once the writer opens it (a reader that opens it first waits)."""
    opened = []
    opener = threading.Thread(target=lambda: opened.append(os.open(fifo, os.O_RDONLY)), daemon=True)
    opener.start()
    while opener.is_alive() and child.poll() is None:
        opener.join(0.2)
    if not opened:
        os.close(os.open(fifo, os.O_WRONLY | os.O_NONBLOCK))  # lets the waiting opener go
        opener.join()
        os.close(opened[0])
        pytest.fail("the table was never opened: " + child.communicate()[1][-2000:])
    return opened[0]


@pytest.mark.parametrize("moment, after_pause", TABLE_MOMENTS)
def test_one_ctrl_c_ends_vak_train_while_it_writes_its_table(corpus, tmp_path, moment, after_pause):
    # The table goes to a FIFO that this test reads, so the Ctrl-C lands while the table is being
    # written, wherever the writer is then; the rest is read until the writer closes.
    fifo = tmp_path / "trans.txt"
    os.mkfifo(fifo)
    child = subprocess.Popen(
        [sys.executable, "-m", "vak", "train", "-I", "0", "-t", "0", "-q",
         str(corpus / "c.en"), str(corpus / "c.es"), str(fifo)],
        cwd=tmp_path, env=child_env(), stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    table = bytearray()
    try:
        reader = open_when_written(fifo, child)
        try:
            waiting = select.poll()
            waiting.register(reader, select.POLLIN)
            sent = False
            while True:
                if not sent and len(table) >= moment and (not after_pause or not waiting.poll(PAUSE * 1000)):
                    child.send_signal(signal.SIGINT)
                    sent = True
                piece = os.read(reader, 65536 if len(table) >= moment else min(65536, moment - len(table)))
                if not piece:
                    break
                table += piece
        finally:
            os.close(reader)
        assert sent, "the table was written whole before the moment"
        assert_interrupted(*end_of(child))
        assert table.endswith(b"\n") or not table  # whole lines
    finally:
        if child.poll() is None:
            child.kill()
            child.wait()


# Calls that count an ordinary error as an answer (no length for the progress line), report
# it as ignored, or drop it beside another error; a KeyboardInterrupt raised inside them (by a
# signal handler that ran there) is no such error and is taken, at once or right after the call.

class NoLength:
    def __iter__(self):
        return iter(())

    def __getattr__(self, name):
        raise KeyboardInterrupt


class InterruptedFloat:
    def __float__(self):
        raise KeyboardInterrupt


def dropped_reader(path):
    from vak.common import progress

    class Reader(progress.FileReader):
        def close(self):
            raise KeyboardInterrupt

    reader = Reader(str(path))
    del reader


def view_of_no_length():
    from vak.common import progress
    progress.view(NoLength())


def counts_of_interrupted_float():
    from vak.smt.trans_models import records
    records.CoOccurrence().setCounts(InterruptedFloat())


KEPT_INTERRUPTS = {
    "view's length lookup": lambda path: view_of_no_length(),
    "count reported as ignored": lambda path: counts_of_interrupted_float(),
    "reader closed when dropped": dropped_reader,
}


def later():
    """A call of Python code: the interpreter takes an interrupt handed back to it here at the latest."""


@pytest.mark.parametrize("call", list(KEPT_INTERRUPTS.values()), ids=list(KEPT_INTERRUPTS))
def test_an_interrupt_inside_a_call_is_kept(tmp_path, call):
    path = tmp_path / "a.txt"
    path.write_text("a\n")
    with pytest.raises(KeyboardInterrupt):
        call(path)
        later()
