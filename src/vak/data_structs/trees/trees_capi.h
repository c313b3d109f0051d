// C-level offers of vak.data_structs.trees.
//
// TreeNode: instances have the layout of TreeNodeObject; `ops` points at the
// class's operation table, whose entries run the class's own body when
// `skip_dispatch` is non-zero and otherwise first look for a redefinition in
// a class derived in script code (see tree_node.h). The type object is the
// module attribute `TreeNode`.
//
// Functions, bound with
//   vak::capi::bind_as<vak::trees::capi::ParseSExpressionFn>(
//       "vak.data_structs.trees", "parseSExpression", vak::trees::capi::kParseSExpressionSignature);
//  - parseSExpression(expr, optional): reads from position optional->i (0
//    when the record is null or n == 0); returns the pair (item, next) as a
//    new reference, or NULL with the Python error set. `expr` must be exactly
//    a str (None and anything else raise TypeError).
//  - calcEditDistance(seq1, seq2): the edit distance (>= 0), or -1 with the
//    Python error set.
#pragma once

#include <Python.h>

#include <cstdint>

namespace vak::trees::capi {

struct TreeNodeObject;

struct CheckValidOptional {
    int32_t n;
    PyObject* deep;
};

// Operation table of TreeNode, in slot order. Every entry returns a new
// reference, or NULL with the Python error set.
struct TreeNodeOps {
    PyObject* (*checkValid)(TreeNodeObject* self, int skip_dispatch, const CheckValidOptional* optional);
    PyObject* (*toStr)(TreeNodeObject* self, int skip_dispatch);
    PyObject* (*append_node)(TreeNodeObject* self, PyObject* node, int skip_dispatch);  // node: TreeNode or None
    PyObject* (*append_text)(TreeNodeObject* self, PyObject* node, int skip_dispatch);  // node: str or None
};

struct TreeNodeObject {
    PyObject_HEAD
    const TreeNodeOps* ops;
    PyObject* children;  // list of TreeNode, or None before initialisation
    PyObject* label;     // exactly str, or None
};

struct ParseSExpressionOptional {
    int32_t n;
    int32_t i;
};

using ParseSExpressionFn = PyObject* (*)(PyObject* expr, const ParseSExpressionOptional* optional);
using CalcEditDistanceFn = int64_t (*)(PyObject* seq1, PyObject* seq2);

inline constexpr const char* kParseSExpressionSignature =
    "PyObject *(PyObject *, struct vak_trees_parseSExpression_optional *)";
inline constexpr const char* kCalcEditDistanceSignature = "int64_t (PyObject *, PyObject *)";

}  // namespace vak::trees::capi
