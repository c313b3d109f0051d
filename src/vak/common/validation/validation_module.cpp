// vak.common.validation: checks that an argument has one of the expected
// types, naming the expected types in readable words when it has not.
//
// Everything here works on the interpreter's own objects (instance tests,
// class names, text formatting of arbitrary values), so there is no
// Python-free core to split out.
#include <pybind11/pybind11.h>
#include "shared/instance_base_guard.h"

namespace py = pybind11;

namespace {

// Looked up in the module at each use, so that replacing the module attribute
// (e.g. to wrap it) is honoured by the recursion as well.
py::object module_function(py::handle module, const char* name) {
    return module.attr(name);
}

// Raises `type` with a message that is already text (it may hold any
// character the formatted values hold, so it does not pass through UTF-8).
[[noreturn]] void raise_with(PyObject* type, const py::object& message) {
    PyErr_SetObject(type, message.ptr());
    throw py::error_already_set();
}

py::object to_type_names_string(py::handle module, py::handle types, py::handle conjunction) {
    if (PyList_Check(types.ptr()) || PyTuple_Check(types.ptr())) {
        const py::ssize_t length = py::len(types);
        if (length == 0) {
            raise_with(PyExc_ValueError,
                       py::str("Expected non-empty list or tuple, but given empty: {}").format(types));
        }
        py::object recurse = module_function(module, "to_type_names_string");
        py::sequence sequence = py::reinterpret_borrow<py::sequence>(types);
        if (length == 1) return recurse(sequence[0]);
        // A nested list or tuple is always joined with the default word, so
        // "int and (str or bytes)" reads as "int and str or bytes".
        py::list type_names;
        for (py::handle element : sequence) type_names.append(recurse(element));
        py::object last = type_names[length - 1];
        py::object left;
        if (length == 2) {
            left = type_names[0];
        } else {
            py::list all_but_last = type_names[py::slice(0, length - 1, 1)];
            left = py::str(", ").attr("join")(all_but_last);
        }
        return py::str("{} {} {}").format(left, conjunction, last);
    }
    if (PyType_Check(types.ptr())) return types.attr("__name__");
    raise_with(PyExc_TypeError,
               py::str("Expected type object, but given non-type object: {}").format(types));
}

bool check_argument_type(py::handle module, py::handle val, py::handle name,
                         py::object expected_types) {
    if (PyList_Check(expected_types.ptr())) expected_types = py::tuple(expected_types);
    const int is_instance = PyObject_IsInstance(val.ptr(), expected_types.ptr());
    if (is_instance < 0) throw py::error_already_set();
    if (is_instance) return true;
    py::object type_names = module_function(module, "to_type_names_string")(expected_types);
    py::object given = py::handle(reinterpret_cast<PyObject*>(Py_TYPE(val.ptr()))).attr("__name__");
    raise_with(PyExc_TypeError,
               py::str("Invalid type of argument `{}` is given: expected {}, but given {}")
                   .format(name, type_names, given));
}

}  // namespace

PYBIND11_MODULE(validation, m, py::mod_gil_not_used()) {
    vak::instance_base_guard::install();
    m.doc() = "Argument type validation";
    // The module lives as long as the process, so a borrowed handle is safe.
    py::handle module = m;

    m.def(
        "to_type_names_string",
        [module](py::handle types, py::handle conjunction) {
            return to_type_names_string(module, types, conjunction);
        },
        py::arg("types"), py::arg("conjunction") = "or",
        "Names of the given type(s) in readable words: 'int', 'int or str', 'int, str or float'.");

    m.def(
        "check_argument_type",
        [module](py::handle val, py::handle name, py::object expected_types) {
            return check_argument_type(module, val, name, std::move(expected_types));
        },
        py::arg("val"), py::arg("name"), py::arg("expected_types"),
        "True when `val` is an instance of `expected_types` (a type, a tuple or a list of\n"
        "types); otherwise TypeError naming the argument, the expected types and the given type.");
}
