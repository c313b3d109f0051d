import collections

import pytest

from vak.common import validation
from vak.common.validation import check_argument_type, to_type_names_string


class TypeList(list):
    pass


TypePair = collections.namedtuple("TypePair", "first second")


class Word:
    def __str__(self):
        return "plus"


@pytest.mark.parametrize(
    "types, conjunction, expected",
    [
        (int, None, "int"),
        ([int], None, "int"),
        ((int, str), None, "int or str"),
        ([int, str, float], None, "int, str or float"),
        ([int, str, float, bytes], "and", "int, str, float and bytes"),
        ([int, str], "and", "int and str"),
        # Nested lists are named with "or" whatever the outer conjunction is.
        ([int, [str, bytes]], "and", "int and str or bytes"),
        ([[int, str]], "and", "int or str"),
        ((int, (str, (bytes, float))), None, "int or str or bytes or float"),
        # Subclasses of list and tuple count as lists and tuples.
        (TypeList([int, str]), None, "int or str"),
        (TypePair(int, str), "nor", "int nor str"),
        # The conjunction is used by its text form.
        ([int, str], 5, "int 5 str"),
        ([int, str, float], Word(), "int, str plus float"),
        # Bare class names, without their module.
        (collections.OrderedDict, None, "OrderedDict"),
        (Word, None, "Word"),
    ],
)
def test_to_type_names_string(types, conjunction, expected):
    if conjunction is None:
        assert to_type_names_string(types) == expected
    else:
        assert to_type_names_string(types, conjunction) == expected


@pytest.mark.parametrize(
    "types, error, message",
    [
        ([], ValueError, "Expected non-empty list or tuple, but given empty: []"),
        ((), ValueError, "Expected non-empty list or tuple, but given empty: ()"),
        ([int, []], ValueError, "Expected non-empty list or tuple, but given empty: []"),
        ("int", TypeError, "Expected type object, but given non-type object: int"),
        (None, TypeError, "Expected type object, but given non-type object: None"),
        ([int, 5], TypeError, "Expected type object, but given non-type object: 5"),
        ([int, [str, int()]], TypeError, "Expected type object, but given non-type object: 0"),
    ],
)
def test_to_type_names_string_refuses(types, error, message):
    with pytest.raises(error) as raised:
        to_type_names_string(types, "and")
    assert str(raised.value) == message


@pytest.mark.parametrize(
    "args, kwargs",
    [
        ((), {"types": [int, str], "conjunction": "and"}),
        (([int, str],), {"conjunction": "and"}),
        (([int, str], "and"), {}),
    ],
)
def test_to_type_names_string_by_position_or_keyword(args, kwargs):
    assert to_type_names_string(*args, **kwargs) == "int and str"


@pytest.mark.parametrize(
    "function, args, kwargs",
    [
        (to_type_names_string, (), {}),
        (to_type_names_string, (int, "or", "extra"), {}),
        (to_type_names_string, (int,), {"join": "and"}),
        (check_argument_type, (1, "x"), {}),
        (check_argument_type, (1, "x", int, int), {}),
        (check_argument_type, (1, "x"), {"types": int}),
    ],
)
def test_wrong_calls(function, args, kwargs):
    with pytest.raises(TypeError):
        function(*args, **kwargs)


class MyInt(int):
    pass


@pytest.mark.parametrize(
    "val, expected_types",
    [
        (True, int),
        (MyInt(3), int),
        (5, [int]),
        (5, [str, int]),
        ("x", (int, (float, str))),
        (None, type(None)),
        (TypeList(), list),
        # The instance test stops at the first match, so a member it would
        # refuse (a nested list) is never looked at.
        (5, [int, [str]]),
    ],
)
def test_check_argument_type_accepts(val, expected_types):
    assert check_argument_type(val, "arg", expected_types) is True


def test_check_argument_type_takes_keywords():
    assert check_argument_type(val=1, name="n", expected_types=int) is True


@pytest.mark.parametrize(
    "val, name, expected_types, message",
    [
        (5, "count", [str, float], "Invalid type of argument `count` is given: expected str or float, but given int"),
        (None, "path", str, "Invalid type of argument `path` is given: expected str, but given NoneType"),
        (5.0, "size", [int], "Invalid type of argument `size` is given: expected int, but given float"),
        (5.0, "size", (int,), "Invalid type of argument `size` is given: expected int, but given float"),
        (b"x", 3, (int, (str, float)), "Invalid type of argument `3` is given: expected int or str or float, but given bytes"),
        (MyInt(1), "flag", [bool, str, float], "Invalid type of argument `flag` is given: expected bool, str or float, but given MyInt"),
    ],
)
def test_check_argument_type_refuses(val, name, expected_types, message):
    with pytest.raises(TypeError) as raised:
        check_argument_type(val, name, expected_types)
    assert str(raised.value) == message


@pytest.mark.parametrize("expected_types", [[], ()])
def test_check_argument_type_with_no_expected_types(expected_types):
    # A list is turned into a tuple before the types are named.
    with pytest.raises(ValueError) as raised:
        check_argument_type(1, "x", expected_types)
    assert str(raised.value) == "Expected non-empty list or tuple, but given empty: ()"


@pytest.mark.parametrize("expected_types", [{int}, "int", [str, [int]], [str, 5]])
def test_check_argument_type_lets_the_instance_test_error_through(expected_types):
    with pytest.raises(TypeError) as raised:
        check_argument_type(1.5, "x", expected_types)
    assert "Invalid type of argument" not in str(raised.value)


def test_names_are_built_through_the_module_function(monkeypatch):
    original = validation.to_type_names_string
    seen = []

    def spy(types, conjunction="or"):
        seen.append(types)
        return original(types, conjunction)

    monkeypatch.setattr(validation, "to_type_names_string", spy)
    assert original([int, (str, float)]) == "int or str or float"
    assert seen == [int, (str, float), str, float]

    seen.clear()
    with pytest.raises(TypeError):
        check_argument_type(b"", "x", [int, str])
    assert seen == [(int, str), int, str]
