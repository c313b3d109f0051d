// Text keys of the trie modules: exactly the interpreter's str, seen as its
// UTF-8 bytes (the interpreter caches them in the object, so a key is
// encoded once). Header-only; used by da_trie and trie.
#pragma once

#include <Python.h>

#include <cstring>
#include <new>
#include <string>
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

// The UTF-8 bytes of an exact str, encoded on the stack (a long key on the
// heap) without caching them in the object: a key looked up once and
// dropped costs no allocation. ASCII text is viewed in place.
class Utf8Key {
public:
    // false with UnicodeEncodeError set for a lone surrogate (MemoryError
    // when a long key finds no memory).
    bool set(PyObject* text) {
        if (PyUnicode_READY(text) < 0) return false;
        const Py_ssize_t length = PyUnicode_GET_LENGTH(text);
        if (PyUnicode_IS_COMPACT_ASCII(text)) {
            view_ = std::string_view(static_cast<const char*>(PyUnicode_DATA(text)), static_cast<std::size_t>(length));
            return true;
        }
        const int kind = PyUnicode_KIND(text);
        const void* data = PyUnicode_DATA(text);
        const std::size_t most = static_cast<std::size_t>(length) * (kind == PyUnicode_1BYTE_KIND ? 2 : kind == PyUnicode_2BYTE_KIND ? 3 : 4);
        char* out = small_;
        if (most > sizeof small_) {
            try {
                large_.resize(most);
            } catch (const std::bad_alloc&) {
                PyErr_NoMemory();
                return false;
            }
            out = &large_[0];
        }
        char* const begin = out;
        for (Py_ssize_t i = 0; i < length; ++i) {
            const Py_UCS4 c = PyUnicode_READ(kind, data, i);
            if (c < 0x80) {
                *out++ = static_cast<char>(c);
            } else if (c < 0x800) {
                *out++ = static_cast<char>(0xC0 | (c >> 6));
                *out++ = static_cast<char>(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                if (c >= 0xD800 && c <= 0xDFFF) {
                    // Let the interpreter raise its own UnicodeEncodeError.
                    std::string_view unused;
                    if (!utf8_view(text, &unused)) return false;
                    PyErr_SetString(PyExc_UnicodeError, "lone surrogate");
                    return false;
                }
                *out++ = static_cast<char>(0xE0 | (c >> 12));
                *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                *out++ = static_cast<char>(0x80 | (c & 0x3F));
            } else {
                *out++ = static_cast<char>(0xF0 | (c >> 18));
                *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                *out++ = static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        view_ = std::string_view(begin, static_cast<std::size_t>(out - begin));
        return true;
    }
    std::string_view view() const { return view_; }

private:
    char small_[256];
    std::string large_;
    std::string_view view_;
};

// A new str decoded from stored key bytes (strict UTF-8), or null with the
// error set.
inline PyObject* text_of(std::string_view bytes) {
    const std::size_t size = bytes.size();
    if (size > 1) {
        // ASCII (most keys of a corpus): the bytes are the text, copied in.
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        unsigned char seen = 0;
        for (std::size_t i = 0; i < size; ++i) seen |= data[i];
        if (seen < 0x80) {
            PyObject* text = PyUnicode_New(static_cast<Py_ssize_t>(size), 127);
            if (text != nullptr) std::memcpy(PyUnicode_1BYTE_DATA(text), data, size);
            return text;
        }
        // Latin-1 text (ASCII and two-byte sequences C2/C3 xx: Western
        // European words): decoded here into a one-byte text.
        std::size_t chars = 0;
        for (std::size_t i = 0; i < size; ++chars) {
            const unsigned char c = data[i];
            if (c < 0x80) {
                ++i;
            } else if ((c == 0xC2 || c == 0xC3) && i + 1 < size && (data[i + 1] & 0xC0) == 0x80) {
                i += 2;
            } else {
                chars = 0;
                break;
            }
        }
        if (chars > 1) {
            PyObject* text = PyUnicode_New(static_cast<Py_ssize_t>(chars), 255);
            if (text == nullptr) return nullptr;
            Py_UCS1* out = PyUnicode_1BYTE_DATA(text);
            for (std::size_t i = 0; i < size; ++out) {
                const unsigned char c = data[i];
                if (c < 0x80) {
                    *out = c;
                    ++i;
                } else {
                    *out = static_cast<Py_UCS1>(((c & 0x1F) << 6) | (data[i + 1] & 0x3F));
                    i += 2;
                }
            }
            return text;
        }
    }
    return PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(size), nullptr);
}

}  // namespace vak::da_trie
