/*
 * Implements the TreeNode extension type, a node with a mutable list of children and a label that
 * is exactly str or None, with the methods checkValid, toStr, append and a static fromS. Each
 * instance points at an operation table. Its op_* entries first ask find_redefinition whether a
 * script-derived class overrides the method, and run the native body only when it does not. The
 * script-level methods parse their arguments and go straight to the bodies. toStr collects text
 * pieces in one list, recursing through write_node, and joins them at the end. tree_node_type must
 * run first: it interns the names and texts and fills the type slots the other functions rely on.
 */
#include "vak/data_structs/trees/tree_node.h"

#include "vak/data_structs/trees/fast_args.h"
#include "vak/data_structs/trees/recursion_guard.h"

namespace vak::trees {

namespace {

using capi::CheckValidOptional;
using capi::TreeNodeObject;
using capi::TreeNodeOps;

// Used as tp_name and in the "Cannot convert" message.
constexpr const char* kFullName = "vak.data_structs.trees.TreeNode";

// Empty until tree_node_type fills and readies it; is_node, append_body and fromS all rely on it.
PyTypeObject node_type_object = {PyVarObject_HEAD_INIT(nullptr, 0)};

// Interned method names and fixed texts, made when the type is made ready.
PyObject* name_check_valid = nullptr;
PyObject* name_to_str = nullptr;
PyObject* name_append = nullptr;
PyObject* name_module = nullptr;
// text_empty serves three roles: it is the join separator, the placeholder for the label slot in
// write_node, and the label fromS gives.
PyObject* text_empty = nullptr;
PyObject* text_open = nullptr;
PyObject* text_close = nullptr;
PyObject* text_space = nullptr;

// Unchecked casts: callers either test is_node first or receive `self` from this type's own slots.
TreeNodeObject* as_node(PyObject* object) { return reinterpret_cast<TreeNodeObject*>(object); }
PyObject* as_object(TreeNodeObject* node) { return reinterpret_cast<PyObject*>(node); }
// Also true for instances of derived classes.
bool is_node(PyObject* object) { return PyObject_TypeCheck(object, &node_type_object) != 0; }

// Each raise_ helper sets a TypeError and returns null, so callers can `return` it directly.
PyObject* raise_expected_unicode(PyObject* value) {
    PyErr_Format(PyExc_TypeError, "Expected %.16s, got %.200s", "unicode", Py_TYPE(value)->tp_name);
    return nullptr;
}

PyObject* raise_cannot_convert(PyObject* value) {
    PyErr_Format(PyExc_TypeError, "Cannot convert %.200s to %.200s", Py_TYPE(value)->tp_name, kFullName);
    return nullptr;
}

PyObject* raise_none_has_no_len() {
    PyErr_SetString(PyExc_TypeError, "object of type 'NoneType' has no len()");
    return nullptr;
}

PyObject* raise_concatenate(PyObject* value) {
    PyErr_Format(PyExc_TypeError, "can only concatenate str (not \"%.200s\") to str", Py_TYPE(value)->tp_name);
    return nullptr;
}

// Exact check: an instance of a str subclass is rejected as a label by node_init and set_label.
bool valid_label(PyObject* value) { return value == Py_None || PyUnicode_CheckExact(value); }

// The script-level methods; their functions identify the class's own entries
// when a derived class is searched for redefinitions.
PyObject* method_check_valid(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
PyObject* method_to_str(PyObject* self, PyObject* unused);
PyObject* method_append(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);

// The redefinition of an operation seen from `self`: 1 with the bound
// callable in `found` (a new reference), 0 when the class's own method is
// what the node finds, -1 on error.
int find_redefinition(PyObject* self, PyObject* name, PyCFunction own, PyObject** found) {
    *found = nullptr;
    // An instance of the exact class cannot carry a redefinition, so the attribute lookup is
    // skipped.
    if (Py_TYPE(self) == &node_type_object) return 0;
    PyObject* method = PyObject_GetAttr(self, name);
    if (method == nullptr) return -1;
    // A builtin bound to this very self and wrapping the class's own C function means the lookup
    // reached the class's entry. A Python function, or anything else, counts as a redefinition,
    // and `found` takes over GetAttr's reference.
    if (PyCFunction_Check(method) && PyCFunction_GET_FUNCTION(method) == own &&
        PyCFunction_GET_SELF(method) == self) {
        Py_DECREF(method);
        return 0;
    }
    *found = method;
    return 1;
}

// ---- bodies -------------------------------------------------------------

PyObject* check_valid_body(TreeNodeObject* self, PyObject* deep);
PyObject* to_str_body(TreeNodeObject* self);
PyObject* append_body(TreeNodeObject* self, PyObject* node);

// ---- operation table ----------------------------------------------------

PyObject* op_check_valid(TreeNodeObject* self, int skip_dispatch, const CheckValidOptional* optional) {
    // Borrowed; deep defaults to True when no record is given or n is 0.
    PyObject* deep = optional != nullptr && optional->n >= 1 ? optional->deep : Py_True;
    if (!skip_dispatch) {
        PyObject* redefinition = nullptr;
        // The double cast turns the fastcall signature into a PyCFunction only so it can be
        // compared with the bound builtin's function.
        const int status = find_redefinition(as_object(self), name_check_valid,
                                             reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)(void)>(
                                                 &method_check_valid)),
                                             &redefinition);
        if (status < 0) return nullptr;
        if (status > 0) {
            // The redefinition's result is returned unchecked; check_valid_body and write_node
            // only test its truth.
            PyObject* result = PyObject_CallOneArg(redefinition, deep);
            Py_DECREF(redefinition);
            return result;
        }
    }
    return check_valid_body(self, deep);
}

PyObject* op_to_str(TreeNodeObject* self, int skip_dispatch) {
    if (!skip_dispatch) {
        PyObject* redefinition = nullptr;
        const int status = find_redefinition(as_object(self), name_to_str, &method_to_str, &redefinition);
        if (status < 0) return nullptr;
        if (status > 0) {
            PyObject* result = PyObject_CallNoArgs(redefinition);
            Py_DECREF(redefinition);
            // The redefinition must return exactly str or None; anything else becomes a TypeError
            // and null.
            if (result != nullptr && !valid_label(result)) {
                raise_expected_unicode(result);
                Py_CLEAR(result);
            }
            return result;
        }
    }
    return to_str_body(self);
}

PyObject* op_append(TreeNodeObject* self, PyObject* node, int skip_dispatch) {
    if (!skip_dispatch) {
        PyObject* redefinition = nullptr;
        const int status = find_redefinition(
            as_object(self), name_append,
            reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)(void)>(&method_append)), &redefinition);
        if (status < 0) return nullptr;
        if (status > 0) {
            PyObject* result = PyObject_CallOneArg(redefinition, node);
            Py_DECREF(redefinition);
            // Accepted results are None or a TreeNode, derived classes included.
            if (result != nullptr && result != Py_None && !is_node(result)) {
                raise_cannot_convert(result);
                Py_CLEAR(result);
            }
            return result;
        }
    }
    return append_body(self, node);
}

// append_node and append_text share op_append; append_body tells node from text by its type.
const TreeNodeOps node_ops = {&op_check_valid, &op_to_str, &op_append, &op_append};

// A null table pointer falls back to the class's own table.
const TreeNodeOps* ops_of(PyObject* node) {
    const TreeNodeOps* ops = as_node(node)->ops;
    return ops != nullptr ? ops : &node_ops;
}

// The truth value of a new reference, which is released; -1 on error.
int truth_of(PyObject* result) {
    if (result == nullptr) return -1;
    const int truth = PyObject_IsTrue(result);
    Py_DECREF(result);
    return truth;
}

PyObject* check_valid_body(TreeNodeObject* self, PyObject* deep) {
    // The recursion guard from recursion_guard.h; when enter() fails, the body returns null at
    // once.
    NativeLevel level;
    if (!level.enter()) return nullptr;
    // A None label raises before the children are looked at, mirroring len(None).
    if (self->label == Py_None) return raise_none_has_no_len();
    // An empty label is allowed only on a leaf. For example, TreeNode("") with one child gives
    // False, while TreeNode("") alone goes on to the deep check.
    if (PyUnicode_GET_LENGTH(self->label) == 0) {
        if (self->children == Py_None) return raise_none_has_no_len();
        if (PyList_GET_SIZE(self->children) > 0) Py_RETURN_FALSE;
    }
    // deep is tested for truth only after the shallow rule has passed.
    const int deep_truth = PyObject_IsTrue(deep);
    if (deep_truth < 0) return nullptr;
    if (!deep_truth) Py_RETURN_TRUE;
    PyObject* children = self->children;
    if (children == Py_None) {
        PyErr_SetString(PyExc_TypeError, "'NoneType' object is not iterable");
        return nullptr;
    }
    // Holds the list alive in case a child's check re-runs __init__ on this node, which replaces
    // the field.
    Py_INCREF(children);
    PyObject* result = Py_True;
    // The list may change while redefinitions run: it is read as the
    // interpreter iterates a list, by position up to its current length.
    for (Py_ssize_t k = 0; k < PyList_GET_SIZE(children); ++k) {
        PyObject* child = PyList_GET_ITEM(children, k);
        // A None child makes the tree invalid instead of raising.
        if (child == Py_None) {
            result = Py_False;
            break;
        }
        if (!is_node(child)) {
            raise_cannot_convert(child);
            result = nullptr;
            break;
        }
        Py_INCREF(child);
        // deep is passed down so the whole subtree is checked, and dispatch stays on so
        // redefinitions in the children's classes run.
        const CheckValidOptional with_deep = {1, deep};
        const int truth = truth_of(ops_of(child)->checkValid(as_node(child), 0, &with_deep));
        Py_DECREF(child);
        if (truth < 0) {
            result = nullptr;
            break;
        }
        if (!truth) {
            result = Py_False;
            break;
        }
    }
    Py_DECREF(children);
    // result is Py_True, Py_False or null; the increment turns the first two into new references.
    Py_XINCREF(result);
    return result;
}

// Appends the text form of `self` (its own body) to `pieces`, a list of texts
// joined at the end; a child whose class redefines toStr adds the
// redefinition's text instead.
bool write_node(TreeNodeObject* self, PyObject* pieces) {
    NativeLevel level;
    if (!level.enter()) return false;
    // A shallow check through the table; each child is checked when its own write_node runs.
    const CheckValidOptional shallow = {1, Py_False};
    const int valid = truth_of(ops_of(as_object(self))->checkValid(self, 0, &shallow));
    if (valid < 0) return false;
    if (!valid) {
        // The ValueError's single argument is the (label, children) tuple.
        PyObject* pair = PyTuple_Pack(2, self->label, self->children);
        if (pair == nullptr) return false;
        PyObject* error = PyObject_CallOneArg(PyExc_ValueError, pair);
        Py_DECREF(pair);
        if (error != nullptr) {
            PyErr_SetObject(PyExc_ValueError, error);
            Py_DECREF(error);
        }
        return false;
    }
    PyObject* children = self->children;
    if (children == Py_None) {
        raise_none_has_no_len();
        return false;
    }
    // Example: label "a" with leaf children "b" and "c" gives the pieces "(", "a", " ", "(", "b",
    // ")", " ", "(", "c", ")", ")", which join to "(a (b) (c))". A leaf "x" gives "(x)".
    if (PyList_Append(pieces, text_open) < 0) return false;
    // The label is read when the text is put together, after the children.
    const Py_ssize_t label_slot = PyList_GET_SIZE(pieces);
    if (PyList_Append(pieces, text_empty) < 0) return false;
    if (PyList_GET_SIZE(children) > 0) {
        if (PyList_Append(pieces, text_space) < 0) return false;
        Py_INCREF(children);
        bool ok = true;
        bool text_so_far = false;
        for (Py_ssize_t k = 0; ok && k < PyList_GET_SIZE(children); ++k) {
            PyObject* child = PyList_GET_ITEM(children, k);
            if (!is_node(child)) {
                raise_cannot_convert(child);
                ok = false;
                break;
            }
            Py_INCREF(child);
            // A space goes before a child only if earlier children produced text. For example,
            // redefinitions returning "" and then "q" give "(a q)", not "(a  q)".
            if (text_so_far) ok = PyList_Append(pieces, text_space) == 0;
            PyObject* redefinition = nullptr;
            // If appending the space failed, the lookup is skipped.
            const int status = ok ? find_redefinition(child, name_to_str, &method_to_str, &redefinition) : -1;
            if (status < 0) {
                ok = false;
            } else if (status == 0) {
                // The own body writes straight into the same list, so no intermediate string is
                // built per child.
                ok = write_node(as_node(child), pieces);
                text_so_far = true;
            } else {
                PyObject* text = PyObject_CallNoArgs(redefinition);
                Py_DECREF(redefinition);
                if (text == nullptr) {
                    ok = false;
                } else if (!PyUnicode_CheckExact(text)) {
                    // None gets the concatenation message and other non-str results get the
                    // expected-unicode message. Here a None result raises, although op_to_str lets
                    // it through.
                    if (text == Py_None) {
                        raise_concatenate(text);
                    } else {
                        raise_expected_unicode(text);
                    }
                    ok = false;
                } else {
                    text_so_far = text_so_far || PyUnicode_GET_LENGTH(text) > 0;
                    ok = PyList_Append(pieces, text) == 0;
                }
                Py_XDECREF(text);
            }
            Py_DECREF(child);
        }
        Py_DECREF(children);
        if (!ok) return false;
    }
    // The label is read only now, so a change a child's redefinition made to it shows in the text;
    // a non-str label such as None raises.
    PyObject* label = self->label;
    if (!PyUnicode_CheckExact(label)) {
        raise_concatenate(label);
        return false;
    }
    Py_INCREF(label);
    // SetItem steals the new label reference and releases the placeholder.
    PyList_SetItem(pieces, label_slot, label);
    return PyList_Append(pieces, text_close) == 0;
}

PyObject* to_str_body(TreeNodeObject* self) {
    PyObject* pieces = PyList_New(0);
    if (pieces == nullptr) return nullptr;
    PyObject* result = write_node(self, pieces) ? PyUnicode_Join(text_empty, pieces) : nullptr;
    Py_DECREF(pieces);
    return result;
}

PyObject* append_body(TreeNodeObject* self, PyObject* node) {
    const bool node_child = is_node(node);
    // Only node or str arguments reach the None-children check, which raises the AttributeError an
    // attribute lookup on None would. Any other argument leaves the list untouched and still
    // returns self.
    if ((node_child || PyUnicode_Check(node)) && self->children == Py_None) {
        PyErr_Format(PyExc_AttributeError, "'NoneType' object has no attribute '%.30s'", "append");
        return nullptr;
    }
    if (node_child) {
        if (PyList_Append(self->children, node) < 0) return nullptr;
    } else if (PyUnicode_Check(node)) {
        // The text becomes the label of a new node of the exact base class, even when self is
        // derived; a str-subclass text fails in node_init's exact check.
        PyObject* made = PyObject_CallOneArg(reinterpret_cast<PyObject*>(&node_type_object), node);
        if (made == nullptr) return nullptr;
        // The list is read after the new node exists, as the attribute
        // lookup of the call would; the initialiser cannot have changed it.
        const int status = self->children == Py_None ? -1 : PyList_Append(self->children, made);
        Py_DECREF(made);
        if (status < 0) {
            if (!PyErr_Occurred()) {
                PyErr_Format(PyExc_AttributeError, "'NoneType' object has no attribute '%.30s'", "append");
            }
            return nullptr;
        }
    }
    // Returns self as a new reference, so appends can be chained.
    Py_INCREF(self);
    return as_object(self);
}

// ---- script-level methods -----------------------------------------------

PyObject* method_check_valid(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    static const char* const names[] = {"deep"};
    PyObject* deep = nullptr;
    if (!parse_fast_args("checkValid", args, nargs, kwnames, names, 1, 0, &deep)) return nullptr;
    // The body runs directly: a redefinition of checkValid on self is never consulted, but
    // children are still dispatched.
    return check_valid_body(as_node(self), deep != nullptr ? deep : Py_True);
}

PyObject* method_to_str(PyObject* self, PyObject*) { return to_str_body(as_node(self)); }

PyObject* method_append(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    const Py_ssize_t keywords = kwnames != nullptr ? PyTuple_GET_SIZE(kwnames) : 0;
    if (nargs + keywords == 0) {
        PyErr_Format(PyExc_TypeError, "Expected at least %d argument%s, got %d", 2, "s", 1);
        return nullptr;
    }
    static const char* const names[] = {"node"};
    PyObject* node = nullptr;
    if (!parse_fast_args("append", args, nargs, kwnames, names, 1, 1, &node)) return nullptr;
    // Only a node or an exact str passes on; a str subclass gets the incorrect-type error, and
    // anything else, None included, gets "No matching signature found".
    if (is_node(node)) return append_body(as_node(self), node);
    if (PyUnicode_CheckExact(node)) return append_body(as_node(self), node);
    if (PyUnicode_Check(node)) {
        PyErr_Format(PyExc_TypeError, "Argument '%.200s' has incorrect type (expected %.200s, got %.200s)", "node",
                     "str", Py_TYPE(node)->tp_name);
        return nullptr;
    }
    PyErr_SetString(PyExc_TypeError, "No matching signature found");
    return nullptr;
}

// expr must be given but is never read; the result is always a new base-class leaf with the empty
// label.
PyObject* method_from_s(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    static const char* const names[] = {"expr"};
    PyObject* expr = nullptr;
    if (!parse_fast_args("fromS", args, nargs, kwnames, names, 1, 1, &expr)) return nullptr;
    return PyObject_CallOneArg(reinterpret_cast<PyObject*>(&node_type_object), text_empty);
}

// ---- type slots ---------------------------------------------------------

PyObject* node_new(PyTypeObject* type, PyObject*, PyObject*) {
    // Both fields hold None rather than null, so the getters, traverse, clear and write_node can
    // read them before __init__ runs.
    PyObject* object = type->tp_alloc(type, 0);
    if (object == nullptr) return nullptr;
    TreeNodeObject* node = as_node(object);
    node->ops = &node_ops;
    Py_INCREF(Py_None);
    node->children = Py_None;
    Py_INCREF(Py_None);
    node->label = Py_None;
    return object;
}

int node_init(PyObject* self, PyObject* args, PyObject* kwargs) {
    static const char* keywords[] = {"label", nullptr};
    PyObject* label = nullptr;
    // One required argument, label, positional or keyword.
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O:__init__", const_cast<char**>(keywords), &label)) return -1;
    PyObject* children = PyList_New(0);
    if (children == nullptr) return -1;
    // Children are reset before the label is checked, so re-running __init__ empties the list even
    // when it then fails.
    Py_XSETREF(as_node(self)->children, children);
    if (!valid_label(label)) {
        raise_expected_unicode(label);
        return -1;
    }
    Py_INCREF(label);
    Py_XSETREF(as_node(self)->label, label);
    return 0;
}

// Both fields are visited; a node appended into its own subtree forms a cycle only the collector
// can free.
int node_traverse(PyObject* self, visitproc visit, void* arg) {
    Py_VISIT(as_node(self)->children);
    Py_VISIT(as_node(self)->label);
    return 0;
}

int node_clear(PyObject* self) {
    Py_CLEAR(as_node(self)->children);
    Py_CLEAR(as_node(self)->label);
    return 0;
}

// Untracked before clearing; the trashcan keeps the C stack bounded when a long chain of nodes is
// freed.
void node_dealloc(PyObject* self) {
    PyObject_GC_UnTrack(self);
    Py_TRASHCAN_BEGIN(self, node_dealloc)
    node_clear(self);
    Py_TYPE(self)->tp_free(self);
    Py_TRASHCAN_END
}

// str() dispatches, so a toStr redefined in a derived class is used.
PyObject* node_str(PyObject* self) { return ops_of(self)->toStr(as_node(self), 0); }

PyObject* node_repr(PyObject* self) {
    // __module__ is read from the instance's type, so a derived class reports its own module.
    PyObject* module = PyObject_GetAttr(reinterpret_cast<PyObject*>(Py_TYPE(self)), name_module);
    if (module == nullptr) return nullptr;
    PyObject* module_text = PyObject_Str(module);
    Py_DECREF(module);
    if (module_text == nullptr) return nullptr;
    PyObject* quoted = nullptr;
    PyObject* text = ops_of(self)->toStr(as_node(self), 0);
    if (text != nullptr) {
        quoted = PyObject_Repr(text);
        Py_DECREF(text);
    }
    PyObject* result;
    if (quoted != nullptr) {
        // Example: module "m" and text "(a (b))" give m.fromS('(a (b))').
        result = PyUnicode_FromFormat("%U.fromS(%U)", module_text, quoted);
        Py_DECREF(quoted);
    } else {
        // Any failure, interruptions included, gives the invalid form; an
        // interrupt is still taken, right after.
        const bool interrupted = PyErr_ExceptionMatches(PyExc_KeyboardInterrupt) != 0;
        PyErr_Clear();
        if (interrupted) PyErr_SetInterrupt();
        result = PyUnicode_FromFormat("%U.fromS(__invalid__)", module_text);
    }
    Py_DECREF(module_text);
    return result;
}

PyObject* get_children(PyObject* self, void*) {
    // The live list is returned, so changes made through it change the node; the attribute has no
    // setter.
    Py_INCREF(as_node(self)->children);
    return as_node(self)->children;
}

PyObject* get_label(PyObject* self, void*) {
    Py_INCREF(as_node(self)->label);
    return as_node(self)->label;
}

int set_label(PyObject* self, PyObject* value, void*) {
    // Deleting the label sets it to None.
    if (value == nullptr) value = Py_None;
    if (!valid_label(value)) {
        raise_expected_unicode(value);
        return -1;
    }
    Py_INCREF(value);
    Py_XSETREF(as_node(self)->label, value);
    return 0;
}

// The functions registered here are the ones find_redefinition compares against.
PyMethodDef node_methods[] = {
    {"checkValid", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)(void)>(&method_check_valid)),
     METH_FASTCALL | METH_KEYWORDS,
     "checkValid(deep=True)\n--\n\nFalse when the label is empty while the node has children; with deep, "
     "every node of the subtree must be valid."},
    {"toStr", &method_to_str, METH_NOARGS, "toStr()\n--\n\nThe node as a fully parenthesised S-expression."},
    {"append", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)(void)>(&method_append)),
     METH_FASTCALL | METH_KEYWORDS,
     "append(node)\n--\n\nAppends a node, or a new node labelled with a text; returns this node."},
    {"fromS", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)(void)>(&method_from_s)),
     METH_FASTCALL | METH_KEYWORDS | METH_STATIC,
     "fromS(expr)\n--\n\nA new leaf with the empty label; the argument is not used."},
    {nullptr, nullptr, 0, nullptr}};

PyGetSetDef node_getset[] = {
    {"children", &get_children, nullptr, "The node's own list of child nodes.", nullptr},
    {"label", &get_label, &set_label, "The label: a str or None.", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr}};

// Returns null with the error set on failure; tree_node_type checks for an error once, after all
// eight calls.
PyObject* intern(const char* text) { return PyUnicode_InternFromString(text); }

}  // namespace

PyTypeObject* tree_node_type() {
    // Once ready, later calls return the type without touching it again.
    if (node_type_object.tp_flags & Py_TPFLAGS_READY) return &node_type_object;
    if (name_check_valid == nullptr) {
        name_check_valid = intern("checkValid");
        name_to_str = intern("toStr");
        name_append = intern("append");
        name_module = intern("__module__");
        text_empty = intern("");
        text_open = intern("(");
        text_close = intern(")");
        text_space = intern(" ");
        if (PyErr_Occurred()) return nullptr;
    }
    PyTypeObject& type = node_type_object;
    type.tp_name = kFullName;
    type.tp_basicsize = sizeof(TreeNodeObject);
    // BASETYPE allows the script-derived classes that redefinitions come from; HAVE_GC pairs with
    // the traverse and clear slots.
    type.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE | Py_TPFLAGS_HAVE_GC;
    type.tp_doc = "TreeNode(label)\n--\n\nA labelled tree node, built child by child.";
    type.tp_new = &node_new;
    type.tp_init = &node_init;
    type.tp_dealloc = &node_dealloc;
    type.tp_traverse = &node_traverse;
    type.tp_clear = &node_clear;
    type.tp_str = &node_str;
    type.tp_repr = &node_repr;
    type.tp_methods = node_methods;
    type.tp_getset = node_getset;
    // PyType_Ready fills the inherited slots and sets the READY flag tested at the top.
    if (PyType_Ready(&type) < 0) return nullptr;
    return &type;
}

}  // namespace vak::trees
