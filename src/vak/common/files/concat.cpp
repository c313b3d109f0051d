// Joining files into one target: inputs are decompressed on the way, and a
// target named ".gz" is written gzip-compressed.
#include "vak/common/files/files_binding.h"

namespace vak::files::binding {

py::object concat_into(py::object filenames, py::object target, py::object progress) {
    // Only a list is a list of paths; anything else (a tuple too) is one path.
    py::object paths = filenames;
    if (!PyList_CheckExact(filenames.ptr())) {
        py::list single;
        single.append(filenames);
        paths = single;
    }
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
