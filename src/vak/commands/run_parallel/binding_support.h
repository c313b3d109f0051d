// The Python side shared by the functions of vak.commands.run_parallel:
// module globals looked up when used (so that the phases call each other
// through the module's names, as a module written in Python does), logging,
// %-formatting with the interpreter's text forms, paths for the C++ core, and
// the one place where the core's C++ exceptions become Python errors.
#pragma once

#include <pybind11/pybind11.h>

#include <signal.h>

#include <string>
#include <utility>

namespace vak::run_parallel::binding {

namespace py = pybind11;

void attach_module(py::module_& m);
py::object global(const char* name);  // NameError when the module lost it

template <class... Args>
py::object call(const char* name, Args&&... args) {
    return global(name)(std::forward<Args>(args)...);
}

// logger.<level>(message) on the module logger.
void log(const char* level, py::handle message);

// `format % values`, values being a tuple or a single object.
py::str percent(const char* format, py::handle values);
template <class... Args>
py::str percent_of(const char* format, Args&&... args) {
    return percent(format, py::make_tuple(std::forward<Args>(args)...));
}

py::object data_of(py::handle conf);
// `a <op> b` by the interpreter's rules (op: Py_LT, Py_GT, ...).
bool compare(py::handle a, py::handle b, int op);
// `a / b` rounded up, as math.ceil of the floating-point quotient.
py::object ceil_quotient(py::handle a, py::handle b);
// Lets a pending Ctrl-C through between blocks of a long loop.
void check_signals();
// The same for the core, when a signal interrupts one of its system calls
// (installed when the module loads); a thread without the GIL only retries.
void check_signals_in_core();
// Whether something exists at the path (os.path.exists).
bool exists(py::handle path);
// The text of a file read whole, decoded strictly as UTF-8.
py::str read_text(py::handle path);
// Writes the text into a file created or emptied first.
void write_text(py::handle path, py::handle text);
bool truth(py::handle value);
bool starts_with(py::handle text, const char* prefix);
bool ends_with(py::handle text, const char* suffix);
// sequence[start:stop] (stop PY_SSIZE_T_MAX for the end).
py::object slice_of(py::handle sequence, Py_ssize_t start, Py_ssize_t stop = PY_SSIZE_T_MAX);
bool is_ordinary(const py::error_already_set& error);  // of the Exception family

// A path (text, bytes or path-like) as the bytes the operating system takes:
// text is encoded as the os functions do (file system encoding, undecodable
// bytes of a name carried as surrogate escapes).
std::string fs_path(py::handle path);
// The text form of a value for a message in UTF-8, with any character that
// cannot be encoded (a surrogate escape of a path) as a backslash escape.
std::string message_text(py::handle value);

// Inside a catch block: the exception being handled as a Python error. The
// core's exceptions become what `core` makes of them; other C++ exceptions
// what the module boundary would make of them.
py::error_already_set current_python_error();

// Runs `body` and turns the core's exceptions (OsError, std::bad_alloc, ...)
// into the matching Python errors (OSError and its subclasses, MemoryError).
void raise_translated();
template <class Body>
decltype(auto) core(Body&& body) {
    try {
        return std::forward<Body>(body)();
    } catch (py::error_already_set&) {
        throw;
    } catch (...) {
        raise_translated();
        throw py::error_already_set();
    }
}

// Holds back the signals the interpreter turns into exceptions (Ctrl-C's
// KeyboardInterrupt among them) while it lives, so that a second Ctrl-C
// cannot stop a failure record half written: a signal that arrives meanwhile
// is delivered when the guard ends. An interrupt that was already pending
// when the guard began is raised and kept, and handed back to the
// interpreter when the guard ends. Guards may nest.
class SignalsDeferred {
public:
    SignalsDeferred();
    ~SignalsDeferred();
    SignalsDeferred(const SignalsDeferred&) = delete;
    SignalsDeferred& operator=(const SignalsDeferred&) = delete;

private:
    sigset_t previous_;
    bool blocked_ = false;
    bool interrupted_ = false;
};

// The errors the run has logged already, so that the command does not log
// them a second time. `refusal` marks a run refused before it took part in
// the job (an input that cannot be opened, a working directory of another
// job, a job that cannot serve this run): no failure of the job is reported.
void remember_logged(py::handle error, bool refusal = false);
bool was_logged(py::handle error);
bool was_refusal(py::handle error);

// Phase marker paths: "<tmpdir>/report.<phase>.<kind>".
py::str marker_path(py::handle conf, py::handle phase, const char* kind);

// The worker ID of this process.
py::object worker_id();

// The descriptor of this process that a target path names, to be written
// through as it is: 1 for "/dev/stdout", 2 for "/dev/stderr", N for
// "/dev/fd/N" or "/proc/self/fd/N" when N is open, and 1 or 2 for a path
// naming the file open as the standard output or error. -1 otherwise.
int target_descriptor(py::handle out_path);

// Writes the failure record ("report.<phase>.failed": the worker ID and the
// message, one line each) and the done marker of `phase` after logging
// `message` at error level, all with signals deferred. Problems while
// writing them are logged and do not hide the failure being reported.
void record_failure(py::handle conf, py::handle phase, py::handle message);

// The message of a phase's failure record (empty when the record has none).
py::str failure_reason(py::handle conf, py::handle phase);

// The failure of a phase this worker holds, ended early by `error`: its
// record and done marker, unless the done marker exists (the phase's work was
// complete when the error came).
void record_phase_failure(py::handle conf, py::handle phase, const py::error_already_set& error);

// Runs the work of a phase this worker holds. Whatever ends it early (a
// Python error, a C++ exception, KeyboardInterrupt), the phase's failure is
// recorded before the error goes on, as a Python error: no other worker is
// left waiting for the phase.
template <class Body>
decltype(auto) holding_phase(py::handle conf, py::handle phase, Body&& body) {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        SignalsDeferred deferred;
        py::error_already_set error = current_python_error();
        record_phase_failure(conf, phase, error);
        throw error;
    }
}

// A `with` block for a progress counter: reset() (which ends its status line)
// when the block ends, also on an error.
class CounterLine {
public:
    explicit CounterLine(py::object counter) : counter_(std::move(counter)) {}
    ~CounterLine();
    CounterLine(const CounterLine&) = delete;
    CounterLine& operator=(const CounterLine&) = delete;
    void add(uint64_t lines, bool view);
    void set_position(uint64_t position);
    void finish();  // the reset of a normal end

private:
    py::object counter_;
};

}  // namespace vak::run_parallel::binding
