"""The split phase: buffering, sizing, cutting, and the workers that wait."""
import json
import logging
import os
import threading

import pytest

from run_parallel_helpers import input_stamp, make_conf, messages, piece_files, recorded_failure
from vak.commands import run_parallel as rp


def split(tmp_path, data, **settings):
    path = tmp_path / "in.txt"
    path.write_bytes(data)
    conf = make_conf(tmp_path, inPath=str(path), **settings)
    return conf, rp.splitFile(conf)


def pieces(conf):
    names = piece_files(conf.data.tmpdir, ".in")
    contents = []
    for name in names:
        with open(os.path.join(conf.data.tmpdir, name), "rb") as f:
            contents.append(f.read())
    return names, contents


def numbered_lines(count):
    return b"".join(b"line %d\n" % i for i in range(count))


@pytest.mark.parametrize("lines, settings, split_size, names, sizes", [
    (10, {"numChunks": 4}, 3, ["split.%d.in" % i for i in range(1, 5)], [3, 3, 3, 1]),
    (10, {"numChunks": 6}, 2, ["split.%d.in" % i for i in range(1, 6)], [2] * 5),
    (10, {"splitSize": 4, "numChunks": 6}, 4, ["split.1.in", "split.2.in", "split.3.in"], [4, 4, 2]),
    (3, {"numChunks": 8}, 1, ["split.1.in", "split.2.in", "split.3.in"], [1, 1, 1]),
    (100, {"splitSize": 9}, 9, ["split.%02d.in" % i for i in range(1, 13)], [9] * 11 + [1]),
    (1, {"splitSize": 0, "numChunks": 4}, 1, ["split.1.in"], [1]),
    (12, {"splitSize": 4}, 4, ["split.1.in", "split.2.in", "split.3.in"], [4, 4, 4]),
    (5, {"splitSize": 50}, 50, ["split.1.in"], [5]),
    (90, {"numChunks": 9}, 10, ["split.%d.in" % i for i in range(1, 10)], [10] * 9),
    (100, {"numChunks": 10}, 10, ["split.%02d.in" % i for i in range(1, 11)], [10] * 10),
    # Sizes whose floating-point quotient with the line count is zero.
    pytest.param(5, {"splitSize": 10**30}, 10**30, ["split.1.in"], [5], id="split size 10**30"),
    pytest.param(5, {"splitSize": 10**400}, 10**400, ["split.1.in"], [5], id="split size 10**400"),
    pytest.param(3, {"numChunks": 10**400}, 1, ["split.1.in", "split.2.in", "split.3.in"], [1, 1, 1],
                 id="chunks 10**400"),
])
def test_sizing(tmp_path, caplog, lines, settings, split_size, names, sizes):
    caplog.set_level(logging.INFO)
    data = numbered_lines(lines)
    conf, result = split(tmp_path, data, **settings)
    assert result is True
    got_names, contents = pieces(conf)
    assert got_names == names
    assert [c.count(b"\n") for c in contents] == sizes
    assert b"".join(contents) == data
    saved = json.load(open(os.path.join(conf.data.tmpdir, "config.json")))
    expected = {"lineCount": lines, "splitSize": split_size, "numChunks": len(names), "digits": len(str(len(names)))}
    assert {key: saved[key] for key in expected} == expected
    computed = not settings.get("splitSize")
    assert ("Split size: %d" % split_size in messages(caplog)) == computed
    assert not os.path.exists(os.path.join(conf.data.tmpdir, "tmp.buffer"))


def test_holder_logs_in_order(tmp_path, caplog):
    caplog.set_level(logging.INFO)
    conf, _ = split(tmp_path, b"a\nb\nc\n", numChunks=2)
    work = conf.data.tmpdir
    assert messages(caplog) == [
        "Reporting into file: %s/report.split.begin" % work,
        "Waiting 0.01 second to confirm the responsible process of the phase",
        'Buffering into file: "%s/tmp.buffer"' % work,
        "Lines: 3",
        "Split size: 2",
        'Splitting into: "%s/split.*"' % work,
        "Finished to split",
        "Removing file: %s/tmp.buffer" % work,
        "Saving configuration into: %s/config.json" % work,
        "Reporting into file: %s/report.split.done" % work,
    ]


BLOCK = 256 * 1024  # the size of one read; text is cut there


@pytest.mark.parametrize("data, lines", [
    # Lines end at "\n" alone; every other byte goes to the command as it is.
    (b"a\r\nb\r\n", 2),
    (b"a\rb\rc", 1),
    (b"a\nb", 2),
    (b"\r\r\n\n", 2),
    ("caf\u00e9 \U0001F600\n".encode("utf-8"), 1),
    (b"ok\n\xff\n\xc3(\n\xed\xa0\x80\nend\xe2\x82", 5),
    ("one\ntwo\n".encode("utf-16-le"), 3),
    (b"x" * (BLOCK - 1) + b"\r\nz\n", 2),
    (b"x" * (BLOCK - 2) + "\U0001F600\n".encode("utf-8"), 1),
])
def test_pieces_hold_the_input_bytes(tmp_path, data, lines):
    conf, _ = split(tmp_path, data, numChunks=1)
    assert pieces(conf)[1] == [data]
    assert conf.data.lineCount == lines


@pytest.mark.parametrize("data, chunks, expected", [
    # A carriage return inside a line does not end it: parallel corpora
    # keep their pairing.
    (b"a\rb\nc\n", 2, [b"a\rb\n", b"c\n"]),
    (b"1\r\n2\r\n3\r\n", 3, [b"1\r\n", b"2\r\n", b"3\r\n"]),
    (b"\xff\n\xfe\r\n\xfd", 2, [b"\xff\n\xfe\r\n", b"\xfd"]),
])
def test_pieces_are_cut_after_line_feeds_only(tmp_path, data, chunks, expected):
    conf, _ = split(tmp_path, data, numChunks=chunks)
    assert pieces(conf)[1] == expected


def test_long_input_is_cut_at_the_right_lines(tmp_path):
    data = b"".join(b"%d %s\n" % (i, b"w" * (i % 97)) for i in range(300000))
    conf, _ = split(tmp_path, data, numChunks=7)
    names, contents = pieces(conf)
    assert b"".join(contents) == data
    assert [c.count(b"\n") for c in contents] == [42858] * 6 + [300000 - 6 * 42858]


@pytest.mark.parametrize("error", [KeyboardInterrupt(), SystemExit(3)])
def test_stopped_split_records_the_failure(tmp_path, monkeypatch, error):
    def stopped(conf):
        raise error

    conf = make_conf(tmp_path)
    monkeypatch.setattr(rp, "getInBuffer", stopped)
    with pytest.raises(type(error)):
        rp.splitFile(conf)
    assert recorded_failure(conf.data.tmpdir, "split") == 'Phase "split" failed: %s' % (
        str(error) or type(error).__name__)


def test_missing_input_fails_the_split(tmp_path):
    conf = make_conf(tmp_path, inPath=str(tmp_path / "missing.txt"))
    # (The command refuses it before the working directory exists; the split
    # still fails cleanly when the input goes in between.)
    with pytest.raises(FileNotFoundError) as raised:
        rp.splitFile(conf)
    assert recorded_failure(conf.data.tmpdir, "split") == 'Phase "split" failed: %s' % raised.value


def test_empty_input_ends_the_job(tmp_path, caplog):
    caplog.set_level(logging.INFO)
    conf, result = split(tmp_path, b"", splitSize=None)
    assert result is None
    assert "Nothing to do" in messages(caplog)
    saved = json.load(open(os.path.join(conf.data.tmpdir, "config.json")))
    assert (saved["lineCount"], saved["numChunks"], saved["digits"]) == (0, 0, 1)
    assert sorted(os.listdir(conf.data.tmpdir)) == ["config.json", "report.split.begin", "report.split.done"]


def write_finished_split(conf, **saved):
    work = conf.data.tmpdir
    for kind in ("begin", "done"):
        with open(os.path.join(work, "report.split." + kind), "w") as f:
            f.write("other:1")
    with open(os.path.join(work, "config.json"), "w") as f:
        json.dump(saved, f)


def job_conf(tmp_path, **settings):
    """A worker's configuration for a job over a regular input file."""
    source = tmp_path / "in.txt"
    source.write_text("a\n")
    settings.setdefault("inPath", str(source))
    return make_conf(tmp_path, **settings)


def test_waiting_worker_takes_only_the_sizing(tmp_path, caplog):
    caplog.set_level(logging.DEBUG, logger="vak.commands.run_parallel")
    conf = job_conf(tmp_path, command="sort", threads=3, interval=0.5)
    own = dict(conf.items())
    write_finished_split(conf, command="sort", lineCount=10, splitSize=4, numChunks=3, digits=1, threads=99,
                         interval=9.0, tmpdir="/elsewhere", outPath=own["outPath"], inPath=own["inPath"],
                         **input_stamp(own["inPath"]))
    assert rp.splitFile(conf) is True
    assert (conf.data.lineCount, conf.data.splitSize, conf.data.numChunks, conf.data.digits) == (10, 4, 3, 1)
    for key in ("command", "threads", "interval", "tmpdir", "outPath", "inPath"):
        assert getattr(conf.data, key) == own[key]
    assert "Updating the configuration with: %s/config.json" % conf.data.tmpdir in messages(caplog, "INFO")
    assert len([r for r in caplog.records if r.levelname == "DEBUG" and r.name == "vak.commands.run_parallel"]) == 2


ANOTHER_JOB = [
    # (this worker's settings, what the saved job differs in, split done, the reason named)
    ({}, {"command": "rm -rf data"}, True, "its command 'rm -rf data', not 'sort'"),
    ({}, {"inPath": "/elsewhere/in.txt"}, True, "its input '/elsewhere/in.txt', not '{inPath}'"),
    ({}, {"outPath": "/elsewhere/out.txt"}, True, "its output '/elsewhere/out.txt', not '{outPath}'"),
    # An input that other workers could not read by its path is refused at
    # once, also while the split still runs.
    ({"inPath": "/dev/stdin"}, {}, True, "this worker has an input of its own to give: /dev/stdin"),
    ({"inPath": "/dev/stdin"}, {}, False, "this worker has an input of its own to give: /dev/stdin"),
    ({"inPath": "/dev/fd/0"}, {}, False, "this worker has an input of its own to give: /dev/fd/0"),
    ({"inPath": "{tmp}/missing.txt"}, {}, True, "this worker has an input of its own to give: {tmp}/missing.txt"),
]


@pytest.mark.parametrize("own, differs, finished, reason", ANOTHER_JOB)
def test_waiting_worker_of_another_job_leaves_it_untouched(tmp_path, caplog, own, differs, finished, reason):
    own = {key: value.format(tmp=tmp_path) for key, value in own.items()}
    conf = job_conf(tmp_path, command="sort", **own)
    saved = {key: conf.get(key) for key in ("command", "inPath", "outPath")}
    saved.update(differs, lineCount=10, splitSize=4, numChunks=3, digits=1)
    write_finished_split(conf, **saved)
    done = os.path.join(conf.data.tmpdir, "report.split.done")
    # A split still running ends only after the refusal should have come.
    late = threading.Timer(5, lambda: open(done, "w").close())
    if not finished:
        os.remove(done)
        late.start()
    before = sorted(os.listdir(conf.data.tmpdir))
    try:
        with pytest.raises(ValueError) as raised:
            rp.splitFile(conf)
        assert finished or not os.path.exists(done)
    finally:
        late.cancel()
    expected = "working directory '%s' holds another job (%s): remove it or choose another with --tmpdir" % (
        conf.data.tmpdir, reason.format(tmp=tmp_path, inPath=conf.data.inPath, outPath=conf.data.outPath))
    assert str(raised.value) == expected
    assert messages(caplog, "ERROR") == [expected]
    assert conf.get("numChunks") is None
    assert sorted(os.listdir(conf.data.tmpdir)) == before


def test_waiting_worker_stops_at_a_failed_split(tmp_path):
    conf = job_conf(tmp_path, command="sort")
    write_finished_split(conf)
    with open(os.path.join(conf.data.tmpdir, "report.split.failed"), "w") as f:
        f.write("other:1")
    os.remove(os.path.join(conf.data.tmpdir, "config.json"))
    assert rp.splitFile(conf) is False


def test_many_short_lines_are_cut_at_the_right_lines(tmp_path):
    # Enough lines that the split keeps only every other noted line start.
    count = 40_000_003
    data = b"\n" * (count - 3) + b"a\nb\nc"
    conf, _ = split(tmp_path, data, numChunks=7)
    names, contents = pieces(conf)
    size = -(-count // 7)
    assert [len(c) for c in contents[:-1]] == [size] * 6
    assert b"".join(contents) == data
