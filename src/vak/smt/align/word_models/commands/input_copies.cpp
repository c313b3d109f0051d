#include "vak/smt/align/word_models/commands/input_copies.h"

#include <sys/stat.h>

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
    for (auto& [input, copy] : copies_) {
        if (PyObject* done = PyObject_CallMethod(py::module_::import("os").ptr(), "unlink", "O", copy.ptr())) {
            Py_DECREF(done);
        } else {
            clear_error_keeping_interrupt();
        }
    }
}

py::object InputCopies::readable(py::handle path) {
    for (auto& [input, copy] : copies_) {
        if (input.equal(path)) return copy;
    }
    if (!needs_copy(path)) return py::reinterpret_borrow<py::object>(path);

    py::module_ os = py::module_::import("os");
    py::object ext = py::module_::import("vak.common.files").attr("get_ext")(path);
    py::str suffix(py::str(".gz").equal(ext) ? ".gz" : "");
    py::tuple made =
        py::module_::import("tempfile").attr("mkstemp")(py::arg("prefix") = "vak-score-", py::arg("suffix") = suffix);
    py::object copy = made[1];
    copies_.emplace_back(py::reinterpret_borrow<py::object>(path), copy);  // removed from here on
    py::object out = os.attr("fdopen")(made[0], "wb");
    with_block(out, [&](py::object target) {
        py::object in = py::module_::import("builtins").attr("open")(path, "rb");
        with_block(in, [&](py::object source) {
            py::module_::import("shutil").attr("copyfileobj")(source, target, kCopyChunk);
        });
    });
    log_at("info", py::str("'{}' is no regular file: read once into '{}'").format(path, copy));
    return copy;
}

}  // namespace vak::align_commands
