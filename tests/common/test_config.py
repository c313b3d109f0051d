import json
import pickle

import pytest

from vak.common.config import Config, ConfigData


def test_construction_from_mapping_config_and_keywords():
    base = {"src_path": "a.en", "threshold": 0.001, "nbest": 100}
    conf = Config(base, nbest=5, extra=None)
    assert conf.data.src_path == "a.en"
    assert conf.data.nbest == 5
    assert conf.data.extra is None
    assert isinstance(conf.data, ConfigData)
    copy = Config(conf, threshold=0.5)
    assert copy.data.threshold == 0.5
    assert conf.data.threshold == 0.001  # the copy does not write back
    assert base == {"src_path": "a.en", "threshold": 0.001, "nbest": 100}
    assert dict(Config()) == {}
    assert dict(Config(None, a=1)) == {"a": 1}
    assert dict(Config([("a", 1), ("b", 2)])) == {"a": 1, "b": 2}


def test_a_keyword_named_conf_is_a_setting():
    assert Config(conf=1).data.conf == 1


@pytest.mark.parametrize("args", [(1, 2), ({"a": 1}, {"b": 2})])
def test_more_than_one_positional_is_refused(args):
    with pytest.raises(TypeError):
        Config(*args)
    with pytest.raises(TypeError):
        Config().update(*args)


@pytest.mark.parametrize("base", [{1: "x"}, [(b"k", 1)]])
def test_non_text_keys_are_refused(base):
    with pytest.raises(TypeError):
        Config(base)


def test_update_with_mapping_and_keywords_later_wins():
    conf = Config(a=1, b=2)
    conf.update({"b": 3, "c": 4}, c=5)
    assert dict(conf) == {"a": 1, "b": 3, "c": 5}
    conf.update(Config(a=9))
    assert conf.data.a == 9
    conf.update()
    assert len(conf) == 3


def test_attribute_access_reads_and_assigns_settings():
    conf = Config(tmpdir="/tmp/x")
    conf.data.lineCount = 12
    assert conf["lineCount"] == 12
    assert conf.get("lineCount", 0) == 12
    assert vars(conf.data) == {"tmpdir": "/tmp/x", "lineCount": 12}
    with pytest.raises(AttributeError):
        conf.data.missing
    assert getattr(conf.data, "missing", "fallback") == "fallback"


@pytest.mark.parametrize(
    "value, expected_get, expected_setdefault",
    [
        (None, "default", "default"),  # None counts as unset
        (0, 0, 0),
        (False, False, False),
        ("", "", ""),
        ([], [], []),
    ],
)
def test_get_and_setdefault_treat_none_as_unset(value, expected_get, expected_setdefault):
    conf = Config(key=value)
    assert conf.get("key", "default") == expected_get
    assert conf.setdefault("key", "default") == expected_setdefault
    assert conf.data.key == expected_setdefault


def test_get_and_setdefault_on_absent_keys():
    conf = Config()
    assert conf.get("absent") is None
    assert conf.get("absent", 3) == 3
    assert "absent" not in conf
    assert conf.setdefault("absent", 3) == 3
    assert conf.setdefault("absent", 4) == 3
    assert conf.data.absent == 3


@pytest.mark.parametrize(
    "keys, expected",
    [
        (["src_path", "trg_path"], True),
        (("src_path",), True),
        (["src_path", "nope"], False),
        ([], True),
        ("src_path", True),  # one key, not its characters
        ("nope", False),
        (["none_valued"], True),  # present, even though unset for get
    ],
)
def test_has(keys, expected):
    conf = Config(src_path="a", trg_path="b", none_valued=None)
    assert conf.has(keys) is expected


def test_mapping_style_formatting():
    conf = Config(tmpdir="/work/tmp", phase="split", n=3)
    assert "%(tmpdir)s/%(phase)s.%(n)02d" % conf == "/work/tmp/split.03"
    assert "{tmpdir}/{phase}".format_map(conf) == "/work/tmp/split"
    assert "{tmpdir}".format(**conf) == "/work/tmp"
    with pytest.raises(KeyError):
        "%(missing)s" % conf


def test_mapping_view_follows_attribute_changes():
    conf = Config(a=1)
    conf.data.b = 2
    conf["c"] = 3
    del conf["a"]
    assert list(conf) == ["b", "c"]
    assert list(conf.keys()) == ["b", "c"]
    assert list(conf.values()) == [2, 3]
    assert dict(conf.items()) == {"b": 2, "c": 3}
    assert not hasattr(conf.data, "a")
    with pytest.raises(KeyError):
        del conf["a"]


def test_json_round_trip_and_merge():
    conf = Config(inPath="/in", lineCount=None, sizes=[1, 2], ratio=0.5)
    text = conf.to_json(indent=4)
    assert json.loads(text) == {"inPath": "/in", "lineCount": None, "sizes": [1, 2], "ratio": 0.5}
    assert "\n    " in text

    other = Config(inPath="/elsewhere", own=1, lineCount=None)
    other.load_json(json.dumps({"lineCount": 10, "numChunks": 4}), False)
    assert dict(other) == {"inPath": "/elsewhere", "own": 1, "lineCount": 10, "numChunks": 4}

    replaced = Config(own=1)
    replaced.load_json(text)
    assert dict(replaced) == dict(conf)


@pytest.mark.parametrize("text, error", [("[1, 2]", ValueError), ("{not json", ValueError)])
def test_load_json_refuses_non_objects_and_keeps_settings(text, error):
    conf = Config(a=1)
    with pytest.raises(error):
        conf.load_json(text)
    assert dict(conf) == {"a": 1}


def test_to_json_of_unserialisable_value_raises():
    with pytest.raises(TypeError):
        Config(x=object()).to_json()


def test_text_forms():
    conf = Config(src_path="a.en", iteration_limit=5)
    assert repr(conf) == "Config({'src_path': 'a.en', 'iteration_limit': 5})"
    text = str(conf)
    assert text.splitlines() == ["Config:", "  src_path        = 'a.en'", "  iteration_limit = 5"]
    assert str(Config()) == "Config: (empty)"
    assert repr(conf.data) == "ConfigData(src_path='a.en', iteration_limit=5)"


def test_equality_copy_and_pickle():
    conf = Config(a=1, b=[1])
    assert conf == Config(a=1, b=[1])
    assert conf == {"a": 1, "b": [1]}
    assert conf != Config(a=2, b=[1])
    dup = conf.copy()
    dup.data.a = 2
    assert conf.data.a == 1
    restored = pickle.loads(pickle.dumps(conf))
    assert restored == conf and restored is not conf


def test_subclass_can_extend():
    class Settings(Config):
        def describe(self):
            return "{name}".format_map(self)

    s = Settings({"name": "x"}, more=1)
    assert s.describe() == "x" and s.data.more == 1


# An object made by __new__ (or by a subclass that skips the base __init__)
# is an empty configuration; a fault here kills the process, so each case
# runs in a fresh interpreter.
MADE_WITHOUT_INIT = {
    "Config.__new__": (
        "from vak.common.config import Config\n"
        "c = Config.__new__(Config)\n"
        "print(len(c), c.get('a'), c.has('a'), list(c), repr(c), c.data, c.to_json())\n"
        "c['a'] = 1\nc.update(b=2)\nc.load_json('{\"d\": 4}', False)\n"
        "print(repr(c.copy()), c == {'a': 1, 'b': 2, 'd': 4})\n",
        ["0 None False [] Config({}) ConfigData() {}", "Config({'a': 1, 'b': 2, 'd': 4}) True"],
    ),
    "ConfigData.__new__": (
        "from vak.common.config import ConfigData\n"
        "d = ConfigData.__new__(ConfigData)\n"
        "d.a = 1\n"
        "print(repr(d), 'a' in d, d == ConfigData())\n",
        ["ConfigData(a=1) True False"],
    ),
    "pickling of protocols 0 and 1": (
        "import pickle\n"
        "from vak.common.config import Config, ConfigData\n"
        "for obj in (Config(a=1), ConfigData()):\n"
        "    for protocol in (0, 1):\n"
        "        try:\n            pickle.dumps(obj, protocol)\n        except TypeError:\n            print('refused')\n"
        "print(pickle.loads(pickle.dumps(Config(a=1), 2)) == {'a': 1})\n",
        ["refused"] * 4 + ["True"],
    ),
    "subclass without the base __init__": (
        "import copy, pickle\n"
        "from vak.common.config import Config\n"
        "class Settings(Config):\n"
        "    def __init__(self, tag):\n        self.tag = tag\n"
        "s = Settings('x')\n"
        "s['k'] = 1\n"
        "print(s.tag, repr(s), copy.copy(s) == s, pickle.loads(pickle.dumps(Config(s))) == s)\n",
        ["x Config({'k': 1}) True True"],
    ),
}


@pytest.mark.parametrize("case", sorted(MADE_WITHOUT_INIT))
def test_objects_made_without_init_are_empty(run_case, case):
    run_case(MADE_WITHOUT_INIT[case])
