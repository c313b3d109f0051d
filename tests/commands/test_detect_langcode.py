"""detect_langcode: language codes guessed from file names."""

import pytest

from file_commands_helpers import run_vak

from vak.commands import detect_langcode


@pytest.mark.parametrize(
    "path, code",
    [
        ("corpus/train.JA", "ja"),
        ("train.EN", "en"),
        ("corpus.ja.txt", "ja"),        # the last two-character field wins
        ("train.en.gz", "gz"),          # even a suffix
        ("train.fr-en.de", "de"),
        ("train.en.", "en"),            # a trailing empty field is only a field
        (".en", "en"),
        ("README", "UNK"),
        ("train.txt", "UNK"),
        ("", "UNK"),
        ("exp.de/train", "UNK"),        # the whole path is split, not its last part
        ("./en", "UNK"),                # fields "" and "/en"
        ("en", "en"),
        ("data/x.e.n", "UNK"),
        ("a..b", "UNK"),
        # Lengths in characters, not bytes; the interpreter's lower case.
        ("corpus.日本", "日本"),
        ("corpus.日本語", "UNK"),
        ("corpus.é", "UNK"),
        ("corpus.ÉS.txt", "és"),
        ("corpus.ΑΣ", "ας"),            # final sigma
        ("corpus.İI", "i\u0307i"),      # dotted capital I lower-cases to two characters
        ("corpus.\udcff\udcfe", "\udcff\udcfe"),  # undecodable bytes of a command line
    ],
)
def test_code_of_file_name(path, code):
    assert detect_langcode.detectLangCodeFromFileName(path) == code


@pytest.mark.parametrize("bad", [b"train.en", None, 3])
def test_code_of_non_text_is_a_type_error(bad):
    with pytest.raises(TypeError):
        detect_langcode.detectLangCodeFromFileName(bad)


@pytest.mark.parametrize(
    "paths, line",
    [
        (["a.en", "b.JA", "README"], "en ja UNK\n"),
        (["a.en", "a.en"], "en en\n"),
        ([], "\n"),
        (iter(["x.de"]), "de\n"),
    ],
)
def test_print_list_on_one_line(capsys, paths, line):
    assert detect_langcode.printLangCodeList(paths) is None
    assert capsys.readouterr() == (line, "")


def test_print_list_uses_the_module_attribute(capsys, monkeypatch):
    monkeypatch.setattr(detect_langcode, "detectLangCodeFromFileName", lambda path: path.upper())
    detect_langcode.printLangCodeList(["a", "b"])
    assert capsys.readouterr().out == "A B\n"


def test_command_prints_the_codes(tmp_path):
    done = run_vak(["detect-langcode", "corpus/train.JA", "train.en.gz", "exp.de/train", "./en"], tmp_path)
    assert (done.returncode, done.stdout, done.stderr) == (0, "ja gz UNK UNK\n", "")


@pytest.mark.parametrize("args", [[], ["--bogus", "a.en"]])
def test_command_usage_errors(tmp_path, args):
    done = run_vak(["detect-langcode", *args], tmp_path)
    assert done.returncode == 2 and done.stdout == ""
    assert "usage:" in done.stderr


def test_command_help(tmp_path):
    done = run_vak(["detect-langcode", "-h"], tmp_path)
    assert done.returncode == 0
    assert "Guess the language codes from given files" in done.stdout
    assert "path of file to guess the language code" in done.stdout
