"""Running out of memory in the first C++ exception of a process is MemoryError, not the end of it.

The interpreter does not link the C++ runtime, so the runtime and every module get their
thread-local storage on first use; an exception needs the runtime's, and a call of a bound function
the module's. Were the first exception of a process a std::bad_alloc, that storage could not be had
either, and the C library would end the process ("cannot allocate memory for thread-local data"),
as would the first use of a module's thread-local buffers. So each case imports a module, takes
every block of memory there is and only then makes the module's first call that grows something,
in a fresh interpreter that has thrown no C++ exception before."""

import textwrap

import address_limits
import pytest

# Each case: the import and the inputs, made before memory runs out; then a call made for each of
# many keys `k` (or the same call again and again) until memory is gone.
CASES = {
    "trie IDMap.append": ("from vak.data_structs import trie\nm = trie.IDMap()", "m.append(k)"),
    "trie TwoWayIDMap.append": ("from vak.data_structs import trie\nm = trie.TwoWayIDMap()", "m.append(k)"),
    "trie Dict store": ("from vak.data_structs import trie\nm = trie.Dict()", "m[k] = k"),
    "da_trie Trie store": ("from vak.data_structs import da_trie\nm = da_trie.Trie()", "m[k] = 1"),
    "vocab StringEnumerator.str2id": (
        "from vak.common.vocab import StringEnumerator\nm = StringEnumerator()",
        "m.str2id(k)",
    ),
    "config Config store": ("from vak.common.config import Config\nm = Config()", "m[k] = 1"),
    "trees TreeNode.append": (
        "from vak.data_structs import trees\nm = trees.TreeNode('S')\nleaf = trees.TreeNode('x')",
        "m.append(leaf)",
    ),
    "trees calcEditDistance": (
        "from vak.data_structs import trees\nwords = ['w%d' % i for i in range(100000)]\nother = words[::-1]",
        "trees.calcEditDistance(words, other)",
    ),
    "trees parseSExpression": (
        "from vak.data_structs import trees\ntext = '(a ' * 100000",
        "trees.parseSExpression(text)",
    ),
    "bleu get_ngram_count": (
        "from vak.metrics import bleu\nwords = ['w%d' % i for i in range(300000)]",
        "bleu.get_ngram_count(words, 4)",
    ),
    "ribes calc_kendalls_tau": (
        "from vak.metrics import ribes\nwords = ['w%d' % i for i in range(30000)]\nother = words[::-1]",
        "ribes.calc_kendalls_tau(words, other)",
    ),
    "records TravatarRecord": (
        "from vak.smt.trans_models import records\n"
        "line = 'x0:NP ||| x0:NP' + ' a' * 20000 + ' ||| egfp=0 p=1 ||| 2 4 3 ||| 0-0'",
        "records.TravatarRecord(line)",
    ),
}

BODY = textwrap.dedent(
    """
    keys = ['key%07d' % number for number in range(300000)]
    taken = exhaust()
    outcome = 'no error'
    try:
        for k in keys:
            CALL
    except MemoryError:
        outcome = 'MemoryError'
    release(taken)
    print(outcome, file=sys.__stdout__)
    """
)


@pytest.mark.parametrize("case", sorted(CASES))
def test_first_exception_under_exhausted_memory_is_memory_error(run_python, case):
    setup, call = CASES[case]
    code = address_limits.PRELUDE + address_limits.EXHAUSTION + setup + BODY.replace("CALL", call)
    result = run_python(code, timeout=300)
    assert result.returncode == 0, result.stderr[-2000:]
    assert result.stdout.split() == ["MemoryError"]
