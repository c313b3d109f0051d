// The C-level functions that crossver publishes (contracts in crossver_capi.h).
#pragma once

#include "vak/common/crossver/crossver_capi.h"

namespace vak::crossver {

// Generation 3: names with `str` are the lenient direction (undecodable bytes
// and lone surrogates become backslash escapes), names with `unicode` the
// strict one.
PyObject* py3_to_str(PyObject* data);
PyObject* py3_to_unicode(PyObject* s);
PyObject* py3_to_bytes(PyObject* s);
PyObject* py3_bytes_to_str(PyObject* b);
PyObject* py3_bytes_to_unicode(PyObject* b);
PyObject* py3_str_to_bytes(PyObject* s);
PyObject* py3_str_to_unicode(PyObject* s);
PyObject* py3_unicode_to_bytes(PyObject* u);
PyObject* py3_unicode_to_str(PyObject* u);

// Generation 2: `str` is bytes there, so these keep bytes as they are.
PyObject* py2_to_str(PyObject* data);
PyObject* py2_to_unicode(PyObject* data);
PyObject* py2_to_bytes(PyObject* s);
PyObject* py2_bytes_to_str(PyObject* b);
PyObject* py2_bytes_to_unicode(PyObject* b);
PyObject* py2_str_to_bytes(PyObject* b);
PyObject* py2_str_to_unicode(PyObject* b);
PyObject* py2_unicode_to_bytes(PyObject* u);
PyObject* py2_unicode_to_str(PyObject* u);

PyObject* convert_struct(PyObject* data, PyObject* converter_func, PyObject* fallback_func);

// Binds through the `types` attribute of `module`, looked up at every call so
// that the module attribute stays the one place to change it.
PyObject* py3_MethodType(PyObject* function, PyObject* instance, int skip_dispatch,
                         MethodTypeOptionalArgs* optional);

// Must be called once, before any call of py3_MethodType; keeps a reference.
void set_method_type_module(PyObject* module);

}  // namespace vak::crossver
