// Split phase: the holder of "split" copies the input into the working
// directory's buffer, counts its lines and cuts it into numbered pieces; the
// other workers wait for it and take the sizing from "config.json".
//
// The buffer holds the input's bytes as they are, so the pieces are byte
// ranges of it, cut after a "\n" and copied inside the kernel; where those
// ranges start was noted while the buffer was written. What identifies the
// version of the input that was split goes into "config.json" with the
// sizing, so that a later run over the same working directory can tell
// whether the job's pieces and output are still those of its input.
#include <optional>
#include <utility>

#include "shared/interrupt_hold.h"
#include "vak/commands/run_parallel/binding_support.h"
#include "vak/commands/run_parallel/functions.h"
#include "vak/commands/run_parallel/posix_files.h"
#include "vak/commands/run_parallel/byte_lines.h"

namespace vak::run_parallel::binding {

namespace {

// The line index of the buffer getInBuffer wrote last, with the identity of
// that file, so that splitFile uses it only for that very buffer.
struct BufferIndex {
    FileIdentity file;
    LineIndex index;
};
std::optional<BufferIndex> g_buffer_index;

// The keys a worker that did not split takes from "config.json": the rest of
// its configuration (command, paths, threads, interval) stays its own.
constexpr const char* kComputedKeys[] = {"lineCount", "splitSize", "numChunks", "digits"};

int descriptor_of(py::handle file) { return file.attr("fileno")().cast<int>(); }

uint64_t count_of(py::handle value) {
    py::object index = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
    if (!index) throw py::error_already_set();
    const unsigned long long number = PyLong_AsUnsignedLongLong(index.ptr());
    if (PyErr_Occurred()) throw py::error_already_set();
    return static_cast<uint64_t>(number);
}

// Closes the buffer file on every way out of the holder's work (remove()
// closes it on the normal way; a second close does nothing).
class ClosingFile {
public:
    explicit ClosingFile(py::object file) : file_(std::move(file)) {}
    ~ClosingFile() {
        try {
            file_.attr("close")();
        } catch (py::error_already_set& error) {
            if (!keep_interrupt(error)) error.discard_as_unraisable("vak.commands.run_parallel buffer");
        }
    }
    ClosingFile(const ClosingFile&) = delete;
    ClosingFile& operator=(const ClosingFile&) = delete;

private:
    py::object file_;
};

void save_config(py::handle conf, py::handle config_path) {
    log("info", percent_of("Saving configuration into: %s", config_path));
    write_text(config_path, conf.attr("to_json")(py::arg("indent") = 4));
}

void cut_pieces(py::handle conf, py::handle inbuf, py::handle prefix) {
    py::object data = data_of(conf);
    const uint64_t lines = count_of(data.attr("lineCount"));
    // No piece holds more than all the lines: a larger split size is that.
    py::object configured_size = data.attr("splitSize");
    const uint64_t split_size =
        compare(configured_size, py::int_(lines), Py_GE) ? lines : count_of(configured_size);
    const uint64_t pieces = count_of(data.attr("numChunks"));
    py::object digits = data.attr("digits");

    const int fd = descriptor_of(inbuf);
    const std::string buffer_name = fs_path(inbuf.attr("name"));
    const FileIdentity file = identity_of(fd);
    LineIndex index = g_buffer_index && g_buffer_index->file == file
                          ? g_buffer_index->index
                          : core([&] { return index_file(fd, buffer_name); });

    CounterLine counter(global("progress").attr("SpeedCounter")(py::arg("header") = "splitting",
                                                                 py::arg("max_count") = regular_size(fd)));
    uint64_t start = 0;
    for (uint64_t n = 1; n <= pieces; ++n) {
        py::object number = call("int2str", n, digits, "0");
        py::str piece_path = percent_of("%s.%s.in", prefix, number);
        const std::string piece_name = fs_path(piece_path);
        const uint64_t first_line = (n - 1) * split_size;
        const uint64_t end_line = std::min(lines, n * split_size);
        core([&] {
            const uint64_t end = index.line_start(fd, end_line);
            Fd piece = open_for_writing(piece_name);
            if (end > start) {
                copy_range(fd, start, end - start, piece.get(), piece_name, [&](uint64_t copied) {
                    counter.set_position(start + copied);
                    check_signals();
                });
            }
            piece.close(piece_name);
            counter.add(end_line > first_line ? end_line - first_line : 0, false);
            counter.set_position(end);
            start = end;
        });
    }
    counter.finish();
    g_buffer_index.reset();
}

py::object hold_split(py::object conf, py::handle config_path) {
    py::object data = data_of(conf);
    py::object split_size = conf.attr("get")("splitSize", py::none());
    py::object chunks = conf.attr("get")("numChunks", data.attr("threads"));
    py::object inbuf = call("getInBuffer", conf);
    ClosingFile closing(inbuf);
    py::object line_count = data.attr("lineCount");

    if (line_count.equal(py::int_(0))) {
        // Nothing to run: the job is over for every worker, and the join
        // writes an empty target.
        log("info", py::str("Nothing to do"));
        call("remove", inbuf);
        data.attr("lineCount") = 0;
        data.attr("numChunks") = 0;
        data.attr("digits") = 1;
        save_config(conf, config_path);
        call("reportDone", conf, "split");
        return py::none();
    }

    py::object prefix = call("getSplitPrefix", conf);
    if (!truth(split_size)) {
        // At least as many chunks as lines: one line each, also for a count
        // too large for the floating-point quotient to tell from zero.
        split_size = compare(chunks, line_count, Py_GE) ? py::int_(1) : ceil_quotient(line_count, chunks);
        data.attr("splitSize") = split_size;
        log("info", percent_of("Split size: %s", split_size));
    }
    // A split size of at least the line count is one piece, whatever its
    // magnitude (the quotient of a huge one rounds to zero).
    py::object pieces = compare(split_size, line_count, Py_GE) ? py::int_(1) : ceil_quotient(line_count, split_size);
    data.attr("numChunks") = pieces;
    data.attr("digits") = py::len(py::str(pieces));
    log("info", percent_of("Splitting into: \"%s.*\"", prefix));
    cut_pieces(conf, inbuf, prefix);
    log("info", py::str("Finished to split"));
    call("remove", inbuf);
    save_config(conf, config_path);
    call("reportDone", conf, "split");
    return py::bool_(true);
}

// Whether other workers could read the same input by its path: a regular
// file, not a name of this process's own descriptors ("/dev/stdin" redirected
// from a file is still this process's standard input).
bool shareable_input(py::handle path) {
    py::str text = py::str(path);
    if (text.equal(py::str("/dev/stdin")) || starts_with(text, "/dev/fd/") || starts_with(text, "/proc/")) return false;
    return truth(global("os").attr("path").attr("isfile")(path));
}

[[noreturn]] void refuse(py::handle message) {
    log("error", message);
    PyErr_SetObject(PyExc_ValueError, message.ptr());
    py::error_already_set error;
    remember_logged(error.value(), true);
    throw error;
}

// Leaves a working directory that another job holds, touching nothing in it.
[[noreturn]] void refuse_other_job(py::handle conf, py::handle reason) {
    refuse(percent_of("working directory '%s' holds another job (%s): remove it or choose another with --tmpdir",
                      data_of(conf).attr("tmpdir"), reason));
}

// Leaves the working directory of this very job, whose pieces or output
// cannot serve this run, touching nothing in it.
[[noreturn]] void refuse_rerun(py::handle conf, py::handle reason) {
    refuse(percent_of("job in '%s' %s: remove the directory to run again", data_of(conf).attr("tmpdir"), reason));
}

// The keys of "config.json" that identify the version of the input split.
constexpr const char* kInputSizeKey = "inSize";
constexpr const char* kInputModifiedKey = "inMtimeNs";

// The keys of "output.json" (written by the join) that identify the version
// of the output written.
constexpr const char* kOutputSizeKey = "outSize";
constexpr const char* kOutputModifiedKey = "outMtimeNs";
constexpr const char* kOutputInodeKey = "outInode";

// The pieces were cut from the input as it is now: same size, same time of
// last change.
void check_input_version(py::handle conf, py::handle saved) {
    py::object in_path = data_of(conf).attr("inPath");
    py::object size = saved.attr("get")(kInputSizeKey);
    py::object modified = saved.attr("get")(kInputModifiedKey);
    if (size.is_none() || modified.is_none()) {
        refuse_rerun(conf, py::str("keeps no record of the version of the input it was split from"));
    }
    const FileStamp now = stamp_of(fs_path(in_path));
    if (!now.regular || !size.equal(py::int_(now.size)) || !modified.equal(py::int_(now.modified_ns))) {
        refuse_rerun(conf, percent_of("was split from another version of the input '%s'", in_path));
    }
}

// A job that an earlier run finished did all it will ever do: its output
// must still be there for this run to end as a success.
void check_kept_output(py::handle conf) {
    py::object out_path = data_of(conf).attr("outPath");
    if (target_descriptor(out_path) >= 0 || names_special_file(fs_path(out_path))) {
        refuse_rerun(conf, percent_of("was finished by an earlier run, which wrote its output to '%s'", out_path));
    }
    if (!exists(out_path)) {
        refuse_rerun(conf, percent_of("was finished by an earlier run, but its output '%s' is gone", out_path));
    }
    // The join recorded what identifies the output it wrote.
    py::str record_path = percent_of("%s/output.json", data_of(conf).attr("tmpdir"));
    if (!exists(record_path)) {
        refuse_rerun(conf, percent_of("keeps no record of the version of the output '%s' it wrote", out_path));
    }
    py::object saved = py::module_::import("json").attr("loads")(read_text(record_path));
    const FileStamp now = stamp_of(fs_path(out_path));
    const std::pair<const char*, py::int_> identity[] = {
        {kOutputSizeKey, py::int_(now.size)}, {kOutputModifiedKey, py::int_(now.modified_ns)},
        {kOutputInodeKey, py::int_(now.inode)}};
    bool same = now.regular;
    for (const auto& [key, value] : identity) same = same && saved.attr("get")(key).equal(value);
    if (!same) {
        refuse_rerun(conf,
                     percent_of("was finished by an earlier run, but its output '%s' was changed since", out_path));
    }
}

// The settings that make a job: a worker that differs in one of them would
// take another job's pieces for its own.
constexpr std::pair<const char*, const char*> kJobKeys[] = {
    {"command", "command"}, {"inPath", "input"}, {"outPath", "output"}};

py::object follow_split(py::object conf, py::handle config_path, bool finished_before) {
    py::object data = data_of(conf);
    // This worker's input would be lost: the job's pieces come from another.
    if (!shareable_input(data.attr("inPath"))) {
        refuse_other_job(conf, percent_of("this worker has an input of its own to give: %s", data.attr("inPath")));
    }
    call("waitPhaseDone", conf, "split");
    // The holder failed: there are no pieces and no configuration to take.
    if (exists(marker_path(conf, py::str("split"), "failed"))) return py::bool_(false);
    py::object saved = py::module_::import("json").attr("loads")(read_text(config_path));
    for (const auto& [key, name] : kJobKeys) {
        py::object own = conf.attr("get")(key);
        py::object theirs = saved.attr("get")(key);
        if (!own.equal(theirs)) refuse_other_job(conf, percent_of("its %s %r, not %r", name, theirs, own));
    }
    check_input_version(conf, saved);
    if (finished_before && py::len(failedPhases(conf)) == 0) check_kept_output(conf);
    log("debug", conf);
    log("info", percent_of("Updating the configuration with: %s", config_path));
    for (const char* key : kComputedKeys) data.attr(key) = saved[py::str(key)];
    log("debug", conf);
    return py::bool_(true);
}

}  // namespace

py::object getInBuffer(py::object conf) {
    py::str buffer_path = percent("%(tmpdir)s/tmp.buffer", conf);
    py::object data = data_of(conf);
    py::object in_path = data.attr("inPath");
    const std::string in_name = fs_path(in_path);
    Fd input = core([&] { return open_for_reading(in_name); });
    // Taken before the first read: a change while it is read shows later.
    const FileStamp stamp = stamp_of(input.get());

    py::object buffer = py::module_::import("builtins").attr("open")(buffer_path, "w+", py::arg("encoding") = "utf-8");
    try {
        log("info", percent_of("Buffering into file: \"%s\"", buffer.attr("name")));
        // As a progress view of the input: nothing drawn in quiet mode.
        const bool quiet = truth(global("logging").attr("get_quiet_status")());
        py::object counter = quiet ? py::none()
                                   : global("progress").attr("SpeedCounter")(
                                         py::arg("header") = "buffering", py::arg("max_count") = regular_size(input.get()));
        CounterLine line(counter);
        const int out = descriptor_of(buffer);
        const std::string out_name = fs_path(buffer_path);
        LineIndex index = core([&] {
            return copy_indexed(input.get(), in_name, out, out_name, [&](uint64_t lines, uint64_t position) {
                line.add(lines, false);
                line.set_position(position);
                check_signals();
            });
        });
        line.finish();
        core([&] { input.close(in_name); });
        data.attr("lineCount") = index.lines();
        data.attr(kInputSizeKey) = stamp.regular ? py::object(py::int_(stamp.size)) : py::object(py::none());
        data.attr(kInputModifiedKey) = stamp.regular ? py::object(py::int_(stamp.modified_ns)) : py::object(py::none());
        log("info", percent_of("Lines: %s", data.attr("lineCount")));
        g_buffer_index = BufferIndex{identity_of(out), std::move(index)};
        buffer.attr("seek")(0);
        return buffer;
    } catch (...) {
        try {
            buffer.attr("close")();
        } catch (py::error_already_set& error) {
            if (!keep_interrupt(error)) error.discard_as_unraisable("vak.commands.run_parallel buffer");
        }
        throw;
    }
}

py::object splitFile(py::object conf) {
    py::str config_path = percent_of("%s/config.json", data_of(conf).attr("tmpdir"));
    // Seen before this worker claims anything: the job was over before it came.
    const bool finished_before = exists(marker_path(conf, py::str("concat"), "done"));
    if (!truth(call("reportInit", conf, "split"))) return follow_split(conf, config_path, finished_before);
    return holding_phase(conf, py::str("split"), [&] { return hold_split(conf, config_path); });
}

}  // namespace vak::run_parallel::binding
