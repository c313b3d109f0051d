// Concatenation phase: one worker joins the outputs of all pieces, in piece
// order, into the target; the others wait until it is done. The outputs are
// copied byte for byte, as the command wrote them.
//
// A piece's output exists from the moment its pipeline starts, so the joiner
// waits for each piece's done marker, which its worker writes once the
// pipeline has ended; and it leaves the target alone when any piece failed.
// Any end of the join before its done marker (an error, Ctrl-C) leaves the
// phase's failure record, so that no worker waits for it; from the moment
// the target takes the new output until the done marker exists, signals
// wait, so that the record always tells what the target holds.
#include <signal.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// Blocks the signals the interpreter turns into exceptions while it lives,
// so that what it covers runs to its end; a signal that arrives meanwhile is
// taken when it ends. One that came before is taken at its start, as the
// error it makes, before anything it covers has run.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t held;
        sigfillset(&held);
        // Signals of a fault in this very thread cannot wait.
        for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) sigdelset(&held, fault);
        blocked_ = ::pthread_sigmask(SIG_BLOCK, &held, &previous_) == 0;
        if (PyErr_CheckSignals() != 0) {
            unblock();
            throw py::error_already_set();
        }
    }
    ~SignalsHeld() { unblock(); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    void unblock() {
        if (blocked_) ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
        blocked_ = false;
    }
    sigset_t previous_;
    bool blocked_ = false;
};

// Where the join writes. A regular file (or a path where nothing is yet) is
// written as a new file beside it and renamed over it at the end, so that a
// join that fails or is stopped leaves an existing output as it was. When
// the folder takes no new file, or has no room for the new file beside the
// old one, an existing file is written over in place instead (as a plain "w"
// opener would): its old bytes are kept in the working directory meanwhile
// and put back when the join fails, or, without room for them, the write
// holds signals back until it is done. The process's own standard output or
// error (the default "/dev/stdout", "/dev/stderr", "/dev/fd/N", or a path
// naming the file open there) is written through its descriptor as it is,
// never reopened: reopening would truncate what `>> log` holds, and under
// `> all 2>&1` the target's own offset would overwrite the log lines written
// through the shared one. Any other file (a pipe, a device) is opened and
// written as it is.
class JoinTarget {
public:
    // `size`: the bytes the join will write.
    JoinTarget(py::handle out_path, std::string name, std::string keep_path, uint64_t size)
        : name_(std::move(name)), keep_path_(std::move(keep_path)) {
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
            core([&] {
                try {
                    replacement_ = std::make_unique<Replacement>(name_);
                } catch (const OsError& refused) {
                    // A folder that takes no new file, or has no room for one.
                    const int error = refused.error_number;
                    const bool in_place = error == ENOSPC ? fits_in_place(name_, size) : error == EACCES || error == EPERM;
                    if (!in_place || !names_writable_file(name_)) throw;
                    start_in_place(error == ENOSPC ? "no room for a second copy beside it"
                                                   : "its folder takes no new file");
                }
            });
        }
    }
    int fd() const {
        if (replacement_) return replacement_->fd();
        if (in_place_) return in_place_->fd();
        return direct_.get();
    }
    // Errors of writing name the target, also while its replacement is written.
    const std::string& name() const { return name_; }
    bool replacing() const { return replacement_ != nullptr; }
    // Whether stopping the write leaves the target as it was.
    bool stoppable() const { return !in_place_ || in_place_->kept(); }
    // After the replacement ran out of room: the old file is written over in
    // place when the new output (`size` bytes) fits where it is. Throws
    // `no_room` otherwise.
    void write_in_place(const OsError& no_room, uint64_t size) {
        core([&] {
            replacement_.reset();
            if (!names_writable_file(name_) || !fits_in_place(name_, size)) throw no_room;
            start_in_place("no room for a second copy beside it");
        });
    }
    // The end of a join that wrote everything: the target takes the output.
    void finish() {
        core([&] {
            if (replacement_) {
                replacement_->commit();
            } else if (in_place_) {
                in_place_->commit();
            } else {
                direct_.close(name_);
            }
        });
    }
    // The end of a failed join, while its error is on the way: a target
    // written in place gets its old bytes back (a replacement's file goes
    // when it is destroyed). What cannot be put back is logged.
    void abandon() {
        if (!in_place_) return;
        const std::string keep_path = in_place_->keep_path();
        bool as_it_was = true;
        try {
            as_it_was = core([&] { return in_place_->abandon(); });
        } catch (py::error_already_set& error) {
            if (!is_ordinary(error)) throw;
            log("error", percent_of("Cannot put back what \"%s\" held before the join (kept in \"%s\"): %s",
                                    decoded(name_), decoded(keep_path), error.value()));
            return;
        }
        if (!as_it_was) {
            log("error", percent_of("\"%s\" holds the part of the new output written before the join failed: there "
                                    "was no room to keep what it held before",
                                    decoded(name_)));
        }
    }
    // The target's path after symbolic links, when it is a regular file.
    std::optional<std::string> regular_file() const {
        if (!replacement_ && !in_place_) return std::nullopt;
        return core([&] { return final_path(name_); });
    }

private:
    static py::object decoded(const std::string& path) {
        PyObject* text = PyUnicode_DecodeFSDefaultAndSize(path.data(), static_cast<Py_ssize_t>(path.size()));
        if (text == nullptr) throw py::error_already_set();
        return py::reinterpret_steal<py::object>(text);
    }
    void start_in_place(const char* why) {
        log("warning", percent_of("Writing \"%s\" in place: %s", decoded(name_), why));
        in_place_ = std::make_unique<InPlace>(name_, keep_path_, [] { check_signals(); });
        if (!in_place_->kept()) {
            log("warning", percent_of("No room to keep what \"%s\" holds: signals wait until the join is done, and "
                                      "a failure leaves it holding the part of the new output written",
                                      decoded(name_)));
        }
    }

    std::string name_;
    std::string keep_path_;
    Fd direct_;
    std::unique_ptr<Replacement> replacement_;
    std::unique_ptr<InPlace> in_place_;
};

// Every piece output is there to be read before the target is touched.
uint64_t total_size(const std::vector<std::string>& outputs) {
    uint64_t total = 0;
    for (const std::string& name : outputs) {
        check_readable(name);
        const FileStamp stamp = stamp_of(name);
        if (stamp.regular) total += static_cast<uint64_t>(stamp.size);
    }
    return total;
}

// Copies the outputs into the target in order. Returns the error when the
// replacement runs out of room (which another way of writing may avoid).
std::optional<OsError> copy_outputs(JoinTarget& target, const std::vector<std::string>& outputs,
                                    CounterLine& counter) {
    return core([&]() -> std::optional<OsError> {
        try {
            for (const std::string& name : outputs) {
                Fd piece = open_for_reading(name);
                append_counted(piece.get(), name, target.fd(), target.name(), [&](uint64_t lines, uint64_t) {
                    counter.add(lines, true);
                    check_signals();
                });
            }
        } catch (const OsError& error) {
            if (error.error_number == ENOSPC && target.replacing()) return error;
            throw;
        }
        return std::nullopt;
    });
}

py::object new_counter(py::handle line_count) {
    return global("progress").attr("SpeedCounter")(py::arg("header") = "concat", py::arg("max_count") = line_count);
}

// Keeps what identifies the output as written ("output.json": size, time of
// change, inode), so that a later run can tell whether it is still there as
// the job left it. A record that cannot be written is only logged: the run
// that finds none refuses to call the job done.
void record_output(py::handle conf, const std::string& target) {
    py::str path = percent_of("%s/output.json", data_of(conf).attr("tmpdir"));
    const std::string name = fs_path(path);
    const FileStamp stamp = stamp_of(target);
    if (!stamp.regular) return;
    const std::string text = "{\"outSize\": " + std::to_string(stamp.size) + ", \"outMtimeNs\": " +
                             std::to_string(stamp.modified_ns) + ", \"outInode\": " + std::to_string(stamp.inode) +
                             "}\n";
    try {
        core([&] { create_exclusive(name, text); });
    } catch (py::error_already_set& error) {
        if (!is_ordinary(error)) throw;
        log("warning", percent_of("Cannot record the version of the output: %s", error.value()));
    }
}

// The done marker of the join, also when an interrupt taken by another
// thread stops the module's own writing of it.
void report_join_done(py::handle conf) {
    const std::string done_name = fs_path(marker_path(conf, py::str("concat"), "done"));
    py::object id = worker_id();
    const std::string id_text = PyUnicode_Check(id.ptr()) ? message_text(id) : std::string();
    try {
        call("reportDone", conf, "concat");
    } catch (py::error_already_set& error) {
        if (is_ordinary(error)) throw;
        try {
            create_exclusive(done_name, id_text);
        } catch (const OsError&) {
        }
        throw;
    }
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
    std::optional<CounterLine> counter;
    counter.emplace(new_counter(line_count));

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
    std::vector<std::string> names;
    for (py::handle output : outputs) names.push_back(fs_path(output));
    const uint64_t size = core([&] { return total_size(names); });
    JoinTarget target(out_path, fs_path(out_path), fs_path(percent_of("%s/concat.kept", data.attr("tmpdir"))), size);
    try {
        std::optional<SignalsHeld> held;
        if (!target.stoppable()) held.emplace();
        if (std::optional<OsError> no_room = copy_outputs(target, names, *counter)) {
            target.write_in_place(*no_room, size);
            if (!target.stoppable() && !held) held.emplace();
            counter.emplace(new_counter(line_count));
            copy_outputs(target, names, *counter);
        }
        counter->finish();
        if (!held) held.emplace();
        target.finish();
        if (std::optional<std::string> file = target.regular_file()) record_output(conf, *file);
        report_join_done(conf);
    } catch (...) {
        py::error_already_set error = current_python_error();
        SignalsDeferred deferred;
        target.abandon();
        throw error;
    }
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
