"""TreeNode and the module surface of vak.data_structs.trees."""

import gc
import weakref

import pytest

from vak.data_structs import trees
from vak.data_structs.trees import TreeNode

FULL_NAME = "vak.data_structs.trees.TreeNode"


def build(spec):
    """A node from (label, [child specs]) or a label text for a leaf."""
    if isinstance(spec, str):
        return TreeNode(spec)
    label, children = spec
    node = TreeNode(label)
    for child in children:
        node.append(build(child))
    return node


def test_module_names():
    assert trees.Tree is TreeNode and trees.TreeNodeType is TreeNode
    assert TreeNode.__module__ == "vak.data_structs.trees" and TreeNode.__name__ == "TreeNode"
    assert trees.logger.name == "vak.data_structs.trees"
    assert trees.dprint == trees.logger.debug_print
    assert set(trees.__capi__) >= {"parseSExpression", "calcEditDistance"}
    assert all(type(capsule).__name__ == "PyCapsule" for capsule in trees.__capi__.values())


@pytest.mark.parametrize(
    "spec, text",
    [
        ("", "()"),
        ("a", "(a)"),
        (("S", [("NP", ["I"]), "VP"]), "(S (NP (I)) (VP))"),
        (("a", ["b", "c"]), "(a (b) (c))"),
        (("x y", ["(z)"]), "(x y ((z)))"),  # labels are written unquoted
    ],
)
def test_text_form(spec, text):
    node = build(spec)
    assert node.toStr() == text
    assert str(node) == text
    assert repr(node) == "vak.data_structs.trees.fromS(%r)" % text
    assert node.checkValid() is True


def test_append_returns_the_node_and_keeps_order():
    root = TreeNode("a")
    child = TreeNode("c")
    assert root.append("b").append(child).append(node=child) is root
    assert [c.label for c in root.children] == ["b", "c", "c"]
    assert root.children[1] is child and root.children[2] is child
    assert root.toStr() == "(a (b) (c) (c))"
    assert type(root.children[0]) is TreeNode


class Text(str):
    pass


@pytest.mark.parametrize(
    "call, error, message",
    [
        (lambda n: n.append(None), TypeError, "No matching signature found"),
        (lambda n: n.append(1), TypeError, "No matching signature found"),
        (lambda n: n.append(["b"]), TypeError, "No matching signature found"),
        (lambda n: n.append(b"b"), TypeError, "No matching signature found"),
        (lambda n: n.append(Text("b")), TypeError, "Argument 'node' has incorrect type (expected str, got Text)"),
        (lambda n: n.append(), TypeError, "Expected at least 2 arguments, got 1"),
    ],
)
def test_append_refusals_leave_children_unchanged(call, error, message):
    node = TreeNode("a").append("b")
    before = list(node.children)
    with pytest.raises(error) as info:
        call(node)
    assert str(info.value) == message
    assert node.children == before


@pytest.mark.parametrize(
    "call",
    [
        lambda: TreeNode(1),
        lambda: setattr(TreeNode("a"), "label", 1),
    ],
)
def test_label_refuses_non_text(call):
    with pytest.raises(TypeError, match=r"^Expected unicode, got int$"):
        call()


def test_label_refuses_text_subclass_and_accepts_none_and_empty():
    with pytest.raises(TypeError, match="^Expected unicode, got Text$"):
        TreeNode(Text("a"))
    node = TreeNode("")
    assert node.label == ""
    node.label = None
    assert node.label is None
    node.label = "b"
    del node.label
    assert node.label is None


def test_children_is_the_read_only_own_list():
    node = TreeNode("a").append("b")
    assert node.children is node.children
    with pytest.raises(AttributeError):
        node.children = []
    with pytest.raises(AttributeError):
        del node.children
    node.children.clear()
    assert node.toStr() == "(a)"


def test_none_label():
    node = TreeNode(None)
    for call in (node.toStr, lambda: str(node), node.checkValid):
        with pytest.raises(TypeError, match=r"^object of type 'NoneType' has no len\(\)$"):
            call()
    assert repr(node) == "vak.data_structs.trees.fromS(__invalid__)"


def test_empty_label_with_children_is_invalid():
    node = TreeNode("").append("b")
    assert node.checkValid() is False
    assert node.checkValid(False) is False
    with pytest.raises(ValueError) as info:
        node.toStr()
    (pair,) = info.value.args
    assert pair == ("", node.children) and pair[1] is node.children
    assert repr(node) == "vak.data_structs.trees.fromS(__invalid__)"


def test_invalid_inner_node():
    inner = TreeNode("").append("c")
    root = TreeNode("a").append("b").append(inner)
    assert root.checkValid(False) is True
    assert root.checkValid(deep=0) is True
    assert root.checkValid() is False
    with pytest.raises(ValueError) as info:
        root.toStr()
    assert info.value.args[0][1] is inner.children
    assert build(("S", [("NP", [("D", ["the"]), "N"]), ("VP", ["V"])])).checkValid() is True


def test_checkvalid_uses_the_truth_value_of_deep():
    class Truth:
        def __init__(self, value):
            self.value = value

        def __bool__(self):
            return self.value

    root = TreeNode("a").append(TreeNode("").append("x"))
    assert root.checkValid(Truth(False)) is True
    assert root.checkValid(Truth(True)) is False


@pytest.mark.parametrize(
    "entry, valid, error",
    [
        (None, False, "Cannot convert NoneType to " + FULL_NAME),
        (1, None, "Cannot convert int to " + FULL_NAME),
        ("b", None, "Cannot convert str to " + FULL_NAME),
    ],
)
def test_entries_put_into_the_list_directly(entry, valid, error):
    node = TreeNode("a").append("x")
    node.children.append(entry)
    if valid is None:
        with pytest.raises(TypeError, match="^" + error + "$"):
            node.checkValid()
    else:
        assert node.checkValid() is valid
    assert node.checkValid(False) is True
    with pytest.raises(TypeError, match="^" + error + "$"):
        node.toStr()


def test_from_s_ignores_its_argument():
    made = [TreeNode.fromS("(a (b))"), TreeNode.fromS(3), TreeNode("q").fromS(expr=None)]
    for node in made:
        assert type(node) is TreeNode and node.label == "" and node.children == []
    assert made[0] is not made[1]
    with pytest.raises(TypeError):
        TreeNode.fromS()


def test_rerunning_init_empties_children():
    node = TreeNode("a").append("b")
    old = node.children
    node.__init__("c")
    assert node.children == [] and node.children is not old and node.label == "c"
    node.append("d")
    with pytest.raises(TypeError, match="^Expected unicode, got int$"):
        node.__init__(5)
    assert node.children == [] and node.label == "c"


def test_node_without_initialiser():
    node = TreeNode.__new__(TreeNode)
    assert node.children is None and node.label is None
    for call in (node.toStr, node.checkValid, lambda: node.checkValid(False), lambda: str(node)):
        with pytest.raises(TypeError, match=r"^object of type 'NoneType' has no len\(\)$"):
            call()
    for child in ("b", TreeNode("b")):
        with pytest.raises(AttributeError, match="^'NoneType' object has no attribute 'append'$"):
            node.append(child)
    assert repr(node) == "vak.data_structs.trees.fromS(__invalid__)"
    node.label = "a"
    with pytest.raises(TypeError, match="^'NoneType' object is not iterable$"):
        node.checkValid()
    assert node.checkValid(False) is True


def test_nodes_compare_by_identity():
    a, b = TreeNode("a"), TreeNode("a")
    assert a != b and a == a
    assert len({a, b}) == 2
    with pytest.raises(TypeError):
        len(a)


# ---- classes derived in script code ------------------------------------------------------


class Quoted(TreeNode):
    def toStr(self):
        return "<" + self.label + ">"


class AlwaysInvalid(TreeNode):
    def checkValid(self, deep=True):
        self.calls = getattr(self, "calls", []) + [deep]
        return 0


class Recorded(TreeNode):
    def toStr(self):
        return "[" + super().toStr() + "]"


def test_redefined_to_str_shows_in_the_parent():
    root = TreeNode("a").append(Quoted("b")).append("c")
    assert root.toStr() == "(a <b> (c))"
    assert repr(root) == "vak.data_structs.trees.fromS('(a <b> (c))')"
    leaf = Quoted("x")
    assert str(leaf) == "<x>"
    assert TreeNode.toStr(leaf) == "(x)"  # script-level call: the class's own body
    both = Recorded("r").append(Recorded("s"))
    assert both.toStr() == "[(r [(s)])]"  # the interpreter finds the redefinition
    assert TreeNode.toStr(both) == "(r [(s)])"


def test_redefined_check_valid_is_used_by_the_parent():
    child = AlwaysInvalid("b")
    root = TreeNode("a").append(child)
    assert root.checkValid() is False
    assert child.calls == [True]
    assert root.checkValid(deep="yes") is False
    assert child.calls[-1] == "yes"
    assert root.checkValid(False) is True  # the root's own test passes...
    with pytest.raises(ValueError) as info:
        root.toStr()  # ...but the child's text form asks the child's checkValid
    assert info.value.args == (("b", child.children),)
    assert child.calls[-1] is False


@pytest.mark.parametrize(
    "result, message",
    [
        (5, "Expected unicode, got int"),
        (Text("t"), "Expected unicode, got Text"),
        (None, 'can only concatenate str (not "NoneType") to str'),
    ],
)
def test_redefined_to_str_must_return_text(result, message):
    class Odd(TreeNode):
        def toStr(self):
            return result

    with pytest.raises(TypeError) as info:
        TreeNode("a").append(Odd("b")).toStr()
    assert str(info.value) == message


def test_redefined_to_str_returning_empty_text_adds_no_space():
    class Empty(TreeNode):
        def toStr(self):
            return ""

    assert TreeNode("a").append(Empty("b")).append("c").toStr() == "(a (c))"
    assert TreeNode("a").append(Empty("b")).toStr() == "(a )"


def test_repr_names_the_module_of_the_derived_class():
    Derived = type("Derived", (TreeNode,), {"__module__": "elsewhere.mod"})
    assert repr(Derived("a")) == "elsewhere.mod.fromS('(a)')"


def test_repr_swallows_any_failure_of_the_text_form():
    class Failing(TreeNode):
        def toStr(self):
            raise ValueError("no text")

    assert repr(Failing("a")) == __name__ + ".fromS(__invalid__)"
    assert repr(TreeNode("a").append(Failing("b"))) == "vak.data_structs.trees.fromS(__invalid__)"


def taken_here():
    """Python code: an interrupt handed back to the interpreter is taken here at the latest."""


@pytest.mark.parametrize("nested", [False, True])
def test_repr_gives_the_invalid_form_and_keeps_an_interrupt(nested):
    # A Ctrl-C that lands in the text form still ends the program: the representation is made,
    # and the interrupt is taken right after it.
    class Interrupted(TreeNode):
        def toStr(self):
            raise KeyboardInterrupt

    node = TreeNode("a").append(Interrupted("b")) if nested else Interrupted("a")
    with pytest.raises(KeyboardInterrupt):
        repr(node)
        taken_here()


def test_cycles_end_in_recursion_error_and_are_collected():
    class Weak(TreeNode):
        pass

    node = Weak("a")
    node.append(node)
    with pytest.raises(RecursionError):
        node.toStr()
    with pytest.raises(RecursionError):
        node.checkValid()
    assert repr(node) == __name__ + ".fromS(__invalid__)"
    ref = weakref.ref(node)
    del node
    gc.collect()
    assert ref() is None


DEEP_NODES = """
import sys
from vak.data_structs.trees import TreeNode
sys.setrecursionlimit({limit})
root = node = TreeNode("a")
for _ in range(300000):
    child = TreeNode("b")
    node.append(child)
    node = child
cycle = TreeNode("c")
cycle.append(cycle)
for subject in (root, cycle):
    for call in (subject.toStr, subject.checkValid, lambda: str(subject)):
        try:
            call()
        except RecursionError:
            pass
    assert repr(subject).endswith(".fromS(__invalid__)")
del root, node, child
print("ok")
"""


@pytest.mark.parametrize("limit", [1000, 10**6])
def test_deep_and_cyclic_nodes_never_crash(run_python, limit):
    result = run_python(DEEP_NODES.format(limit=limit), timeout=120)
    assert result.returncode == 0, result.stderr
    assert result.stdout == "ok\n"


def test_import_does_not_depend_on_the_standard_streams(run_python):
    code = (
        "import io, sys\n"
        "sys.stdout, sys.stderr = None, io.StringIO()\n"
        "from vak.data_structs import trees\n"
        "assert str(trees.TreeNode('a').append('b')) == '(a (b))'\n"
        "assert trees.calcTreeEditDistance('(a)', '(b)') == 1\n"
        "sys.exit(3)\n"
    )
    result = run_python(code)
    assert result.returncode == 3, result.stderr
    assert result.stdout == ""


def test_c_level_layout_and_operation_table():
    """The declared layout: the header, the table pointer, children, label;
    table calls honour redefinitions unless told to skip them."""
    import ctypes

    class Ops(ctypes.Structure):
        _fields_ = [
            ("checkValid", ctypes.PYFUNCTYPE(ctypes.py_object, ctypes.py_object, ctypes.c_int, ctypes.c_void_p)),
            ("toStr", ctypes.PYFUNCTYPE(ctypes.py_object, ctypes.py_object, ctypes.c_int)),
            ("append_node", ctypes.PYFUNCTYPE(ctypes.py_object, ctypes.py_object, ctypes.py_object, ctypes.c_int)),
            ("append_text", ctypes.PYFUNCTYPE(ctypes.py_object, ctypes.py_object, ctypes.py_object, ctypes.c_int)),
        ]

    class Fields(ctypes.Structure):
        _fields_ = [("refcnt", ctypes.c_ssize_t), ("type", ctypes.c_void_p), ("ops", ctypes.POINTER(Ops)),
                    ("children", ctypes.c_void_p), ("label", ctypes.c_void_p)]

    class Odd(TreeNode):
        def toStr(self):
            return "odd"

        def append(self, node):
            return 5

    node = Odd("x")
    fields = Fields.from_address(id(node))
    assert fields.type == id(Odd)
    assert fields.children == id(node.children) and fields.label == id(node.label)
    ops = fields.ops.contents
    assert ops.toStr(node, 0) == "odd"
    assert ops.toStr(node, 1) == "(x)"
    assert ops.append_text(node, "y", 1) is node and node.children[0].label == "y"
    with pytest.raises(TypeError, match="^Cannot convert int to " + FULL_NAME + "$"):
        ops.append_node(node, TreeNode("z"), 0)
    assert ops.checkValid(TreeNode("").append("a"), 0, None) is False
