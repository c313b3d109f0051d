import ctypes

import pytest

from vak.common import numbers


@pytest.mark.parametrize("num_any, margin, expected", [
    (3, 0.0, 3), (3.0, 0.0, 3), ("3", 0.0, 3), ("3.0", 0.0, 3), (" 3 ", 0.0, 3),
    ("1e3", 0.0, 1000), (b"12", 0.0, 12), (True, 0.0, 1),
    (2.5, 0.0, 2.5), (2.5, 0.5, 2), (3.5, 0.5, 4), (-2.5, 0.5, -2), (2.6, 0.5, 3),
    # 1.1 - 1 is 0.10000000000000009, below the 32-bit margin 0.10000000149011612.
    (1.1, 0.1, 1),
    (3, -1, 3.0), (-0.0, 0.0, 0), (0.1 + 0.2, 0.0, 0.30000000000000004),
    (2 ** 53 + 1, 0.0, 2 ** 53),
    (10 ** 20, 0.0, 10 ** 20),
])
def test_to_number(num_any, margin, expected):
    result = numbers.toNumber(num_any, margin)
    assert result == expected and type(result) is type(expected)


@pytest.mark.parametrize("num_any, margin, error", [
    ("abc", 0.0, ValueError), (None, 0.0, TypeError), ([1], 0.0, TypeError),
    ("inf", 0.0, OverflowError), ("nan", 0.0, ValueError), (10 ** 400, 0.0, OverflowError),
    (1, "0.5", TypeError),
])
def test_to_number_errors(num_any, margin, error):
    with pytest.raises(error):
        numbers.toNumber(num_any, margin)


def test_to_number_keywords():
    assert numbers.toNumber(num_any="4.0000001", margin=0.001) == 4


@pytest.mark.parametrize("args, expected", [
    ((5, 2), b"\x00\x05"), ((5, 2, "little"), b"\x05\x00"), ((0, 0), b""), ((255, 1), b"\xff"),
    ((65535, 2), b"\xff\xff"), ((5.9, 2), b"\x00\x05"), ((2 ** 63 - 1, 8), b"\x7f" + b"\xff" * 7),
    ((258, 4, "little"), b"\x02\x01\x00\x00"),
])
def test_int_to_bytes(args, expected):
    assert numbers.intToBytes(*args) == expected


@pytest.mark.parametrize("args, error", [
    ((256, 1), OverflowError), ((1, 0), OverflowError), ((-1, 2), OverflowError),
    ((1, -1), ValueError), ((1, 2, "middle"), ValueError), ((1, 2, None), TypeError),
    ((1, 2, b"big"), TypeError), (("1", 2), TypeError), ((2 ** 63, 9), OverflowError),
    ((1, 2 ** 31), OverflowError),
])
def test_int_to_bytes_errors(args, error):
    with pytest.raises(error):
        numbers.intToBytes(*args)


@pytest.mark.parametrize("args, expected", [
    ((b"\x01\x00",), 256), ((b"\x01\x00", "little"), 1), ((b"",), 0),
    ((b"\x7f" + b"\xff" * 7,), 2 ** 63 - 1), ((b"\x00" * 4 + b"\x01",), 1),
    ((b"\x00" + b"\x7f" + b"\xff" * 7,), 2 ** 63 - 1),
])
def test_int_from_bytes(args, expected):
    assert numbers.intFromBytes(*args) == expected


@pytest.fixture
def unraisable(monkeypatch):
    reports = []
    monkeypatch.setattr("sys.unraisablehook", reports.append)
    return reports


@pytest.mark.parametrize("function, args, error", [
    ("__py3__intFromBytes", (b"\x80" + b"\x00" * 7,), OverflowError),
    ("__py3__intFromBytes", (b"\x01" * 9,), OverflowError),
    ("__py3__intFromBytes", (b"\x01", "sideways"), ValueError),
    ("__py3__intFromBytes", (None,), TypeError),
    ("__py3__intFromBytes", (b"\x01", None), TypeError),
    ("__py2__intFromBytes", (b"\x01",), AttributeError),
    ("__py2__intFromBytes", (b"",), AttributeError),
])
def test_int_from_bytes_failures_are_reported_as_ignored(unraisable, function, args, error):
    assert getattr(numbers, function)(*args) == 0
    assert len(unraisable) == 1
    report = unraisable[0]
    assert isinstance(report.exc_value, error)
    assert report.object == "vak.common.numbers." + function


def test_int_from_bytes_report_goes_to_standard_error(run_python):
    result = run_python("from vak.common import numbers\nprint(numbers.intFromBytes(b'\\x80' * 8))\n")
    assert result.stdout == "0\n"
    assert "vak.common.numbers.__py3__intFromBytes" in result.stderr
    assert "OverflowError" in result.stderr and "Traceback" in result.stderr


@pytest.mark.parametrize("args", [("text",), (b"\x01", 5), (bytearray(b"\x01"),)])
def test_int_from_bytes_checks_types_on_entry(args):
    with pytest.raises(TypeError, match="Argument '(b|byteorder)' has incorrect type"):
        numbers.intFromBytes(*args)


@pytest.mark.parametrize("args, error", [
    ((-1, 2), AssertionError), ((1, 0), OverflowError), ((0, 0), OverflowError),
    ((256, 1), OverflowError), ((5, 2), AttributeError),
])
def test_generation_two_int_to_bytes_on_generation_three(args, error):
    with pytest.raises(error):
        numbers.__py2__intToBytes(*args)


def test_generation_three_variants_are_chosen():
    assert numbers.intToBytes is numbers.__py3__intToBytes
    assert numbers.intFromBytes is numbers.__py3__intFromBytes
    assert numbers.__doc__ == "functions for numbers"
    assert numbers.logger.name == "vak.common.numbers"


@pytest.mark.parametrize("major, outcome", [
    (2, "__py2__intToBytes"),
    (4, "SystemError: Unsupported python version: "),
])
def test_variant_choice_follows_the_major_version(run_python, major, outcome):
    code = (
        "import sys\n"
        "import vak.common.logging\n"
        "class Version(tuple):\n"
        "    major = %d\n"
        "sys.version_info = Version(sys.version_info)\n"
        "from vak.common import numbers\n"
        "print(numbers.intToBytes.__name__)\n" % major
    )
    result = run_python(code)
    assert outcome in result.stdout + result.stderr


class ToNumberOptional(ctypes.Structure):
    _fields_ = [("n", ctypes.c_int32), ("margin", ctypes.c_float)]


class ByteOrderOptional(ctypes.Structure):
    _fields_ = [("n", ctypes.c_int32), ("byteorder", ctypes.py_object)]


def c_function(name, prototype):
    capsule = numbers.__capi__[name]
    get_name = ctypes.pythonapi.PyCapsule_GetName
    get_name.restype, get_name.argtypes = ctypes.c_char_p, [ctypes.py_object]
    get_pointer = ctypes.pythonapi.PyCapsule_GetPointer
    get_pointer.restype, get_pointer.argtypes = ctypes.c_void_p, [ctypes.py_object, ctypes.c_char_p]
    return prototype(get_pointer(capsule, get_name(capsule)))


def test_c_level_table():
    assert set(numbers.__capi__) == {"toNumber", "__py2__intToBytes", "__py3__intToBytes",
                                     "__py2__intFromBytes", "__py3__intFromBytes"}
    to_number = c_function("toNumber", ctypes.PYFUNCTYPE(
        ctypes.py_object, ctypes.py_object, ctypes.POINTER(ToNumberOptional)))
    assert to_number(1.1, ctypes.byref(ToNumberOptional(1, 0.1))) == 1
    assert to_number(1.1, None) == 1.1
    to_bytes = c_function("__py3__intToBytes", ctypes.PYFUNCTYPE(
        ctypes.py_object, ctypes.c_int64, ctypes.c_int32, ctypes.POINTER(ByteOrderOptional)))
    assert to_bytes(5, 2, None) == b"\x00\x05"
    assert to_bytes(5, 2, ctypes.byref(ByteOrderOptional(1, "little"))) == b"\x05\x00"
    from_bytes = c_function("__py3__intFromBytes", ctypes.PYFUNCTYPE(
        ctypes.c_int64, ctypes.py_object, ctypes.POINTER(ByteOrderOptional)))
    assert from_bytes(b"\x01\x00", None) == 256
