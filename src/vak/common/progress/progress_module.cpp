// vak.common.progress: the progress status line of file reads and loops.
// Loading publishes the C-level table, readies the classes, binds crossver's
// byte-to-text conversions, imports the modules the classes use, then sets
// the constants and functions.
#include <pybind11/pybind11.h>

#include "shared/c_entry.h"
#include "shared/capi.h"
#include "shared/machine_args.h"
#include "shared/module_globals.h"
#include "vak/common/crossver/crossver_capi.h"
#include "vak/common/progress/counter_binding.h"
#include "vak/common/progress/file_reader.h"
#include "vak/common/progress/progress_capi.h"
#include "vak/common/progress/progress_globals.h"
#include "vak/common/progress/progress_iterator.h"
#include "vak/common/progress/progress_sequences.h"
#include "vak/common/progress/speed_counter.h"
#include "vak/common/progress/status_format.h"
#include "vak/common/progress/view_functions.h"
#include "shared/instance_base_guard.h"

namespace py = pybind11;

namespace vak::progress {

// These are published by address in publish_table before the load gives them their values further
// down, so C-level users must read them through the pointer, and the load sets all three again.
PyObject* BACK_WHITE = nullptr;
int64_t DEFAULT_BUFFER_SIZE = 10485760;
float DEFAULT_REFRESH_INTERVAL = 0.5f;

// One instance per process, built on the first call.
ProgressGlobals& globals() {
    static ProgressGlobals state;
    return state;
}

py::object module_global(const char* name) {
    return module_globals::lookup(globals().module_dict, name);
}

// A test clock returning 5 gives 5.0 through PyFloat_AsDouble, and -1.0 is a real time unless an
// error is set, hence the second check.
double clock_now() {
    if (globals().test_clock == nullptr) return wall_clock_now();
    PyObject* now = PyObject_CallNoArgs(globals().test_clock);
    if (now == nullptr) throw py::error_already_set();
    double seconds = PyFloat_AsDouble(now);
    Py_DECREF(now);
    if (seconds == -1.0 && PyErr_Occurred()) throw py::error_already_set();
    return seconds;
}

namespace {

// A given optional object; a null pointer counts as None.
py::object given_object(PyObject* value) {
    return value != nullptr ? py::reinterpret_borrow<py::object>(value) : py::object(py::none());
}

PyObject* capi_format_time(uint64_t seconds) {
    return c_entry::new_reference([&] { return py::str(format_time(seconds)); }, kUnknownError);
}

PyObject* capi_about(PyObject* num, const capi::AboutOptional* optional) {
    return c_entry::new_reference([&] {
        // show_bytes is read only when a record is given and n is at least 1; otherwise it is
        // false.
        const bool show_bytes = optional != nullptr && optional->n >= 1 && optional->show_bytes != 0;
        return py::str(about(machine_args::to_double(num), show_bytes));
    }, kUnknownError);
}

PyObject* capi_open(PyObject* path, const capi::OpenOptional* optional) {
    return c_entry::new_reference([&] {
        // With n >= 1 a null header pointer becomes None, not the empty text that applies when the
        // field is not given.
        py::object header = (optional != nullptr && optional->n >= 1)
                                ? given_object(optional->header)
                                : py::str("");
        return open_reader(path, header);
    }, kUnknownError);
}

PyObject* capi_pipe_view(PyObject* filepaths, const capi::PipeViewOptional* optional) {
    return c_entry::new_reference([&] {
        // Fields are taken in declaration order up to n. For n == 2, mode and header come from the
        // record, refresh takes the default and outfunc is None. A null record counts as n == 0.
        const int32_t given = optional != nullptr ? optional->n : 0;
        py::object mode = given >= 1 ? given_object(optional->mode) : py::str("bytes");
        py::object header = given >= 2 ? given_object(optional->header) : py::none();
        const float refresh = given >= 3 ? optional->refresh : DEFAULT_REFRESH_INTERVAL;
        py::object outfunc = given >= 4 ? given_object(optional->outfunc) : py::none();
        pipe_view(filepaths, mode, header, refresh, outfunc);
        return py::object(py::none());
    }, kUnknownError);
}

PyObject* capi_view(PyObject* source, const capi::ViewOptional* optional) {
    return c_entry::new_reference([&] {
        const int32_t given = optional != nullptr ? optional->n : 0;
        py::object header = given >= 1 ? given_object(optional->header) : py::none();
        // max_count is -1 when not given, and env is true unless it is given as 0.
        const int64_t max_count = given >= 2 ? optional->max_count : -1;
        const bool env = given >= 3 ? optional->env != 0 : true;
        return view(source, header, max_count, env);
    }, kUnknownError);
}

// Runs first in the load, so the variables' addresses are in the table before BACK_WHITE is built.
void publish_table(py::module_& module) {
    using vak::capi::publish;
    using vak::capi::publish_ptr;
    publish_ptr(module, "BACK_WHITE", &BACK_WHITE, capi::kBackWhiteSignature);
    publish_ptr(module, "DEFAULT_BUFFER_SIZE", &DEFAULT_BUFFER_SIZE, capi::kDefaultBufferSizeSignature);
    publish_ptr(module, "DEFAULT_REFRESH_INTERVAL", &DEFAULT_REFRESH_INTERVAL,
                capi::kDefaultRefreshIntervalSignature);
    publish(module, "format_time", reinterpret_cast<void*>(&capi_format_time), capi::kFormatTimeSignature);
    publish(module, "about", reinterpret_cast<void*>(&capi_about), capi::kAboutSignature);
    publish(module, "open", reinterpret_cast<void*>(&capi_open), capi::kOpenSignature);
    publish(module, "pipe_view", reinterpret_cast<void*>(&capi_pipe_view), capi::kPipeViewSignature);
    publish(module, "view", reinterpret_cast<void*>(&capi_view), capi::kViewSignature);
}

}  // namespace

}  // namespace vak::progress

PYBIND11_MODULE(progress, m) {
    vak::instance_base_guard::install();
    using namespace vak::progress;
    m.doc() = "Utilities for viewing I/O progress";
    // Set before anything else, because module_global and the per-line bytes_to_str lookup read
    // names from this dictionary.
    globals().module_dict = m.attr("__dict__").ptr();

    publish_table(m);
    ready_sequence_type();
    bind_speed_counter(m);
    bind_file_reader(m);
    bind_iterator(m);

    using vak::crossver::kConvertSignature;
    using vak::crossver::kModuleName;
    // Both conversions are bound from crossver's table, and the interpreter's major version picks
    // one below.
    auto py3_bytes_to_str = vak::capi::bind_as<BytesToStrFn>(kModuleName, "py3_bytes_to_str", kConvertSignature);
    auto py2_bytes_to_str = vak::capi::bind_as<BytesToStrFn>(kModuleName, "py2_bytes_to_str", kConvertSignature);

    // These are stored as module globals and looked up by name when used, so replacing one from
    // Python changes what the classes use.
    m.attr("Iterable") = py::module_::import("collections.abc").attr("Iterable");
    m.attr("datetime") = py::module_::import("datetime").attr("datetime");
    py::module_ sys = py::module_::import("sys");
    m.attr("sys") = sys;
    m.attr("time") = py::module_::import("time");
    m.attr("files") = py::module_::import("vak.common.files");
    py::module_ logging = py::module_::import("vak.common.logging");
    m.attr("logging") = logging;
    m.attr("put_color") = py::module_::import("vak.common.colors").attr("put_color");
    m.attr("logger") = logging.attr("getLogger")(m.attr("__name__"));
    m.attr("crossver") = py::module_::import("vak.common.crossver");

    // Every major version from 3 up is treated as 3, every lower one as 2.
    py::object major = sys.attr("version_info").attr("major");
    // RichCompareBool gives -1 on failure, which is not 1, so the error check below tells a
    // failure apart from a version below 3.
    const bool generation3 = PyObject_RichCompareBool(major.ptr(), py::int_(3).ptr(), Py_GE) == 1;
    if (PyErr_Occurred()) throw py::error_already_set();
    globals().bytes_to_str = generation3 ? py3_bytes_to_str : py2_bytes_to_str;
    m.def(
        "bytes_to_str", [](py::object b) { return bytes_to_str(b); }, py::arg("b"),
        "Text of the bytes b: UTF-8 with a backslash escape for each undecodable byte.");
    // Kept so that text_of can see whether the module's bytes_to_str is still this function. Once
    // script code rebinds the name, each line goes through the new object instead of the C-level
    // conversion.
    globals().own_bytes_to_str = m.attr("bytes_to_str").ptr();

    // Filled only now, after the table already holds its address; a failed build stops the load.
    BACK_WHITE = PyUnicode_FromString(kBackWhite);
    if (BACK_WHITE == nullptr) throw py::error_already_set();
    DEFAULT_BUFFER_SIZE = 10485760;
    DEFAULT_REFRESH_INTERVAL = 0.5f;

    bind_functions(m);
    // Test hook: replaces the wall clock of every counter by a callable
    // returning seconds since the epoch; None restores the wall clock.
    m.def(
        "_set_clock",
        [](py::object clock) {
            // The new clock is referenced before the old one is released, so passing the same
            // callable again keeps it alive. None stores a null pointer, which clock_now reads as
            // the wall clock.
            PyObject* previous = globals().test_clock;
            globals().test_clock = clock.is_none() ? nullptr : clock.inc_ref().ptr();
            Py_XDECREF(previous);
        },
        py::arg("clock"));
}
