// The file-system side of the module: making directories and waiting for
// paths that other processes (also on other hosts) are expected to create.
#include <chrono>

#include "vak/common/files/files_binding.h"
#include "vak/common/files/wait_rules.h"

namespace vak::files::binding {

namespace {

double seconds_of(py::handle value) {
    double seconds = PyFloat_AsDouble(value.ptr());
    if (seconds == -1.0 && PyErr_Occurred()) throw py::error_already_set();
    return seconds;
}

double wall_clock_now() {
    using seconds = std::chrono::duration<double>;
    return std::chrono::duration_cast<seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The interpreter's own sleep: it gives up the GIL and ends early with
// KeyboardInterrupt on Ctrl-C. It refuses a pause past what its clock can
// count (about 292 years), so a longer one is taken a year at a time.
void pause_for(double seconds) {
    constexpr double kLongestPause = 365.0 * 24 * 3600;
    py::object sleep = global("time").attr("sleep");
    while (seconds > kLongestPause) {
        sleep(kLongestPause);
        seconds -= kLongestPause;
    }
    sleep(seconds);
}

py::str with_path(const char* format, py::handle path) {
    PyObject* text = PyUnicode_FromFormat(format, path.ptr());
    if (text == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(text);
}

}  // namespace

void safeMakeDirs(py::object dirpath, py::kwargs options) {
    py::object os = global("os");
    if (truth(os.attr("path").attr("isdir")(dirpath))) return;
    log("debug", with_path("making directory: \"%S\"", dirpath));
    try {
        os.attr("makedirs")(dirpath, **options);
    } catch (py::error_already_set& error) {
        // Another process may have made it first, or a file holds the name:
        // the caller carries on either way and learns of it from the log.
        if (!is_ordinary(error)) throw;
        log("debug", with_path("cannot make directory: \"%S\"", dirpath));
    }
}

bool wait_file(py::object filepath, py::object interval, py::object timeout, py::object delay,
               py::object quiet) {
    const double pause = effective_interval(seconds_of(interval));
    const double delay_seconds = seconds_of(delay);
    const bool silent = truth(quiet);
    if (wants_delay(delay_seconds)) pause_for(delay_seconds);

    py::object exists = global("os").attr("path").attr("exists");
    auto present = [&] { return truth(exists(filepath)); };

    bool started = false;
    double start_time = 0.0;
    if (!present()) {
        if (!silent) log("info", with_path("waiting for file: %S", filepath));
        start_time = wall_clock_now();
        started = true;
    }
    bool have_limit = false;
    double limit = 0.0;
    while (!present()) {
        // The path was there at the first test and has gone since.
        if (!started) {
            start_time = wall_clock_now();
            started = true;
        }
        pause_for(pause);
        if (PyErr_CheckSignals() != 0) throw py::error_already_set();
        const double elapsed = wall_clock_now() - start_time;
        if (!have_limit) {
            limit = seconds_of(timeout);
            have_limit = true;
        }
        if (limit_reached(elapsed, limit)) {
            if (!silent) {
                py::str format("waiting file ({}) was timed out ({} seconds)");
                log("error", format.format(filepath, timeout));
            }
            return false;
        }
    }
    if (!silent) log("info", with_path("file exists: %S", filepath));
    return true;
}

void poll_files(py::object filepaths, py::object interval, py::object timeout, py::object delay,
                py::object quiet) {
    py::object paths = filepaths;
    if (PyUnicode_Check(filepaths.ptr())) {
        py::list single;
        single.append(filepaths);
        paths = single;
    }
    py::object wait = global("wait_file");
    for (py::handle path : paths) wait(path, interval, timeout, delay, quiet);
}

}  // namespace vak::files::binding
