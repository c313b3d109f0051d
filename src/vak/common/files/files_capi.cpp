// The C-level entries of files_capi.h: thin wrappers that turn the binding's
// C++ exceptions back into the Python error indicator (shared/c_entry.h).
#include "vak/common/files/files_capi.h"

#include "shared/c_entry.h"
#include "shared/capi.h"
#include "vak/common/files/files_binding.h"

namespace vak::files::binding {

namespace {

using c_entry::new_reference;

// Borrows the caller's reference, so the argument's count is left as it was; the lambda's result
// is what comes back as the new reference.
PyObject* c_rawfile(PyObject* f) {
    return new_reference([&] { return rawfile(py::reinterpret_borrow<py::object>(f)); });
}
PyObject* c_rawsize(PyObject* f) {
    return new_reference([&] { return rawsize(py::reinterpret_borrow<py::object>(f)); });
}
PyObject* c_rawtell(PyObject* f) {
    return new_reference([&] { return rawtell(py::reinterpret_borrow<py::object>(f)); });
}
PyObject* c_rawremain(PyObject* f) {
    return new_reference([&] { return rawremain(py::reinterpret_borrow<py::object>(f)); });
}
PyObject* c_open(PyObject* filename, PyObject* mode) {
    return new_reference([&] {
        // Only a null pointer is replaced: any object given, even an empty string or None, reaches
        // open as it is.
        py::object mode_object = mode ? py::reinterpret_borrow<py::object>(mode) : py::str("r");
        return open(py::reinterpret_borrow<py::object>(filename), mode_object);
    });
}

}  // namespace

// Each entry is published under the name of the script-visible function it mirrors, with the
// signature text that bind_as is given when binding it.
void publish_capi(py::module_& module) {
    using capi::kObjectFnSignature;
    // open takes two arguments, so it has its own pointer type and signature rather than
    // ObjectFn's.
    vak::capi::publish_ptr(module, "open", capi::OpenFn{&c_open}, capi::kOpenFnSignature);
    vak::capi::publish_ptr(module, "rawfile", capi::ObjectFn{&c_rawfile}, kObjectFnSignature);
    vak::capi::publish_ptr(module, "rawsize", capi::ObjectFn{&c_rawsize}, kObjectFnSignature);
    vak::capi::publish_ptr(module, "rawremain", capi::ObjectFn{&c_rawremain}, kObjectFnSignature);
    vak::capi::publish_ptr(module, "rawtell", capi::ObjectFn{&c_rawtell}, kObjectFnSignature);
}

}  // namespace vak::files::binding
