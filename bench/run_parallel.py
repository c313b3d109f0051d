"""Throughput of vak-run-parallel against plain cat and GNU parallel.

Builds a file of about 500 MB by repeating ../shared/data/bible.kjv-rv1909.en
in a temporary directory, then times, interleaved and best of three:

  * plain `cat FILE > out` (the physical limit of one copy);
  * GNU parallel `--pipepart -k -a FILE --block 10M -j8 cat > out`;
  * GNU parallel `--pipe -k --block 10M -j8 cat < FILE > out`;
  * `python -m vak run-parallel -I FILE -O out -n 8 -c 8 -i 0.01 cat`
    (the same as the vak-run-parallel script), in a fresh working directory
    each time;

checks every output equals the input, and prints MB/s and the ratios. Every
tool starts without an output file (removed before its clock starts). The
machine is shared, so figures are noisy: the tools run interleaved within each
round and the best round counts. One more run with the default interval (1 s)
shows what the claim pauses cost.

With --baseline PKGDIR, the same vak-run-parallel command also runs from
another build of the package (PYTHONPATH=PKGDIR), interleaved with the others,
and the wall time ratio of this build to that one is printed.

Targets: vak at least as fast as --pipepart (ratio >= 1.0); its wall time at
most 5 times plain cat's; its peak memory below 100 MB; with --baseline, at
most 10% slower than the baseline build (ratio <= 1.10).

Usage: PYTHONPATH=build/dev/pkg python3 bench/run_parallel.py [--mb 500] [--rounds 3] [--baseline PKGDIR]
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

DATA = os.environ.get(
    "VAK_BENCH_DATA", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "shared", "data"))
SOURCE = os.path.join(DATA, "bible.kjv-rv1909.en")


def build_input(path, megabytes):
    with open(SOURCE, "rb") as source:
        text = source.read()
    target = megabytes * 1000 * 1000
    written = 0
    with open(path, "wb") as out:
        while written < target:
            written += out.write(text)
    return written


def run(command, *, stdin=None, stdout=None, cwd=None, env=None):
    """Wall time and peak resident memory (MB) of one command."""
    start = time.perf_counter()
    child = subprocess.Popen(command, stdin=stdin, stdout=stdout, stderr=subprocess.DEVNULL, cwd=cwd, env=env)
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        raise SystemExit("failed (%s): %s" % (child.returncode, " ".join(command)))
    return elapsed, usage.ru_maxrss / 1024.0


def same_content(a, b):
    return subprocess.run(["cmp", "-s", a, b]).returncode == 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--mb", type=int, default=500)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--skip-default-interval", action="store_true")
    parser.add_argument("--baseline", metavar="PKGDIR",
                        help="also time the package found in PKGDIR (a build's pkg folder), interleaved")
    options = parser.parse_args()
    if shutil.which("parallel") is None:
        raise SystemExit("GNU parallel is needed (apt-get install parallel)")

    work = tempfile.mkdtemp(prefix="vak-bench-rp-")
    try:
        data = os.path.join(work, "input.txt")
        size = build_input(data, options.mb)
        megabytes = size / 1e6
        out = os.path.join(work, "out.txt")
        vak = [sys.executable, "-m", "vak", "run-parallel"]

        def fresh_out():
            # Every tool starts without an output file: the references' output
            # is opened (and an old one emptied) by this script before their
            # clock starts, while vak-run-parallel opens its target itself; on
            # ext4, emptying the 500 MB left by the previous round waits for
            # its writeback, which would be timed for vak alone.
            if os.path.exists(out):
                os.remove(out)

        def plain_cat():
            fresh_out()
            with open(out, "wb") as sink:
                return run(["cat", data], stdout=sink)

        def pipepart():
            fresh_out()
            with open(out, "wb") as sink:
                return run(["parallel", "--pipepart", "-k", "-a", data, "--block", "10M", "-j8", "cat"], stdout=sink)

        def pipe():
            fresh_out()
            with open(data, "rb") as source, open(out, "wb") as sink:
                return run(["parallel", "--pipe", "-k", "--block", "10M", "-j8", "cat"], stdin=source, stdout=sink)

        def vak_run(interval, package=None):
            env = None
            if package is not None:
                env = dict(os.environ, PYTHONPATH=os.path.abspath(package))

            def go():
                tmpdir = os.path.join(work, "tmp-vak")
                shutil.rmtree(tmpdir, ignore_errors=True)
                fresh_out()
                result = run(vak + ["-I", data, "-O", out, "-n", "8", "-c", "8", "-i", str(interval), "-t", tmpdir, "cat"],
                             cwd=work, env=env)
                shutil.rmtree(tmpdir, ignore_errors=True)
                return result
            return go

        tools = [("cat", plain_cat), ("parallel --pipepart", pipepart), ("parallel --pipe", pipe),
                 ("vak-run-parallel -i 0.01", vak_run(0.01))]
        if options.baseline:
            tools.append(("baseline vak -i 0.01", vak_run(0.01, options.baseline)))
        best = {name: (float("inf"), 0.0) for name, _ in tools}
        for round_number in range(options.rounds):
            for name, tool in tools:
                elapsed, memory = tool()
                if not same_content(data, out):
                    raise SystemExit("output of %s differs from the input" % name)
                if elapsed < best[name][0]:
                    best[name] = (elapsed, max(memory, best[name][1]))
                else:
                    best[name] = (best[name][0], max(memory, best[name][1]))
                print("round %d  %-26s %7.2f s" % (round_number + 1, name, elapsed), flush=True)

        print()
        print("input: %.0f MB (%s repeated); best of %d, interleaved" % (megabytes, os.path.basename(SOURCE), options.rounds))
        print("%-26s %8s %9s %10s" % ("tool", "seconds", "MB/s", "peak MB"))
        for name, _ in tools:
            elapsed, memory = best[name]
            print("%-26s %8.2f %9.0f %10.1f" % (name, elapsed, megabytes / elapsed, memory))
        ours = best["vak-run-parallel -i 0.01"][0]
        print()
        print("throughput ratio vak / parallel --pipepart: %.2f (target >= 1.0)" % (best["parallel --pipepart"][0] / ours))
        print("throughput ratio vak / parallel --pipe:     %.2f" % (best["parallel --pipe"][0] / ours))
        print("wall time ratio vak / cat:                  %.2f (target <= 5)" % (ours / best["cat"][0]))
        print("peak memory of vak-run-parallel:            %.1f MB (target < 100)" % best["vak-run-parallel -i 0.01"][1])
        if options.baseline:
            print("wall time ratio vak / baseline vak:         %.2f (target <= 1.10; baseline %s)"
                  % (ours / best["baseline vak -i 0.01"][0], options.baseline))

        if not options.skip_default_interval:
            elapsed, memory = vak_run(1.0)()
            if not same_content(data, out):
                raise SystemExit("output of vak-run-parallel (default interval) differs from the input")
            print("default interval (1 s), one run: %.2f s, %.0f MB/s, ratio to --pipepart %.2f"
                  % (elapsed, megabytes / elapsed, best["parallel --pipepart"][0] / elapsed))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
