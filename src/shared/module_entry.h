// VAK_MODULE: the entry point of an extension module whose load errors must
// reach the importer as they are.
//
// PYBIND11_MODULE turns every Python error of the module body into
// ImportError("initialization failed"). A module whose load can fail for a
// reason the caller needs to tell apart (an unsupported interpreter, a
// standard stream without a byte layer, a missing package module) uses
// VAK_MODULE instead; the import then fails with the body's own exception.
//
//     VAK_MODULE(files, "Auxiliary functions for file I/O", m, py::mod_gil_not_used()) {
//         m.def(...);
//     }
//
// The last argument is optional (default: the module relies on the GIL).
// A C++ exception that is no Python error becomes ImportError with its text,
// as with PYBIND11_MODULE. The module is made by single-phase
// initialisation, so its body runs once per process.
// Header-only so that modules can use it without a change to vakcore.
#pragma once

#include <pybind11/pybind11.h>

#include <exception>

#include "shared/instance_base_guard.h"

namespace vak::module_entry {

using InitFn = void (*)(pybind11::module_&);

// Creates module `name` in `definition` (which must outlive the module; the
// entry point keeps it static), runs `init` on it and returns the new
// reference the import machinery takes over; on failure releases the module
// and returns nullptr with the error set.
inline PyObject* load(const char* name, const char* doc, PyModuleDef* definition, InitFn init,
                      pybind11::mod_gil_not_used gil = pybind11::mod_gil_used()) noexcept {
    try {
        pybind11::module_ m =
            pybind11::module_::create_extension_module(name, doc, definition, gil);
        try {
            instance_base_guard::install();
            init(m);
        } catch (...) {
            // The reference the module's creation gave, over the one `m` holds.
            m.dec_ref();
            throw;
        }
        return m.ptr();
    } catch (pybind11::error_already_set& error) {
        error.restore();
    } catch (const std::exception& error) {
        PyErr_SetString(PyExc_ImportError, error.what());
    } catch (...) {
        PyErr_Format(PyExc_ImportError, "unknown C++ error while loading %s", name);
    }
    return nullptr;
}

}  // namespace vak::module_entry

#define VAK_MODULE(name, doc, variable, ...)                                                  \
    static void PYBIND11_CONCAT(vak_module_init_, name)(::pybind11::module_&);                \
    PYBIND11_PLUGIN_IMPL(name) {                                                              \
        PYBIND11_CHECK_PYTHON_VERSION                                                         \
        static PyModuleDef definition;                                                        \
        return ::vak::module_entry::load(PYBIND11_TOSTRING(name), doc, &definition,           \
                                         &PYBIND11_CONCAT(vak_module_init_, name),            \
                                         ##__VA_ARGS__);                                      \
    }                                                                                         \
    void PYBIND11_CONCAT(vak_module_init_, name)(::pybind11::module_ & variable)
