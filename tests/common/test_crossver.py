import builtins
import collections
import ctypes
import functools
import os
import random
import sys
import types

import pytest

from vak.common import crossver


class BytesSub(bytes):
    pass


class StrSub(str):
    pass


class EncodesToText(str):
    def encode(self, *args):
        return "not bytes"


CORPUS = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "sample", "bible.kjv-rv1909.es"))


# ---- interpreter level -----------------------------------------------------

@pytest.mark.parametrize(
    "name, value, expected",
    [
        ("to_str", b"\xff", "\\xff"),
        ("to_str", b"", ""),
        ("to_str", "", ""),
        ("to_str", "caf\u00e9", "caf\u00e9"),
        ("to_str", "caf\u00e9".encode(), "caf\u00e9"),
        # Undecodable bytes between good ones, a truncated sequence at the end,
        # and an encoded surrogate (which UTF-8 forbids).
        ("to_str", b"a\xffb\xc3", "a\\xffb\\xc3"),
        ("to_str", b"\xed\xa0\x80x", "\\xed\\xa0\\x80x"),
        ("to_str", None, "None"),
        ("to_str", 5, "5"),
        ("to_str", bytearray(b"ab"), "bytearray(b'ab')"),
        ("to_str", BytesSub(b"\xc3\xa9"), "b'\\xc3\\xa9'"),
        ("to_str", StrSub("x"), "x"),
        ("to_unicode", b"\xc3\xa9", "\u00e9"),
        ("to_unicode", BytesSub(b"\xc3\xa9"), "\u00e9"),
        ("to_unicode", bytearray(b"x"), "bytearray(b'x')"),
        ("to_unicode", None, "None"),
        ("to_unicode", 2.5, "2.5"),
        ("to_bytes", None, b"None"),
        ("to_bytes", 5, b"5"),
        ("to_bytes", "", b""),
        ("to_bytes", "\u00e9", b"\xc3\xa9"),
        ("to_bytes", StrSub("\u00e9"), b"\xc3\xa9"),
        ("bytes_to_str", b"\xe2\x82\xac\xfe", "\u20ac\\xfe"),
        ("bytes_to_str", b"", ""),
        ("unicode_to_str", "x", "x"),
        ("unicode_to_str", None, "None"),
    ],
)
def test_conversion(name, value, expected):
    result = getattr(crossver, name)(value)
    assert result == expected
    assert type(result) is type(expected)


@pytest.mark.parametrize("name, value", [("to_str", "text"), ("to_bytes", b"bytes")])
def test_value_of_the_target_type_comes_back_itself(name, value):
    assert getattr(crossver, name)(value) is value


@pytest.mark.parametrize(
    "name, value, error, message",
    [
        ("to_unicode", b"\xff", UnicodeDecodeError, None),
        ("to_bytes", "\ud800", UnicodeEncodeError, None),
        ("to_bytes", BytesSub(b"x"), TypeError, "Expected bytes, got BytesSub"),
        ("bytes_to_str", None, AttributeError, "'NoneType' object has no attribute 'decode'"),
        ("bytes_to_str", bytearray(b"x"), TypeError,
         "Argument 'b' has incorrect type (expected bytes, got bytearray)"),
        ("bytes_to_str", BytesSub(b"x"), TypeError,
         "Argument 'b' has incorrect type (expected bytes, got BytesSub)"),
        ("bytes_to_str", "x", TypeError, "Argument 'b' has incorrect type (expected bytes, got str)"),
        ("unicode_to_str", b"x", TypeError, "Argument 'u' has incorrect type (expected str, got bytes)"),
        ("unicode_to_str", StrSub("x"), TypeError,
         "Argument 'u' has incorrect type (expected str, got StrSub)"),
    ],
)
def test_conversion_error(name, value, error, message):
    with pytest.raises(error) as raised:
        getattr(crossver, name)(value)
    if message is not None:
        assert str(raised.value) == message


@pytest.mark.parametrize("name", ["to_str", "to_unicode", "to_bytes", "bytes_to_str", "unicode_to_str"])
@pytest.mark.parametrize(
    "args, kwargs",
    [((), {}), ((b"x", b"y"), {}), ((), {"o": b"x"}), ((), {"b": b"x"}), ((), {"u": "x"})],
)
def test_conversions_take_one_positional_argument(name, args, kwargs):
    with pytest.raises(TypeError):
        getattr(crossver, name)(*args, **kwargs)


def test_to_str_agrees_with_the_codec_on_corpus_and_random_bytes():
    # The decoding is on the hot path of every file reader; compare it with the
    # interpreter's own "backslashreplace" decoding on real text and on bytes
    # mixing ASCII, valid multi-byte sequences and broken ones.
    with open(CORPUS, "rb") as corpus:
        cases = corpus.read().splitlines()
    generator = random.Random(7)
    pieces = [b"a", b" ", b"\xc3\xa9", b"\xe2\x82\xac", b"\xf0\x9f\x98\x80", b"\xff", b"\xc3",
              b"\xe2\x82", b"\x80", b"\xed\xa0\x80", b"\x00"]
    # Short and long inputs: lines of a few dozen bytes and inputs of several
    # hundred to a few thousand, in case short and long texts take different paths.
    for _ in range(1000):
        count = generator.randrange(generator.choice([40, 1500]))
        cases.append(b"".join(generator.choice(pieces) for _ in range(count)))
    cases.append(bytes(range(256)) * 50)
    for data in cases:
        assert crossver.to_str(data) == data.decode("utf-8", "backslashreplace"), data


def test_platform_aliases():
    assert crossver.range is builtins.range
    assert crossver.zip is builtins.zip
    assert crossver.reduce is functools.reduce
    assert crossver.MethodType is crossver.__py3__MethodType
    assert crossver.collections is collections
    assert crossver.sys is sys
    assert crossver.types is types
    assert crossver.functools is functools


# ---- method binder ---------------------------------------------------------

class Greeter:
    def __init__(self, name):
        self.name = name


def greet(self, greeting="hello"):
    return f"{greeting} {self.name}"


@pytest.mark.parametrize(
    "args, kwargs",
    [
        ((greet, Greeter("ana")), {}),
        ((greet, Greeter("ana"), Greeter), {}),
        ((), {"function": greet, "instance": Greeter("ana"), "cls": Greeter}),
        ((greet,), {"instance": Greeter("ana")}),
    ],
)
def test_method_type_binds_and_ignores_cls(args, kwargs):
    method = crossver.MethodType(*args, **kwargs)
    assert isinstance(method, types.MethodType)
    assert method() == "hello ana"
    assert method("hi") == "hi ana"


def test_method_type_with_class_equals_binding_without_it():
    instance = Greeter("bo")
    assert crossver.MethodType(greet, instance, Greeter) == crossver.MethodType(greet, instance)


@pytest.mark.parametrize(
    "args, kwargs",
    [((greet,), {}), ((greet, 1, 2, 3), {}), ((greet, 1), {"klass": Greeter})],
)
def test_method_type_wrong_call(args, kwargs):
    with pytest.raises(TypeError):
        crossver.MethodType(*args, **kwargs)


def test_method_type_uses_the_module_types_attribute_at_each_call(monkeypatch):
    calls = []
    fake = types.SimpleNamespace(MethodType=lambda function, instance: calls.append((function, instance)) or "bound")
    monkeypatch.setattr(crossver, "types", fake)
    assert crossver.MethodType(greet, 1, int) == "bound"
    assert calls == [(greet, 1)]


# ---- C level ---------------------------------------------------------------

ONE_OBJECT = "PyObject *(PyObject *)"
CONVERSIONS = [
    f"py{generation}_{name}"
    for generation in (3, 2)
    for name in ("to_str", "to_unicode", "to_bytes", "bytes_to_str", "bytes_to_unicode",
                 "str_to_bytes", "str_to_unicode", "unicode_to_bytes", "unicode_to_str")
]

_capsule_name = ctypes.pythonapi.PyCapsule_GetName
_capsule_name.restype = ctypes.c_char_p
_capsule_name.argtypes = [ctypes.py_object]
_capsule_pointer = ctypes.pythonapi.PyCapsule_GetPointer
_capsule_pointer.restype = ctypes.c_void_p
_capsule_pointer.argtypes = [ctypes.py_object, ctypes.c_char_p]


def c_function(name, prototype):
    """The C-level export `name`, callable from Python (errors propagate)."""
    capsule = crossver.__capi__[name]
    return prototype(_capsule_pointer(capsule, _capsule_name(capsule)))


def c_conversion(name):
    return c_function(name, ctypes.PYFUNCTYPE(ctypes.py_object, ctypes.py_object))


def test_exports_are_named_by_signature_text():
    signatures = {name: _capsule_name(capsule).decode() for name, capsule in crossver.__capi__.items()}
    expected = dict.fromkeys(CONVERSIONS, ONE_OBJECT)
    expected["convert_struct"] = "PyObject *(PyObject *, PyObject *, PyObject *)"
    method_type = signatures.pop("__py3__MethodType")
    assert signatures == expected
    assert method_type.startswith("PyObject *(PyObject *, PyObject *, int, ")
    assert method_type.endswith(" *)")


@pytest.mark.parametrize(
    "name, value, expected",
    [
        ("py3_to_str", b"\xff", "\\xff"),
        ("py3_to_str", 7, "7"),
        ("py3_to_unicode", b"\xc3\xa9", "\u00e9"),
        ("py3_to_bytes", "\u00e9", b"\xc3\xa9"),
        ("py3_bytes_to_str", b"a\xff", "a\\xff"),
        ("py3_bytes_to_str", b"", ""),
        ("py3_bytes_to_unicode", b"\xc3\xa9", "\u00e9"),
        ("py3_str_to_bytes", "a\ud800", b"a\\ud800"),
        ("py3_str_to_unicode", "x", "x"),
        ("py3_str_to_unicode", None, "None"),
        ("py3_unicode_to_bytes", "\u20ac", b"\xe2\x82\xac"),
        ("py3_unicode_to_str", None, "None"),
        ("py2_bytes_to_str", b"\xff", b"\xff"),
        ("py2_bytes_to_str", None, None),
        ("py2_str_to_bytes", None, None),
        ("py2_bytes_to_unicode", b"\xc3\xa9", "\u00e9"),
        ("py2_str_to_unicode", b"\xc3\xa9", "\u00e9"),
        ("py2_unicode_to_bytes", "\u00e9", b"\xc3\xa9"),
        ("py2_unicode_to_str", "\u00e9", b"\xc3\xa9"),
        ("py2_to_bytes", "\u00e9", b"\xc3\xa9"),
        ("py2_to_bytes", 3, b"\x00\x00\x00"),
        ("py2_to_bytes", [65, 66], b"AB"),
        ("py2_to_str", b"x", b"x"),
        ("py2_to_unicode", b"\xc3\xa9", "\u00e9"),
        ("py2_to_unicode", "x", "x"),
        ("py2_to_unicode", 5, "5"),
        # A C caller that passes another kind than the name says gets that
        # object's own decode, not a read of it as bytes.
        ("py3_bytes_to_str", bytearray(b"\xc3\xa9\xff"), "\u00e9\\xff"),
    ],
)
def test_c_level_conversion(name, value, expected):
    result = c_conversion(name)(value)
    assert result == expected
    assert type(result) is type(expected)


@pytest.mark.parametrize("name", ["py2_bytes_to_str", "py2_str_to_bytes", "py3_str_to_unicode"])
def test_c_level_identity_conversions_return_the_argument(name):
    value = b"same" if name.startswith("py2") else "same"
    assert c_conversion(name)(value) is value


@pytest.mark.parametrize(
    "name, value, error, message",
    [
        ("py3_bytes_to_str", None, AttributeError, "'NoneType' object has no attribute 'decode'"),
        ("py3_bytes_to_unicode", None, AttributeError, "'NoneType' object has no attribute 'decode'"),
        ("py3_bytes_to_unicode", b"\xff", UnicodeDecodeError, None),
        ("py3_str_to_bytes", None, AttributeError, "'NoneType' object has no attribute 'encode'"),
        ("py3_unicode_to_bytes", None, AttributeError, "'NoneType' object has no attribute 'encode'"),
        ("py3_unicode_to_bytes", "\ud800", UnicodeEncodeError, None),
        ("py3_to_bytes", BytesSub(b"x"), TypeError, "Expected bytes, got BytesSub"),
        ("py2_bytes_to_unicode", None, AttributeError, "'NoneType' object has no attribute 'decode'"),
        ("py2_str_to_unicode", None, AttributeError, "'NoneType' object has no attribute 'decode'"),
        ("py2_str_to_unicode", b"\xff", UnicodeDecodeError, None),
        ("py2_unicode_to_bytes", None, AttributeError, "'NoneType' object has no attribute 'encode'"),
        ("py2_unicode_to_str", None, AttributeError, "'NoneType' object has no attribute 'encode'"),
        ("py2_unicode_to_str", "\ud800", UnicodeEncodeError, None),
        pytest.param("py2_to_bytes", EncodesToText("x"), TypeError, "Expected bytes, got str",
                     id="py2_to_bytes-encode-gives-text"),
        ("py2_to_str", "x", TypeError, None),
        ("py2_to_unicode", b"\xff", UnicodeDecodeError, None),
        ("py3_bytes_to_str", 5, AttributeError, "'int' object has no attribute 'decode'"),
    ],
)
def test_c_level_conversion_error(name, value, error, message):
    with pytest.raises(error) as raised:
        c_conversion(name)(value)
    if message is not None:
        assert str(raised.value) == message


def convert_struct(data, converter, fallback):
    prototype = ctypes.PYFUNCTYPE(ctypes.py_object, ctypes.py_object, ctypes.py_object, ctypes.py_object)
    return c_function("convert_struct", prototype)(data, converter, fallback)


def swap(pair):
    return pair[1], pair[0]


def fallback(value):
    return ("fallback", value)


@pytest.mark.parametrize(
    "data, converter, expected",
    [
        ({"a": 1, "b": 2}, swap, {1: "a", 2: "b"}),
        (collections.OrderedDict([("a", 1)]), swap, collections.OrderedDict([(1, "a")])),
        ([1, 2, 3], str, ["1", "2", "3"]),
        ((1, 2), str, ("1", "2")),
        ({1, 2}, lambda x: x * 10, {10, 20}),
        (b"ab", lambda byte: byte + 1, b"bc"),
        (5, str, ("fallback", 5)),
        (None, str, ("fallback", None)),
    ],
)
def test_convert_struct(data, converter, expected):
    result = convert_struct(data, converter, fallback)
    assert result == expected
    assert type(result) is type(expected)


def test_convert_struct_treats_text_as_an_iterable():
    # type(data)(map(...)): for text that is the text form of the map object.
    assert convert_struct("ab", str.upper, fallback).startswith("<map object")


def test_convert_struct_passes_converter_errors_through():
    def failing(value):
        raise KeyError(value)

    with pytest.raises(KeyError):
        convert_struct([1], failing, fallback)


class MethodTypeOptionalArgs(ctypes.Structure):
    _fields_ = [("n", ctypes.c_int32), ("cls", ctypes.py_object)]


@pytest.mark.parametrize("with_record", [False, True])
def test_c_level_method_type(with_record):
    prototype = ctypes.PYFUNCTYPE(ctypes.py_object, ctypes.py_object, ctypes.py_object, ctypes.c_int,
                                  ctypes.c_void_p)
    bind = c_function("__py3__MethodType", prototype)
    record = MethodTypeOptionalArgs(1, Greeter)
    pointer = ctypes.addressof(record) if with_record else None
    method = bind(greet, Greeter("cy"), 1, pointer)
    assert method() == "hello cy"


# ---- import ----------------------------------------------------------------

def test_import_fails_on_an_unsupported_interpreter_generation(run_python):
    result = run_python(
        "import sys, types\n"
        "sys.version_info = types.SimpleNamespace(major=4)\n"
        "try:\n"
        "    import vak.common.crossver\n"
        "except SystemError as error:\n"
        "    assert str(error) == 'Unsupported python version: ' + sys.version, str(error)\n"
        "    print('refused')\n"
    )
    assert result.returncode == 0, result.stderr
    assert result.stdout == "refused\n"
