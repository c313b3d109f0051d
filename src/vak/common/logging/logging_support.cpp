/*
 * Implements the shared look-ups and class helpers. bind_module stores the module's globals, and
 * module_attr, with platform_attr on top of it, reads them by name at each call. make_class and
 * unpack_exact stand in for a class statement and tuple unpacking.
 */
#include "vak/common/logging/logging_internal.h"

#include "shared/module_globals.h"

namespace py = pybind11;

namespace vak::logging_module {

namespace {
// Strong reference to the module's globals, never released: functions of the
// module may run until the interpreter is gone.
PyObject* g_module_dict = nullptr;
}  // namespace

void bind_module(py::module_& m) {
    // Only the first module bound is kept; later calls leave the stored globals unchanged.
    if (g_module_dict == nullptr) {
        g_module_dict = py::object(m.attr("__dict__")).release().ptr();
    }
}

py::object module_attr(const char* name) { return module_globals::lookup(g_module_dict, name); }

py::object platform_attr(const char* name) { return module_attr("logging").attr(name); }

py::object interned_auto() {
    // Interned once on the first call; every later call borrows that same object, so identity
    // tests against it hold.
    static PyObject* auto_text = PyUnicode_InternFromString("auto");  // kept for the process
    return py::reinterpret_borrow<py::object>(auto_text);
}

py::object make_class(const char* name, py::handle base, const char* doc) {
    py::dict namespace_dict;
    namespace_dict["__module__"] = py::str("vak.common.logging");
    namespace_dict["__qualname__"] = py::str(name);
    namespace_dict["__doc__"] = doc ? py::object(py::str(doc)) : py::object(py::none());
    // Calling the base's own type, as a class statement with that single base would, keeps a base
    // with a custom metaclass working.
    py::object metaclass = py::reinterpret_borrow<py::object>(
        reinterpret_cast<PyObject*>(Py_TYPE(base.ptr())));
    return metaclass(py::str(name), py::make_tuple(base), namespace_dict);
}

py::list unpack_exact(py::handle sequence, size_t n) {
    py::list items;
    py::iterator it = py::iter(sequence);
    for (py::handle item : it) {
        // Checked before appending: with n = 3, a fourth item raises at once, and the rest of the
        // iterator is not consumed.
        if (items.size() == n) {
            PyErr_Format(PyExc_ValueError, "too many values to unpack (expected %zu)", n);
            throw py::error_already_set();
        }
        items.append(item);
    }
    if (items.size() < n) {
        PyErr_Format(PyExc_ValueError, "not enough values to unpack (expected %zu, got %zu)", n,
                     static_cast<size_t>(items.size()));
        throw py::error_already_set();
    }
    return items;
}

}  // namespace vak::logging_module
