"""Speed and memory of the IBM Model 1 and Model 2 trainers.

Measures, on the KJV / Reina-Valera 1909 bible corpus:

1. per EM iteration (expectation + maximisation step) on the whole corpus:
   seconds and nanoseconds per link (source position x target position of a
   sentence pair, the empty word included), for 5 Model 1 and 5 Model 2
   iterations run on one Model2Trainer as the train command does; the
   entropy computation after each step is timed apart;
2. the whole train command (5 + 5 iterations, all four outputs) as a fresh
   process: wall time and peak memory against one dense translation table,
   and the wall time against the sum of its ten EM steps measured warm in
   the same run (part 1 run again before every train run, interleaved; the
   first step of each model is counted at the mean of that model's later,
   warm steps, since it does the same work on cold memory); then what each
   phase of one train run costs, from the times of its log lines;
3. the ratio against NLTK's IBMModel1 / IBMModel2 (the reference, measured in
   this run) per iteration on the first 2,000 pairs.

Run with the package importable, e.g.
    PYTHONPATH=build/align/pkg python3 bench/align_em.py
NLTK is needed for part 3 only (pip install nltk). OpenBLAS threads are pinned
to one; the alignment code itself uses every processor of the process's CPU
affinity (run the bench under `taskset` to give it fewer).
"""

import argparse
import itertools
import json
import os
import resource
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_DATA = os.path.normpath(os.path.join(HERE, "..", "..", "shared", "data"))
CORPUS = "bible.kjv-rv1909"


def child_env():
    env = dict(os.environ)
    env["OPENBLAS_NUM_THREADS"] = "1"
    env["OMP_NUM_THREADS"] = "1"
    env["VAK_QUIET"] = "1"
    return env


def links_of(sent_pairs):
    return sum(len(src) * len(trg) for src, trg in sent_pairs if len(src) > 1 and trg)


# ---- part 1: iterations on the whole corpus (runs in a child process) -------------------


def iterations_child(src, trg, iterations):
    import vak.smt.align.word_models  # noqa: F401  (loads the model modules)
    from vak.smt.align.word_model1 import Model1Trainer
    from vak.smt.align.word_model2 import Model2Trainer

    trainer = Model2Trainer({"src_path": src, "trg_path": trg})
    start = time.perf_counter()
    trainer.setup()
    setup = time.perf_counter() - start
    links = links_of(trainer.sent_pairs)
    model = trainer.model
    records = [{"kind": "setup", "seconds": setup, "links": links,
                "table_bytes": model.trans_dist.nbytes, "align_bytes": model.align_dist.nbytes}]
    start = time.perf_counter()
    model.calc_entropy(trainer.sent_pairs)
    records.append({"kind": "initial entropy", "seconds": time.perf_counter() - start})
    for name, cls in (("Model 1", Model1Trainer), ("Model 2", Model2Trainer)):
        for step in range(1, iterations + 1):
            start = time.perf_counter()
            cls.expect_step(trainer)
            middle = time.perf_counter()
            cls.maximize_step(trainer)
            end = time.perf_counter()
            entropy = model.calc_entropy(trainer.sent_pairs)
            records.append({"kind": name, "step": step, "expect": middle - start, "maximize": end - middle,
                            "entropy_seconds": time.perf_counter() - end, "entropy": entropy})
    records.append({"kind": "peak", "maxrss_kib": resource.getrusage(resource.RUSAGE_SELF).ru_maxrss})
    print(json.dumps(records))


def run_iterations(src, trg, iterations, verbose=True):
    """Runs part 1 in a fresh process; returns (table bytes, warm sum of the ten EM steps)."""
    result = subprocess.run([sys.executable, __file__, "--child-iterations", src, trg, str(iterations)],
                            env=child_env(), capture_output=True, text=True, check=True)
    records = json.loads(result.stdout.strip().splitlines()[-1])
    head = records[0]
    links = head["links"]
    totals = {}
    for r in records[2:-1]:
        totals.setdefault(r["kind"], []).append(r["expect"] + r["maximize"])
    warm_sum = 0.0
    for steps in totals.values():
        later = steps[1:] or steps
        warm_sum += sum(later) + (len(steps) - len(later)) * sum(later) / len(later)
    if not verbose:
        return head["table_bytes"], warm_sum
    print(f"== {iterations} + {iterations} iterations on the whole corpus (one Model2Trainer, one process)")
    print(f"links per iteration: {links:,d}; translation table {head['table_bytes']:,d} bytes, "
          f"alignment table {head['align_bytes']:,d} bytes")
    print(f"set-up (load corpus, allocate and fill both tables): {head['seconds']:.2f} s")
    print(f"initial entropy: {records[1]['seconds']:.3f} s")
    for r in records[2:-1]:
        step = r["expect"] + r["maximize"]
        print(f"{r['kind']} iteration {r['step']}: {step:.3f} s = {step / links * 1e9:6.2f} ns/link "
              f"(E {r['expect']:.3f} s, M {r['maximize']:.3f} s; entropy {r['entropy_seconds']:.3f} s "
              f"= {r['entropy_seconds'] / links * 1e9:.2f} ns/link, value {r['entropy']:.6f})")
    for kind, steps in totals.items():
        later = steps[1:] or steps
        print(f"{kind}: mean of iterations 2..{len(steps)}: {sum(later) / len(later) / links * 1e9:.2f} ns/link")
    print(f"the ten EM steps, warm: {warm_sum:.2f} s (first step of each model counted at its model's warm mean)")
    peak = records[-1]["maxrss_kib"] * 1024
    print(f"peak memory: {peak / 1e9:.2f} GB = {peak / head['table_bytes']:.2f} x one dense translation table")
    return head["table_bytes"], warm_sum


# ---- part 2: the whole train command ------------------------------------------------------------


def run_train_command(src, trg, table_bytes, runs, iterations, warm_sum=None):
    print(f"== the train command: 5 + 5 iterations, all four outputs, fresh process ({runs} runs, each after a")
    print("   fresh measurement of the ten EM steps; best of the runs below)")
    print("   (the first gigabytes a process writes can cost far more on a virtual machine whose memory the host")
    print("   backs lazily; a run right after another reuses the memory the previous one freed)")
    print(f"   load average {os.getloadavg()[0]:.1f}, {len(os.sched_getaffinity(0))} processors usable")
    walls, sums = [], []
    for run in range(1, runs + 1):
        if warm_sum is None or run > 1:
            table_bytes, warm_sum = run_iterations(src, trg, iterations, verbose=False)
        wall = train_once(src, trg, table_bytes, run)
        walls.append(wall)
        sums.append(warm_sum)
        print(f"        ten EM steps (warm) {warm_sum:.2f} s; ratio {wall / warm_sum:.2f} (target: at most 2.5)")
    best_wall, best_sum = min(walls), min(sums)
    print(f"best of {runs}: wall time {best_wall:.2f} s, ten EM steps {best_sum:.2f} s, ratio "
          f"{best_wall / best_sum:.2f} (target: at most 2.5; load average now {os.getloadavg()[0]:.1f})")
    train_phases(src, trg)


def train_once(src, trg, table_bytes, run):
    with tempfile.TemporaryDirectory() as out:
        argv = [src, trg, os.path.join(out, "trans.txt"), os.path.join(out, "align.txt"),
                "--save-scores", os.path.join(out, "scores.txt"), "--decode-align", os.path.join(out, "decoded.txt"),
                "--quiet"]
        code = ("import sys, vak.smt.align.word_models as wm\n"
                f"sys.argv = ['train'] + {argv!r}\n"
                "wm.main_train()\n")
        start = time.perf_counter()
        with tempfile.TemporaryFile() as errors:
            process = subprocess.Popen([sys.executable, "-c", code], env=child_env(), stdout=subprocess.DEVNULL,
                                       stderr=errors)
            # The child's own peak, not the largest of all children so far.
            _, status, usage = os.wait4(process.pid, 0)
            seconds = time.perf_counter() - start
            process.returncode = os.waitstatus_to_exitcode(status)
            if process.returncode != 0:
                errors.seek(0)
                print(errors.read().decode("utf-8", "replace")[-3000:])
                raise SystemExit("the train command failed")
        peak = usage.ru_maxrss
        sizes = {name: os.path.getsize(os.path.join(out, name)) for name in sorted(os.listdir(out))}
    print(f"run {run}: wall time {seconds:.2f} s (target: about 6 s or less)")
    print(f"        peak memory: {peak * 1024 / 1e9:.2f} GB = {peak * 1024 / table_bytes:.2f} x one dense "
          "translation table (target: at most 1.76 x)")
    if run == 1:
        print("        outputs: " + ", ".join(f"{name} {size:,d} bytes" for name, size in sizes.items()))
    return seconds


# The phases of a train run, each from one log line to the next: (name, the
# line that starts it). A phase that occurs several times is summed.
PHASES = [
    ("load the corpus", "loading files: "),
    ("fill the translation table", "initializing word translation probabilities"),
    ("fill the alignment table", "initializing index alignment probabilities"),
    ("entropies (initial and after each step)", "calculating entropy"),
    ("EM steps (expectation + maximisation)", "computing"),
    ("write the translation table", "storing translation probabilities"),
    ("write the alignment table", "storing alignment probabilities"),
    ("entropies of every pair, written", "calculating and storing alignment scores"),
    ("decode and write the alignments", "decoding and storing alignment"),
]
RELEASE = "release the tables (from the last log line on)"


def phases_child(src, trg):
    import logging

    start = time.perf_counter()
    import vak.smt.align.word_models as wm

    marks = []

    class Marks(logging.Handler):
        def emit(self, record):
            marks.append((time.perf_counter() - start, record.getMessage()))

    for name in ("vak.smt.align.word_models", "vak.smt.align.word_model1", "vak.smt.align.word_model2"):
        logger = logging.getLogger(name)
        logger.addHandler(Marks())
        logger.setLevel(logging.INFO)
        logger.propagate = False
    with tempfile.TemporaryDirectory() as out:
        wm.train_word_models({"src_path": src, "trg_path": trg, "save_trans_path": os.path.join(out, "trans.txt"),
                              "save_align_path": os.path.join(out, "align.txt"),
                              "save_scores": os.path.join(out, "scores.txt"),
                              "decode_align": os.path.join(out, "decoded.txt"), "iteration_limit": 5,
                              "threshold": 0.001, "nbest": 100, "character": False})
        marks.append((time.perf_counter() - start, "(returned)"))
    print(json.dumps(marks))


def train_phases(src, trg):
    result = subprocess.run([sys.executable, __file__, "--child-phases", src, trg],
                            env=child_env(), capture_output=True, text=True, check=True)
    marks = json.loads(result.stdout.strip().splitlines()[-1])
    costs = {name: 0.0 for name, _ in PHASES}
    costs[RELEASE] = 0.0
    other = "other (start, set-up lines, log)"
    costs[other] = marks[0][0]
    current = None
    for index, ((time_at, message), (next_at, _)) in enumerate(zip(marks, marks[1:])):
        for name, start_text in PHASES:
            if message.startswith(start_text):
                current = name
                break
        else:
            if message.startswith(("entropy", "initial entropy", "--", "step:", "start training")):
                current = None
        if index == len(marks) - 2:
            current = RELEASE
        costs[other if current is None else current] += next_at - time_at
    total = marks[-1][0]
    print(f"phases of one train run in a fresh process (from its log lines; {total:.2f} s until the train "
          "function returned):")
    for name, seconds in costs.items():
        print(f"  {name:45s} {seconds:6.3f} s")


# ---- part 3: against NLTK on the first pairs --------------------------------------------------------


def run_against_nltk(src, trg, pairs, iterations):
    print(f"== per iteration against NLTK (reference) on the first {pairs:,d} pairs")
    try:
        from nltk.translate import AlignedSent, IBMModel1, IBMModel2
    except ImportError:
        print("nltk is not installed: pip install nltk")
        return
    import vak.smt.align.word_models  # noqa: F401
    from vak.smt.align.word_model1 import Model1Trainer
    from vak.smt.align.word_model2 import Model2Trainer

    with tempfile.TemporaryDirectory() as tmp:
        src_head, trg_head = os.path.join(tmp, "head.src"), os.path.join(tmp, "head.trg")
        for path, head in ((src, src_head), (trg, trg_head)):
            with open(path, encoding="utf-8") as f, open(head, "w", encoding="utf-8") as g:
                g.writelines(itertools.islice(f, pairs))
        trainer = Model2Trainer({"src_path": src_head, "trg_path": trg_head})
        trainer.setup()
        links = links_of(trainer.sent_pairs)
        # NLTK aligns the words of `words` (target) to those of `mots` (source)
        # plus its own empty word: the same links.
        bitext = [AlignedSent([trainer.model.vocab.trg.id2str(t) for t in trg_ids],
                              [trainer.model.vocab.src.id2str(s) for s in src_ids[1:]])
                  for src_ids, trg_ids in trainer.sent_pairs]
        print(f"links per iteration: {links:,d}")

        def ours(cls):
            times = []
            for _ in range(iterations + 1):
                start = time.perf_counter()
                cls.expect_step(trainer)
                cls.maximize_step(trainer)
                times.append(time.perf_counter() - start)
            return min(times[1:])  # the first one also builds the cell plan

        def theirs(model):
            times = []
            for _ in range(iterations):
                start = time.perf_counter()
                model.train(bitext)
                times.append(time.perf_counter() - start)
            return min(times)

        for name, ours_seconds, reference in (
            ("Model 1", ours(Model1Trainer), lambda: theirs(IBMModel1(bitext, 0))),
            ("Model 2", ours(Model2Trainer), lambda: theirs(IBMModel2(bitext, 0))),
        ):
            nltk_seconds = reference()
            print(f"{name}: vak {ours_seconds * 1e3:.1f} ms = {ours_seconds / links * 1e9:.2f} ns/link; "
                  f"NLTK IBM{name[-1]} {nltk_seconds:.2f} s = {nltk_seconds / links * 1e9:.0f} ns/link; "
                  f"ratio {nltk_seconds / ours_seconds:.0f}x (target: at least {50 if name[-1] == '1' else 200}x)")


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--child-iterations":
        iterations_child(sys.argv[2], sys.argv[3], int(sys.argv[4]))
        return
    if len(sys.argv) > 1 and sys.argv[1] == "--child-phases":
        phases_child(sys.argv[2], sys.argv[3])
        return
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--data", default=DEFAULT_DATA, help="directory of the bible corpus")
    parser.add_argument("--iterations", type=int, default=5)
    parser.add_argument("--nltk-pairs", type=int, default=2000)
    parser.add_argument("--train-runs", type=int, default=3)
    parser.add_argument("--skip", choices=["iterations", "train", "nltk"], action="append", default=[])
    args = parser.parse_args()
    os.environ["OPENBLAS_NUM_THREADS"] = "1"
    os.environ["VAK_QUIET"] = "1"
    src = os.path.join(args.data, CORPUS + ".en")
    trg = os.path.join(args.data, CORPUS + ".es")
    table_bytes, warm_sum = 14628 * 34364 * 8, None
    if "iterations" not in args.skip:
        table_bytes, warm_sum = run_iterations(src, trg, args.iterations)
    if "train" not in args.skip:
        run_train_command(src, trg, table_bytes, args.train_runs, args.iterations, warm_sum)
    if "nltk" not in args.skip:
        run_against_nltk(src, trg, args.nltk_pairs, 2)


if __name__ == "__main__":
    main()
