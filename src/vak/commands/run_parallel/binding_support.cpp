/*
 * Implements the Python-side helpers that the run_parallel functions share. Module globals are
 * read at each use from the dict that attach_module keeps, so names reassigned on the module are
 * seen by later calls. Thin wrappers turn a NULL from the C API into py::error_already_set, and
 * raise_translated turns the core's C++ exceptions into Python errors. A phase's failure is
 * recorded with signals blocked by SignalsDeferred: the record and done marker are written, with a
 * fallback that calls no Python code. The error is then remembered by identity so it is logged
 * only once. CounterLine resets a progress counter when its block ends.
 */
#include "vak/commands/run_parallel/binding_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "shared/interrupt_hold.h"
#include "shared/module_globals.h"
#include "vak/commands/run_parallel/posix_files.h"

namespace vak::run_parallel::binding {

namespace {

// Clears the error set; true when it was a KeyboardInterrupt.
bool take_error_noting_interrupt() {
    // The kind is checked before PyErr_Clear, because once the error is cleared there is nothing
    // left to match.
    const bool interrupt = PyErr_ExceptionMatches(PyExc_KeyboardInterrupt) != 0;
    PyErr_Clear();
    return interrupt;
}
PyObject* g_globals = nullptr;       // borrowed: the module lives as long as the process
PyObject* g_logged_error = nullptr;  // owned; deliberately never released at exit
// Belongs to the error held in g_logged_error alone and is read only through was_refusal.
bool g_logged_refusal = false;

// What a failure message says of an error: its text, or its kind when it has
// no text (KeyboardInterrupt).
py::str failure_text(py::handle error) {
    py::str text = py::str(error);
    // Example: str(KeyboardInterrupt()) is "", so the text used is "KeyboardInterrupt".
    if (py::len(text) > 0) return text;
    return py::str(py::type::handle_of(error).attr("__name__"));
}

// Creates a marker without the logger or any other Python code, so that no
// interrupt can stop it half way; a marker that exists stays as it is.
void write_marker_quietly(const std::string& path, const std::string& id) noexcept {
    try {
        // The function is noexcept and runs while another error is already leaving, so any failure
        // here is dropped and the marker may simply not exist.
        create_exclusive(path, id);
    } catch (...) {
    }
}
}  // namespace

// The dict itself is kept, not copies of its values, so every later global() sees the module's
// current bindings.
void attach_module(py::module_& m) { g_globals = PyModule_GetDict(m.ptr()); }

py::object global(const char* name) { return vak::module_globals::lookup(g_globals, name); }

// The logger is looked up anew at each call, so replacing the module's logger attribute takes
// effect at once.
void log(const char* level, py::handle message) { global("logger").attr(level)(message); }

py::str percent(const char* format, py::handle values) {
    // As with Python's %, a tuple supplies the arguments one by one and any other object is the
    // lone argument: "%s/%s" with ("a", "b") gives "a/b".
    PyObject* text = PyUnicode_Format(py::str(format).ptr(), values.ptr());
    if (text == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(text);
}

py::object data_of(py::handle conf) { return conf.attr("data"); }

bool truth(py::handle value) {
    // -1 means __bool__ or __len__ raised; it becomes error_already_set instead of being read as
    // true.
    const int result = PyObject_IsTrue(value.ptr());
    if (result < 0) throw py::error_already_set();
    return result != 0;
}

bool starts_with(py::handle text, const char* prefix) { return truth(text.attr("startswith")(prefix)); }

bool ends_with(py::handle text, const char* suffix) { return truth(text.attr("endswith")(suffix)); }

py::object slice_of(py::handle sequence, Py_ssize_t start, Py_ssize_t stop) {
    PyObject* part = PySequence_GetSlice(sequence.ptr(), start, stop);
    if (part == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(part);
}

bool compare(py::handle a, py::handle b, int op) {
    // The result is owned here and then passed through truth, so a comparison that returns a
    // non-bool object still gives a plain answer.
    PyObject* result = PyObject_RichCompare(a.ptr(), b.ptr(), op);
    if (result == nullptr) throw py::error_already_set();
    return truth(py::reinterpret_steal<py::object>(result));
}

py::object ceil_quotient(py::handle a, py::handle b) {
    // Example: 7 / 2 gives 3.5, and ceil gives 4; 8 / 2 gives 4.0, and ceil gives 4.
    PyObject* quotient = PyNumber_TrueDivide(a.ptr(), b.ptr());
    if (quotient == nullptr) throw py::error_already_set();
    return global("math").attr("ceil")(py::reinterpret_steal<py::object>(quotient));
}

void check_signals() {
    // PyErr_CheckSignals runs the pending Python signal handlers; a nonzero result means a handler
    // raised, KeyboardInterrupt for SIGINT by default.
    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
}

void check_signals_in_core() {
    // PyErr_CheckSignals needs the GIL, so a thread without it skips the check.
    if (PyGILState_Check()) check_signals();
}

bool exists(py::handle path) { return truth(global("os").attr("path").attr("exists")(path)); }

py::str read_text(py::handle path) {
    const std::string name = fs_path(path);
    const std::string text = core([&] { return read_whole(name); });
    // The read runs under core, so a failure to read becomes an OSError naming the path; invalid
    // UTF-8 raises UnicodeDecodeError.
    PyObject* decoded = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "strict");
    if (decoded == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(decoded);
}

void write_text(py::handle path, py::handle text) {
    const std::string name = fs_path(path);
    Py_ssize_t size = 0;
    // The buffer belongs to `text` and stays valid while it lives; a str holding lone surrogates
    // cannot be encoded and raises here.
    const char* bytes = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
    if (bytes == nullptr) throw py::error_already_set();
    core([&] {
        Fd file = open_for_writing(name);
        // Both the write and the close run inside core, so an error from either becomes an
        // OSError.
        write_all(file.get(), bytes, static_cast<std::size_t>(size), name);
        file.close(name);
    });
}

// KeyboardInterrupt and SystemExit derive from BaseException, not Exception, so they are not
// ordinary.
bool is_ordinary(const py::error_already_set& error) { return error.matches(PyExc_Exception); }

std::string fs_path(py::handle path) {
    PyObject* encoded = nullptr;
    // On success the converter stores a new bytes reference in `encoded`; `owned` releases it
    // after the copy below.
    if (!PyUnicode_FSConverter(path.ptr(), &encoded)) throw py::error_already_set();
    py::object owned = py::reinterpret_steal<py::object>(encoded);
    return std::string(PyBytes_AS_STRING(encoded), static_cast<std::size_t>(PyBytes_GET_SIZE(encoded)));
}

std::string message_text(py::handle value) {
    py::object encoded = py::str(value).attr("encode")("utf-8", "backslashreplace");
    return std::string(PyBytes_AS_STRING(encoded.ptr()), static_cast<std::size_t>(PyBytes_GET_SIZE(encoded.ptr())));
}

void raise_translated() {
    try {
        // Rethrows the exception being handled in order to dispatch on its type, so this may only
        // be called inside a catch block.
        throw;
    } catch (const py::builtin_exception& error) {
        // pybind11's C++ counterparts of Python exceptions (value_error and the like) set their
        // own Python type.
        error.set_error();
    } catch (const OsError& error) {
        // Setting errno lets PyErr_SetFromErrno choose the OSError subclass, such as
        // FileNotFoundError for ENOENT.
        errno = error.error_number;
        if (error.path.empty()) {
            PyErr_SetFromErrno(PyExc_OSError);
        } else {
            py::object name = py::reinterpret_steal<py::object>(
                PyUnicode_DecodeFSDefaultAndSize(error.path.data(), static_cast<Py_ssize_t>(error.path.size())));
            if (!name) throw py::error_already_set();
            PyErr_SetFromErrnoWithFilenameObject(PyExc_OSError, name.ptr());
        }
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
    } catch (const std::exception& error) {
        PyErr_SetString(PyExc_RuntimeError, error.what());
    } catch (...) {
        PyErr_SetString(PyExc_RuntimeError, "Caught an unknown exception!");
    }
}

py::error_already_set current_python_error() {
    try {
        throw;
    } catch (py::error_already_set& error) {
        // A Python error that is already set goes on as it is.
        return error;
    } catch (...) {
        raise_translated();
        // raise_translated has set the error indicator, and the default-constructed
        // error_already_set fetches it.
        return py::error_already_set();
    }
}

void remember_logged(py::handle error, bool refusal) {
    // The new reference is taken before Py_XSETREF releases the old one, so the error stays alive
    // and its address cannot be reused by another object.
    Py_XINCREF(error.ptr());
    Py_XSETREF(g_logged_error, error.ptr());
    g_logged_refusal = refusal;
}

// Matches by identity: an equal but distinct exception object does not count as logged.
bool was_logged(py::handle error) { return g_logged_error != nullptr && error.ptr() == g_logged_error; }

bool was_refusal(py::handle error) { return was_logged(error) && g_logged_refusal; }

py::str marker_path(py::handle conf, py::handle phase, const char* kind) {
    // Example: tmpdir "/tmp/job", phase "merge" and kind "failed" give
    // "/tmp/job/report.merge.failed".
    return percent_of("%s/report.%s.%s", data_of(conf).attr("tmpdir"), phase, kind);
}

py::object worker_id() { return call("getCurrentWorkerID"); }

SignalsDeferred::SignalsDeferred() {
    sigset_t held;
    sigfillset(&held);
    // Signals of a fault in this very thread cannot wait.
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) sigdelset(&held, fault);
    // When the block fails, blocked_ stays false and the destructor leaves the mask alone.
    blocked_ = ::pthread_sigmask(SIG_BLOCK, &held, &previous_) == 0;
    // A signal that arrived before the block may still wait for the
    // interpreter to raise it at its next check: raise it here, and hand a
    // Ctrl-C back when the guard ends.
#if PY_VERSION_HEX >= 0x030C0000
    PyObject* raised = PyErr_GetRaisedException();
    // A handler's error is always cleared here and is kept only when it is KeyboardInterrupt; an
    // error already in flight is set aside around the check and restored unchanged.
    if (PyErr_CheckSignals() != 0) interrupted_ = take_error_noting_interrupt();
    PyErr_SetRaisedException(raised);
#else
    PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    // The same as above, with the fetch/restore triple of older interpreters.
    if (PyErr_CheckSignals() != 0) interrupted_ = take_error_noting_interrupt();
    PyErr_Restore(type, value, traceback);
#endif
}

SignalsDeferred::~SignalsDeferred() {
    // Restoring the mask delivers the signals that arrived while it was blocked.
    if (blocked_) ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    // Comes after the mask is restored: PyErr_SetInterrupt makes the interpreter raise
    // KeyboardInterrupt at its next check.
    if (interrupted_) PyErr_SetInterrupt();
}

int target_descriptor(py::handle out_path) {
    const std::string path = fs_path(out_path);
    if (path == "/dev/stdout") return 1;
    if (path == "/dev/stderr") return 2;
    for (const std::string prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        if (path.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string number = path.substr(prefix.size());
        // At most 9 digits keeps std::stoi within int range; an empty or non-digit suffix leaves
        // the loop, skipping the other prefix.
        if (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos) break;
        const int fd = std::stoi(number);
        // Example: "/dev/fd/7" while descriptor 7 is closed gives -1 at once, without checking
        // descriptors 1 and 2.
        return ::fcntl(fd, F_GETFD) != -1 ? fd : -1;
    }
    // Descriptor 1 is tried first, so 1 is returned when a path names both the standard output and
    // the standard error.
    if (names_open_file(path, 1)) return 1;
    if (names_open_file(path, 2)) return 2;
    return -1;
}

void record_failure(py::handle conf, py::handle phase, py::handle message) {
    SignalsDeferred deferred;
    py::str failed_path = marker_path(conf, phase, "failed");
    py::str done_path = marker_path(conf, phase, "done");
    py::object id = worker_id();
    py::str record = percent_of("%s\n%s\n", id, message);
    // For the way out without the logger below.
    const std::string failed_name = fs_path(failed_path);
    const std::string done_name = fs_path(done_path);
    const std::string record_text = message_text(record);
    const std::string id_text = PyUnicode_Check(id.ptr()) ? message_text(id) : std::string();
    try {
        log("error", message);
        try {
            call("report", failed_path, record);
            call("reportDone", conf, phase);
        } catch (py::error_already_set& error) {
            // Errors outside Exception, such as KeyboardInterrupt, go to the outer handler;
            // ordinary ones are logged and dropped so that the original failure still propagates.
            if (!is_ordinary(error)) throw;
            log("error", percent_of("Cannot record the failure of phase \"%s\": %s", phase, error.value()));
        }
    } catch (py::error_already_set& error) {
        // Ordinary errors, including one raised by log itself, propagate without the fallback.
        if (is_ordinary(error)) throw;
        // Stopped all the same (a signal taken by another thread): the
        // workers waiting for the phase still need its end.
        write_marker_quietly(failed_name, record_text);
        write_marker_quietly(done_name, id_text);
        throw;
    }
}

void record_phase_failure(py::handle conf, py::handle phase, const py::error_already_set& error) {
    SignalsDeferred deferred;
    struct stat info {};
    // If the done marker can be found, the phase's work had ended, and nothing is recorded or
    // remembered.
    if (::stat(fs_path(marker_path(conf, phase, "done")).c_str(), &info) == 0) return;
    // Example message: Phase "sort" failed: No space left on device.
    record_failure(conf, phase, percent_of("Phase \"%s\" failed: %s", phase, failure_text(error.value())));
    // Remembered only after the record is written, so the command does not log this error a second
    // time.
    remember_logged(error.value());
}

py::str failure_reason(py::handle conf, py::handle phase) {
    const std::string path = fs_path(marker_path(conf, phase, "failed"));
    std::string text;
    try {
        text = read_whole(path);
    } catch (const OsError&) {
        // A missing or unreadable record counts as having no message.
        return py::str("");
    }
    const std::size_t start = text.find('\n');
    if (start == std::string::npos) return py::str("");
    const std::size_t end = text.find('\n', start + 1);
    // The record is "<id>\n<message>\n": for "w3\nboom\n", start is 2 and end is 7, so the line is
    // the 4 bytes "boom". Only the first line of a multi-line message is returned.
    const std::string line = text.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
    // Bytes that are not valid UTF-8 become \xNN escapes instead of raising.
    PyObject* decoded = PyUnicode_DecodeUTF8(line.data(), static_cast<Py_ssize_t>(line.size()), "backslashreplace");
    if (decoded == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(decoded);
}

CounterLine::~CounterLine() {
    if (!counter_ || counter_.is_none()) return;
    // Called while an error leaves the block: end the status line without
    // letting a second error replace the first.
    try {
        counter_.attr("reset")();
    } catch (py::error_already_set& error) {
        // An error that keep_interrupt does not claim is reported as unraisable, since a
        // destructor must not throw.
        if (!keep_interrupt(error)) error.discard_as_unraisable("vak.commands.run_parallel progress line");
    }
}

void CounterLine::add(uint64_t lines, bool view) {
    if (!counter_ || counter_.is_none()) return;
    counter_.attr("add")(lines, py::arg("view") = view);
}

void CounterLine::set_position(uint64_t position) {
    if (!counter_ || counter_.is_none()) return;
    counter_.attr("set_position")(position, py::arg("view") = true);
}

void CounterLine::finish() {
    // The counter is taken out before reset, so if reset raises, the destructor does not reset it
    // a second time.
    py::object counter = std::move(counter_);
    counter_ = py::object();
    if (counter && !counter.is_none()) counter.attr("reset")();
}

}  // namespace vak::run_parallel::binding
