// Text keys of the trie modules: exactly the interpreter's str, seen as its
// UTF-8 bytes (the interpreter caches them in the object, so a key is
// encoded once). Header-only; used by da_trie and trie.
#pragma once

#include <Python.h>

#include <string_view>

namespace vak::da_trie {

// The UTF-8 bytes of an exact str; null with UnicodeEncodeError set for a
// text that UTF-8 cannot encode (a lone surrogate). The view lives as long
// as the str object.
inline bool utf8_view(PyObject* text, std::string_view* out) {
    Py_ssize_t size = 0;
    const char* data = PyUnicode_AsUTF8AndSize(text, &size);
    if (data == nullptr) return false;
    *out = std::string_view(data, static_cast<std::size_t>(size));
    return true;
}

// A new str decoded from stored key bytes (strict UTF-8), or null with the
// error set.
inline PyObject* text_of(std::string_view bytes) {
    return PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), nullptr);
}

}  // namespace vak::da_trie
