// UTF-8 decoding where each byte of an invalid sequence becomes the four
// characters \xhh (lower-case hex), as the "backslashreplace" error handler
// gives, without that handler's cost per invalid sequence.
#pragma once

#include <pybind11/pybind11.h>

namespace vak::crossver {

// New text, or null with the interpreter's error set (memory only).
PyObject* decode_utf8_backslashreplace(const char* data, Py_ssize_t size);

}  // namespace vak::crossver
