// Concatenation phase: one worker joins the outputs of all pieces, in piece
// order, into the target; the others wait until it is done. The outputs are
// copied byte for byte, as the command wrote them.
//
// A piece's output exists from the moment its pipeline starts, so the joiner
// waits for each piece's done marker, which its worker writes once the
// pipeline has ended; and it leaves the target alone when any piece failed.
// Any end of the join before its done marker (an error, Ctrl-C) leaves the
// phase's failure record, so that no worker waits for it.
#include <memory>
#include <string>
#include <utility>

#include "shared/files_messages.h"
#include "vak/commands/run_parallel/binding_support.h"
#include "vak/commands/run_parallel/byte_lines.h"
#include "vak/commands/run_parallel/functions.h"
#include "vak/commands/run_parallel/posix_files.h"

namespace vak::run_parallel::binding {

namespace {

void add_processed(py::handle data) {
    PyObject* sum = PyNumber_Add(data.attr("processed").ptr(), py::int_(1).ptr());
    if (sum == nullptr) throw py::error_already_set();
    data.attr("processed") = py::reinterpret_steal<py::object>(sum);
}

// Where the join writes. A regular file (or a path where nothing is yet) is
// written as a new file beside it and renamed over it at the end, so that a
// join that fails or is stopped leaves an existing output as it was. The
// process's own standard output or error (the default "/dev/stdout",
// "/dev/stderr", "/dev/fd/N", or a path naming the file open there) is
// written through its descriptor as it is, never reopened: reopening would
// truncate what `>> log` holds, and under `> all 2>&1` the target's own
// offset would overwrite the log lines written through the shared one. Any
// other file (a pipe, a device) is opened and written as it is.
class JoinTarget {
public:
    JoinTarget(py::handle out_path, std::string name) : name_(std::move(name)) {
        const int standard = target_descriptor(out_path);
        if (standard >= 0) {
            // What the process printed through sys.stdout (or sys.stderr)
            // goes before the output.
            py::object stream = global("sys").attr(standard == 2 ? "stderr" : "stdout");
            if (!stream.is_none()) stream.attr("flush")();
            direct_ = core([&] { return duplicate(standard, name_); });
        } else if (names_special_file(name_)) {
            direct_ = core([&] { return open_for_writing(name_); });
        } else {
            replacement_ = core([&] { return std::make_unique<Replacement>(name_); });
        }
    }
    int fd() const { return replacement_ ? replacement_->fd() : direct_.get(); }
    // Errors of writing name the target, also while its replacement is written.
    const std::string& name() const { return name_; }
    void finish() {
        core([&] {
            if (replacement_) {
                replacement_->commit();
            } else {
                direct_.close(name_);
            }
        });
    }

private:
    std::string name_;
    Fd direct_;
    std::unique_ptr<Replacement> replacement_;
};

void join_pieces(py::object conf) {
    py::object data = data_of(conf);
    py::object prefix = call("getSplitPrefix", conf);
    py::object chunks = data.attr("numChunks");
    py::object line_count = data.attr("lineCount");
    py::object digits = py::int_(py::len(py::str(chunks)));
    data.attr("digits") = digits;
    py::object out_path = data.attr("outPath");
    data.attr("processed") = 0;
    CounterLine counter(
        global("progress").attr("SpeedCounter")(py::arg("header") = "concat", py::arg("max_count") = line_count));

    py::object last = py::reinterpret_steal<py::object>(PyNumber_Index(chunks.ptr()));
    if (!last) throw py::error_already_set();
    const long long pieces = last.cast<long long>();
    py::list outputs;
    py::list failed;
    py::object wait_file = global("files").attr("wait_file");
    vak::files_messages::shown_while(global("logging"), [&] {
        for (long long n = 1; n <= pieces; ++n) {
            py::object number = call("int2str", n, digits, "0");
            py::str phase = percent_of("cmd.%s", number);
            wait_file(marker_path(conf, phase, "done"));
            add_processed(data);
            if (exists(marker_path(conf, phase, "failed"))) failed.append(phase);
            outputs.append(percent_of("%s.%s.out", prefix, number));
        }
    });
    if (py::len(failed) > 0) {
        py::str names = py::str(", ").attr("join")(failed);
        record_failure(conf, py::str("concat"), percent_of("Leaving \"%s\" untouched: failed phases: %s", out_path, names));
        return;
    }

    log("info", percent_of("Concatenating: \"%s.*\" -> \"%s\"", prefix, out_path));
    JoinTarget target(out_path, fs_path(out_path));
    for (py::handle output : outputs) {
        const std::string name = fs_path(output);
        core([&] {
            Fd piece = open_for_reading(name);
            append_counted(piece.get(), name, target.fd(), target.name(), [&](uint64_t lines, uint64_t) {
                counter.add(lines, true);
                check_signals();
            });
        });
    }
    target.finish();
    counter.finish();
    call("reportDone", conf, "concat");
}

}  // namespace

py::object concatFiles(py::object conf) {
    if (!truth(call("reportInit", conf, "concat"))) {
        call("waitPhaseDone", conf, "concat");
        py::object owner = call("getPhaseCharge", conf, "concat");
        log("info", percent_of("Finalizing (concatenation) process is running: %s", owner));
        return py::bool_(true);
    }
    holding_phase(conf, py::str("concat"), [&] { join_pieces(conf); });
    return py::none();
}

}  // namespace vak::run_parallel::binding
