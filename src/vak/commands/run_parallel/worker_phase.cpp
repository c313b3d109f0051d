// Worker processes: the user's command runs once over each piece this worker
// claims, as a shell pipeline "cat piece | command > output", never more than
// the cap at a time; each piece's done marker is written once its pipeline
// has ended, and a failure record before it when the pipeline failed.
#include "vak/commands/run_parallel/binding_support.h"
#include "vak/commands/run_parallel/functions.h"

namespace vak::run_parallel::binding {

namespace {

// A path inside double quotes of a shell line: the characters the shell
// still interprets there are escaped, so it opens exactly that path.
py::str shell_quoted(py::handle path) {
    py::object text = py::str(path);
    text = text.attr("replace")("\\", "\\\\");
    for (const char* special : {"\"", "$", "`"}) {
        text = text.attr("replace")(special, std::string("\\") + special);
    }
    return percent_of("\"%s\"", text);
}

// The input piece of a "cmd.<number>" phase.
py::object piece_input(py::handle conf, py::handle phase) {
    py::str text = py::str(phase);
    py::object number = starts_with(text, "cmd.") ? slice_of(text, 4) : py::object(text);
    return percent_of("%s.%s.in", call("getSplitPrefix", conf), number);
}

void record_piece_failure(py::handle conf, py::handle phase, py::handle status) {
    py::str message = compare(status, py::int_(0), Py_LT)
                          ? percent_of("Failed processing: %s (killed by signal %s)", piece_input(conf, phase),
                                       py::int_(py::reinterpret_steal<py::object>(PyNumber_Negative(status.ptr()))))
                          : percent_of("Failed processing: %s (exit status %s)", piece_input(conf, phase), status);
    record_failure(conf, phase, message);
}

void add_processed(py::handle data) {
    PyObject* sum = PyNumber_Add(data.attr("processed").ptr(), py::int_(1).ptr());
    if (sum == nullptr) throw py::error_already_set();
    data.attr("processed") = py::reinterpret_steal<py::object>(sum);
}

}  // namespace

void waitAvailableWorker(py::object conf, py::object workers, py::object flush) {
    py::object data = data_of(conf);
    py::object threads = data.attr("threads");
    py::object cpus = global("numCPUs");
    py::object cap = compare(cpus, threads, Py_LT) ? cpus : threads;
    if (truth(flush)) cap = py::int_(1);
    if (py::len(workers) == 0) return;
    while (true) {
        bool reaped = false;
        const std::size_t running = py::len(workers);
        for (std::size_t i = 0; i < running; ++i) {
            py::object entry = workers[py::int_(i)];
            py::object status = entry[py::int_(0)].attr("poll")();
            if (status.is_none()) continue;
            py::object phase = entry[py::int_(1)];
            add_processed(data);
            if (!status.equal(py::int_(0))) record_piece_failure(conf, phase, status);
            call("reportDone", conf, phase);
            workers.attr("pop")(i);
            reaped = true;
            break;
        }
        if (!reaped) global("time").attr("sleep")(data.attr("interval"));
        if (compare(py::int_(py::len(workers)), cap, Py_LT)) break;
    }
    py::object processed = data.attr("processed");
    py::object chunks = data.attr("numChunks");
    py::object ratio = py::reinterpret_steal<py::object>(
        PyNumber_TrueDivide(py::float_(processed).ptr(), chunks.ptr()));
    if (!ratio) throw py::error_already_set();
    py::object percent_done = py::reinterpret_steal<py::object>(PyNumber_Multiply(ratio.ptr(), py::int_(100).ptr()));
    if (!percent_done) throw py::error_already_set();
    log("info", percent_of("Processed files: %s / %s (%2.2f%%), Active processes: %s / %s", processed, chunks,
                           percent_done, py::len(workers), cap));
}

void runWorkers(py::object conf) {
    py::object data = data_of(conf);
    py::object prefix = call("getSplitPrefix", conf);
    py::object chunks = data.attr("numChunks");
    py::object digits = py::int_(py::len(py::str(chunks)));
    data.attr("digits") = digits;
    py::list workers;
    data.attr("processed") = 0;
    py::object popen = global("subprocess").attr("Popen");
    py::object last = py::reinterpret_steal<py::object>(PyNumber_Index(chunks.ptr()));
    if (!last) throw py::error_already_set();
    const long long pieces = last.cast<long long>();
    // The piece claimed last, until its child is in the worker list.
    py::object claimed = py::none();
    try {
        for (long long n = 1; n <= pieces; ++n) {
            py::object number = call("int2str", n, digits, "0");
            py::str phase = percent_of("cmd.%s", number);
            py::str input = percent_of("%s.%s.in", prefix, number);
            py::str output = percent_of("%s.%s.out", prefix, number);
            py::str command_line =
                percent_of("cat %s | %s > %s", shell_quoted(input), data.attr("command"), shell_quoted(output));
            call("waitAvailableWorker", conf, workers);
            if (!truth(call("reportInit", conf, phase))) {
                log("info", percent_of("Skipping processing: %s", input));
                if (py::str(call("checkPhase", conf, phase)).equal(py::str("finished"))) add_processed(data);
                continue;
            }
            claimed = phase;
            py::object child;
            try {
                child = popen(command_line, py::arg("shell") = true);
            } catch (py::error_already_set& error) {
                if (!is_ordinary(error)) throw;
                // The piece is claimed: leave its failure on record so that
                // nobody waits for it, and let the children already running
                // finish theirs.
                record_failure(conf, phase, percent_of("Cannot start processing: %s: %s", input, error.value()));
                remember_logged(error.value());
                claimed = py::none();
                call("waitAvailableWorker", conf, workers, true);
                throw;
            }
            py::list entry;
            entry.append(child);
            entry.append(phase);
            workers.append(entry);
            claimed = py::none();
            log("info", percent_of("Executing: %s", command_line));
        }
        call("waitAvailableWorker", conf, workers, true);
    } catch (...) {
        // Stopped early (an error, Ctrl-C): the pieces this worker holds and
        // has not finished are failed, so that the worker that joins stops
        // waiting for them. Their children are left to end on their own.
        SignalsDeferred deferred;
        py::error_already_set error = current_python_error();
        if (!claimed.is_none()) record_phase_failure(conf, claimed, error);
        for (py::handle entry : workers) record_phase_failure(conf, entry[py::int_(1)], error);
        throw error;
    }
}

}  // namespace vak::run_parallel::binding
