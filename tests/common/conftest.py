import pytest


@pytest.fixture
def run_case(run_python):
    """Run a (code, expected output lines) case in a fresh interpreter: it must
    end normally (a signal gives a negative status) and print those lines."""

    def run(case, **options):
        code, expected = case
        result = run_python(code, **options)
        assert result.returncode == 0, result.stderr
        assert result.stdout.splitlines() == expected, result.stderr

    return run
