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


# The shared corpus and rule tables lie beside the checkout: <checkout>/../shared/data.
SHARED_DATA = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "shared", "data"))


@pytest.fixture(scope="session")
def shared_data():
    """Folder of the shared Bible corpus (bible.kjv-rv1909.*) and rules/ tables."""
    assert os.path.isdir(SHARED_DATA), "shared data folder missing: " + SHARED_DATA
    return SHARED_DATA
