// CustomLogger.debug_print as a method descriptor of the C kind. A
// debug_print left in a loop of code that runs with debugging off is paid for
// on every call, so the closed-gate path must cost little more than the gate
// itself: the interpreter calls the descriptor without making a bound method,
// the arguments come straight from the call's vector, and nothing is converted
// or allocated before the gate has been passed.
#include <pybind11/pybind11.h>

#include "shared/c_entry.h"
#include "vak/common/logging/callsite_impl.h"

namespace py = pybind11;

namespace vak::logging_callsite {

namespace {

constexpr const char* kParameterNames[] = {"val", "limit", "offset"};
constexpr Py_ssize_t kParameterCount = 3;

// Places the arguments of (val=None, limit=0, offset=0), given by position or
// keyword, into `bound`, raising the interpreter's usual TypeErrors. Entries
// left null take their defaults.
bool bind_arguments(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames,
                    PyObject* bound[kParameterCount]) {
    if (nargs > kParameterCount) {
        PyErr_Format(PyExc_TypeError,
                     "debug_print() takes at most 3 arguments (%zd given)", nargs);
        return false;
    }
    for (Py_ssize_t i = 0; i < nargs; ++i) bound[i] = args[i];
    const Py_ssize_t nkw = kwnames != nullptr ? PyTuple_GET_SIZE(kwnames) : 0;
    for (Py_ssize_t k = 0; k < nkw; ++k) {
        PyObject* name = PyTuple_GET_ITEM(kwnames, k);
        Py_ssize_t slot = -1;
        for (Py_ssize_t p = 0; p < kParameterCount; ++p) {
            if (PyUnicode_CompareWithASCIIString(name, kParameterNames[p]) == 0) {
                slot = p;
                break;
            }
        }
        if (slot < 0) {
            PyErr_Format(PyExc_TypeError, "debug_print() got an unexpected keyword argument '%U'",
                         name);
            return false;
        }
        if (bound[slot] != nullptr) {
            PyErr_Format(PyExc_TypeError, "debug_print() got multiple values for argument '%s'",
                         kParameterNames[slot]);
            return false;
        }
        bound[slot] = args[nargs + k];
    }
    return true;
}

PyObject* debug_print_method(PyObject* self, PyObject* const* args, Py_ssize_t nargs,
                             PyObject* kwnames) {
    PyObject* bound[kParameterCount] = {nullptr, nullptr, nullptr};
    if (!bind_arguments(args, nargs, kwnames, bound)) return nullptr;
    return c_entry::new_reference(
        [&]() -> py::object {
            if (debug_gate_closed(self)) return py::none();
            static PyObject* const zero = PyLong_FromLong(0);  // kept for the life of the process
            py::handle val(bound[0] != nullptr ? bound[0] : Py_None);
            py::handle limit(bound[1] != nullptr ? bound[1] : zero);
            py::handle offset(bound[2] != nullptr ? bound[2] : zero);
            return as_python_errors([&] { return debug_print_past_gate(self, val, limit, offset); });
        },
        "unexpected C++ error in debug_print");
}

PyMethodDef debug_print_def = {
    "debug_print",
    reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)(void)>(&debug_print_method)),
    METH_FASTCALL | METH_KEYWORDS,
    "debug_print($self, /, val=None, limit=0, offset=0)\n--\n\n"
    "Log val at debug level beside the source text of the caller's argument. limit > 0 lists\n"
    "that many frames up to the call site; offset moves the call site that many frames\n"
    "outwards (0 is the direct caller)."};

}  // namespace

py::object make_debug_print_method(py::handle custom_logger_class) {
    // A method descriptor, as for a method of a C type: the interpreter calls
    // it without making a bound-method object first.
    if (!PyType_Check(custom_logger_class.ptr())) {
        PyErr_SetString(PyExc_TypeError, "CustomLogger must be a class");
        throw py::error_already_set();
    }
    PyObject* descriptor = PyDescr_NewMethod(
        reinterpret_cast<PyTypeObject*>(custom_logger_class.ptr()), &debug_print_def);
    if (descriptor == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(descriptor);
}

}  // namespace vak::logging_callsite
