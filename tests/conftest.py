import os
import subprocess
import sys

import pytest


@pytest.fixture
def run_python(tmp_path):
    """Run code in a fresh interpreter; returns the CompletedProcess."""

    def run(code, *, env=None, input=None, cwd=None, timeout=60):
        full_env = dict(os.environ)
        for key in ("VAK_DEBUG", "DEBUG", "VAK_QUIET", "QUIET", "VAK_COLOR", "COLOR"):
            full_env.pop(key, None)
        if env:
            full_env.update(env)
        return subprocess.run(
            [sys.executable, "-c", code],
            env=full_env,
            input=input,
            cwd=cwd or tmp_path,
            capture_output=True,
            text=True,
            timeout=timeout,
        )

    return run


# Every test reads only data inside the repository: the sample corpus that
# ships with the package and slices of the Bible rule tables beside the tests.
TESTS = os.path.dirname(os.path.abspath(__file__))
SAMPLE_DATA = os.path.join(os.path.dirname(TESTS), "data", "sample")
RULES_DATA = os.path.join(TESTS, "data", "rules")


@pytest.fixture(scope="session")
def sample_data():
    """Folder of the sample corpus: bible.kjv-rv1909.en and bible.kjv-rv1909.es,
    the first 2,000 verses of two Bibles, line-aligned."""
    return SAMPLE_DATA


@pytest.fixture(scope="session")
def rules_data():
    """Folder of bible.phrase-table.gz and bible.rule-table.gz, the first 5,000
    lines of a phrase table and of a tree-to-string rule table made from the
    Bible corpus (see data/README.md beside this file)."""
    return RULES_DATA
