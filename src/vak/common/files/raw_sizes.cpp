// Raw sizes and positions: files measured in the bytes they are stored in.
// A gzip stream is measured in its compressed file, a text layer in the byte
// stream it decodes, so a reader's position moves toward the raw size in step
// with the reading whatever the compression ratio.
#include <string>
#include <string_view>

#include "vak/common/files/file_names.h"
#include "vak/common/files/files_binding.h"
#include "vak/common/files/pipe_peek.h"
#include "vak/common/files/stream_guard.h"

namespace vak::files::binding {

namespace {

bool assertions_disabled() {
    PyObject* flags = PySys_GetObject("flags");  // borrowed
    if (flags == nullptr) return false;
    py::object optimize;
    if (!lookup_attr(flags, "optimize", optimize)) return false;
    return truth(optimize);
}

// The interpreter's own byte streams, which are all registered as FileType;
// testing them by exact type spares the abstract-class check on the
// per-line path of the progress reader.
PyObject* io_type(const char* name) {
    // Kept for the life of the process, like the io module itself.
    return py::object(py::module_::import("io").attr(name)).release().ptr();
}

bool is_builtin_byte_stream(PyObject* f) {
    static PyObject* const types[] = {io_type("BufferedReader"), io_type("BufferedWriter"),
                                      io_type("BufferedRandom"), io_type("BytesIO"),
                                      io_type("FileIO")};
    PyObject* type = reinterpret_cast<PyObject*>(Py_TYPE(f));
    for (PyObject* known : types) {
        if (type == known) return true;
    }
    return false;
}

class RecursionScope {
public:
    RecursionScope() {
        if (Py_EnterRecursiveCall(" while looking for the raw file")) throw py::error_already_set();
    }
    ~RecursionScope() { Py_LeaveRecursiveCall(); }
    RecursionScope(const RecursionScope&) = delete;
    RecursionScope& operator=(const RecursionScope&) = delete;
};

}  // namespace

py::object rawfile(py::object f) {
    py::object inner;
    // A gzip stream names the file it opened itself (None when it was given
    // a file object, or once it is closed).
    if (lookup_attr(f, "myfileobj", inner)) return inner;
    // A text layer decodes the stream it keeps as `buffer`; peel it as well.
    // The depth guard turns a layer that holds itself into a RecursionError.
    if (lookup_attr(f, "buffer", inner)) {
        RecursionScope scope;
        return rawfile(inner);
    }
    if (is_builtin_byte_stream(f.ptr())) return f;
    int is_file = PyObject_IsInstance(f.ptr(), global("FileType").ptr());
    if (is_file < 0) throw py::error_already_set();
    if (is_file == 1) return f;
    log("debug", f);
    if (assertions_disabled()) return py::none();
    PyErr_SetNone(PyExc_AssertionError);
    throw py::error_already_set();
}

py::object rawtell(py::object fileobj) {
    py::object raw = rawfile(fileobj);
    PyObject* position = PyObject_CallMethodNoArgs(raw.ptr(), interned("tell"));
    if (position == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(position);
}

py::object rawsize(py::object f) {
    try {
        py::object raw = rawfile(f);
        py::object position = raw.attr("tell")();
        raw.attr("seek")(0, 2);
        py::object size = raw.attr("tell")();
        raw.attr("seek")(position, 0);
        return size;
    } catch (py::error_already_set& error) {
        if (!is_ordinary(error)) throw;
        log("debug", py::repr(error.value()));
        return py::int_(-1);
    }
}

py::object rawremain(py::object f) {
    py::object size = rawsize(f);
    py::object position = rawtell(f);
    PyObject* remain = PyNumber_Subtract(size.ptr(), position.ptr());
    if (remain == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(remain);
}

py::object getContentSize(py::object path) {
    // Only a path is measured. A descriptor number would be taken over by
    // the opener and closed behind its owner's back.
    std::string path_bytes;
    if (!file_system_path(path, path_bytes)) return py::int_(-1);
    // A pipe's size is known only once it has been read, and reading it
    // would take the data away from its reader.
    if (identify_path(path_bytes).kind == PathKind::pipe) return py::int_(-1);
    StreamGuard file;
    try {
        file.stream = global("_open")(path, "rb");
        if (truth(global("is_gzipped")(path))) {
            // The trailer of the last member: CRC-32, then ISIZE.
            file.stream.attr("seek")(-8, 2);
            py::bytes crc = file.stream.attr("read")(4);
            py::bytes isize = file.stream.attr("read")(4);
            std::string_view isize_bytes = isize;
            if (static_cast<std::string_view>(crc).size() != 4 || isize_bytes.size() != 4) {
                return py::int_(-1);  // the file shrank under us
            }
            return py::int_(decode_le32(isize_bytes));
        }
        file.stream.attr("seek")(0, 2);
        return file.stream.attr("tell")();
    } catch (py::error_already_set& error) {
        if (!is_ordinary(error)) throw;
        return py::int_(-1);
    }
}

bool testFile(py::object path) {
    if (truth(global("os").attr("path").attr("isfile")(path))) return true;
    PyObject* message = PyUnicode_FromFormat("file does not exist: '%S'", path.ptr());
    if (message == nullptr) throw py::error_already_set();
    PyErr_SetObject(PyExc_FileNotFoundError, message);
    Py_DECREF(message);
    throw py::error_already_set();
}

}  // namespace vak::files::binding
