// Working directory and phase claims: the marker files through which the
// workers of one job, in one process or on several hosts, divide its phases.
#include <sys/utsname.h>
#include <unistd.h>

#include "shared/files_messages.h"
#include "vak/commands/run_parallel/binding_support.h"
#include "vak/commands/run_parallel/functions.h"
#include "vak/commands/run_parallel/posix_files.h"

namespace vak::run_parallel::binding {

py::object getCurrentWorkerID() {
    struct utsname names {};
    if (::uname(&names) != 0) {
        PyErr_SetFromErrno(PyExc_OSError);
        throw py::error_already_set();
    }
    py::object node = py::reinterpret_steal<py::object>(PyUnicode_DecodeFSDefault(names.nodename));
    if (!node) throw py::error_already_set();
    return percent_of("%s:%d", node, static_cast<long>(::getpid()));
}

// The marker is created exclusively and written in one write, so two workers
// can never both hold it, nor mix their texts in it; a symbolic link planted
// at its name is not followed.
bool report(py::object filepath, py::object message) {
    if (!PyUnicode_Check(message.ptr())) {
        PyErr_Format(PyExc_TypeError, "write() argument must be str, not %.200s", Py_TYPE(message.ptr())->tp_name);
        throw py::error_already_set();
    }
    const std::string path = fs_path(filepath);
    Py_ssize_t size = 0;
    const char* text = PyUnicode_AsUTF8AndSize(message.ptr(), &size);
    if (text == nullptr) throw py::error_already_set();
    const std::string content(text, static_cast<std::size_t>(size));
    const bool created = core([&] { return create_exclusive(path, content); });
    if (!created) {
        log("info", percent_of("Exists file or directory: %s", filepath));
        return false;
    }
    log("info", percent_of("Reporting into file: %s", filepath));
    return true;
}

void remove(py::object f) {
    py::object os = global("os");
    if (PyUnicode_Check(f.ptr())) {
        log("info", percent_of("Removing file: %s", f));
        os.attr("remove")(f);
    } else if (py::isinstance(f, global("files").attr("FileType"))) {
        py::object name = f.attr("name");
        log("info", percent_of("Removing file: %s", name));
        f.attr("close")();
        os.attr("remove")(name);
    }
}

bool checkFile(py::object filepath) {
    if (!truth(global("os").attr("path").attr("exists")(filepath))) return false;
    log("info", percent_of("File already exists: %s", filepath));
    return true;
}

py::str checkPhase(py::object conf, py::object phase) {
    if (truth(call("checkFile", marker_path(conf, phase, "done")))) return py::str("finished");
    if (truth(call("checkFile", marker_path(conf, phase, "begin")))) return py::str("started");
    return py::str("none");
}

py::object getPhaseCharge(py::object conf, py::object phase) {
    const std::string path = fs_path(marker_path(conf, phase, "begin"));
    const std::string text = core([&] { return read_whole(path); });
    PyObject* owner = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "strict");
    if (owner == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(owner);
}

bool checkPhaseCharge(py::object conf, py::object phase) {
    py::object owner = call("getPhaseCharge", conf, phase);
    if (owner.equal(worker_id())) return true;
    log("warning", percent_of("Failed to confirm the responsible process of the phase: \"%s\"", phase));
    return false;
}

namespace {

// Whether the begin marker at `path` holds `id`: read without Python code,
// since it is asked while an interrupt may be on its way.
bool marker_holds(const std::string& path, const std::string& id) {
    try {
        return read_whole(path) == id;
    } catch (...) {
        return false;
    }
}

}  // namespace

// A claim keeps its pause and its re-read, so that workers which still write
// markers by truncating them interoperate with this one. Once the begin
// marker names this worker, no other worker takes the phase: an error or an
// interrupt before the claim is settled records the phase's failure, so that
// nobody waits for it.
bool reportInit(py::object conf, py::object phase) {
    py::str begin = marker_path(conf, phase, "begin");
    py::object id = worker_id();
    const std::string begin_name = fs_path(begin);
    const std::string id_text = PyUnicode_Check(id.ptr()) ? message_text(id) : std::string();
    try {
        if (!truth(call("report", begin, id))) return false;
        log("info", percent_of("Waiting %s second to confirm the responsible process of the phase",
                               data_of(conf).attr("interval")));
        global("time").attr("sleep")(data_of(conf).attr("interval"));
        return truth(call("checkPhaseCharge", conf, phase));
    } catch (...) {
        SignalsDeferred deferred;
        py::error_already_set error = current_python_error();
        if (marker_holds(begin_name, id_text)) record_phase_failure(conf, phase, error);
        throw error;
    }
}

bool reportDone(py::object conf, py::object phase) {
    return truth(call("report", marker_path(conf, phase, "done"), worker_id()));
}

// The wait's own messages ("waiting for file: ...", "file exists: ...") say
// what a worker that seems stuck is waiting for.
bool waitPhaseDone(py::object conf, py::object phase) {
    py::str done = marker_path(conf, phase, "done");
    vak::files_messages::shown_while(global("logging"), [&] { global("files").attr("wait_file")(done); });
    return true;
}

py::object int2str(py::object number, py::object digits, py::object suppress) {
    py::str text = py::str(number);
    py::object missing = py::reinterpret_steal<py::object>(PyNumber_Subtract(digits.ptr(), py::int_(py::len(text)).ptr()));
    if (!missing) throw py::error_already_set();
    if (!compare(missing, py::int_(0), Py_GT)) return text;
    py::object fill = py::reinterpret_steal<py::object>(PyNumber_Multiply(suppress.ptr(), missing.ptr()));
    if (!fill) throw py::error_already_set();
    py::object joined = py::reinterpret_steal<py::object>(PyNumber_Add(fill.ptr(), text.ptr()));
    if (!joined) throw py::error_already_set();
    return joined;
}

py::object getSplitPrefix(py::object conf) { return percent("%(tmpdir)s/split", conf); }

}  // namespace vak::run_parallel::binding
