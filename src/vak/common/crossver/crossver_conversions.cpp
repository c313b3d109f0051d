// Conversions between text, bytes and any value, written against the
// interpreter's C API because they are called per line by the file readers:
// no Python-level method lookup on the usual (bytes or text) path.
#include "vak/common/crossver/crossver_conversions.h"

#include "shared/argcheck.h"
#include "vak/common/crossver/utf8_escape_decode.h"

namespace py = pybind11;

namespace vak::crossver {

namespace {

constexpr const char* kStrict = "strict";
constexpr const char* kEscape = "backslashreplace";

// AttributeError as calling `attribute` on None would raise; returns null so
// callers can `return none_attribute(...)`.
PyObject* none_attribute(const char* attribute) {
    try {
        argcheck::raise_none_attribute(attribute);
    } catch (py::error_already_set& error) {
        error.restore();
    }
    return nullptr;
}

// TypeError "Expected <expected>, got <type of value>"; returns null.
PyObject* expected_error(const char* expected, PyObject* value) {
    try {
        argcheck::raise_expected(expected, value);
    } catch (py::error_already_set& error) {
        error.restore();
    }
    return nullptr;
}

// UTF-8 decoding of bytes (subclasses included) with the interpreter's own
// codec, which has a word-at-a-time ASCII path; the escaping form avoids the
// codec's slow path for invalid sequences (see utf8_escape_decode.cpp). A C
// caller that breaks the contract and passes something else gets that
// object's own `decode`, never a read of foreign memory as if it were bytes.
PyObject* decode_utf8(PyObject* b, const char* errors) {
    if (errors == kEscape && PyBytes_Check(b)) {
        return decode_utf8_backslashreplace(PyBytes_AS_STRING(b), PyBytes_GET_SIZE(b));
    }
    if (PyBytes_Check(b)) {
        return PyUnicode_DecodeUTF8(PyBytes_AS_STRING(b), PyBytes_GET_SIZE(b), errors);
    }
    return PyObject_CallMethod(b, "decode", "ss", "utf-8", errors);
}

// UTF-8 encoding of text (subclasses included, by their character data).
PyObject* encode_utf8(PyObject* s, const char* errors) {
    if (PyUnicode_Check(s)) return PyUnicode_AsEncodedString(s, "utf-8", errors);
    return PyObject_CallMethod(s, "encode", "ss", "utf-8", errors);
}

PyObject* new_ref(PyObject* o) {
    Py_INCREF(o);
    return o;
}

PyObject* bytes_constructor(PyObject* value) {
    return PyObject_CallOneArg(reinterpret_cast<PyObject*>(&PyBytes_Type), value);
}

}  // namespace

// ---- generation 3 ----------------------------------------------------------

PyObject* py3_bytes_to_str(PyObject* b) {
    if (b == Py_None) return none_attribute("decode");
    return decode_utf8(b, kEscape);
}

PyObject* py3_bytes_to_unicode(PyObject* b) {
    if (b == Py_None) return none_attribute("decode");
    return decode_utf8(b, kStrict);
}

PyObject* py3_str_to_bytes(PyObject* s) {
    if (s == Py_None) return none_attribute("encode");
    return encode_utf8(s, kEscape);
}

PyObject* py3_str_to_unicode(PyObject* s) {
    if (s == Py_None) return PyUnicode_FromString("None");
    return new_ref(s);
}

PyObject* py3_unicode_to_bytes(PyObject* u) {
    if (u == Py_None) return none_attribute("encode");
    return encode_utf8(u, kStrict);
}

PyObject* py3_unicode_to_str(PyObject* u) { return PyObject_Str(u); }

PyObject* py3_to_str(PyObject* data) {
    // Exact types only: a bytes subclass or bytearray is shown by its text
    // form, not decoded.
    if (PyUnicode_CheckExact(data)) return new_ref(data);
    if (PyBytes_CheckExact(data)) return py3_bytes_to_str(data);
    return PyObject_Str(data);
}

PyObject* py3_to_unicode(PyObject* s) {
    if (PyBytes_Check(s)) return decode_utf8(s, kStrict);
    return PyObject_Str(s);
}

PyObject* py3_to_bytes(PyObject* s) {
    if (PyUnicode_Check(s)) return encode_utf8(s, kStrict);
    if (PyBytes_Check(s)) {
        if (PyBytes_CheckExact(s)) return new_ref(s);
        return expected_error("bytes", s);
    }
    PyObject* text = PyObject_Str(s);
    if (text == nullptr) return nullptr;
    PyObject* result = encode_utf8(text, kStrict);
    Py_DECREF(text);
    return result;
}

// ---- generation 2 ----------------------------------------------------------

PyObject* py2_bytes_to_str(PyObject* b) { return new_ref(b); }

PyObject* py2_str_to_bytes(PyObject* b) { return new_ref(b); }

PyObject* py2_bytes_to_unicode(PyObject* b) {
    if (b == Py_None) return none_attribute("decode");
    return decode_utf8(b, kStrict);
}

PyObject* py2_str_to_unicode(PyObject* b) { return py2_bytes_to_unicode(b); }

PyObject* py2_unicode_to_bytes(PyObject* u) {
    if (u == Py_None) return none_attribute("encode");
    return encode_utf8(u, kStrict);
}

PyObject* py2_unicode_to_str(PyObject* u) { return py2_unicode_to_bytes(u); }

PyObject* py2_to_bytes(PyObject* s) {
    if (!PyUnicode_Check(s)) return bytes_constructor(s);
    // The value's own encode method, so a text subclass may override it.
    PyObject* result = PyObject_CallMethod(s, "encode", "s", "utf-8");
    if (result == nullptr || result == Py_None || PyBytes_CheckExact(result)) return result;
    expected_error("bytes", result);
    Py_DECREF(result);
    return nullptr;
}

PyObject* py2_to_str(PyObject* data) { return bytes_constructor(data); }

PyObject* py2_to_unicode(PyObject* data) {
    if (PyUnicode_CheckExact(data)) return new_ref(data);
    if (PyBytes_CheckExact(data)) return decode_utf8(data, kStrict);
    return PyObject_Str(data);
}

// ---- structures and methods ------------------------------------------------

namespace {

// collections.abc.<name>, imported on first use and kept for the process.
PyObject* abstract_class(PyObject*& cache, const char* name) {
    if (cache == nullptr) {
        PyObject* abc = PyImport_ImportModule("collections.abc");
        if (abc == nullptr) return nullptr;
        cache = PyObject_GetAttrString(abc, name);
        Py_DECREF(abc);
    }
    return cache;
}

PyObject* mapping_class = nullptr;
PyObject* iterable_class = nullptr;
PyObject* method_type_module = nullptr;

// type(data)(map(converter_func, items)); steals `items`.
PyObject* rebuild(PyObject* data, PyObject* converter_func, PyObject* items) {
    if (items == nullptr) return nullptr;
    PyObject* mapped = PyObject_CallFunctionObjArgs(reinterpret_cast<PyObject*>(&PyMap_Type),
                                                    converter_func, items, nullptr);
    Py_DECREF(items);
    if (mapped == nullptr) return nullptr;
    PyObject* result = PyObject_CallOneArg(reinterpret_cast<PyObject*>(Py_TYPE(data)), mapped);
    Py_DECREF(mapped);
    return result;
}

}  // namespace

PyObject* convert_struct(PyObject* data, PyObject* converter_func, PyObject* fallback_func) {
    PyObject* mapping = abstract_class(mapping_class, "Mapping");
    if (mapping == nullptr) return nullptr;
    int is_mapping = PyObject_IsInstance(data, mapping);
    if (is_mapping < 0) return nullptr;
    if (is_mapping) {
        return rebuild(data, converter_func, PyObject_CallMethod(data, "items", nullptr));
    }
    PyObject* iterable = abstract_class(iterable_class, "Iterable");
    if (iterable == nullptr) return nullptr;
    int is_iterable = PyObject_IsInstance(data, iterable);
    if (is_iterable < 0) return nullptr;
    if (is_iterable) return rebuild(data, converter_func, new_ref(data));
    return PyObject_CallOneArg(fallback_func, data);
}

void set_method_type_module(PyObject* module) {
    Py_XINCREF(module);
    Py_XSETREF(method_type_module, module);
}

PyObject* py3_MethodType(PyObject* function, PyObject* instance, int /*skip_dispatch*/,
                         MethodTypeOptionalArgs* /*optional: cls is never read*/) {
    PyObject* types = PyObject_GetAttrString(method_type_module, "types");
    if (types == nullptr) return nullptr;
    PyObject* method_type = PyObject_GetAttrString(types, "MethodType");
    Py_DECREF(types);
    if (method_type == nullptr) return nullptr;
    PyObject* result = PyObject_CallFunctionObjArgs(method_type, function, instance, nullptr);
    Py_DECREF(method_type);
    return result;
}

}  // namespace vak::crossver
