// Joining files into one target: inputs are decompressed on the way, and a
// target named ".gz" is written gzip-compressed.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "shared/chunked_lines.h"
#include "shared/interrupt_hold.h"
#include "shared/regular_file.h"
#include "vak/common/files/file_names.h"
#include "vak/common/files/files_binding.h"

namespace vak::files::binding {

namespace {

// The path with every symbolic link resolved, a dangling one too, as the
// interpreter's os.path.realpath resolves it (file system bytes in and out).
std::string resolved(const std::string& path) {
    py::object real = global("os").attr("path").attr("realpath")(py::bytes(path));
    return real.cast<std::string>();
}

// Opening the target truncates it, or makes it: an input that is the target
// would lose its content before it is read, or be read while it is written
// and grow until the disk is full. Such an input is refused before anything
// is opened: an existing file as the same file; a name of a target that does
// not exist yet as the missing input it is, with the error its opening
// gives. Inputs that are no paths are left to fail at their opening.
void refuse_target_among_inputs(py::handle paths, py::handle target) {
    std::string target_path;
    if (!file_system_path(target, target_path)) return;
    const std::string target_resolved = resolved(target_path);
    for (py::handle path : paths) {
        std::string input_path;
        if (!file_system_path(path, input_path)) continue;
        if (same_regular_file(input_path, target_path)) raise_same_file(target);
        if (resolved(input_path) != target_resolved) continue;
        struct stat info {};
        // An existing device or pipe may be read and written by one copy.
        if (::stat(input_path.c_str(), &info) == 0) continue;
        PyErr_SetFromErrnoWithFilenameObject(PyExc_OSError, path.ptr());
        throw py::error_already_set();
    }
}

// The same test once the target is open, by device and inode: it also finds
// the target under a name that resolves elsewhere (a bind mount).
void refuse_input_that_is_target(py::handle path, const regular_file::Identity& target_file,
                                 py::handle target) {
    std::string input_path;
    if (!file_system_path(path, input_path)) return;
    if (regular_file::same(regular_file::of_path(input_path.c_str()), target_file)) raise_same_file(target);
}

// A line longer than this is written in pieces rather than held whole.
constexpr std::size_t kLongestHeldLine = std::size_t(10) << 20;

// Hands the copied bytes to the target in whole lines: each chunk up to its
// last line end (after what the chunk before left), the rest kept for the
// next one. The writes are made under an interrupt hold, and a Ctrl-C is
// taken between them, so an interrupted copy leaves a prefix of whole lines
// (a gzip target a whole gzip file of them). An input's last line without a
// line end is joined to the next input's first, as the copy joins them.
class WholeLineWriter {
public:
    explicit WholeLineWriter(py::object write) : write_(std::move(write)) {}

    void add(py::handle chunk) {
        Py_buffer view;
        if (PyObject_GetBuffer(chunk.ptr(), &view, PyBUF_SIMPLE) < 0) {
            // Not bytes: the target's write says what it makes of it.
            if (!PyErr_ExceptionMatches(PyExc_Exception)) throw py::error_already_set();
            PyErr_Clear();
            InterruptHold hold;
            write_rest();
            chunked::write_all(write_, chunk);
            hold.release();
            return;
        }
        const char* data = static_cast<const char*>(view.buf);
        const auto size = static_cast<std::size_t>(view.len);
        const void* last = size == 0 ? nullptr : ::memrchr(data, '\n', size);
        try {
            if (last == nullptr) {
                rest_.append(data, size);
                if (rest_.size() >= kLongestHeldLine) {
                    InterruptHold hold;
                    write_rest();
                    hold.release();
                }
            } else {
                const std::size_t head = static_cast<std::size_t>(static_cast<const char*>(last) - data) + 1;
                InterruptHold hold;
                write_rest();
                write_piece(data, head);
                rest_.assign(data + head, size - head);
                hold.release();
            }
        } catch (...) {
            PyBuffer_Release(&view);
            throw;
        }
        PyBuffer_Release(&view);
    }

    void finish() {
        InterruptHold hold;
        write_rest();
        hold.release();
    }

    // After an error of the copy other than an interrupt: what was read
    // before it is written too, as a copy without this writer would have.
    void finish_after_error() noexcept {
        PyObject *type, *value, *traceback;
        PyErr_Fetch(&type, &value, &traceback);
        try {
            InterruptHold hold;
            write_rest();
        } catch (...) {
            drop_exception_keeping_interrupt();
        }
        PyErr_Restore(type, value, traceback);
    }

private:
    void write_rest() {
        if (rest_.empty()) return;
        std::string rest;
        rest.swap(rest_);
        write_piece(rest.data(), rest.size());
    }

    void write_piece(const char* data, std::size_t size) { chunked::write_view(write_, data, size); }

    py::object write_;
    std::string rest_;
};

}  // namespace

py::object concat_into(py::object filenames, py::object target, py::object progress) {
    // Only a list is a list of paths; anything else (a tuple too) is one path.
    py::object paths = filenames;
    if (!PyList_CheckExact(filenames.ptr())) {
        py::list single;
        single.append(filenames);
        paths = single;
    }
    refuse_target_among_inputs(paths, target);
    py::object opener = global("open");
    py::object out = opener(target, "wb");
    std::string target_path;
    regular_file::Identity target_file;
    if (file_system_path(target, target_path)) target_file = regular_file::of_path(target_path.c_str());
    WholeLineWriter lines(out.attr("write"));
    try {
        if (truth(progress)) {
            py::object view = import_from("vak.common.progress", "view");
            log("info", py::str("writing into: {}").format(target));
            for (py::handle path : paths) {
                refuse_input_that_is_target(path, target_file, target);
                py::object reader =
                    view(path, py::arg("header") = py::str("  transfering from: {}").format(path));
                // The reader closes itself, and ends its status line, when its
                // chunks run out; the close below only makes sure of it.
                py::object chunks = reader.attr("read_byte_chunks")(global("DEFAULT_BUFFER_SIZE"));
                for (py::handle chunk : chunks) {
                    lines.add(chunk);
                    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
                }
                reader.attr("close")();
            }
        } else {
            for (py::handle path : paths) {
                refuse_input_that_is_target(path, target_file, target);
                py::object source = opener(path, "rb");
                // Chunks rather than lines: the bytes written are the same, and a
                // long input without line ends is never held whole in memory.
                py::object read = source.attr("read");
                py::object chunk_size = global("DEFAULT_BUFFER_SIZE");
                while (true) {
                    py::object chunk = read(chunk_size);
                    if (!truth(chunk)) break;
                    lines.add(chunk);
                    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
                }
                source.attr("close")();
            }
        }
        lines.finish();
    } catch (py::error_already_set& error) {
        if (error.matches(PyExc_Exception)) lines.finish_after_error();
        close_after_error(out);
        throw;
    }
    close_output(out);
    return py::none();
}

}  // namespace vak::files::binding
