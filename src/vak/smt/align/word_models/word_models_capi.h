// C-level functions of vak.smt.align.word_models, published in the module's
// `__capi__` table (see shared/capi.h) and bound by name and signature text:
//
//   auto normalize = vak::capi::bind_as<vak::align::capi::NormalizeFn>(
//       vak::align::capi::kModuleName, "normalize", vak::align::capi::kNormalizeSignature);
//
// Each returns a new reference, or null with the interpreter's error set.
//   grid_indices(x, y)          (x as an m x 1 int64 column, y as a 1 x n int64 row)
//   sub_matrix(matrix, x, y)    the m x n block matrix[x_a, y_b] (a copy); matrix 2-D float64
//   normalize(tensor, axis, target)  target where the sums of tensor along axis are > 0
//                               set to tensor / sum; returns target itself
#pragma once

#include <Python.h>

struct tagPyArrayObject;
typedef struct tagPyArrayObject PyArrayObject;

namespace vak::align::capi {

inline constexpr const char* kModuleName = "vak.smt.align.word_models";

using GridIndicesFn = PyObject* (*)(PyObject*, PyObject*);
inline constexpr const char* kGridIndicesSignature = "PyObject *(PyObject *, PyObject *)";

using SubMatrixFn = PyArrayObject* (*)(PyArrayObject*, PyObject*, PyObject*);
inline constexpr const char* kSubMatrixSignature = "PyArrayObject *(PyArrayObject *, PyObject *, PyObject *)";

using NormalizeFn = PyArrayObject* (*)(PyArrayObject*, int, PyArrayObject*);
inline constexpr const char* kNormalizeSignature = "PyArrayObject *(PyArrayObject *, int, PyArrayObject *)";

}  // namespace vak::align::capi
