// Loading a whole file, or the rest of an open byte stream, into a byte
// stream of the caller's choice, chunk by chunk, with a progress line.
#include <string>

#include "shared/stream_write.h"
#include "shared/interrupt_hold.h"
#include "shared/stream_file.h"
#include "vak/common/files/files_binding.h"

namespace vak::files::binding {

namespace {

// A copy into the file it reads would read back what it writes (an output
// opened for appending grows until the disk is full): refused before
// anything is read.
void refuse_copy_into_itself(py::handle source, bool is_path, py::handle out_buffer) {
    const regular_file::Identity output = regular_file::of_stream(out_buffer);
    if (!output.regular) return;
    regular_file::Identity input;
    py::object shown = py::reinterpret_borrow<py::object>(source);
    std::string path;
    if (is_path) {
        if (file_system_path(source, path)) input = regular_file::of_path(path.c_str());
    } else {
        input = regular_file::of_stream(source);
        lookup_attr(source, "name", shown);
    }
    if (regular_file::same(input, output)) raise_same_file(shown);
}

// The copy itself. `wrap_gzip` false leaves a ".gz" output unwrapped: a gzip
// reader owning the output would close it when dropped, which must not
// happen to the temporary file handed back by `load_to_temp`.
py::object load_into(py::object filepath_or_buffer, py::object out_buffer, py::object progress,
                     py::object bs, bool wrap_gzip) {
    const bool is_path = PyUnicode_Check(filepath_or_buffer.ptr());
    const bool show = truth(progress);
    py::object source;
    py::object counter;
    refuse_copy_into_itself(filepath_or_buffer, is_path, out_buffer);
    if (is_path) {
        source = global("_open")(filepath_or_buffer, "rb");
        if (show) {
            py::object speed_counter = import_from("vak.common.progress", "SpeedCounter");
            py::object size = global("os").attr("path").attr("getsize")(filepath_or_buffer);
            py::str header = py::str("loading file '{}'").format(filepath_or_buffer);
            counter = speed_counter(py::arg("header") = header, py::arg("max_count") = size);
        }
    } else {
        source = filepath_or_buffer;
        if (show) {
            py::object speed_counter = import_from("vak.common.progress", "SpeedCounter");
            counter = speed_counter(py::arg("header") = "loading buffer");
        }
    }
    py::object read = source.attr("read");
    while (true) {
        py::object chunk = read(bs);
        if (!truth(chunk)) break;
        // A caller's buffer may be a raw stream, which may take a part.
        chunked::write_all(out_buffer.attr("write"), chunk);
        if (show) counter.attr("set_count")(out_buffer.attr("tell")(), true);
        // Chunk calls into C code do not pass through the interpreter loop,
        // so a Ctrl-C during a long copy is noticed here.
        if (PyErr_CheckSignals() != 0) throw py::error_already_set();
    }
    source.attr("close")();
    out_buffer.attr("seek")(0);
    if (show) counter.attr("reset")();
    if (wrap_gzip && is_path) {
        if (is_gzip_extension(global("get_ext")(filepath_or_buffer))) {
            py::object reader = global("gzip").attr("GzipFile")(py::arg("fileobj") = out_buffer);
            // Closing the reader closes the output too, and the raw-size
            // functions find the compressed bytes beneath the reader.
            reader.attr("myfileobj") = out_buffer;
            return reader;
        }
    }
    return out_buffer;
}

}  // namespace

py::object load(py::object filepath_or_buffer, py::object out_buffer, py::object progress,
                py::object bs) {
    return load_into(filepath_or_buffer, out_buffer, progress, bs, true);
}

py::object load_to_buffer(py::object filepath_or_buffer, py::object progress, py::object bs) {
    py::object buffer = global("io").attr("BytesIO")();
    return global("load")(filepath_or_buffer, buffer, progress, bs);
}

py::object load_to_temp(py::object filepath_or_buffer, py::object progress, py::object bs,
                        py::object named) {
    py::object tempfile = global("tempfile");
    const bool is_named = truth(named);
    py::object temp = is_named ? tempfile.attr("NamedTemporaryFile")()
                               : tempfile.attr("TemporaryFile")();
    try {
        load_into(filepath_or_buffer, is_named ? py::object(temp.attr("file")) : temp, progress, bs,
                  false);
    } catch (py::error_already_set&) {
        // Release the temporary file with the error (a named one leaves the
        // disk); a failure to close must not hide the load's own error.
        PyObject* closed = PyObject_CallMethod(temp.ptr(), "close", nullptr);
        if (closed != nullptr) {
            Py_DECREF(closed);
        } else {
            clear_error_keeping_interrupt();
        }
        throw;
    }
    return temp;
}

}  // namespace vak::files::binding
