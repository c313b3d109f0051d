"""Running out of memory in vak.metrics.bleu and vak.metrics.ribes is MemoryError, never an
abort, and the functions answer right afterwards. Each case runs in a fresh interpreter, under
address-space limits set just above what that process holds once its inputs are built."""

import json
import textwrap

import address_limits
import pytest

SETUP = textwrap.dedent(
    """
    from vak.metrics import bleu, ribes

    class Sequence:
        # A sequence of no built-in kind: the functions read it through the interpreter.
        def __init__(self, items):
            self.items = items
        def __len__(self):
            return len(self.items)
        def __getitem__(self, index):
            return self.items[index]

    words = ['w%d' % (k % 5000) for k in range(300000)]
    other = words[::-1]
    text = ''.join(chr(0x3B1 + k % 40) for k in range(300000))
    """
)

CALLS = {
    "eval_bleu of word lists": "bleu.eval_bleu(words, other)",
    "eval_bleu of texts": "bleu.eval_bleu(text, text[::-1])",
    "get_ngram_count": "bleu.get_ngram_count(words, 3)",
    "calc_ngram_precision of word lists": "bleu.calc_ngram_precision(words, other, 2)",
    "calc_ngram_precision of other sequences": "bleu.calc_ngram_precision(Sequence(words[:50000]), "
                                               "Sequence(other[:50000]), 2)",
    "find_context": "ribes.find_context(words[:3], words)",
    "calc_kendalls_tau": "ribes.calc_kendalls_tau(words[:20000], other[:20000])",
}

CHECK = (
    "bleu.eval_bleu('a b c d'.split(), 'a b c d'.split()) == 1.0 "
    "and ribes.find_context(['a'], ['a', 'b', 'a']) == [0, 2] "
    "and ribes.calc_kendalls_tau(['a', 'b', 'c'], ['c', 'b', 'a']) == 0.0"
)


@pytest.mark.parametrize("case", sorted(CALLS))
def test_running_out_of_memory_raises_memory_error(run_python, case):
    code = address_limits.PRELUDE + SETUP + textwrap.dedent(
        """
        outcomes = under_limits(lambda: %s)
        print(json.dumps({"outcomes": outcomes, "check": bool(%s)}))
        """
    ) % (CALLS[case], CHECK)
    result = run_python(code, timeout=300)
    assert result.returncode == 0, result.stderr[-2000:]
    report = json.loads(result.stdout)
    assert "MemoryError" in report["outcomes"], report  # the limits did bite
    assert report["check"], report
