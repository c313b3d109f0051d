/*
 * Publishes pointers as capsules in a module's `__capi__` dict and binds them back by module, name
 * and signature text. publish makes the dict on first use, and a later publish under the same name
 * replaces the earlier capsule. bind imports the module and finds the capsule by name. It then
 * compares the capsule's name with the wanted signature by strcmp before it hands out the pointer.
 */
#include "shared/capi.h"

#include <cstring>

namespace py = pybind11;

namespace vak::capi {

void publish(py::module_& module, const char* name, void* pointer, const char* signature) {
    py::dict table;
    if (py::hasattr(module, "__capi__")) {
        table = module.attr("__capi__");
    } else {
        module.attr("__capi__") = table;
    }
    // The capsule gets no destructor, so it never frees or owns the pointer it carries.
    PyObject* capsule = PyCapsule_New(pointer, signature, nullptr);
    if (!capsule) throw py::error_already_set();
    table[py::str(name)] = py::reinterpret_steal<py::object>(capsule);
}

void* bind(const char* module_name, const char* name, const char* signature) {
    py::module_ module = py::module_::import(module_name);
    py::object table = py::getattr(module, "__capi__", py::none());
    PyObject* capsule = nullptr;
    if (PyDict_Check(table.ptr())) {
        // A missing `__capi__`, or one that is not a dict, leaves capsule null and ends in the
        // same ImportError as a missing name.
        capsule = PyDict_GetItemString(table.ptr(), name);  // borrowed
    }
    if (capsule == nullptr) {
        PyErr_Format(PyExc_ImportError, "%.200s does not export expected C function %.200s",
                     module_name, name);
        throw py::error_already_set();
    }
    const char* found = PyCapsule_GetName(capsule);
    if (found == nullptr || std::strcmp(found, signature) != 0) {
        PyErr_Format(PyExc_TypeError,
                     "C function %.200s.%.200s has wrong signature (expected %.500s, got %.500s)",
                     module_name, name, signature, found ? found : "(null)");
        throw py::error_already_set();
    }
    // PyCapsule_New refuses a null pointer, so nullptr here means the Python error is already set.
    void* pointer = PyCapsule_GetPointer(capsule, found);
    if (pointer == nullptr) throw py::error_already_set();
    return pointer;
}

}  // namespace vak::capi
