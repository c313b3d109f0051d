// The argument scanner seen from Python (text in, text out) and the C-level
// entry points of call-site capture, which wrap the operations in the
// C calling convention of the module's `__capi__` table.
#include <string>

#include "shared/c_entry.h"
#include "shared/capi.h"
#include "vak/common/logging/callsite.h"
#include "vak/common/logging/callsite_capi.h"
#include "vak/common/logging/callsite_impl.h"
#include "vak/common/logging/callsite_scan.h"

namespace py = pybind11;

namespace vak::logging_callsite {

namespace {

// Copies the text into code points; the interpreter's copy is null-terminated, so the length is
// taken from the str itself, and the copy is freed once the result holds the characters.
std::u32string to_u32(py::handle text) {
    Py_UCS4* chars = PyUnicode_AsUCS4Copy(text.ptr());
    if (chars == nullptr) throw py::error_already_set();
    std::u32string result(reinterpret_cast<const char32_t*>(chars),
                          static_cast<std::size_t>(PyUnicode_GetLength(text.ptr())));
    PyMem_Free(chars);
    return result;
}

py::str from_u32(const std::u32string& text) {
    PyObject* result = PyUnicode_FromKindAndData(PyUnicode_4BYTE_KIND, text.data(),
                                                 static_cast<Py_ssize_t>(text.size()));
    if (result == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(result);
}

// The scanner's next line: a fed line that is not text fails as adding it to
// the buffer would.
std::u32string next_line(py::handle feeder) {
    py::object line = next_item(feeder);
    // The message matches the interpreter's own for adding a non-str to a str, so a feeder
    // yielding, say, None raises the TypeError that buf += line would.
    if (!PyUnicode_Check(line.ptr())) {
        PyErr_Format(PyExc_TypeError, "can only concatenate str (not \"%.200s\") to str",
                     Py_TYPE(line.ptr())->tp_name);
        throw py::error_already_set();
    }
    return to_u32(line);
}

// A null slot in a record stands for None; the result is borrowed, never owned.
py::handle or_none(PyObject* value) { return py::handle(value != nullptr ? value : Py_None); }

// n says how many fields are filled; fallback is the first, so it is read only when n >= 1, and a
// null record gives None.
py::handle opt_fallback(const vak_logging_source_opts* opts) {
    return (opts != nullptr && opts->n >= 1) ? or_none(opts->fallback) : py::handle(Py_None);
}

// frame is the second field: with n == 1 it is None even if the record's frame slot holds a
// pointer.
py::handle opt_frame(const vak_logging_source_opts* opts) {
    return (opts != nullptr && opts->n >= 2) ? or_none(opts->frame) : py::handle(Py_None);
}

// Runs `body` under the C convention: a new reference, or nullptr with the
// interpreter's error set; the scanner's own errors are translated first.
template <class Body>
PyObject* c_level(Body&& body) noexcept {
    // The translation runs inside, so a ParseError reaches the C caller as Exception with its own
    // message and NestingTooDeep as RecursionError.
    return c_entry::new_reference([&] { return as_python_errors(body); },
                                  "unexpected C++ error in call-site capture");
}

PyObject* c_get_cached_line(PyObject* path, uint32_t lineno, vak_logging_source_opts* opts) {
    return c_level([&] { return get_cached_line(path, lineno, opt_fallback(opts), opt_frame(opts)); });
}

PyObject* c_get_cached_calls(PyObject* path, uint32_t lineno, vak_logging_source_opts* opts) {
    return c_level([&] { return get_cached_calls(path, lineno, opt_fallback(opts), opt_frame(opts)); });
}

PyObject* c_get_call_key(PyObject* call) {
    return c_level([&] { return get_call_key(call); });
}

PyObject* c_seek_args(PyObject* path, uint32_t lineno, vak_logging_source_opts* opts) {
    return c_level([&] { return seek_args(path, lineno, opt_fallback(opts), opt_frame(opts)); });
}

PyObject* c_parse_args(PyObject* buf, PyObject* feeder, vak_logging_parse_opts* opts) {
    // Fields past n take their defaults: n == 1 passes the offset with depth 0.
    const uint32_t offset = (opts != nullptr && opts->n >= 1) ? opts->offset : 0;
    const uint32_t depth = (opts != nullptr && opts->n >= 2) ? opts->depth : 0;
    return c_level([&] { return parse_args(buf, feeder, offset, depth); });
}

PyObject* c_seek_str(PyObject* buf, uint32_t offset) {
    return c_level([&] { return seek_str(buf, offset); });
}

// The exported types are checked against the declarations other modules bind.
constexpr logging_capi::GetCachedLineFn kGetCachedLine = &c_get_cached_line;
constexpr logging_capi::GetCachedCallsFn kGetCachedCalls = &c_get_cached_calls;
constexpr logging_capi::GetCallKeyFn kGetCallKey = &c_get_call_key;
constexpr logging_capi::SeekArgsFn kSeekArgs = &c_seek_args;
constexpr logging_capi::ParseArgsFn kParseArgs = &c_parse_args;
constexpr logging_capi::SeekStrFn kSeekStr = &c_seek_str;

}  // namespace

void require_text(py::handle buf) {
    if (!PyUnicode_Check(buf.ptr())) {
        PyErr_Format(PyExc_TypeError, "Expected str, got %.200s", Py_TYPE(buf.ptr())->tp_name);
        throw py::error_already_set();
    }
}

py::object next_item(py::handle feeder) {
    if (!PyIter_Check(feeder.ptr())) {
        PyErr_Format(PyExc_TypeError, "'%.200s' object is not an iterator",
                     Py_TYPE(feeder.ptr())->tp_name);
        throw py::error_already_set();
    }
    PyObject* item = PyIter_Next(feeder.ptr());
    if (item == nullptr) {
        // PyIter_Next returns null without an error when the iterator is done; StopIteration is
        // set then, so the caller sees what next() would raise, while an error the iterator raised
        // passes on unchanged.
        if (!PyErr_Occurred()) PyErr_SetNone(PyExc_StopIteration);
        throw py::error_already_set();
    }
    return py::reinterpret_steal<py::object>(item);
}

py::object parse_args(py::handle buf, py::handle feeder, std::uint32_t offset, std::uint32_t depth) {
    require_text(buf);
    // One buffer for every level of the scan: a line pulled in by a nested
    // group is seen by the levels around it.
    std::u32string buffer = to_u32(buf);
    // The feeder is captured as a handle, without a reference of its own; it stays valid because
    // the lambda is used only within this call.
    callsite::LineFeeder feed = [feeder]() { return next_line(feeder); };
    callsite::ScanResult scanned =
        as_python_errors([&] { return callsite::parse_args(buffer, feed, offset, depth); });
    py::int_ index(scanned.index);
    // Deeper than the argument list, the group text is returned instead of a list: buf "a, b)" at
    // depth 2 gives ("a, b)", 4), the index of the closing parenthesis.
    if (depth >= 2) return py::make_tuple(from_u32(scanned.expr), index);
    py::list args;
    // At depth 0, "(x, y)" gives (["x", " y"], 0): the space after a comma stays in the next
    // argument, and the index is that of the opening parenthesis.
    for (const std::u32string& text : scanned.args) args.append(from_u32(text));
    return py::make_tuple(args, index);
}

py::object seek_str(py::handle buf, std::uint32_t offset) {
    require_text(buf);
    // end is the index of the closing delimiter's last character: buf '"ab" x' at 0 gives ('"ab"',
    // 3).
    callsite::StringLiteral literal = callsite::seek_str(to_u32(buf), offset);
    return py::make_tuple(from_u32(literal.text), py::int_(literal.end));
}

void publish_capi(py::module_& m) {
    // Entries that read the source caches go through facilities(), which raises RuntimeError until
    // init_facilities has run, so it runs before any pointer is published.
    init_facilities(m);
    using namespace logging_capi;
    capi::publish_ptr(m, "_get_cached_line", kGetCachedLine, kGetCachedLineSignature);
    capi::publish_ptr(m, "_get_cached_calls", kGetCachedCalls, kGetCachedCallsSignature);
    capi::publish_ptr(m, "_get_call_key", kGetCallKey, kGetCallKeySignature);
    capi::publish_ptr(m, "_seek_args", kSeekArgs, kSeekArgsSignature);
    capi::publish_ptr(m, "_parse_args", kParseArgs, kParseArgsSignature);
    capi::publish_ptr(m, "_seek_str", kSeekStr, kSeekStrSignature);
}

}  // namespace vak::logging_callsite
