// Joining files into one target: inputs are decompressed on the way, and a
// target named ".gz" is written gzip-compressed.
#include <string>

#include "vak/common/files/file_names.h"
#include "vak/common/files/files_binding.h"

namespace vak::files::binding {

namespace {

// Opening the target truncates it: a target that is one of the inputs would
// lose that input before it is read, so it is refused before anything is
// opened. Inputs that are no paths are left to fail at their opening.
void refuse_target_among_inputs(py::handle paths, py::handle target) {
    std::string target_path;
    if (!file_system_path(target, target_path)) return;
    for (py::handle path : paths) {
        std::string input_path;
        if (!file_system_path(path, input_path) || !same_regular_file(input_path, target_path)) continue;
        PyObject* message = PyUnicode_FromFormat("input and output are the same file: '%S'", target.ptr());
        if (message == nullptr) throw py::error_already_set();
        PyErr_SetObject(PyExc_ValueError, message);
        Py_DECREF(message);
        throw py::error_already_set();
    }
}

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
    py::object write = out.attr("write");
    if (truth(progress)) {
        py::object view = import_from("vak.common.progress", "view");
        log("info", py::str("writing into: {}").format(target));
        for (py::handle path : paths) {
            py::object reader =
                view(path, py::arg("header") = py::str("  transfering from: {}").format(path));
            // The reader closes itself, and ends its status line, when its
            // chunks run out; the close below only makes sure of it.
            py::object chunks = reader.attr("read_byte_chunks")(global("DEFAULT_BUFFER_SIZE"));
            for (py::handle chunk : chunks) write(chunk);
            reader.attr("close")();
        }
    } else {
        for (py::handle path : paths) {
            py::object source = opener(path, "rb");
            // Chunks rather than lines: the bytes written are the same, and a
            // long input without line ends is never held whole in memory.
            py::object read = source.attr("read");
            py::object chunk_size = global("DEFAULT_BUFFER_SIZE");
            while (true) {
                py::object chunk = read(chunk_size);
                if (!truth(chunk)) break;
                write(chunk);
                if (PyErr_CheckSignals() != 0) throw py::error_already_set();
            }
            source.attr("close")();
        }
    }
    out.attr("close")();
    return py::none();
}

}  // namespace vak::files::binding
