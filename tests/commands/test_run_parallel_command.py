"""The command end to end, alone and as several cooperating workers."""
import json
import os
import re
import shlex
import signal
import subprocess
import time

import pytest

from run_parallel_helpers import (clean_env, command, finish_workers, input_stamp, piece_files, run_command,
                                  start_workers)
from vak.commands import run_parallel as rp


@pytest.fixture(scope="module")
def bible(sample_data, tmp_path_factory):
    """About 4 MB of real text (the sample's English side 16 times, 32,000
    lines), so that pieces and the joiner's copies span many read blocks."""
    with open(os.path.join(sample_data, "bible.kjv-rv1909.en"), "rb") as source:
        text = source.read()
    path = tmp_path_factory.mktemp("bible") / "bible.en"
    path.write_bytes(text * 16)
    return str(path)


@pytest.fixture(scope="module")
def upper_bible(bible):
    with open(bible, "rb") as source:
        return subprocess.run(["tr", "a-z", "A-Z"], stdin=source, capture_output=True, check=True).stdout


def test_output_equals_the_serial_command(tmp_path, bible, upper_bible):
    result = run_command("-I", bible, "-O", "out.txt", "-i", "0.01", "tr a-z A-Z", cwd=tmp_path)
    assert result.returncode == 0, result.stderr
    assert (tmp_path / "out.txt").read_bytes() == upper_bible

    work = tmp_path / "tmp-out.txt"
    conf = json.loads((work / "config.json").read_text())
    lines = upper_bible.count(b"\n")
    chunks = rp.numCPUs
    split_size = -(-lines // chunks)
    pieces = -(-lines // split_size)
    assert (conf["lineCount"], conf["splitSize"], conf["numChunks"], conf["digits"]) == (
        lines, split_size, pieces, len(str(pieces)))
    numbers = [rp.int2str(n, len(str(pieces)), "0") for n in range(1, pieces + 1)]
    assert piece_files(work, ".in") == ["split.%s.in" % n for n in numbers]
    assert piece_files(work, ".out") == ["split.%s.out" % n for n in numbers]
    phases = ["split"] + ["cmd." + n for n in numbers] + ["concat"]
    markers = sorted(name for name in os.listdir(work) if name.startswith("report."))
    assert markers == sorted("report.%s.%s" % (p, k) for p in phases for k in ("begin", "done"))
    owner = (work / "report.split.begin").read_text()
    assert re.fullmatch(r"[^:\n]+:\d+", owner)
    assert all((work / name).read_text() == owner for name in markers)
    assert not (work / "tmp.buffer").exists()


def test_cooperating_workers_share_one_job(tmp_path, bible, upper_bible):
    workers = start_workers(4, "-I", bible, "-O", "out.txt", "-t", "job", "-c", "12", "-n", "3", "-i", "0.05",
                            "tr a-z A-Z", cwd=tmp_path)
    results = finish_workers(workers)
    assert [code for code, _, _ in results] == [0, 0, 0, 0], [err for _, _, err in results]
    assert (tmp_path / "out.txt").read_bytes() == upper_bible
    executed = [line for _, _, err in results for line in err.splitlines() if "] Executing: " in line]
    pieces = sorted(re.search(r"split\.(\d+)\.in", line).group(1) for line in executed)
    assert pieces == ["%02d" % n for n in range(1, 13)]
    joined = [err for _, _, err in results if "] Concatenating: " in err]
    waited = [err for _, _, err in results if "Finalizing (concatenation) process is running: " in err]
    assert len(joined) == 1 and len(waited) == 3
    joiner_id = (tmp_path / "job" / "report.concat.begin").read_text()
    assert all("Finalizing (concatenation) process is running: " + joiner_id in err for err in waited)


def test_a_worker_after_the_job_does_nothing_again(tmp_path):
    (tmp_path / "in.txt").write_text("a\nb\n")
    first = run_command("-I", "in.txt", "-O", "out.txt", "-i", "0.01", "cat", cwd=tmp_path)
    assert first.returncode == 0
    written = os.stat(tmp_path / "out.txt")
    again = run_command("-I", "in.txt", "-O", "out.txt", "-i", "0.01", "cat", cwd=tmp_path)
    assert again.returncode == 0, again.stderr
    assert (tmp_path / "out.txt").read_text() == "a\nb\n"
    now = os.stat(tmp_path / "out.txt")
    assert (now.st_ino, now.st_mtime_ns) == (written.st_ino, written.st_mtime_ns)
    assert b"Executing: " not in again.stderr and b"Reporting into file" not in again.stderr


NAMES = ["with blank", 'dq"', "sq'", "dollar$HOME", "back`tick`", "back\\slash", "semi;colon",
         "latin1 \udce9t\udce9"]  # bytes that are not UTF-8, as the os functions name them


@pytest.mark.parametrize("name", NAMES)
def test_paths_with_shell_characters(tmp_path, name):
    folder = tmp_path / name
    folder.mkdir()
    source = folder / ("in " + name)
    source.write_text("one\ntwo\nthree\n")
    result = run_command("-I", source, "-O", folder / ("out " + name), "-t", folder / ("tmp " + name), "-c", "2",
                         "-i", "0.01", "tr a-z A-Z", cwd=folder)
    assert result.returncode == 0, result.stderr
    assert (folder / ("out " + name)).read_text() == "ONE\nTWO\nTHREE\n"
    assert sorted(os.listdir(folder)) == sorted(["in " + name, "out " + name, "tmp " + name])
    assert sorted(os.listdir(tmp_path)) == [name]


def test_standard_streams_by_default(tmp_path):
    result = run_command("-i", "0.01", "sort", cwd=tmp_path, input=b"b\nc\na\n")
    assert result.returncode == 0
    assert (tmp_path / "tmp-stdout" / "config.json").exists()
    assert sorted(result.stdout.split()) == [b"a", b"b", b"c"]


def test_empty_input_writes_an_empty_target(tmp_path):
    (tmp_path / "in.txt").write_text("")
    (tmp_path / "out.txt").write_text("old")
    result = run_command("-I", "in.txt", "-O", "out.txt", "-i", "0.01", "cat", cwd=tmp_path, timeout=60)
    assert result.returncode == 0, result.stderr
    assert (tmp_path / "out.txt").read_bytes() == b""
    assert b"Nothing to do" in result.stderr


FAILING_RUNS = [
    # (files to write, arguments, text the log must hold)
    ({"in.txt": b"a\nb\n"}, ["-c", "2", "exit 3"], "Failed processing: "),
    ({"in.txt": b"a\nb\n"}, ["-c", "2", "no-such-command-here"], "(exit status 127)"),
    ({}, ["cat"], "Cannot open the input: [Errno 2] No such file or directory: "),
    ({"in.txt": b"a\n"}, ["-c", "0", "cat"], "--chunks (number of splitted files) should be positive integer: 0"),
    ({"in.txt": b"a\n"}, ["-n", "0", "cat"], "--threads (maximum number of worker processes) should be positive"),
]


@pytest.mark.parametrize("files, args, text", FAILING_RUNS)
def test_failed_runs_exit_with_status_one(tmp_path, files, args, text):
    for name, data in files.items():
        (tmp_path / name).write_bytes(data)
    (tmp_path / "out.txt").write_text("previous\n")
    result = run_command("-I", "in.txt", "-O", "out.txt", "-i", "0.01", *args, cwd=tmp_path, timeout=60)
    err = result.stderr.decode("utf-8", "replace")
    assert result.returncode == 1, err
    assert text in err
    assert "Traceback" not in err
    assert (tmp_path / "out.txt").read_text() == "previous\n"


def test_workers_of_a_failed_job_all_fail(tmp_path):
    (tmp_path / "in.txt").write_text("".join("%d\n" % i for i in range(40)))
    workers = start_workers(3, "-I", "in.txt", "-O", "out.txt", "-t", "job", "-c", "4", "-i", "0.05",
                            "if grep -q 17; then exit 3; fi", cwd=tmp_path)
    results = finish_workers(workers, timeout=60)
    assert [code for code, _, _ in results] == [1, 1, 1]
    assert all("Failed phases of the job: cmd.2, concat" in err for _, _, err in results)
    assert not (tmp_path / "out.txt").exists()


LINES = b"".join(b"line %d\n" % i for i in range(200))
LOG_LINE = re.compile(rb"\[\d{4}/\d\d/\d\d \d\d:\d\d:\d\d [\w.]+\] ")


@pytest.mark.parametrize("target", ["appended", "appended by name", "shared with the log"])
def test_standard_output_is_written_as_it_is(tmp_path, target):
    # The joiner writes the descriptor it was given: reopening the file would
    # truncate what `>> log` holds, and give the output an offset of its own
    # that overwrites the log lines of `> all 2>&1`.
    path = tmp_path / "log.txt"
    path.write_bytes(b"earlier\n" if target.startswith("appended") else b"")
    args = ["-O", "log.txt"] if target == "appended by name" else []
    with open(path, "ab" if target.startswith("appended") else "r+b") as out:
        result = subprocess.run(command(*args, "-c", "4", "-t", "job", "-i", "0.01", "cat"), cwd=tmp_path,
                                input=LINES, stdout=out,
                                stderr=subprocess.STDOUT if target == "shared with the log" else subprocess.PIPE,
                                env=clean_env(), timeout=120)
    assert result.returncode == 0, result.stderr
    written = path.read_bytes()
    if target.startswith("appended"):
        assert written == b"earlier\n" + LINES
    else:
        lines = written.splitlines(keepends=True)
        assert b"".join(line for line in lines if not LOG_LINE.match(line)) == LINES
        assert sum(1 for line in lines if LOG_LINE.match(line)) > 10
        assert b"\0" not in written


@pytest.mark.parametrize("target", ["/dev/stderr", "/dev/fd/2"])
def test_standard_error_is_written_as_it_is(tmp_path, target):
    # `(echo EARLIER >&2; vak-run-parallel -O /dev/stderr cat) 2> log`: the
    # output goes through descriptor 2 with its offset, after what the log
    # holds and between whole log lines.
    (tmp_path / "in.txt").write_bytes(LINES)
    line = " ".join(shlex.quote(a) for a in command("-I", "in.txt", "-O", target, "-c", "4", "-t", "job", "-i", "0.01",
                                                    "cat"))
    result = subprocess.run(["sh", "-c", "(echo EARLIER >&2; %s) 2> log.txt" % line], cwd=tmp_path, env=clean_env(),
                            timeout=120)
    assert result.returncode == 0
    written = (tmp_path / "log.txt").read_bytes()
    assert written.startswith(b"EARLIER\n")
    assert b"\0" not in written
    lines = written.splitlines(keepends=True)
    assert b"".join(line for line in lines if not LOG_LINE.match(line)) == b"EARLIER\n" + LINES


# Lone carriage returns, CRLF, bytes that are not UTF-8, a last line without
# a line feed.
MIXED = b"".join(b"%d a\rb\r\n\xff\xfe caf\xe9 \xe2\x82\n" % i for i in range(500)) + b"end\r"


@pytest.mark.parametrize("serial", ["cat", "sed 's/$/\r/'", "iconv -f latin1 -t UTF-16LE"])
def test_bytes_are_those_of_the_serial_command(tmp_path, serial):
    (tmp_path / "in.txt").write_bytes(MIXED)
    expected = subprocess.run(["sh", "-c", serial], input=MIXED, capture_output=True, check=True).stdout
    result = run_command("-I", "in.txt", "-O", "out.txt", "-c", "7", "-i", "0.01", serial, cwd=tmp_path)
    assert result.returncode == 0, result.stderr
    assert (tmp_path / "out.txt").read_bytes() == expected
    pieces = [(tmp_path / "tmp-out.txt" / name).read_bytes() for name in piece_files(tmp_path / "tmp-out.txt", ".in")]
    assert b"".join(pieces) == MIXED
    assert [piece.count(b"\n") for piece in pieces] == [143] * 6 + [142]  # 1001 lines, the last without "\n"
    conf = json.loads((tmp_path / "tmp-out.txt" / "config.json").read_text())
    assert conf["lineCount"] == 1001


SECOND_RUNS = [
    # (first run, second run: arguments and standard input each; the reason the second names)
    ((["cat"], b"1\n2\n3\n"), (["cat"], b"4\n5\n6\n7\n8\n9\n"),
     "this worker has an input of its own to give: /dev/stdin"),
    ((["-I", "a.txt", "-O", "out.txt", "cat"], None), (["-I", "a.txt", "-O", "out.txt", "rev"], None),
     "its command 'cat', not 'rev'"),
    ((["-I", "a.txt", "-O", "out.txt", "cat"], None), (["-I", "b.txt", "-O", "out.txt", "cat"], None),
     "its input '{cwd}/a.txt', not '{cwd}/b.txt'"),
    ((["-I", "a.txt", "-O", "out.txt", "-t", "job", "cat"], None),
     (["-I", "a.txt", "-O", "other.txt", "-t", "job", "cat"], None), "its output '{cwd}/out.txt', not '{cwd}/other.txt'"),
]


@pytest.mark.parametrize("first, second, reason", SECOND_RUNS)
def test_second_job_in_a_kept_working_directory_is_refused(tmp_path, first, second, reason):
    (tmp_path / "a.txt").write_text("a\nb\n")
    (tmp_path / "b.txt").write_text("c\nd\n")
    args, data = first
    assert run_command(*args, "-i", "0.01", cwd=tmp_path, input=data).returncode == 0
    before = {name: (tmp_path / name).read_bytes() for name in os.listdir(tmp_path) if (tmp_path / name).is_file()}
    work = sorted(name for name in os.listdir(tmp_path) if (tmp_path / name).is_dir())
    assert len(work) == 1
    markers = sorted(os.listdir(tmp_path / work[0]))
    args, data = second
    result = run_command(*args, "-i", "0.01", cwd=tmp_path, input=data)
    err = result.stderr.decode("utf-8", "replace")
    assert result.returncode == 1, err
    assert result.stdout == b""
    expected = "working directory '%s' holds another job (%s): remove it or choose another with --tmpdir" % (
        tmp_path / work[0], reason.format(cwd=tmp_path))
    assert [line.split("] ", 1)[1] for line in err.splitlines() if "another job" in line] == [expected]
    assert "Failed phases" not in err and "Traceback" not in err
    assert {name: (tmp_path / name).read_bytes() for name in os.listdir(tmp_path) if (tmp_path / name).is_file()} == before
    assert sorted(os.listdir(tmp_path / work[0])) == markers


def test_interrupted_worker_ends_the_job_for_every_worker(tmp_path):
    # Ctrl-C to one worker: the pieces it holds are failed on record, so the
    # others end with status 1 instead of waiting for them for ever.
    (tmp_path / "in.txt").write_text("".join("%d\n" % i for i in range(40)))
    workers = start_workers(3, "-I", "in.txt", "-O", "out.txt", "-t", "job", "-c", "6", "-n", "2", "-i", "0.05",
                            "sleep 2; cat", cwd=tmp_path)
    work = tmp_path / "job"
    by_pid = {worker.pid: worker for worker in workers}
    interrupted = None
    deadline = time.monotonic() + 60
    while interrupted is None and time.monotonic() < deadline:
        for name in sorted(os.listdir(work)) if work.exists() else []:
            if name.startswith("report.cmd.") and name.endswith(".begin"):
                owner = (work / name).read_text()
                if owner:
                    interrupted = by_pid[int(owner.rsplit(":", 1)[1])]
                    break
        time.sleep(0.02)
    assert interrupted is not None
    interrupted.send_signal(signal.SIGINT)
    results = dict(zip(workers, finish_workers(workers, timeout=60)))
    assert results.pop(interrupted)[0] != 0
    assert [code for code, _, _ in results.values()] == [1, 1]
    assert all("Failed phases of the job: " in err for _, _, err in results.values())
    assert not (tmp_path / "out.txt").exists()


@pytest.mark.parametrize("quiet", [False, True])
def test_waiting_worker_says_what_it_waits_for(tmp_path, quiet):
    (tmp_path / "in.txt").write_text("")
    work = tmp_path / "job"
    work.mkdir()
    (work / "report.split.begin").write_text("other:1")
    env = clean_env(VAK_QUIET="1") if quiet else clean_env()
    worker = subprocess.Popen(command("-I", "in.txt", "-O", "out.txt", "-t", "job", "-i", "0.01", "cat"), cwd=tmp_path,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    try:
        time.sleep(1.5)
        saved = {"command": "cat", "inPath": str(tmp_path / "in.txt"), "outPath": str(tmp_path / "out.txt"),
                 "lineCount": 0, "splitSize": None, "numChunks": 0, "digits": 1, **input_stamp(tmp_path / "in.txt")}
        (work / "config.json").write_text(json.dumps(saved))
        (work / "report.split.done").write_text("other:1")
        out, err = worker.communicate(timeout=60)
    finally:
        if worker.poll() is None:
            worker.kill()
            worker.wait()
    assert worker.returncode == 0, err
    done = str(work / "report.split.done")
    lines = [line.split("] ", 1)[1] for line in err.decode().splitlines() if " vak.common.files] " in line]
    assert lines == ([] if quiet else ["waiting for file: " + done, "file exists: " + done])
    assert (tmp_path / "out.txt").read_bytes() == b""


def test_help(tmp_path):
    result = subprocess.run(command("-h"), capture_output=True, text=True, cwd=tmp_path, env=clean_env(), timeout=60)
    assert result.returncode == 0
    help_text = " ".join(result.stdout.split())
    for text in [
        "Execute command in multiple processes by splitting the target file",
        "command line string for execution, replacing %1 and %2 with input and output files respectively",
        "--input INPATH, -I INPATH", "--output OUTPATH, -O OUTPATH", "--splitsize SPLITSIZE, -s SPLITSIZE",
        "--chunks NUMCHUNKS, -c NUMCHUNKS", "--threads THREADS, -n THREADS", "--tmpdir TMPDIR, -t TMPDIR",
        "--verbose, -v", "--interval INTERVAL, -i INTERVAL",
        "(default: %d in your computer" % rp.numCPUs,
        '(default: "./tmp-[basename]"',
        "sleep time duration for each confirmation (default: 1.0)",
    ]:
        assert text in help_text


@pytest.mark.parametrize("args", [["--t", "x", "cat"], ["--threads", "2.5", "cat"], []])
def test_bad_command_lines_exit_with_status_two(tmp_path, args):
    result = subprocess.run(command(*args), capture_output=True, text=True, cwd=tmp_path, env=clean_env(), timeout=60)
    assert result.returncode == 2
    assert os.listdir(tmp_path) == []
    if args[:1] == ["--t"]:
        assert "ambiguous option: --t could match --threads, --tmpdir" in result.stderr


def test_shortened_long_option(tmp_path):
    (tmp_path / "in.txt").write_text("x\n")
    result = run_command("--inp", "in.txt", "--outp", "out.txt", "--interval", "0.01", "--verbose", "cat", cwd=tmp_path)
    assert result.returncode == 0
    assert (tmp_path / "out.txt").read_text() == "x\n"


def test_library_call_with_a_mapping_and_keywords(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    (tmp_path / "in.txt").write_text("b\na\n")
    rp.runParallel({"command": "cat", "inPath": "in.txt", "outPath": "ignored.txt", "interval": 0.01},
                   outPath="out.txt", numChunks=2)
    assert (tmp_path / "out.txt").read_text() == "b\na\n"
    assert not (tmp_path / "ignored.txt").exists()


def test_console_script(tmp_path):
    import shutil
    script = shutil.which("vak-run-parallel")
    if script is None:
        pytest.skip("console script not installed")
    (tmp_path / "in.txt").write_text("x\n")
    result = subprocess.run([script, "-I", "in.txt", "-O", "out.txt", "-i", "0.01", "cat"], cwd=tmp_path,
                            capture_output=True, env=clean_env(), timeout=60)
    assert result.returncode == 0
