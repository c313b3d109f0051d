// Text conversion between Python str and the UTF-8 keys of StringEnumerator.
//
// Every module that feeds words to a StringEnumerator from C++ converts them
// with these two functions, so a word registered through one module is found
// by another. Lone surrogates (text decoded with "surrogateescape") are kept
// with "surrogatepass": the mapping str -> bytes is one-to-one and id2str
// gives back exactly the text that was registered.
#pragma once

#include <pybind11/pybind11.h>

#include <string_view>

namespace vak::vocab {

// The UTF-8 bytes of a str object. `storage` keeps the encoded bytes alive
// when the str holds surrogates (the fast path borrows the str's own cache,
// valid while `text` lives). Raises error_already_set on failure.
inline std::string_view utf8_of(pybind11::handle text, pybind11::object& storage) {
    Py_ssize_t size = 0;
    const char* data = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
    if (data != nullptr) return std::string_view(data, static_cast<std::size_t>(size));
    if (!PyErr_ExceptionMatches(PyExc_UnicodeEncodeError)) throw pybind11::error_already_set();
    PyErr_Clear();
    PyObject* bytes = PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogatepass");
    if (bytes == nullptr) throw pybind11::error_already_set();
    storage = pybind11::reinterpret_steal<pybind11::object>(bytes);
    return std::string_view(PyBytes_AS_STRING(bytes), static_cast<std::size_t>(PyBytes_GET_SIZE(bytes)));
}

// A str object of UTF-8 bytes written by utf8_of.
inline pybind11::str str_of(std::string_view utf8) {
    PyObject* text = PyUnicode_DecodeUTF8(utf8.data(), static_cast<Py_ssize_t>(utf8.size()), "surrogatepass");
    if (text == nullptr) throw pybind11::error_already_set();
    return pybind11::reinterpret_steal<pybind11::str>(text);
}

}  // namespace vak::vocab
