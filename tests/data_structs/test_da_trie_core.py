import os
import shutil
import subprocess

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def test_core_against_a_map_on_arbitrary_bytes(tmp_path):
    """The C++ core itself against std::map: keys of any bytes (no text gives
    0xF5-0xFF alone); rounds of inserting and erasing (every key, half of
    them, a sliding window, at random), whose buffers must stay within 1.5
    times the first round's; the longest prefix a key may share, refused
    before any memory is reserved."""
    compiler = os.environ.get("CXX") or shutil.which("c++") or shutil.which("g++")
    if compiler is None:
        pytest.skip("no C++ compiler")
    program = str(tmp_path / "core_check")
    subprocess.run(
        [compiler, "-std=c++17", "-O1", "-I", os.path.join(ROOT, "src"),
         os.path.join(ROOT, "src", "vak", "data_structs", "da_trie", "double_array_trie.cpp"),
         os.path.join(HERE, "da_trie_core_check.cpp"), "-o", program],
        check=True,
    )
    result = subprocess.run([program], capture_output=True, text=True, timeout=300)
    assert result.stdout.strip() == "ok", result.stdout + result.stderr
