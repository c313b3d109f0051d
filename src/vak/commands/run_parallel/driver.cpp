// Run configuration, the driver of one worker's share of a job and the
// command line.
#include <string>
#include <vector>

#include "shared/standard_output.h"
#include "vak/commands/run_parallel/binding_support.h"
#include "vak/commands/run_parallel/functions.h"
#include "vak/commands/run_parallel/posix_files.h"

namespace vak::run_parallel::binding {

namespace {

py::object absolute(py::handle path) { return global("os").attr("path").attr("abspath")(path); }

// The settings with which a run cannot work (it would divide by zero, cut
// no piece, start no child or wait for ever), as the texts checkConfig logs.
std::vector<py::str> config_problems(py::handle conf) {
    std::vector<py::str> problems;
    py::object data = data_of(conf);
    py::object zero = py::int_(0);
    if (!conf.attr("get")("numChunks", py::none()).is_none() && !compare(data.attr("numChunks"), zero, Py_GT)) {
        problems.push_back(
            percent_of("--chunks (number of splitted files) should be positive integer: %s", data.attr("numChunks")));
    }
    if (!compare(data.attr("threads"), zero, Py_GT)) {
        problems.push_back(percent_of("--threads (maximum number of worker processes) should be positive integer: %s",
                                      data.attr("threads")));
    }
    py::object split_size = conf.attr("get")("splitSize", py::none());
    if (!split_size.is_none() && compare(split_size, zero, Py_LT)) {
        problems.push_back(
            percent_of("--splitsize (number of lines of each splitted file) should not be negative: %s", split_size));
    }
    py::object interval = data.attr("interval");
    if (compare(interval, zero, Py_LT)) {
        problems.push_back(percent_of("--interval (sleep time duration) should not be negative: %s", interval));
    } else if (!truth(global("math").attr("isfinite")(interval))) {
        // A pause of nan or inf seconds cannot be slept.
        problems.push_back(percent_of("--interval (sleep time duration) should be a finite number: %s", interval));
    }
    return problems;
}

[[noreturn]] void raise_logged(PyObject* type, py::handle message) {
    PyErr_SetObject(type, message.ptr());
    py::error_already_set error;
    remember_logged(error.value());
    throw error;
}

// Sort key of a phase name in job order: split, the pieces by number, concat.
py::tuple phase_order(py::handle phase) {
    py::str text = py::str(phase);
    if (text.equal(py::str("split"))) return py::make_tuple(0, 0, text);
    if (starts_with(text, "cmd.")) {
        py::object number = slice_of(text, 4);
        if (truth(number.attr("isdigit")())) return py::make_tuple(1, py::int_(number), text);
        return py::make_tuple(1, -1, text);
    }
    if (text.equal(py::str("concat"))) return py::make_tuple(2, 0, text);
    return py::make_tuple(3, 0, text);
}

// One line: which phases failed, why the first one did, and how to start
// over (the records stay, so every later run in the directory fails too).
void report_failed_phases(py::handle conf, const py::list& failed) {
    py::str reason = failure_reason(conf, failed[0]);
    py::str why = py::len(reason) > 0 ? percent_of(": %s", reason) : py::str("");
    log("error", percent_of("Failed phases of the job: %s (records in \"%s\")%s; remove the directory to run the job again",
                            py::str(", ").attr("join")(failed), data_of(conf).attr("tmpdir"), why));
}

// Runs a check of the core; an OSError it raises is logged in one line
// (`format` with the error) and raised on, marked as logged.
template <typename Check>
void refuse_on_os_error(const char* format, Check check) {
    try {
        core(check);
    } catch (py::error_already_set& error) {
        if (!error.matches(PyExc_OSError)) throw;
        log("error", percent_of(format, error.value()));
        remember_logged(error.value(), true);
        throw;
    }
}

// An input that cannot be opened is refused before the working directory
// exists, so that a mistyped name leaves nothing that a corrected run would
// have to clear away.
void check_input(py::handle conf) {
    const std::string name = fs_path(data_of(conf).attr("inPath"));
    refuse_on_os_error("Cannot open the input: %s", [&] { check_readable(name); });
}

// So is an output that cannot be written: found only at the join, it would
// cost the work of every piece. The standard output or error, written as it
// is, needs no check.
void check_output(py::handle conf) {
    py::object out_path = data_of(conf).attr("outPath");
    if (target_descriptor(out_path) >= 0) return;
    // An output inside the working directory has its folder made with it.
    py::object folder = global("os").attr("path").attr("dirname")(out_path);
    if (folder.equal(data_of(conf).attr("tmpdir"))) return;
    const std::string name = fs_path(out_path);
    refuse_on_os_error("Cannot write the output: %s", [&] { check_writable(name); });
}

}  // namespace

py::list failedPhases(py::handle conf) {
    py::list phases;
    py::object tmpdir = data_of(conf).attr("tmpdir");
    py::object names;
    try {
        names = global("os").attr("listdir")(tmpdir);
    } catch (py::error_already_set& error) {
        if (!error.matches(PyExc_OSError)) throw;
        return phases;
    }
    for (py::handle name : names) {
        py::str text = py::str(name);
        if (!starts_with(text, "report.") || !ends_with(text, ".failed")) continue;
        const Py_ssize_t length = static_cast<Py_ssize_t>(py::len(text));
        if (length <= 14) continue;
        phases.append(slice_of(text, 7, length - 7));
    }
    phases.attr("sort")(py::arg("key") = py::cpp_function(&phase_order));
    return phases;
}

void checkConfig(py::object conf) {
    py::object data = data_of(conf);
    conf.attr("setdefault")("inPath", "/dev/stdin");
    data.attr("inPath") = absolute(data.attr("inPath"));
    conf.attr("setdefault")("outPath", "/dev/stdout");
    data.attr("outPath") = absolute(data.attr("outPath"));
    conf.attr("setdefault")("interval", global("SLEEP_DURATION"));
    conf.attr("setdefault")("threads", global("numCPUs"));
    for (const py::str& problem : config_problems(conf)) log("error", problem);
    conf.attr("setdefault")("basename", global("os").attr("path").attr("basename")(data.attr("outPath")));
    conf.attr("setdefault")("tmpdir", percent_of("./tmp-%s", data.attr("basename")));
    data.attr("tmpdir") = absolute(data.attr("tmpdir"));
}

void runParallel(py::object conf_arg, py::kwargs others) {
    py::object conf = py::module_::import("vak.common.config").attr("Config")(conf_arg, **others);
    call("checkConfig", conf);
    std::vector<py::str> problems = config_problems(conf);
    if (!problems.empty()) raise_logged(PyExc_ValueError, problems.front());
    log("debug", conf);
    py::object worker = call("getCurrentWorkerID");
    check_input(conf);
    check_output(conf);
    global("files").attr("safeMakeDirs")(data_of(conf).attr("tmpdir"));
    log("info", percent_of("Worker ID (Host+Proc): \"%s\"", worker));
    try {
        call("splitFile", conf);
        // A failed split leaves no pieces to run or join.
        if (!exists(marker_path(conf, py::str("split"), "failed"))) {
            call("runWorkers", conf);
            call("concatFiles", conf);
        }
    } catch (py::error_already_set& error) {
        if (!is_ordinary(error) || was_refusal(error.value())) throw;
        py::list failed = failedPhases(conf);
        if (py::len(failed) > 0) report_failed_phases(conf, failed);
        throw;
    }
    py::list failed = failedPhases(conf);
    if (py::len(failed) > 0) {
        report_failed_phases(conf, failed);
        raise_logged(PyExc_RuntimeError, percent_of("failed phases of the job in \"%s\": %s", data_of(conf).attr("tmpdir"),
                                                    py::str(", ").attr("join")(failed)));
    }
}

namespace {

py::object create_parser() {
    py::object builtins = py::module_::import("builtins");
    py::object parser = global("argparse").attr("ArgumentParser")(
        py::arg("description") = "Execute command in multiple processes by splitting the target file");
    parser.attr("add_argument")(
        "command", py::arg("help") = "command line string for execution, replacing %%1 and %%2 with input and output files respectively");
    parser.attr("add_argument")("--input", "-I", py::arg("dest") = "inPath", py::arg("default") = "/dev/stdin",
                                py::arg("help") = "path to input file for execution (default: /dev/stdin)");
    parser.attr("add_argument")("--output", "-O", py::arg("dest") = "outPath", py::arg("default") = "/dev/stdout",
                                py::arg("help") = "path to output file for execution (default: /dev/stdout)");
    parser.attr("add_argument")("--splitsize", "-s", py::arg("dest") = "splitSize", py::arg("type") = builtins.attr("int"),
                                py::arg("help") = "assign the size (number of lines) of each splitted file");
    parser.attr("add_argument")("--chunks", "-c", py::arg("dest") = "numChunks", py::arg("type") = builtins.attr("int"),
                                py::arg("help") = "assign the number of splitted files (default: same as --threads parameter)");
    parser.attr("add_argument")(
        "--threads", "-n", py::arg("type") = builtins.attr("int"),
        py::arg("help") = percent_of("assign the maximum number of worker processes (default: %s in your computer",
                                     global("numCPUs")));
    parser.attr("add_argument")("--tmpdir", "-t",
                                py::arg("help") = "assign the path of working directory (default: \"./tmp-[basename]\"");
    parser.attr("add_argument")("--verbose", "-v", py::arg("action") = "store_true",
                                py::arg("help") = "verbosely print progressive messages");
    parser.attr("add_argument")("--interval", "-i", py::arg("type") = builtins.attr("float"),
                                py::arg("default") = global("SLEEP_DURATION"),
                                py::arg("help") = "sleep time duration for each confirmation (default: %(default)s)");
    return parser;
}

}  // namespace

void cmdRunParallel(py::object args) {
    py::object options = vak::standard_output::parse_command_line(create_parser(), args);
    py::object conf = py::module_::import("vak.common.config").attr("Config")();
    conf.attr("update")(py::module_::import("builtins").attr("vars")(options));
    log("debug", conf);
    call("runParallel", conf);
}

// A run whose work failed ends with status 1 after its error is logged; the
// run logs its own failures, so only an error it did not log is logged here.
void main() {
    py::object argv = global("sys").attr("argv");
    try {
        call("cmdRunParallel", slice_of(argv, 1));
    } catch (py::error_already_set& error) {
        if (!is_ordinary(error)) throw;
        if (!was_logged(error.value())) {
            log("error", percent_of("%s: %s", py::type::handle_of(error.value()).attr("__name__"), error.value()));
        }
        PyErr_SetObject(PyExc_SystemExit, py::int_(1).ptr());
        throw py::error_already_set();
    }
}

}  // namespace vak::run_parallel::binding
