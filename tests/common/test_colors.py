import pytest

from vak.common.colors import put_color


@pytest.mark.parametrize(
    "color, expected",
    [
        ("red", "\x1b[31mabc\x1b[0m"),
        ("green", "\x1b[32mabc\x1b[0m"),
        ("cyan", "\x1b[36mabc\x1b[0m"),
        ("no-such-colour", "abc"),
        (None, "abc"),
    ],
)
def test_put_color(color, expected):
    assert put_color("abc", color) == expected


def test_put_color_can_be_nested():
    inner = put_color("x", "red")
    outer = put_color(inner, "yellow")
    assert outer.startswith("\x1b[33m") and inner in outer
