// The module-level functions of vak.data_structs.trees. Each returns a new
// reference (or, for the distance, a value), or fails with the Python error
// set (null, -1). All need the GIL. Each may also throw std::bad_alloc (or
// another C++ exception) with no Python reference left behind; callers from
// C go through guarded() (boundary.h).
#pragma once

#include <Python.h>

#include <cstdint>

namespace vak::trees {

// parseSExpression: the pair (item, next) read from `start`. `expr` must be
// exactly a str (TypeError otherwise, None included).
PyObject* parse_s_expression(PyObject* expr, std::int64_t start);
// The `i` argument: an int of the 32-bit signed range (OverflowError
// "value too large to convert to int" outside it).
bool start_index_of(PyObject* value, std::int32_t* out);

// indexTree: the pair (indexToLabel, indexToLeftRange).
PyObject* index_tree(PyObject* tree);
// countElements: the node count as an int.
PyObject* count_elements(PyObject* tree);

// calcEditDistance: the Levenshtein distance, -1 on error.
std::int64_t calc_edit_distance(PyObject* seq1, PyObject* seq2);
// Makes the loading thread's buffers of calcEditDistance while memory is
// there (the first use of a thread's buffers allocates; see
// levenshtein_core.h). Called by the module body.
void ready_edit_distance_scratch();

// calcTreeEditDistance: the distance as an int.
PyObject* calc_tree_edit_distance(PyObject* tree1, PyObject* tree2);

// The vectorcall wrappers bound as module functions.
PyObject* py_parse_s_expression(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
PyObject* py_index_tree(PyObject*, PyObject* tree);
PyObject* py_count_elements(PyObject*, PyObject* tree);
PyObject* py_calc_edit_distance(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
PyObject* py_calc_tree_edit_distance(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);

}  // namespace vak::trees
