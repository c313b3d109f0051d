// vak.data_structs.trees: labelled tree nodes, the S-expression reader,
// post-order indexing and counting of nested-list trees, and the string and
// tree edit distances.
#include <pybind11/pybind11.h>

#include "shared/capi.h"
#include "shared/module_entry.h"
#include "vak/data_structs/trees/boundary.h"
#include "vak/data_structs/trees/tree_node.h"
#include "vak/data_structs/trees/trees_capi.h"
#include "vak/data_structs/trees/trees_functions.h"

namespace py = pybind11;

namespace {

using vak::trees::capi::ParseSExpressionOptional;

using vak::trees::guarded;

// The C entry of parseSExpression reads the start position from `optional` only when it is
// non-null and its `n` is at least 1; a null `optional`, or one with `n` of 0, starts at position
// 0.
PyObject* capi_parse_s_expression(PyObject* expr, const ParseSExpressionOptional* optional) noexcept {
    const std::int32_t start = optional != nullptr && optional->n >= 1 ? optional->i : 0;
    // An exception leaving a noexcept function would end the process, so guarded() turns any C++
    // exception into the failure value given first, null here.
    return guarded<PyObject*>(nullptr, [&] { return vak::trees::parse_s_expression(expr, start); });
}

std::int64_t capi_calc_edit_distance(PyObject* seq1, PyObject* seq2) noexcept {
    // -1 is the distance's failure value, the same one calc_edit_distance returns with the Python
    // error set.
    return guarded<std::int64_t>(-1, [&] { return vak::trees::calc_edit_distance(seq1, seq2); });
}

// The module functions as the interpreter calls them, through guarded().
template <PyObject* (*function)(PyObject*, PyObject*)>
PyObject* guarded_o(PyObject* self, PyObject* argument) noexcept {
    // Each module function gets its own noexcept instantiation, so no exception from the C++ code
    // reaches the interpreter.
    return guarded<PyObject*>(nullptr, [&] { return function(self, argument); });
}

template <PyObject* (*function)(PyObject*, PyObject* const*, Py_ssize_t, PyObject*)>
PyObject* guarded_fastcall(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) noexcept {
    return guarded<PyObject*>(nullptr, [&] { return function(self, args, nargs, kwnames); });
}

template <class F>
PyCFunction as_c_function(F* function) {
    // Casting through void(*)(void) keeps the conversion between unrelated function types plain;
    // the interpreter calls the function with the signature its METH_ flags name.
    return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)(void)>(function));
}

// Each docstring starts with "name(args)\n--\n\n", which the interpreter takes as the text
// signature; the all-null entry ends the table for PyModule_AddFunctions.
PyMethodDef function_defs[] = {
    {"parseSExpression", as_c_function(&guarded_fastcall<vak::trees::py_parse_s_expression>),
     METH_FASTCALL | METH_KEYWORDS,
     "parseSExpression(expr, i=0)\n--\n\nReads an atom or a list from position i of an S-expression text; "
     "returns (item, position where reading stopped)."},
    {"indexTree", as_c_function(&guarded_o<vak::trees::py_index_tree>), METH_O,
     "indexTree(tree)\n--\n\nThe post-order tables (indexToLabel, indexToLeftRange) of a nested-list tree."},
    {"countElements", as_c_function(&guarded_o<vak::trees::py_count_elements>), METH_O,
     "countElements(tree)\n--\n\nThe number of nodes of a nested-list tree."},
    {"calcEditDistance", as_c_function(&guarded_fastcall<vak::trees::py_calc_edit_distance>),
     METH_FASTCALL | METH_KEYWORDS,
     "calcEditDistance(seq1, seq2)\n--\n\nThe Levenshtein distance between two sequences."},
    {"calcTreeEditDistance", as_c_function(&guarded_fastcall<vak::trees::py_calc_tree_edit_distance>),
     METH_FASTCALL | METH_KEYWORDS,
     "calcTreeEditDistance(tree1, tree2)\n--\n\nThe unit-cost edit distance between two ordered labelled trees "
     "(S-expression texts or nested lists); writes one separator line per evaluation of its recursion to "
     "sys.stdout."},
    {nullptr, nullptr, 0, nullptr}};

}  // namespace

VAK_MODULE(trees, "Labelled trees, S-expressions and edit distances", m) {
    // This runs before any other step of the module body.
    vak::trees::ready_edit_distance_scratch();
    using vak::capi::publish;
    namespace capi = vak::trees::capi;
    // The noexcept C entries above are handed to publish() together with their signature
    // constants.
    publish(m, "parseSExpression", reinterpret_cast<void*>(&capi_parse_s_expression),
            capi::kParseSExpressionSignature);
    publish(m, "calcEditDistance", reinterpret_cast<void*>(&capi_calc_edit_distance),
            capi::kCalcEditDistanceSignature);

    PyTypeObject* node_type = vak::trees::tree_node_type();
    // A null type comes with the Python error set, and error_already_set carries that error out of
    // the module body.
    if (node_type == nullptr) throw py::error_already_set();
    // The handle holds no reference of its own; each attribute assignment below makes the module
    // hold one.
    py::handle node_class(reinterpret_cast<PyObject*>(node_type));
    m.attr("TreeNode") = node_class;

    // A failed import raises out of the module body, so the module is never left without its
    // logger.
    py::module_ logging = py::module_::import("vak.common.logging");
    py::object logger = logging.attr("getColorLogger")("vak.data_structs.trees");
    m.attr("logger") = logger;
    m.attr("dprint") = logger.attr("debug_print");
    // The node type is published under three names: TreeNode, TreeNodeType and Tree.
    m.attr("TreeNodeType") = node_class;
    m.attr("Tree") = node_class;

    // A negative result means the error is set, and it leaves the module body as a Python
    // exception.
    if (PyModule_AddFunctions(m.ptr(), function_defs) < 0) throw py::error_already_set();
}
