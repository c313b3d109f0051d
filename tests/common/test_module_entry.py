"""Loading the modules whose import must fail with the body's own error.

vak.common.files and vak.common.crossver refuse to load in some settings; the
importer must see the error raised while loading (not an ImportError wrapping
it), and a later import, once the setting is sound again, must succeed.
"""
import pytest

FILES_CASES = [
    # (setting that breaks the load, exception type, message)
    ("sys.modules['vak.common.logging'] = None", "ModuleNotFoundError",
     "import of vak.common.logging halted; None in sys.modules"),
]


@pytest.mark.parametrize("breakage, error_type, message", FILES_CASES)
def test_files_load_error_reaches_the_importer_unchanged(run_python, breakage, error_type, message):
    result = run_python(
        "import io, sys\n"
        "real_stdout, real_stderr = sys.stdout, sys.stderr\n"
        f"{breakage}\n"
        "try:\n"
        "    import vak.common.files\n"
        "except BaseException as error:\n"
        "    caught = error\n"
        "sys.stdout, sys.stderr = real_stdout, real_stderr\n"
        "sys.modules.pop('vak.common.logging', None)\n"
        "print(type(caught).__name__, caught, caught.__cause__, sep='|')\n"
        "assert 'vak.common.files' not in sys.modules\n"
        "import vak.common.files as files\n"
        "print(files.bin_stdout is sys.stdout.buffer)\n"
    )
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines() == [f"{error_type}|{message}|None", "True"]


def test_crossver_loads_after_a_refused_load(run_python):
    result = run_python(
        "import sys, types\n"
        "real = sys.version_info\n"
        "sys.version_info = types.SimpleNamespace(major=4)\n"
        "try:\n"
        "    import vak.common.crossver\n"
        "except SystemError as error:\n"
        "    print(type(error).__name__, error.__cause__)\n"
        "sys.version_info = real\n"
        "from vak.common import crossver\n"
        "print(crossver.to_str(b'ok'), crossver.__doc__)\n"
    )
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines() == [
        "SystemError None",
        "ok Text-type conversions between text, bytes and any value",
    ]
