// indexTree and countElements over nested-list trees: a list is an inner
// node (item 0 its label, items 1 onwards its children); anything else is a
// leaf labelled by itself.
//
// Both walk the tree with their own stack. In countElements each level of
// nesting takes one level of the interpreter's recursion limit, as a call of
// an inner function per node would, so a tree nested too deeply (or a list
// that contains itself) ends in RecursionError. indexTree reads any depth
// (the tree edit distance indexes its trees with it before its own
// recursion, whose levels do count); a list that contains itself ends in
// RecursionError there too.
#include <unordered_set>
#include <vector>

#include "vak/data_structs/trees/recursion_guard.h"
#include "vak/data_structs/trees/trees_functions.h"

namespace vak::trees {

namespace {

struct IndexFrame {
    PyObject* list;          // owned
    Py_ssize_t next_child;   // position of the next child to visit
    std::int64_t left_range; // smallest left range of the children so far, -1 before any
};

bool append_entry(PyObject* labels, PyObject* ranges, PyObject* label, std::int64_t range) {
    if (PyList_Append(labels, label) < 0) return false;
    PyObject* number = PyLong_FromLongLong(range);
    if (number == nullptr) return false;
    const int status = PyList_Append(ranges, number);
    Py_DECREF(number);
    return status == 0;
}

}  // namespace

PyObject* index_tree(PyObject* tree) {
    PyObject* labels = PyList_New(0);
    PyObject* ranges = labels != nullptr ? PyList_New(0) : nullptr;
    if (labels == nullptr || ranges == nullptr) {
        Py_XDECREF(labels);
        Py_XDECREF(ranges);
        return nullptr;
    }
    std::vector<IndexFrame> stack;
    std::unordered_set<PyObject*> open_lists;  // the lists on the stack
    bool ok = true;
    // Passes a child's left range (-1: none, for an empty list) to its parent.
    auto report = [&stack](std::int64_t left_range) {
        IndexFrame& parent = stack.back();
        if (left_range >= 0 && (parent.left_range < 0 || left_range < parent.left_range)) {
            parent.left_range = left_range;
        }
    };
    PyObject* node = tree;  // owned while not null
    Py_INCREF(node);
    try {
        for (;;) {
            if (node != nullptr) {
                std::int64_t left_range = -1;
                bool pushed = false;
                const std::int64_t index = PyList_GET_SIZE(labels);
                if (!PyList_Check(node)) {
                    ok = append_entry(labels, ranges, node, index);
                    left_range = index;
                } else if (PyList_GET_SIZE(node) == 0) {
                } else if (PyList_GET_SIZE(node) == 1) {
                    ok = append_entry(labels, ranges, PyList_GET_ITEM(node, 0), index);
                    left_range = index;
                } else if (!open_lists.insert(node).second) {
                    PyErr_Format(PyExc_RecursionError, "maximum recursion depth exceeded%s", kRecursionWhere);
                    ok = false;
                } else {
                    stack.push_back({node, 1, -1});
                    pushed = true;
                }
                if (!pushed) Py_DECREF(node);
                node = nullptr;
                if (!ok) break;
                if (!pushed) {
                    if (stack.empty()) break;
                    report(left_range);
                }
            }
            if (stack.empty()) break;
            IndexFrame& frame = stack.back();
            if (frame.next_child < PyList_GET_SIZE(frame.list)) {
                node = PyList_GET_ITEM(frame.list, frame.next_child);
                Py_INCREF(node);
                frame.next_child += 1;
                continue;
            }
            // All children visited: the node itself. A list whose children were
            // all empty lists is its own leftmost leaf.
            const std::int64_t index = PyList_GET_SIZE(labels);
            const std::int64_t left_range = frame.left_range >= 0 ? frame.left_range : index;
            PyObject* list = frame.list;
            ok = append_entry(labels, ranges, PyList_GET_SIZE(list) > 0 ? PyList_GET_ITEM(list, 0) : Py_None,
                              left_range);
            stack.pop_back();
            open_lists.erase(list);
            Py_DECREF(list);
            if (!ok || stack.empty()) break;
            report(left_range);
        }
    } catch (...) {
        // Out of memory for the stack: the references go back and the
        // exception on to the module's boundary.
        Py_XDECREF(node);
        for (IndexFrame& frame : stack) Py_DECREF(frame.list);
        Py_DECREF(labels);
        Py_DECREF(ranges);
        throw;
    }
    for (IndexFrame& frame : stack) Py_DECREF(frame.list);
    if (!ok) {
        Py_DECREF(labels);
        Py_DECREF(ranges);
        return nullptr;
    }
    PyObject* pair = PyTuple_Pack(2, labels, ranges);
    Py_DECREF(labels);
    Py_DECREF(ranges);
    return pair;
}

PyObject* count_elements(PyObject* tree) {
    RecursionLevels levels;
    struct Frame {
        PyObject* list;  // owned
        Py_ssize_t next_child;
    };
    std::vector<Frame> stack;
    std::int64_t count = 0;
    bool ok = true;
    PyObject* node = tree;  // owned while not null
    Py_INCREF(node);
    try {
        for (;;) {
            if (node != nullptr) {
                count += 1;
                if (PyList_Check(node)) {
                    ok = levels.enter();
                    if (ok) {
                        stack.push_back({node, 1});
                        node = nullptr;
                    }
                } else {
                    ok = levels.available();
                }
                Py_XDECREF(node);
                node = nullptr;
                if (!ok) break;
            }
            if (stack.empty()) break;
            Frame& frame = stack.back();
            if (frame.next_child < PyList_GET_SIZE(frame.list)) {
                node = PyList_GET_ITEM(frame.list, frame.next_child);
                Py_INCREF(node);
                frame.next_child += 1;
            } else {
                Py_DECREF(frame.list);
                stack.pop_back();
                levels.leave();
            }
        }
    } catch (...) {
        Py_XDECREF(node);
        for (Frame& frame : stack) Py_DECREF(frame.list);
        throw;
    }
    for (Frame& frame : stack) Py_DECREF(frame.list);
    if (!ok) return nullptr;
    return PyLong_FromLongLong(count);
}

PyObject* py_index_tree(PyObject*, PyObject* tree) { return index_tree(tree); }
PyObject* py_count_elements(PyObject*, PyObject* tree) { return count_elements(tree); }

}  // namespace vak::trees
