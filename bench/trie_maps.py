"""Speed and memory of the maps of vak.data_structs.trie against a Python dict.

Key sets, from ../shared/data/bible.kjv-rv1909.{en,es} (both sides):
  words   the distinct space-separated words (~47.7k)
  ngrams  the distinct word n-grams, n = 1..3 (~1.25M)

For every key set and structure a fresh process measures
  insert    time per new key: dict `d[k] = i`, IDMap and TwoWayIDMap
            `append(k)`, trie.Dict `d[k] = i`, datrie `t[k] = i`, marisa-trie
            (static) the build from the list
  lookup    time per key: dict `d[k]`, IDMap and TwoWayIDMap `str2id(k)`,
            trie.Dict, datrie and marisa `t[k]`
            (insert and lookup with fresh key objects, as words read from text:
            no hash or UTF-8 form cached in them)
  enumerate time per key of a full walk over the keys
  resident  bytes per key: growth of the process's resident memory while the
            structure is built from a file of the keys, streamed (so the dict
            holds its key strings and the tries hold their own copies)
The processes of the structures run interleaved, --rounds
times (best of the rounds and of --repeat timings inside each), and every
figure is printed as a ratio against the dict measured in the same run. The
machine is shared, so timings are noisy: compare ratios, run twice.

Churn (the words only): a fresh process appends every word and removes it
again, --churn-rounds times (dict: `d[k] = i`, `del d[k]`; IDMap: `append`,
`remove`); the row shows the resident growth with every word present after
the first round and after the last, and their ratio.

Targets: IDMap append and str2id at most 2x the dict per key, resident bytes
at most 0.5x the dict, full enumeration at most 20x the dict; after the churn
rounds IDMap's resident bytes at most 1.5x those after one round.

Run with the package importable, e.g.
    PYTHONPATH=build/dev/pkg python3 bench/trie_maps.py
datrie and marisa-trie are optional (pip install ".[bench]").
"""

import argparse
import gc
import json
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_DATA = os.path.normpath(os.path.join(HERE, "..", "..", "shared", "data"))
CORPUS = "bible.kjv-rv1909"
STRUCTURES = ["dict", "IDMap", "TwoWayIDMap", "Dict", "datrie", "marisa"]


def write_key_sets(data, folder):
    words, grams = {}, {}
    for side in ("en", "es"):
        with open(os.path.join(data, CORPUS + "." + side), encoding="utf-8") as lines:
            for line in lines:
                tokens = line.split()
                for token in tokens:
                    words.setdefault(token, None)
                for n in (1, 2, 3):
                    for i in range(len(tokens) - n + 1):
                        grams.setdefault(" ".join(tokens[i : i + n]), None)
    paths = {}
    for name, keys in (("words", words), ("ngrams", grams)):
        paths[name] = os.path.join(folder, name + ".txt")
        with open(paths[name], "w", encoding="utf-8") as out:
            out.write("\n".join(keys) + "\n")
    return paths


def resident_bytes():
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")


def best_time(function, repeat):
    best = float("inf")
    for _ in range(repeat):
        gc.collect()
        start = time.perf_counter()
        function()
        best = min(best, time.perf_counter() - start)
    return best


def child(structure, path, repeat):
    """Measures one structure on one key file; prints a JSON line."""
    if structure in ("IDMap", "TwoWayIDMap", "Dict"):
        from vak.data_structs import trie
    if structure == "datrie":
        import datrie
    elif structure == "marisa":
        import marisa_trie

    def stream():
        with open(path, encoding="utf-8") as lines:
            for line in lines:
                yield line[:-1]

    alphabet = None
    if structure == "datrie":
        alphabet = "".join(sorted(set("".join(stream()))))

    def build(keys):
        if structure == "dict":
            d = {}
            for i, key in enumerate(keys):
                d[key] = i
            return d
        if structure in ("IDMap", "TwoWayIDMap"):
            m = getattr(trie, structure)()
            append = m.append
            for key in keys:
                append(key)
            return m
        if structure == "Dict":
            d = trie.Dict()
            for i, key in enumerate(keys):
                d[key] = i
            return d
        if structure == "datrie":
            t = datrie.Trie(alphabet)
            for i, key in enumerate(keys):
                t[key] = i
            return t
        return marisa_trie.Trie(keys)

    # Resident growth of a streamed build.
    gc.collect()
    before = resident_bytes()
    built = build(list(stream()) if structure == "marisa" else stream())
    gc.collect()
    grown = resident_bytes() - before
    count = len(built)
    del built
    gc.collect()

    # Keys arrive as fresh text objects (as words read from a file do): every
    # timed pass gets its own copies, so no hash or UTF-8 form is cached in
    # them from an earlier pass.
    result = {"keys": count, "bytes_per_key": grown / count}
    insert = lookup = float("inf")
    for _ in range(repeat):
        keys = list(stream())
        gc.collect()
        start = time.perf_counter()
        built = build(keys)
        insert = min(insert, time.perf_counter() - start)
        probes = list(stream())
        if structure == "dict":
            start = time.perf_counter()
            for key in probes:
                built[key]
        elif structure in ("IDMap", "TwoWayIDMap"):
            str2id = built.str2id
            start = time.perf_counter()
            for key in probes:
                str2id(key)
        else:
            start = time.perf_counter()
            for key in probes:
                built[key]
        lookup = min(lookup, time.perf_counter() - start)
        del built, keys, probes
    built = build(list(stream()))
    result["insert_ns"] = insert / count * 1e9
    result["lookup_ns"] = lookup / count * 1e9

    if structure in ("IDMap", "TwoWayIDMap", "Dict"):
        def walk():
            for _ in built.keys():
                pass
    else:
        def walk():
            for _ in built:
                pass
    result["enumerate_ns"] = best_time(walk, repeat) / count * 1e9
    print(json.dumps(result))


def churn_child(structure, path, rounds):
    """Rounds of adding and removing every key; prints a JSON line."""
    with open(path, encoding="utf-8") as lines:
        keys = [line[:-1] for line in lines]
    if structure == "IDMap":
        from vak.data_structs.trie import IDMap

        built = IDMap()
        add, drop = built.append, built.remove
    else:
        built = {}

        def add(key):
            built[key] = 0

        def drop(key):
            del built[key]

    gc.collect()
    before = resident_bytes()
    grown = {}
    for number in range(1, rounds + 1):
        for key in keys:
            add(key)
        if number in (1, rounds):
            gc.collect()
            grown[number] = resident_bytes() - before
        for key in keys:
            drop(key)
    print(json.dumps({"keys": len(keys), "first": grown[1], "last": grown[rounds]}))


def run_child(structure, path, repeat, churn_rounds=0):
    env = dict(os.environ)
    command = [sys.executable, os.path.abspath(__file__), "--child", structure, path, "--repeat", str(repeat)]
    if churn_rounds:
        command += ["--churn-rounds", str(churn_rounds), "--churn"]
    proc = subprocess.run(command, capture_output=True, text=True, env=env)
    if proc.returncode != 0:
        return {"error": proc.stderr.strip().splitlines()[-1] if proc.stderr.strip() else "failed"}
    return json.loads(proc.stdout.strip().splitlines()[-1])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--data", default=DEFAULT_DATA)
    parser.add_argument("--rounds", type=int, default=2)
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--sets", default="words,ngrams")
    parser.add_argument("--churn-rounds", type=int, default=500)
    parser.add_argument("--child", nargs=2, metavar=("STRUCTURE", "KEYFILE"))
    parser.add_argument("--churn", action="store_true", help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.child and args.churn:
        churn_child(args.child[0], args.child[1], args.churn_rounds)
        return
    if args.child:
        child(args.child[0], args.child[1], args.repeat)
        return

    with tempfile.TemporaryDirectory() as folder:
        paths = write_key_sets(args.data, folder)
        for name in args.sets.split(","):
            best = {}
            for _ in range(args.rounds):
                for structure in STRUCTURES:
                    figures = run_child(structure, paths[name], args.repeat)
                    if "error" in figures:
                        best.setdefault(structure, figures)
                        continue
                    kept = best.setdefault(structure, dict(figures))
                    for field in ("insert_ns", "lookup_ns", "enumerate_ns", "bytes_per_key"):
                        kept[field] = min(kept.get(field, float("inf")), figures[field])
            reference = best["dict"]
            print("== %s: %d keys (best of %d interleaved rounds)" % (name, reference["keys"], args.rounds))
            print("%-11s %12s %12s %14s %12s   ratios vs dict: insert lookup enumerate bytes"
                  % ("", "insert ns", "lookup ns", "enumerate ns", "bytes/key"))
            for structure in STRUCTURES:
                figures = best[structure]
                if "error" in figures:
                    print("%-11s unavailable: %s" % (structure, figures["error"]))
                    continue
                ratios = [figures[f] / reference[f] for f in ("insert_ns", "lookup_ns", "enumerate_ns", "bytes_per_key")]
                print("%-11s %12.0f %12.0f %14.0f %12.1f   %6.2fx %6.2fx %7.2fx %6.2fx"
                      % (structure, figures["insert_ns"], figures["lookup_ns"], figures["enumerate_ns"],
                         figures["bytes_per_key"], *ratios))
            idmap = best["IDMap"]
            if "error" not in idmap:
                checks = [
                    ("IDMap.append <= 2x dict insert", idmap["insert_ns"] <= 2 * reference["insert_ns"]),
                    ("IDMap.str2id <= 2x dict lookup", idmap["lookup_ns"] <= 2 * reference["lookup_ns"]),
                    ("IDMap resident bytes <= 0.5x dict", idmap["bytes_per_key"] <= 0.5 * reference["bytes_per_key"]),
                    ("IDMap enumeration <= 20x dict", idmap["enumerate_ns"] <= 20 * reference["enumerate_ns"]),
                ]
                for label, met in checks:
                    print("  target %-36s %s" % (label, "met" if met else "NOT met"))
            sys.stdout.flush()
        if args.churn_rounds > 0 and "words" in paths:
            print("== churn: every word appended and removed, %d rounds (resident growth, all words present)"
                  % args.churn_rounds)
            print("%-8s %14s %14s %8s" % ("", "after round 1", "after last", "ratio"))
            churned = {}
            for structure in ("dict", "IDMap"):
                figures = run_child(structure, paths["words"], args.repeat, args.churn_rounds)
                churned[structure] = figures
                if "error" in figures:
                    print("%-8s unavailable: %s" % (structure, figures["error"]))
                    continue
                print("%-8s %14d %14d %7.2fx" % (structure, figures["first"], figures["last"],
                                                 figures["last"] / max(figures["first"], 1)))
            idmap = churned["IDMap"]
            if "error" not in idmap:
                met = idmap["last"] <= 1.5 * idmap["first"]
                print("  target %-36s %s" % ("IDMap churn <= 1.5x one round", "met" if met else "NOT met"))


if __name__ == "__main__":
    main()
