// Helpers shared by the functions of vak.common.files.
#include "vak/common/files/files_binding.h"

#include <unordered_map>

#include "shared/module_globals.h"

namespace vak::files::binding {

namespace {
// Borrowed: a loaded extension module stays in sys.modules for the life of
// the process, and its dict with it.
PyObject* module_dict = nullptr;
}  // namespace

void attach_module(py::module_ module) { module_dict = PyModule_GetDict(module.ptr()); }

py::object global(const char* name) { return module_globals::lookup(module_dict, name); }

bool is_ordinary(const py::error_already_set& error) { return error.matches(PyExc_Exception); }

PyObject* interned(const char* text) {
    // Keyed by the literal's address: callers pass string literals, so the
    // table stays as small as the set of names the module asks for.
    static std::unordered_map<const char*, PyObject*> names;
    auto found = names.find(text);
    if (found != names.end()) return found->second;
    PyObject* name = PyUnicode_InternFromString(text);
    if (name == nullptr) throw py::error_already_set();
    names.emplace(text, name);  // kept for the life of the process
    return name;
}

bool lookup_attr(py::handle object, const char* name, py::object& value) {
    PyObject* found = nullptr;
    // The optional look-up does not build an AttributeError for a plain miss,
    // which matters on the per-line path of the progress reader.
#if PY_VERSION_HEX >= 0x030D0000
    int status = PyObject_GetOptionalAttr(object.ptr(), interned(name), &found);
#else
    int status = _PyObject_LookupAttr(object.ptr(), interned(name), &found);
#endif
    if (status > 0) {
        value = py::reinterpret_steal<py::object>(found);
        return true;
    }
    if (status < 0) {
        if (!PyErr_ExceptionMatches(PyExc_Exception)) throw py::error_already_set();
        PyErr_Clear();
    }
    return false;
}

bool file_system_path(py::handle filename, std::string& path) {
    PyObject* encoded = nullptr;
    if (!PyUnicode_FSConverter(filename.ptr(), &encoded)) {
        if (!PyErr_ExceptionMatches(PyExc_Exception)) throw py::error_already_set();
        PyErr_Clear();
        return false;
    }
    path.assign(PyBytes_AS_STRING(encoded), static_cast<std::size_t>(PyBytes_GET_SIZE(encoded)));
    Py_DECREF(encoded);
    return true;
}

bool truth(py::handle value) {
    int result = PyObject_IsTrue(value.ptr());
    if (result < 0) throw py::error_already_set();
    return result == 1;
}

py::object import_from(const char* module, const char* name) {
    py::module_ source = py::module_::import(module);
    py::object value;
    if (!lookup_attr(source, name, value)) {
        PyErr_Format(PyExc_ImportError, "cannot import name '%s' from '%s'", name, module);
        throw py::error_already_set();
    }
    return value;
}

void raise_same_file(py::handle shown) {
    PyObject* message = PyUnicode_FromFormat("input and output are the same file: '%S'", shown.ptr());
    if (message == nullptr) throw py::error_already_set();
    PyErr_SetObject(PyExc_ValueError, message);
    Py_DECREF(message);
    throw py::error_already_set();
}

void log(const char* level, py::handle message) { global("logger").attr(level)(message); }

}  // namespace vak::files::binding
