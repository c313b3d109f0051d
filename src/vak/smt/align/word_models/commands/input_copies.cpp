#include "vak/smt/align/word_models/commands/input_copies.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "shared/descriptor_path.h"
#include "shared/interrupt_hold.h"
#include "vak/smt/align/word_models/commands/support.h"

namespace vak::align_commands {

namespace {

// Bytes moved per read while copying.
constexpr long kCopyChunk = 1L << 20;

// Whether `path` is a path that names something other than a regular file
// or a directory; false for whatever cannot be looked at.
bool needs_copy(py::handle path) {
    if (!PyUnicode_Check(path.ptr()) && !PyBytes_Check(path.ptr())) return false;
    py::object info;
    try {
        info = py::module_::import("os").attr("stat")(path);
    } catch (py::error_already_set& error) {
        if (!error.matches(PyExc_OSError) && !error.matches(PyExc_ValueError)) throw;
        return false;
    }
    const auto mode = info.attr("st_mode").cast<unsigned long>();
    return !S_ISREG(mode) && !S_ISDIR(mode);
}

}  // namespace

InputCopies::~InputCopies() {
    py::error_scope keep_error;
    for (Copy& copy : copies_) {
        if (copy.descriptor >= 0) ::close(copy.descriptor);
        if (copy.named.is_none()) continue;
        if (PyObject* done = PyObject_CallMethod(py::module_::import("os").ptr(), "unlink", "O", copy.named.ptr())) {
            Py_DECREF(done);
        } else {
            clear_error_keeping_interrupt();
        }
    }
}

py::object InputCopies::readable(py::handle path) {
    for (Copy& copy : copies_) {
        if (copy.input.equal(path)) return copy.path;
    }
    if (!needs_copy(path)) return py::reinterpret_borrow<py::object>(path);

    py::module_ os = py::module_::import("os");
    // A ".gz" name makes every opener read gzip, whatever the content; the
    // name is kept for a copy that keeps its own.
    const bool gzip_name = py::str(".gz").equal(py::module_::import("vak.common.files").attr("get_ext")(path));
    py::tuple made = py::module_::import("tempfile")
                         .attr("mkstemp")(py::arg("prefix") = "vak-score-", py::arg("suffix") = gzip_name ? ".gz" : "");
    Copy& copy = copies_.emplace_back();  // closed and removed from here on
    copy.input = py::reinterpret_borrow<py::object>(path);
    copy.descriptor = made[0].cast<int>();
    copy.named = made[1];
    const std::string reopened = descriptor_path(copy.descriptor);
    if (reopened.empty()) {
        copy.path = copy.named;
    } else {
        copy.path = py::str(reopened);
        os.attr("unlink")(copy.named);
        copy.named = py::none();
    }

    py::object out = os.attr("fdopen")(copy.descriptor, "wb", py::arg("closefd") = false);
    with_block(out, [&](py::object target) {
        py::object in = py::module_::import("builtins").attr("open")(path, "rb");
        with_block(in, [&](py::object source) {
            py::module_::import("shutil").attr("copyfileobj")(source, target, kCopyChunk);
        });
    });
    if (gzip_name && copy.named.is_none()) {
        // Read through the descriptor, the copy would be probed for gzip
        // content instead: content that is not gzip data fails here as it
        // would fail every reading of the input by its name.
        py::module_ files = py::module_::import("vak.common.files");
        if (!truthy(files.attr("is_gzipped")(copy.path))) {
            with_block(py::module_::import("gzip").attr("open")(copy.path, "rb"),
                       [&](py::object gz) { gz.attr("readline")(); });
        }
    }
    if (copy.named.is_none()) {
        log_at("info", py::str("'{}' is no regular file: read once into a temporary file").format(path));
    } else {
        log_at("info", py::str("'{}' is no regular file: read once into '{}'").format(path, copy.named));
    }
    return copy.path;
}

}  // namespace vak::align_commands
