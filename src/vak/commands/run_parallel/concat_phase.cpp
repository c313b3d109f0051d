// Concatenation phase: one worker joins the outputs of all pieces, in piece
// order, into the target; the others wait until it is done.
//
// A piece's output exists from the moment its pipeline starts, so the joiner
// waits for each piece's done marker, which its worker writes once the
// pipeline has ended; and it leaves the target alone when any piece failed.
// Any end of the join before its done marker (an error, Ctrl-C) leaves the
// phase's failure record, so that no worker waits for it.
#include "shared/files_messages.h"
#include "vak/commands/run_parallel/binding_support.h"
#include "vak/commands/run_parallel/functions.h"
#include "vak/commands/run_parallel/posix_files.h"
#include "vak/commands/run_parallel/text_pass.h"

namespace vak::run_parallel::binding {

namespace {

void add_processed(py::handle data) {
    PyObject* sum = PyNumber_Add(data.attr("processed").ptr(), py::int_(1).ptr());
    if (sum == nullptr) throw py::error_already_set();
    data.attr("processed") = py::reinterpret_steal<py::object>(sum);
}

// The target, opened once every piece has succeeded. This process's own
// standard output (the default "/dev/stdout", or a path naming the file open
// as descriptor 1) is written as it is, never reopened: reopening would
// truncate what `>> log` holds, and under `> all 2>&1` the target's own
// offset would overwrite the log lines written through the shared one.
Fd open_target(py::handle out_path, const std::string& target_name) {
    const bool standard_output = py::str(out_path).equal(py::str("/dev/stdout")) || names_open_file(target_name, 1);
    if (!standard_output) return core([&] { return open_for_writing(target_name); });
    // What the process printed through sys.stdout goes before the output.
    py::object stdout_stream = global("sys").attr("stdout");
    if (!stdout_stream.is_none()) stdout_stream.attr("flush")();
    return core([&] { return duplicate(1, target_name); });
}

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
    const std::string target_name = fs_path(out_path);
    Fd target = open_target(out_path, target_name);
    for (py::handle output : outputs) {
        const std::string name = fs_path(output);
        const std::string text_name = message_text(output);
        core(
            [&] {
                Fd piece = open_for_reading(name);
                append_text(piece.get(), name, target.get(), target_name, [&](uint64_t lines, uint64_t) {
                    counter.add(lines, true);
                    check_signals();
                });
            },
            text_name.c_str());
    }
    core([&] { target.close(target_name); });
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
