// vak.common.crossver: text-type conversions, chosen by the running
// interpreter's generation at import, and their C-level table.
//
// The five conversion functions are plain METH_O functions rather than
// pybind11 functions: they sit in per-line loops, and METH_O keeps the call
// to one C function with no argument parsing (see bench/crossver_to_str.py).
#include <pybind11/pybind11.h>

#include "shared/argcheck.h"
#include "shared/capi.h"
#include "shared/module_entry.h"
#include "vak/common/crossver/crossver_capi.h"
#include "vak/common/crossver/crossver_conversions.h"

namespace py = pybind11;
namespace cv = vak::crossver;

namespace {

// Matches the METH_O calling convention of (module, argument) and hands the argument to the
// conversion unchecked. The conversion's own result convention passes straight through: a new
// reference, or null with the interpreter's error set.
template <cv::ConvertFn convert>
PyObject* call_any(PyObject* /*module*/, PyObject* o) {
    return convert(o);
}

// The argument must be exactly of `type`, or None: a subclass is refused.
template <cv::ConvertFn convert>
PyObject* call_exact(PyObject* o, PyTypeObject* type, const char* name) {
    // require_exact reports a wrong type by throwing a pybind11 exception. A C++ exception must
    // not leave a METH_O function, so the error is put back as the interpreter's pending error and
    // null is returned.
    try {
        vak::argcheck::require_exact(o, type, name);
    } catch (py::error_already_set& error) {
        error.restore();
        return nullptr;
    }
    // Reached only for an exact instance of the type or for None, so each conversion used here
    // must accept None itself.
    return convert(o);
}

template <cv::ConvertFn convert>
PyObject* call_exact_bytes(PyObject* /*module*/, PyObject* b) {
    // "b" and "u" are the parameter names in the docstrings, so a refusal names the argument as
    // the signature shows it.
    return call_exact<convert>(b, &PyBytes_Type, "b");
}

template <cv::ConvertFn convert>
PyObject* call_exact_text(PyObject* /*module*/, PyObject* u) {
    return call_exact<convert>(u, &PyUnicode_Type, "u");
}

// Before "--" is the interpreter's text-signature convention: inspect.signature reads
// "to_str($module, o, /)" from it, and the part after the blank line becomes __doc__.
#define VAK_DOC_TO_STR \
    "to_str($module, o, /)\n--\n\n" \
    "Text form of any value; exact bytes are decoded as UTF-8, each undecodable byte\n" \
    "becoming a backslash escape such as \\xff."
#define VAK_DOC_TO_UNICODE \
    "to_unicode($module, o, /)\n--\n\nText of any value; bytes are decoded as strict UTF-8."
#define VAK_DOC_TO_BYTES \
    "to_bytes($module, o, /)\n--\n\nUTF-8 bytes of any value's text; exact bytes are returned as they are."
#define VAK_DOC_BYTES_TO_STR \
    "bytes_to_str($module, b, /)\n--\n\nText of exactly bytes (or None), undecodable bytes escaped."
#define VAK_DOC_UNICODE_TO_STR \
    "unicode_to_str($module, u, /)\n--\n\nText of exactly text (or None)."

// The interpreter-level names, one table per generation; the names are the
// same, the C-level functions behind them differ.
PyMethodDef generation3_functions[] = {
    {"to_str", call_any<cv::py3_to_str>, METH_O, VAK_DOC_TO_STR},
    {"to_unicode", call_any<cv::py3_to_unicode>, METH_O, VAK_DOC_TO_UNICODE},
    {"to_bytes", call_any<cv::py3_to_bytes>, METH_O, VAK_DOC_TO_BYTES},
    {"bytes_to_str", call_exact_bytes<cv::py3_bytes_to_str>, METH_O, VAK_DOC_BYTES_TO_STR},
    {"unicode_to_str", call_exact_text<cv::py3_unicode_to_str>, METH_O, VAK_DOC_UNICODE_TO_STR},
    {nullptr, nullptr, 0, nullptr},
};

// Same names and docstrings as the generation-3 table. Only one of the two tables is added at
// import, so the Python-level functions always belong to a single generation.
PyMethodDef generation2_functions[] = {
    {"to_str", call_any<cv::py2_to_str>, METH_O, VAK_DOC_TO_STR},
    {"to_unicode", call_any<cv::py2_to_unicode>, METH_O, VAK_DOC_TO_UNICODE},
    {"to_bytes", call_any<cv::py2_to_bytes>, METH_O, VAK_DOC_TO_BYTES},
    {"bytes_to_str", call_exact_bytes<cv::py2_bytes_to_str>, METH_O, VAK_DOC_BYTES_TO_STR},
    {"unicode_to_str", call_exact_text<cv::py2_unicode_to_str>, METH_O, VAK_DOC_UNICODE_TO_STR},
    {nullptr, nullptr, 0, nullptr},
};

// Every C-level function is published, both generations included, whatever the running interpreter
// is, so C consumers can pick a generation explicitly.
void publish_exports(py::module_& m) {
    using vak::capi::publish_ptr;
    // The eighteen text conversions share one signature string because they have the same
    // one-argument function type; a consumer binding with the wrong type string is refused by that
    // check.
    const char* one = cv::kConvertSignature;
    publish_ptr(m, "py3_to_str", cv::py3_to_str, one);
    publish_ptr(m, "py3_to_unicode", cv::py3_to_unicode, one);
    publish_ptr(m, "py3_to_bytes", cv::py3_to_bytes, one);
    publish_ptr(m, "py3_bytes_to_str", cv::py3_bytes_to_str, one);
    publish_ptr(m, "py3_bytes_to_unicode", cv::py3_bytes_to_unicode, one);
    publish_ptr(m, "py3_str_to_bytes", cv::py3_str_to_bytes, one);
    publish_ptr(m, "py3_str_to_unicode", cv::py3_str_to_unicode, one);
    publish_ptr(m, "py3_unicode_to_bytes", cv::py3_unicode_to_bytes, one);
    publish_ptr(m, "py3_unicode_to_str", cv::py3_unicode_to_str, one);
    publish_ptr(m, "py2_to_str", cv::py2_to_str, one);
    publish_ptr(m, "py2_to_unicode", cv::py2_to_unicode, one);
    publish_ptr(m, "py2_to_bytes", cv::py2_to_bytes, one);
    publish_ptr(m, "py2_bytes_to_str", cv::py2_bytes_to_str, one);
    publish_ptr(m, "py2_bytes_to_unicode", cv::py2_bytes_to_unicode, one);
    publish_ptr(m, "py2_str_to_bytes", cv::py2_str_to_bytes, one);
    publish_ptr(m, "py2_str_to_unicode", cv::py2_str_to_unicode, one);
    publish_ptr(m, "py2_unicode_to_bytes", cv::py2_unicode_to_bytes, one);
    publish_ptr(m, "py2_unicode_to_str", cv::py2_unicode_to_str, one);
    // convert_struct and the method binder have their own function types, so each has its own
    // signature string.
    publish_ptr(m, "convert_struct", cv::convert_struct, cv::kConvertStructSignature);
    publish_ptr(m, "__py3__MethodType", cv::py3_MethodType, cv::kMethodTypeSignature);
}

// Turns the C-API convention into pybind11's. Null becomes error_already_set, which captures the
// pending error. A non-null result is a new reference, so it is stolen rather than borrowed, and
// no count is added.
py::object steal_or_throw(PyObject* result) {
    if (result == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(result);
}

// PyModule_AddFunctions returns -1 with the error already set; throwing carries that error out of
// the module initialiser.
void add_functions(py::module_& m, PyMethodDef* functions) {
    if (PyModule_AddFunctions(m.ptr(), functions) < 0) throw py::error_already_set();
}

}  // namespace

// VAK_MODULE rather than PYBIND11_MODULE: an unsupported interpreter must make
// the import fail with the SystemError itself, so that callers can tell it
// from a missing module.
VAK_MODULE(crossver, "Text-type conversions between text, bytes and any value", m,
           py::mod_gil_not_used()) {
    // Published before the version check, so an unsupported interpreter still fails the import
    // below.
    publish_exports(m);

    m.attr("collections") = py::module_::import("collections");
    py::module_ sys = py::module_::import("sys");
    m.attr("sys") = sys;
    // py3_MethodType reads this `types` attribute at every call, so assigning another object to
    // the module's `types` changes how methods are bound.
    m.attr("types") = py::module_::import("types");

    // Must come before any call of py3_MethodType, including the wrapper defined next, which
    // passes the module pointer it reads.
    cv::set_method_type_module(m.ptr());
    m.def(
        "__py3__MethodType",
        [](py::object function, py::object instance, py::object /*cls*/) {
            // skip_dispatch 0 and no optional record; `cls` never reaches the C function. A null
            // result is raised as the pending error.
            return steal_or_throw(cv::py3_MethodType(function.ptr(), instance.ptr(), 0, nullptr));
        },
        py::arg("function"), py::arg("instance"), py::arg("cls") = py::none(),
        "The method `function` bound to `instance`; `cls` is accepted and ignored.");

    // Compared with Python equality to the ints 2 and 3; any other major number falls to the
    // SystemError branch.
    py::object major = sys.attr("version_info").attr("major");
    py::module_ builtins = py::module_::import("builtins");
    // Generation 2: range is xrange, zip is the lazy izip, and MethodType is types.MethodType
    // itself.
    if (major.equal(py::int_(2))) {
        py::module_ itertools = py::module_::import("itertools");
        m.attr("itertools") = itertools;
        add_functions(m, generation2_functions);
        m.attr("range") = builtins.attr("xrange");
        m.attr("reduce") = builtins.attr("reduce");
        m.attr("zip") = itertools.attr("izip");
        m.attr("MethodType") = m.attr("types").attr("MethodType");
    } else if (major.equal(py::int_(3))) {
        py::module_ functools = py::module_::import("functools");
        m.attr("functools") = functools;
        add_functions(m, generation3_functions);
        m.attr("range") = builtins.attr("range");
        m.attr("reduce") = functools.attr("reduce");
        m.attr("zip") = builtins.attr("zip");
        m.attr("MethodType") = m.attr("__py3__MethodType");
    } else {
        // %U formats a str object, so the message carries sys.version as text. With major 4, for
        // example, the import raises this SystemError.
        py::str version = sys.attr("version");
        PyErr_Format(PyExc_SystemError, "Unsupported python version: %U", version.ptr());
        throw py::error_already_set();
    }
}
