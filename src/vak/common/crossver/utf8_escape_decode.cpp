// The interpreter's codec calls a named error handler such as
// "backslashreplace" through a UnicodeDecodeError object for every invalid
// sequence, which costs about a microsecond each: a line with one broken byte
// takes several times as long as a clean one, and a Latin-1 line read as
// UTF-8 pays it at every accented letter. Its "surrogateescape" handler is
// built into the decoder instead, and maps each byte of exactly the same
// invalid ranges to U+DC80..U+DCFF. Valid UTF-8 never decodes to a surrogate,
// so every such character in that result is an escaped byte, and spelling it
// as \xhh gives the "backslashreplace" result.
//
// That route costs a pass more over the text when something was escaped (and
// a wider intermediate string), which only pays off while the text is short or
// the broken bytes are many; long texts go through the named handler.
#include "vak/common/crossver/utf8_escape_decode.h"

namespace vak::crossver {

namespace {

// Longest input decoded through surrogateescape: most lines of corpora are
// below it, and from about 1 KB on a single broken byte costs less through
// the handler than the extra pass over the text (measured).
constexpr Py_ssize_t kEscapeRouteLimit = 512;

constexpr Py_UCS4 kEscapedLow = 0xDC80;   // byte 0x80
constexpr Py_UCS4 kEscapedHigh = 0xDCFF;  // byte 0xFF

inline bool is_escaped_byte(Py_UCS4 ch) { return ch - kEscapedLow <= kEscapedHigh - kEscapedLow; }

template <class Source, class Target>
void write_spelt_out(const Source* source, Py_ssize_t length, Target* target) {
    static const char hex_digits[] = "0123456789abcdef";
    for (Py_ssize_t i = 0; i < length; ++i) {
        const Py_UCS4 ch = source[i];
        if (is_escaped_byte(ch)) {
            const unsigned byte = ch - 0xDC00;
            *target++ = '\\';
            *target++ = 'x';
            *target++ = static_cast<Target>(hex_digits[byte >> 4]);
            *target++ = static_cast<Target>(hex_digits[byte & 0xF]);
        } else {
            *target++ = static_cast<Target>(ch);
        }
    }
}

// `escaped` (a surrogateescape result of kind Source) with each escaped byte
// spelt \xhh; steals `escaped`.
template <class Source>
PyObject* spell_out_escapes(PyObject* escaped) {
    const Py_ssize_t length = PyUnicode_GET_LENGTH(escaped);
    const Source* source = static_cast<const Source*>(PyUnicode_DATA(escaped));
    Py_ssize_t escapes = 0;
    Py_UCS4 max_other = 0x7F;
    for (Py_ssize_t i = 0; i < length; ++i) {
        const Py_UCS4 ch = source[i];
        if (is_escaped_byte(ch)) {
            ++escapes;
        } else if (ch > max_other) {
            max_other = ch;
        }
    }
    if (escapes == 0) return escaped;
    // The result must have the narrowest kind that holds its characters.
    PyObject* result = PyUnicode_New(length + 3 * escapes, max_other);
    if (result != nullptr) {
        void* target = PyUnicode_DATA(result);
        switch (PyUnicode_KIND(result)) {
            case PyUnicode_1BYTE_KIND:
                write_spelt_out(source, length, static_cast<Py_UCS1*>(target));
                break;
            case PyUnicode_2BYTE_KIND:
                write_spelt_out(source, length, static_cast<Py_UCS2*>(target));
                break;
            default:
                write_spelt_out(source, length, static_cast<Py_UCS4*>(target));
                break;
        }
    }
    Py_DECREF(escaped);
    return result;
}

}  // namespace

PyObject* decode_utf8_backslashreplace(const char* data, Py_ssize_t size) {
    if (size > kEscapeRouteLimit) return PyUnicode_DecodeUTF8(data, size, "backslashreplace");
    PyObject* escaped = PyUnicode_DecodeUTF8(data, size, "surrogateescape");
    if (escaped == nullptr) {
        // Not expected (invalid ranges never hold ASCII bytes, the one thing
        // surrogateescape refuses); the named handler is always right.
        if (!PyErr_ExceptionMatches(PyExc_UnicodeDecodeError)) return nullptr;
        PyErr_Clear();
        return PyUnicode_DecodeUTF8(data, size, "backslashreplace");
    }
    switch (PyUnicode_KIND(escaped)) {
        case PyUnicode_2BYTE_KIND:
            return spell_out_escapes<Py_UCS2>(escaped);
        case PyUnicode_4BYTE_KIND:
            return spell_out_escapes<Py_UCS4>(escaped);
        default:  // one byte per character: no surrogate, nothing escaped
            return escaped;
    }
}

}  // namespace vak::crossver
