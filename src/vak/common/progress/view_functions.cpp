/*
 * Implements the module-level progress functions. view() chooses by the source's type: quiet mode
 * gives a quiet reader for a str path and the source unchanged otherwise, an existing reader or
 * iterator is returned as it is, a path, bytes path or open file gets a FileReader, and any other
 * iterable gets an Iterator whose total defaults to its length. pipe_view() checks the standard
 * byte streams and refuses the output file as input, opens every path under OpenedInputs so they
 * are closed on any exit, sums their raw sizes into the total, then copies chunk by chunk while
 * feeding one counter.
 */
#include "vak/common/progress/view_functions.h"

#include <cstring>
#include <vector>

#include "shared/argcheck.h"
#include "shared/interrupt_hold.h"
#include "shared/machine_args.h"
#include "shared/stream_file.h"
#include "shared/stream_write.h"
#include "vak/common/progress/counter_binding.h"
#include "vak/common/progress/file_reader.h"
#include "vak/common/progress/progress_globals.h"

namespace py = pybind11;

namespace vak::progress {

namespace {

using machine_args::truth;

// A header that truth() rejects, such as an empty string, falls back to naming the source, e.g.
// "reading file 'data.txt'".
py::object file_header(py::handle source, py::handle header) {
    if (truth(header)) return py::reinterpret_borrow<py::object>(header);
    return py::str("reading file '{}'").format(source);
}

// Only a str can match: a bytes mode such as b"bytes" selects neither bytes nor lines in
// pipe_view.
bool is_text_equal(py::handle value, const char* text) {
    return PyUnicode_Check(value.ptr()) && PyUnicode_CompareWithASCIIString(value.ptr(), text) == 0;
}

bool has_length(py::handle source) {
    // Any error while looking the attribute up counts as having none; an
    // interrupt is no such error.
    PyObject* found = PyObject_GetAttrString(source.ptr(), "__len__");
    if (found == nullptr) {
        // PyExc_Exception does not cover KeyboardInterrupt or SystemExit, so those propagate
        // instead of being taken as "no length".
        if (!PyErr_ExceptionMatches(PyExc_Exception)) throw py::error_already_set();
        PyErr_Clear();
        return false;
    }
    Py_DECREF(found);
    return true;
}

// Bytes are scanned natively with memchr, e.g. b"a\nb\n" gives 2; any other chunk type is asked
// through its own count(b"\n") method.
uint64_t count_line_feeds(py::handle chunk) {
    if (!PyBytes_Check(chunk.ptr())) return machine_args::to_uint64(chunk.attr("count")(py::bytes("\n")));
    const char* data = PyBytes_AS_STRING(chunk.ptr());
    const char* end = data + PyBytes_GET_SIZE(chunk.ptr());
    uint64_t lines = 0;
    while (data < end) {
        const void* found = std::memchr(data, '\n', static_cast<size_t>(end - data));
        if (found == nullptr) break;
        ++lines;
        data = static_cast<const char*>(found) + 1;
    }
    return lines;
}

// PyObject_Length gives -1 with an error set for an object without a length; that error is
// rethrown as a C++ exception.
uint64_t length_of(py::handle value) {
    Py_ssize_t length = PyObject_Length(value.ptr());
    if (length < 0) throw py::error_already_set();
    return static_cast<uint64_t>(length);
}

// Closes the inputs that pipe_view opened, also when the copy fails.
struct OpenedInputs {
    std::vector<py::object> streams;
    // Every stream gets its close call even after an earlier one failed; a failure that
    // keep_interrupt does not keep is reported as unraisable, because a destructor must not throw.
    ~OpenedInputs() {
        for (py::object& stream : streams) {
            try {
                stream.attr("close")();
            } catch (py::error_already_set& error) {
                if (!keep_interrupt(error)) error.discard_as_unraisable("vak.common.progress.pipe_view");
            }
        }
    }
};

// %S takes str() of the name, so any path text is kept as it is in the ValueError message.
[[noreturn]] void raise_input_is_output(py::handle name) {
    PyObject* message = PyUnicode_FromFormat("%S: input file is output file", name.ptr());
    if (message == nullptr) throw py::error_already_set();
    PyErr_SetObject(PyExc_ValueError, message);
    Py_DECREF(message);
    throw py::error_already_set();
}

// Reading the regular file that standard output writes would bring back what
// was just written, without end: such an input is refused, as cat refuses
// it, before anything is opened or written. Terminals, pipes and devices may
// be both read and written.
void refuse_output_as_input(const std::vector<py::object>& paths, py::handle files) {
    const regular_file::Identity output = regular_file::of_stream(files.attr("bin_stdout"));
    if (!output.regular) return;
    // With no paths, standard input is what gets read, so its byte stream is compared with the
    // output instead.
    if (paths.empty()) {
        if (regular_file::same(regular_file::of_stream(files.attr("bin_stdin")), output)) {
            raise_input_is_output(py::str("<stdin>"));
        }
        return;
    }
    for (const py::object& path : paths) {
        PyObject* encoded = nullptr;
        if (!PyUnicode_FSConverter(path.ptr(), &encoded)) {
            // Not a path: its opening reports it.
            if (!PyErr_ExceptionMatches(PyExc_Exception)) throw py::error_already_set();
            PyErr_Clear();
            continue;
        }
        const regular_file::Identity input = regular_file::of_path(PyBytes_AS_STRING(encoded));
        Py_DECREF(encoded);
        if (regular_file::same(input, output)) raise_input_is_output(path);
    }
}

}  // namespace

py::object view(py::handle source, py::handle header, int64_t max_count, bool env) {
    // The logging module is consulted only when env is true; with env false, quiet mode is never
    // applied.
    if (env && truth(module_global("logging").attr("get_quiet_status")())) {
        if (PyUnicode_Check(source.ptr())) return make_reader(source, file_header(source, header), true);
        return py::reinterpret_borrow<py::object>(source);
    }
    // A source that is already a reader or iterator is not wrapped a second time.
    if (py::isinstance(source, py::handle(globals().file_reader_type)) ||
        py::isinstance(source, py::handle(globals().iterator_type))) {
        return py::reinterpret_borrow<py::object>(source);
    }
    py::object files = module_global("files");
    // Paths are tested before the Iterable test below because str and bytes are iterable
    // themselves and would otherwise become item iterators.
    if (PyUnicode_Check(source.ptr()) || PyBytes_Check(source.ptr()) ||
        py::isinstance(source, files.attr("FileType"))) {
        return make_reader(source, file_header(source, header), false);
    }
    if (py::isinstance(source, module_global("Iterable"))) {
        py::object label = truth(header) ? py::reinterpret_borrow<py::object>(header) : py::str("iterating");
        // A negative max_count means unknown; e.g. a list of 10 items with the default -1 gets a
        // total of 10, while a generator, having no __len__, keeps -1.
        if (max_count < 0 && has_length(source)) max_count = static_cast<int64_t>(length_of(source));
        return py::handle(globals().iterator_type)(source, label, py::arg("max_count") = max_count);
    }
    // Anything neither file-like nor iterable ends here, e.g. an int gives "view() expected file
    // or iterable type, but int found".
    py::object type_name = py::type::handle_of(source).attr("__name__");
    PyErr_Format(PyExc_TypeError, "view() expected file or iterable type, but %S found", type_name.ptr());
    throw py::error_already_set();
}

py::object open_reader(py::handle path, py::handle header) {
    return py::handle(globals().file_reader_type)(path, header);
}

void pipe_view(py::handle filepaths, py::handle mode, py::handle header, float refresh, py::handle outfunc) {
    argcheck::require_exact(header, &PyUnicode_Type, "header");
    // A negative refresh, e.g. -1, selects the default interval.
    if (refresh < 0) refresh = DEFAULT_REFRESH_INTERVAL;
    py::object files = module_global("files");

    // The standard byte streams may be missing (a standard stream replaced by
    // a text-only object or None): refuse before opening or reading anything.
    std::vector<py::object> paths;
    // The paths are collected first so that the emptiness test and the output check see all of
    // them before any file is opened; an iterator passed as filepaths is consumed here once.
    for (py::handle path : py::iter(filepaths)) paths.push_back(py::reinterpret_borrow<py::object>(path));
    if (paths.empty() && files.attr("bin_stdin").is_none()) {
        throw py::value_error("standard input has no byte stream");
    }
    // With a true outfunc nothing goes to standard output, so its byte stream is needed only
    // otherwise.
    if (!truth(outfunc) && files.attr("bin_stdout").is_none()) {
        throw py::value_error("standard output has no byte stream");
    }

    if (!truth(outfunc)) refuse_output_as_input(paths, files);

    // Declared before the opening loop, so a failing open still closes the files opened before it.
    OpenedInputs opened;
    for (py::object& path : paths) {
        opened.streams.push_back(files.attr("open")(path, "rb"));
    }
    // A total of -1 stays for standard input, whose size is not known beforehand.
    py::object total = py::int_(-1);
    std::vector<py::object> inputs;
    if (!opened.streams.empty()) {
        inputs = opened.streams;
        try {
            py::object sum = py::int_(0);
            // An ordinary error while sizing any one stream is logged at debug level and the whole
            // total becomes 0 instead of stopping the copy; an interrupt is rethrown.
            for (py::object& stream : inputs) sum = sum + files.attr("rawsize")(stream);
            total = sum;
        } catch (py::error_already_set& error) {
            if (!error.matches(PyExc_Exception)) throw;
            module_global("logger").attr("debug")(error.value());
            total = py::int_(0);
        }
    } else {
        inputs.push_back(files.attr("bin_stdin"));
    }

    py::object counter_object = make_counter(header, total, py::float_(refresh), py::bool_(false));
    SpeedCounter* counter = counter_of(counter_object);
    // The mode picks the step of the counter: "bytes" adds the chunk's size, "lines" adds its line
    // feeds, and any other mode keeps amount at 1, so each chunk counts once.
    const bool count_bytes = is_text_equal(mode, "bytes");
    const bool count_lines = !count_bytes && is_text_equal(mode, "lines");
    const bool divert = truth(outfunc);
    // A true outfunc that cannot be called still diverts: chunks are read and counted but neither
    // passed on nor written to standard output.
    const bool call_outfunc = divert && PyCallable_Check(outfunc.ptr());
    py::int_ chunk_size(DEFAULT_BUFFER_SIZE);
    uint64_t amount = 1;
    for (py::object& input : inputs) {
        py::object read = input.attr("read");
        for (;;) {
            // Checked before each chunk so that a pending signal, such as an interrupt during a
            // long copy, is raised between reads.
            if (PyErr_CheckSignals() != 0) throw py::error_already_set();
            py::object chunk = read(chunk_size);
            const uint64_t size = length_of(chunk);
            // The amount is worked out before the end test, but an empty chunk breaks out before
            // it is added, so end of input adds nothing.
            if (count_bytes) amount = size;
            if (count_lines) amount = count_line_feeds(chunk);
            if (size == 0) break;
            if (call_outfunc) {
                outfunc(chunk);
            } else if (!divert) {
                // Under `python -u` this is a raw FileIO, which may take a
                // part of the chunk and say so.
                chunked::write_all(files.attr("bin_stdout").attr("write"), chunk);
            }
            counter->add(amount, false);
            // The position moves by the byte size in every mode, e.g. chunks of 100 and 50 bytes
            // give pos 150; in bytes mode count and pos stay equal, so show_bytes() holds and
            // counts show in units of 1024, while in lines mode they differ.
            counter->set_position(static_cast<uint64_t>(counter->core.pos) + size, false);
            counter->view(false);
        }
    }
    counter->reset_all_default();
}

py::object bytes_to_str(py::handle b) {
    argcheck::require_exact(b, &PyBytes_Type, "b");
    // A null result from the conversion chosen at load comes with a Python error, which is
    // rethrown.
    PyObject* text = globals().bytes_to_str(b.ptr());
    if (text == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(text);
}

void bind_functions(py::module_& module) {
    module.def(
        "open", [](py::object path, py::object header) { return open_reader(path, header); }, py::arg("path"),
        py::arg("header") = py::str(""));
    module.def(
        "pipe_view",
        [](py::object filepaths, py::object mode, py::object header, py::object refresh, py::object outfunc) {
            // refresh may be any Python number; it is turned into a C float here, before pipe_view
            // sees it.
            pipe_view(filepaths, mode, header, machine_args::to_float(refresh), outfunc);
        },
        py::arg("filepaths"), py::arg("mode") = py::str("bytes"), py::arg("header") = py::none(),
        py::arg("refresh") = py::float_(DEFAULT_REFRESH_INTERVAL), py::arg("outfunc") = py::none());
    module.def(
        "view",
        [](py::object source, py::object header, py::object max_count, py::object env) {
            // max_count is turned into int64 and env into a truth value before the C++ view runs.
            return view(source, header, machine_args::to_int64(max_count), truth(env));
        },
        py::arg("source"), py::arg("header") = py::none(), py::arg("max_count") = -1, py::arg("env") = true);
}

}  // namespace vak::progress
