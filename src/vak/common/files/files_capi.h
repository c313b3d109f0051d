// C-level table of vak.common.files, for modules that call the file layer
// from C++ on a hot path (the progress reader asks for the raw position of
// its file after every line). Bind with
//   vak::capi::bind_as<vak::files::capi::ObjectFn>(
//       vak::files::capi::kModule, "rawtell", vak::files::capi::kObjectFnSignature);
//
// Every function returns a new reference, or nullptr with the Python error
// set, and must be called with the GIL held. They behave exactly as the
// module's script-visible functions of the same names.
#pragma once

#include <Python.h>

namespace vak::files::capi {

inline constexpr const char* kModule = "vak.common.files";

// rawfile(f), rawsize(f), rawtell(fileobj), rawremain(f)
using ObjectFn = PyObject* (*)(PyObject*);
inline constexpr const char* kObjectFnSignature = "PyObject *(PyObject *)";

// open(filename, mode); a null mode means the default "r".
using OpenFn = PyObject* (*)(PyObject* filename, PyObject* mode);
inline constexpr const char* kOpenFnSignature = "PyObject *(PyObject *, PyObject *)";

}  // namespace vak::files::capi
