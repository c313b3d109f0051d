"""Memory of vak.data_structs.trees: running out of memory is MemoryError, never an abort, and
calcEditDistance needs memory by distinct symbols, not by positions, and gives its scratch back.

Every case runs in a fresh interpreter, under address-space limits set just above what that
process holds once its inputs are built."""

import json
import textwrap

import address_limits
import pytest

PRELUDE = address_limits.PRELUDE + "from vak.data_structs import trees\n"

# Each case: inputs built before the limits, the call under them, then a check that the
# module still answers right in the same process.
FAILING_ALLOCATIONS = {
    "indexTree of a deep chain": (
        "chain = ['a']\nfor _ in range(300000): chain = ['x', chain]\nrefs = sys.getrefcount(chain[1])",
        "trees.indexTree(chain)",
        "trees.indexTree(['a', 'b', 'c']) == (['b', 'c', 'a'], [0, 1, 0]) and sys.getrefcount(chain[1]) == refs",
    ),
    "countElements of a deep chain": (
        "chain = ['a']\nfor _ in range(300000): chain = ['x', chain]\nrefs = sys.getrefcount(chain[1])\n"
        "sys.setrecursionlimit(400000)",
        "trees.countElements(chain)",
        "trees.countElements(['S', ['NP', 'dogs'], ['VP', 'bark']]) == 5 and sys.getrefcount(chain[1]) == refs",
    ),
    "parseSExpression of deep nesting": (
        "text = '(a ' * 300000",
        "trees.parseSExpression(text)",
        "trees.parseSExpression('(a (b) (c))') == (['a', ['b'], ['c']], 11)",
    ),
    "calcEditDistance compared by ==": (
        "long = [0] * 3000000",
        "trees.calcEditDistance([1, 2], long)",
        "trees.calcEditDistance([1, 2, 3], (1, 3)) == 1",
    ),
    "calcEditDistance of word lists": (
        "words = ['w%d' % k for k in range(200000)]\nother = words[::-1][:50000]",
        "trees.calcEditDistance(words, other)",
        "trees.calcEditDistance(['the', 'cat'], ['the', 'dog', 'sat']) == 2",
    ),
    "calcEditDistance of texts with many symbols": (
        "text = ''.join(chr(0x4E00 + k * 7919 % 20000) for k in range(60000))\nother = text[1:] + 'a'",
        "trees.calcEditDistance(text, other)",
        "trees.calcEditDistance('sunday', 'saturday') == 3 and trees.calcEditDistance('αβγ', 'βγδ') == 2",
    ),
    "calcTreeEditDistance": (
        "sys.stdout = open(os.devnull, 'w')\n"
        "first = '(A ' + 'b ' * 400 + ')'\nsecond = '(A ' + 'c ' * 400 + ')'",
        "trees.calcTreeEditDistance(first, second)",
        "trees.calcTreeEditDistance('(A (B c d) e)', '(A c d e)') == 1",
    ),
    "calcEditDistance at C level": (
        "import ctypes\n"
        "capsule = trees.__capi__['calcEditDistance']\n"
        "get_name = ctypes.pythonapi.PyCapsule_GetName\n"
        "get_name.restype, get_name.argtypes = ctypes.c_char_p, [ctypes.py_object]\n"
        "get_pointer = ctypes.pythonapi.PyCapsule_GetPointer\n"
        "get_pointer.restype, get_pointer.argtypes = ctypes.c_void_p, [ctypes.py_object, ctypes.c_char_p]\n"
        "distance = ctypes.PYFUNCTYPE(ctypes.c_int64, ctypes.py_object, ctypes.py_object)(\n"
        "    get_pointer(capsule, get_name(capsule)))\n"
        "words = ['w%d' % k for k in range(200000)]\nother = words[::-1][:50000]",
        "distance(words, other)",
        "distance('flaw', 'lawn') == 2",
    ),
}


@pytest.mark.parametrize("case", sorted(FAILING_ALLOCATIONS))
def test_running_out_of_memory_raises_memory_error(run_python, case):
    setup, call, check = FAILING_ALLOCATIONS[case]
    code = PRELUDE + setup + "\n" + textwrap.dedent(
        """
        containers = len(gc.get_objects())
        outcomes = under_limits(lambda: %s)
        left = len(gc.get_objects()) - containers
        print(json.dumps({"outcomes": outcomes, "check": bool(%s), "left": left}), file=sys.__stdout__)
        """
    ) % (call, check)
    result = run_python(code, timeout=300)
    assert result.returncode == 0, result.stderr[-2000:]
    report = json.loads(result.stdout)
    assert "MemoryError" in report["outcomes"], report  # the limits did bite
    assert report["check"], report  # right answers afterwards, references given back
    assert report["left"] < 100, report  # no lists of a failed call left behind


def test_the_two_gigabyte_cases(run_python):
    """A comparison table of 100,000,000 cells and the indexing of a 2,000,000-deep chain
    under a 2 GB address space."""
    code = PRELUDE + textwrap.dedent(
        """
        long = [0] * 100_000_000
        chain = ['a']
        for _ in range(2_000_000):
            chain = ['x', chain]
        soft, hard = resource.getrlimit(resource.RLIMIT_AS)
        if address_space() > (2 << 30) * 3 // 4 or (hard != resource.RLIM_INFINITY and hard < 2 << 30):
            print("skip")
            sys.exit(0)
        resource.setrlimit(resource.RLIMIT_AS, (2 << 30, hard))
        outcomes = []
        for call in (lambda: trees.calcEditDistance([1, 2], long), lambda: len(trees.indexTree(chain)[0])):
            try:
                outcomes.append(call())
            except MemoryError:
                outcomes.append("MemoryError")
        print(json.dumps(outcomes))
        """
    )
    result = run_python(code, timeout=300)
    assert result.returncode == 0, result.stderr[-2000:]
    if result.stdout.strip() == "skip":
        pytest.skip("the process cannot be held to 2 GB here")
    comparison, indexed = json.loads(result.stdout)
    assert comparison in ("MemoryError", 100_000_000)
    assert indexed in ("MemoryError", 2_000_001)


# Long pairs whose distance is known; 64 MB of room is far below the tables of a mask per
# position (about 1 GB for 60,000 symbols beyond 255).
LONG_PAIRS = [
    ("'α' * 60000", "'β' * 60000", 60000),
    ("'α' * 60000", "'a' * 60000", 60000),
    ("'αβ' * 30000", "'βα' * 30000", 2),
    ("distinct(60000)", "distinct(60000)[::-1]", 60000),  # no word keeps its place
    ("distinct(60001)", "distinct(60001)[::-1]", 60000),  # but the middle one
    ("distinct(60000)", "substituted(distinct(60000), 700)", 700),
    ("''.join(distinct_characters(60000))", "''.join(distinct_characters(60000)[::-1])", 60000),
    ("distinct(60000)", "distinct(60000)[5000:] + distinct(60000)[:5000]", 10000),
]


def test_long_pairs_need_memory_by_distinct_symbols(run_python):
    code = PRELUDE + textwrap.dedent(
        """
        def distinct(count):
            return ['w%d' % k for k in range(count)]

        def distinct_characters(count):
            return [chr(0x4E00 + k) if k < 20000 else chr(0x20000 + k) for k in range(count)]

        def substituted(words, count):
            words = list(words)
            for k in range(count):
                words[k * len(words) // count] = 'new%d' % k
            return words

        pairs = [(eval(a), eval(b)) for a, b in json.loads(sys.stdin.read())]
        limit_to(1 << 26)
        distances = []
        for a, b in pairs:
            try:
                distances.append([trees.calcEditDistance(a, b), trees.calcEditDistance(b, a)])
            except MemoryError:
                distances.append("MemoryError")
        print(json.dumps(distances))
        """
    )
    pairs = json.dumps([(a, b) for a, b, _ in LONG_PAIRS])
    result = run_python(code, input=pairs, timeout=300)
    assert result.returncode == 0, result.stderr[-2000:]
    distances = json.loads(result.stdout)
    assert distances == [[distance, distance] for _, _, distance in LONG_PAIRS]


def test_scratch_is_given_back_after_the_call(run_python):
    """Memory allocated by the call (malloc's count of bytes in use) returns to within 1 MB."""
    code = PRELUDE + textwrap.dedent(
        """
        import ctypes

        class MallInfo2(ctypes.Structure):
            _fields_ = [(name, ctypes.c_size_t) for name in (
                "arena", "ordblks", "smblks", "hblks", "hblkhd", "usmblks", "fsmblks", "uordblks",
                "fordblks", "keepcost")]

        mallinfo2 = ctypes.CDLL(None).mallinfo2
        mallinfo2.restype = MallInfo2

        def in_use():
            info = mallinfo2()
            return info.uordblks + info.hblkhd

        words = ['w%d' % k for k in range(150000)]
        reverse = words[::-1]
        wide = ''.join(chr(0x4E00 + k * 7919 % 20000) for k in range(80000))
        shifted = wide[1:] + 'x'
        calls = [(words, reverse), (wide, shifted), ('α' * 50000, 'β' * 50000), (words[:1000], wide[:900])]
        trees.calcEditDistance('warm', 'up')
        growth = []
        for a, b in calls:
            before = in_use()
            trees.calcEditDistance(a, b)
            growth.append(in_use() - before)
        print(json.dumps(growth))
        """
    )
    result = run_python(code, timeout=300)
    assert result.returncode == 0, result.stderr[-2000:]
    growth = json.loads(result.stdout)
    assert all(g <= 1 << 20 for g in growth), growth
