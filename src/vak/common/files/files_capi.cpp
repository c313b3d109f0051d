// The C-level entries of files_capi.h: thin wrappers that turn the binding's
// C++ exceptions back into the Python error indicator.
#include "vak/common/files/files_capi.h"

#include "shared/capi.h"
#include "vak/common/files/files_binding.h"

namespace vak::files::binding {

namespace {

template <class Body>
PyObject* guarded(Body body) {
    try {
        return body().release().ptr();
    } catch (py::error_already_set& error) {
        error.restore();
    } catch (const std::exception& error) {
        PyErr_SetString(PyExc_RuntimeError, error.what());
    }
    return nullptr;
}

PyObject* c_rawfile(PyObject* f) {
    return guarded([&] { return rawfile(py::reinterpret_borrow<py::object>(f)); });
}
PyObject* c_rawsize(PyObject* f) {
    return guarded([&] { return rawsize(py::reinterpret_borrow<py::object>(f)); });
}
PyObject* c_rawtell(PyObject* f) {
    return guarded([&] { return rawtell(py::reinterpret_borrow<py::object>(f)); });
}
PyObject* c_rawremain(PyObject* f) {
    return guarded([&] { return rawremain(py::reinterpret_borrow<py::object>(f)); });
}
PyObject* c_open(PyObject* filename, PyObject* mode) {
    return guarded([&] {
        py::object mode_object = mode ? py::reinterpret_borrow<py::object>(mode) : py::str("r");
        return open(py::reinterpret_borrow<py::object>(filename), mode_object);
    });
}

}  // namespace

void publish_capi(py::module_& module) {
    using capi::kObjectFnSignature;
    vak::capi::publish_ptr(module, "open", capi::OpenFn{&c_open}, capi::kOpenFnSignature);
    vak::capi::publish_ptr(module, "rawfile", capi::ObjectFn{&c_rawfile}, kObjectFnSignature);
    vak::capi::publish_ptr(module, "rawsize", capi::ObjectFn{&c_rawsize}, kObjectFnSignature);
    vak::capi::publish_ptr(module, "rawremain", capi::ObjectFn{&c_rawremain}, kObjectFnSignature);
    vak::capi::publish_ptr(module, "rawtell", capi::ObjectFn{&c_rawtell}, kObjectFnSignature);
}

}  // namespace vak::files::binding
