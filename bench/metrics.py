"""Speed and memory of sentence BLEU and the RIBES word-order score.

Builds 5,000 (reference, hypothesis) pairs deterministically from the first
verses of the King James Bible (../shared/data/bible.kjv-rv1909.en): the
reference is the verse (about 30 tokens), the hypothesis the verse with a few
words dropped, one repeated, an adjacent swap or a rotation. It prints the
time per sentence through the Python API and the ratio against these
references, measured in the same run:

- vak.metrics.bleu.eval_bleu(ref, hyp, 4, True) against NLTK's sentence_bleu
  with smoothing method2 (which gives the same score on hypotheses of at
  least 4 tokens: checked to 1e-12 before timing) and against sacrebleu's
  BLEU(tokenize="none", effective_order=True).sentence_score on the joined
  tokens;
- vak.metrics.ribes.calc_kendalls_tau(hyp, ref) against NLTK's
  sentence_ribes (which also computes precision and brevity terms: a speed
  reference only);
- one degenerate pair, a 200-token hypothesis repeating one word scored
  against itself, against NLTK's sentence_ribes on it;
- memory: the resident size before and after a million calls of each.

The machine is shared, so timings are noisy: each contender runs over all
pairs once per round, the contenders interleaved round by round, and the
best round counts.

Run with the package importable, e.g.
    PYTHONPATH=build/dev/pkg python3 bench/metrics.py
NLTK and sacrebleu come with the bench extra: pip install ".[bench]".
"""

import argparse
import os
import random
import sys
import time

from vak.metrics import bleu, ribes

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_DATA = os.path.normpath(os.path.join(HERE, "..", "..", "shared", "data"))

TARGETS = {"bleu_nltk": 50.0, "bleu_sacrebleu": 30.0, "ribes_nltk": 100.0, "degenerate_nltk": 10.0}


def damaged(tokens, rng):
    hyp = list(tokens)
    for _ in range(rng.randint(0, 3)):
        if len(hyp) > 1:
            del hyp[rng.randrange(len(hyp))]
    if hyp and rng.random() < 0.5:
        at = rng.randrange(len(hyp))
        hyp.insert(at, hyp[at])
    if len(hyp) > 1 and rng.random() < 0.5:
        at = rng.randrange(len(hyp) - 1)
        hyp[at], hyp[at + 1] = hyp[at + 1], hyp[at]
    if len(hyp) > 2 and rng.random() < 0.3:
        at = rng.randrange(1, len(hyp))
        hyp = hyp[at:] + hyp[:at]
    return hyp


def load_pairs(data_dir, count):
    rng = random.Random(13)
    pairs = []
    with open(os.path.join(data_dir, "bible.kjv-rv1909.en"), encoding="utf-8") as verses:
        for line in verses:
            ref = line.split()
            pairs.append((ref, damaged(ref, rng)))
            if len(pairs) == count:
                break
    return pairs


def interleaved_best(contenders, rounds):
    """Best seconds per round of each contender (name -> callable), run in turns."""
    best = {name: float("inf") for name in contenders}
    for _ in range(rounds):
        for name, run in contenders.items():
            start = time.perf_counter()
            run()
            best[name] = min(best[name], time.perf_counter() - start)
    return best


def resident_kib():
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * os.sysconf("SC_PAGE_SIZE") // 1024


def memory_growth(call, calls):
    for _ in range(calls // 10):  # warm up allocator pools
        call()
    before = resident_kib()
    for _ in range(calls):
        call()
    return resident_kib() - before


def report(label, ours, reference, target):
    ratio = reference / ours
    verdict = "met" if ratio >= target else "NOT met"
    print(f"  {label:44} {reference * 1e6:10.1f} us  ratio {ratio:7.1f}x  (target {target:.0f}x: {verdict})")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--data", default=DEFAULT_DATA, help="folder of bible.kjv-rv1909.en")
    parser.add_argument("--pairs", type=int, default=5000)
    parser.add_argument("--rounds", type=int, default=5, help="rounds per contender (best counts)")
    parser.add_argument("--calls", type=int, default=1_000_000, help="calls of each for the memory check")
    args = parser.parse_args()

    from nltk.translate.bleu_score import SmoothingFunction, sentence_bleu
    from nltk.translate.ribes_score import sentence_ribes
    from sacrebleu.metrics import BLEU

    pairs = load_pairs(args.data, args.pairs)
    joined = [(" ".join(ref), " ".join(hyp)) for ref, hyp in pairs]
    tokens = sum(len(ref) for ref, _ in pairs) / len(pairs)
    print(f"{len(pairs)} pairs, {tokens:.1f} reference tokens on average; Python {sys.version.split()[0]}; "
          f"best of {args.rounds} interleaved rounds")

    method2 = SmoothingFunction().method2
    checked = 0
    for ref, hyp in pairs:
        if len(hyp) >= 4:
            ours, theirs = bleu.eval_bleu(ref, hyp, 4, True), sentence_bleu([ref], hyp, smoothing_function=method2)
            assert abs(ours - theirs) <= 1e-12, (ref, hyp, ours, theirs)
            checked += 1
    print(f"eval_bleu(ref, hyp, 4, True) equals NLTK sentence_bleu/method2 to 1e-12 on {checked} pairs")

    eval_bleu, calc_kendalls_tau = bleu.eval_bleu, ribes.calc_kendalls_tau
    sacre = BLEU(tokenize="none", effective_order=True)
    times = interleaved_best(
        {
            "ours_bleu": lambda: [eval_bleu(ref, hyp, 4, True) for ref, hyp in pairs],
            "nltk_bleu": lambda: [sentence_bleu([ref], hyp, smoothing_function=method2) for ref, hyp in pairs],
            "sacrebleu": lambda: [sacre.sentence_score(hyp, [ref]) for ref, hyp in joined],
            "ours_ribes": lambda: [calc_kendalls_tau(hyp, ref) for ref, hyp in pairs],
            "nltk_ribes": lambda: [sentence_ribes([ref], hyp) for ref, hyp in pairs],
        },
        args.rounds,
    )
    per = {name: seconds / len(pairs) for name, seconds in times.items()}
    print("\nBLEU per sentence:")
    print(f"  {'vak eval_bleu(ref, hyp, 4, True)':44} {per['ours_bleu'] * 1e6:10.2f} us")
    report("NLTK sentence_bleu, method2", per["ours_bleu"], per["nltk_bleu"], TARGETS["bleu_nltk"])
    report("sacrebleu sentence_score", per["ours_bleu"], per["sacrebleu"], TARGETS["bleu_sacrebleu"])
    print("RIBES per sentence:")
    print(f"  {'vak calc_kendalls_tau(hyp, ref)':44} {per['ours_ribes'] * 1e6:10.2f} us")
    report("NLTK sentence_ribes", per["ours_ribes"], per["nltk_ribes"], TARGETS["ribes_nltk"])

    same = ["amen"] * 200
    assert calc_kendalls_tau(same, same) == 0.0
    degenerate = interleaved_best(
        {"ours": lambda: calc_kendalls_tau(same, same), "nltk": lambda: sentence_ribes([same], same)},
        max(3, args.rounds // 2),
    )
    print("Degenerate pair (200 x one word, against itself):")
    print(f"  {'vak calc_kendalls_tau':44} {degenerate['ours'] * 1e6:10.1f} us")
    report("NLTK sentence_ribes", degenerate["ours"], degenerate["nltk"], TARGETS["degenerate_nltk"])

    ref, hyp = pairs[0]
    print(f"\nResident memory growth over {args.calls:,} calls (after {args.calls // 10:,} warm-up calls):")
    for label, call in [
        ("eval_bleu", lambda: eval_bleu(ref, hyp, 4, True)),
        ("calc_kendalls_tau", lambda: calc_kendalls_tau(hyp, ref)),
        ("get_ngram_count", lambda: bleu.get_ngram_count(hyp, 2)),
        ("find_context", lambda: ribes.find_context(hyp[:2], ref)),
    ]:
        print(f"  {label:20} {memory_growth(call, args.calls):+8d} KiB")


if __name__ == "__main__":
    main()
