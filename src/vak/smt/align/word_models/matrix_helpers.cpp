// The matrix helpers of word_models, offered to word_model1 and word_model2
// at C level only: block extraction by index lists and normalisation along
// an axis, with NumPy's own whole-array operations.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <string>

#include "shared/argcheck.h"
#include "shared/capi.h"
#include "vak/smt/align/word_models/word_models_capi.h"

namespace py = pybind11;

namespace {

// The Python error is set before the throw so that `guarded` can restore it for the C caller.
[[noreturn]] void raise(PyObject* type, const std::string& message) {
    PyErr_SetString(type, message.c_str());
    throw py::error_already_set();
}

// A value that is not an ndarray, or whose dtype differs or whose dimension count differs, raises
// before any indexing is done.
void require_typed_array(py::handle value, const py::dtype& dtype, const char* dtype_name, int ndim) {
    if (!py::isinstance<py::array>(value)) vak::argcheck::raise_expected("numpy.ndarray", value);
    py::array array = py::reinterpret_borrow<py::array>(value);
    if (!array.dtype().equal(dtype)) {
        raise(PyExc_ValueError, std::string("Buffer dtype mismatch, expected '") + dtype_name + "' but got '" +
                                    py::str(array.dtype()).cast<std::string>() + "'");
    }
    if (array.ndim() != ndim) {
        raise(PyExc_ValueError, "Buffer has wrong number of dimensions (expected " + std::to_string(ndim) +
                                    ", got " + std::to_string(array.ndim()) + ")");
    }
}

// On success, the body's result is released as a new reference. A pybind11 error is put back as
// the pending Python error. Any other exception goes through pybind11's registered translators,
// falling back to SystemError. nullptr always means a Python error is set.
template <class Body>
PyObject* guarded(Body&& body) {
    try {
        return body().release().ptr();
    } catch (py::error_already_set& error) {
        error.restore();
    } catch (...) {
        try {
            py::detail::try_translate_exceptions();
        } catch (...) {
            PyErr_SetString(PyExc_SystemError, "unknown C++ exception");
        }
    }
    return nullptr;
}

// With sparse output, meshgrid gives x as one row and y as one column; after transposing, x is a
// column and y a row. So `table[index]` with x=[1,3] and y=[0,2,4] is the 2×3 block of rows 1 and
// 3 and columns 0, 2 and 4.
py::object grid_indices_impl(py::handle x_indices, py::handle y_indices) {
    py::module_ np = py::module_::import("numpy");
    py::object grid = np.attr("meshgrid")(x_indices, y_indices, py::arg("sparse") = true);
    py::object indices1 = grid[py::int_(0)];
    py::object indices2 = grid[py::int_(1)];
    const py::dtype int64 = py::dtype::of<std::int64_t>();
    require_typed_array(indices1, int64, "int64_t", 2);
    require_typed_array(indices2, int64, "int64_t", 2);
    return py::make_tuple(indices1.attr("T"), indices2.attr("T"));
}

PyObject* grid_indices(PyObject* x_indices, PyObject* y_indices) {
    return guarded([&] { return grid_indices_impl(x_indices, y_indices); });
}

PyArrayObject* sub_matrix(PyArrayObject* matrix, PyObject* x_indices, PyObject* y_indices) {
    return reinterpret_cast<PyArrayObject*>(guarded([&]() -> py::object {
        py::handle table(reinterpret_cast<PyObject*>(matrix));
        if (!table.is_none()) require_typed_array(table, py::dtype::of<double>(), "double", 2);
        py::object index = grid_indices_impl(x_indices, y_indices);
        // The None check comes after the index is built, so bad index lists are reported before a
        // missing table.
        if (table.is_none()) raise(PyExc_TypeError, "'NoneType' object is not subscriptable");
        return table[index];
    }));
}

// Each position is divided by the sum along `axis`, written into `target`, and a new reference to
// `target` is returned. Where the sum is 0 nothing is written; rows [1,3] and [0,0] on axis 1 give
// [0.25,0.75] and leave the second row of `target` as it was.
PyArrayObject* normalize(PyArrayObject* tensor, int axis, PyArrayObject* target) {
    return reinterpret_cast<PyArrayObject*>(guarded([&]() -> py::object {
        py::module_ np = py::module_::import("numpy");
        py::handle values(reinterpret_cast<PyObject*>(tensor));
        py::handle result(reinterpret_cast<PyObject*>(target));
        py::object denom = values.attr("sum")(axis);
        // A sum that is a scalar rather than an array raises TypeError.
        if (!py::isinstance<py::array>(denom)) {
            raise(PyExc_TypeError, std::string("Cannot convert ") + Py_TYPE(denom.ptr())->tp_name + " to numpy.ndarray");
        }
        // Restoring the summed axis and broadcasting gives the denominator the tensor's shape, so
        // the mask and division work element by element.
        denom = np.attr("broadcast_to")(np.attr("expand_dims")(denom, axis), values.attr("shape"));
        py::object mask = denom.attr("__gt__")(0);
        result[mask] = values[mask].attr("__truediv__")(denom[mask]);
        return py::reinterpret_borrow<py::object>(result);
    }));
}

}  // namespace

namespace vak::align {

// The three helpers are published as raw function pointers with their signatures, for the C-level
// callers of the other modules.
void publish_matrix_helpers(py::module_& module) {
    vak::capi::publish_ptr(module, "grid_indices", &grid_indices, capi::kGridIndicesSignature);
    vak::capi::publish_ptr(module, "sub_matrix", &sub_matrix, capi::kSubMatrixSignature);
    vak::capi::publish_ptr(module, "normalize", &normalize, capi::kNormalizeSignature);
}

}  // namespace vak::align
