// The file opener: `open` and the helpers it rests on (`castFile`, `get_ext`,
// `is_gzipped`, `is_mode`). File objects are the interpreter's own: gzip
// streams come from its gzip module, plain files from the built-in `open`.
#include <string>
#include <string_view>

#include "vak/common/files/file_names.h"
#include "vak/common/files/files_binding.h"
#include "vak/common/files/stream_guard.h"

namespace vak::files::binding {

namespace {

// Reads a gzip member this far at most when probing: enough to prove that
// the content decompresses, without expanding a whole file that has no line
// end (a compressed archive stored under another name) into memory.
constexpr Py_ssize_t kProbeLineLimit = 1 << 20;

bool contains_letter(py::handle mode, const char* letter) {
    int found = PySequence_Contains(mode.ptr(), py::str(letter).ptr());
    if (found < 0) throw py::error_already_set();
    return found == 1;
}

// The mode text, or nothing when it is not text that encodes as UTF-8.
bool mode_text(py::handle mode, std::string_view& text) {
    if (!PyUnicode_Check(mode.ptr())) return false;
    Py_ssize_t size = 0;
    const char* data = PyUnicode_AsUTF8AndSize(mode.ptr(), &size);
    if (data == nullptr) {
        PyErr_Clear();
        return false;
    }
    text = std::string_view(data, static_cast<std::size_t>(size));
    return true;
}

// Gzip streams are read-only or write-only. Handing an empty file opened for
// update to the gzip opener would give a stream that cannot be written, so
// such a file is opened as the plain file the caller can use.
bool plain_update_of_empty_file(py::handle filename, py::handle mode) {
    std::string_view text;
    if (!mode_text(mode, text) || !mode_needs_update(text)) return false;
    PyObject* encoded = nullptr;
    if (!PyUnicode_FSConverter(filename.ptr(), &encoded)) {
        PyErr_Clear();
        return false;
    }
    py::object path = py::reinterpret_steal<py::object>(encoded);
    return path_is_empty_file(std::string(PyBytes_AS_STRING(encoded), PyBytes_GET_SIZE(encoded)));
}

template <class CodeUnit>
std::size_t text_extension_start(PyObject* text, Py_ssize_t length) {
    return extension_start(static_cast<const CodeUnit*>(PyUnicode_DATA(text)),
                           static_cast<std::size_t>(length));
}

}  // namespace

bool is_gzip_extension(py::handle ext) {
    return PyUnicode_Check(ext.ptr()) &&
           ext.cast<py::str>().equal(py::str(kGzipExtension.data(), kGzipExtension.size()));
}

py::object get_ext(py::object filename) {
    PyObject* fs_path = PyOS_FSPath(filename.ptr());  // TypeError for a non-path
    if (fs_path == nullptr) throw py::error_already_set();
    py::object path = py::reinterpret_steal<py::object>(fs_path);
    if (PyUnicode_Check(fs_path)) {
        Py_ssize_t length = PyUnicode_GET_LENGTH(fs_path);
        std::size_t start = 0;
        switch (PyUnicode_KIND(fs_path)) {
            case PyUnicode_1BYTE_KIND:
                start = text_extension_start<Py_UCS1>(fs_path, length);
                break;
            case PyUnicode_2BYTE_KIND:
                start = text_extension_start<Py_UCS2>(fs_path, length);
                break;
            default:
                start = text_extension_start<Py_UCS4>(fs_path, length);
                break;
        }
        PyObject* ext = PyUnicode_Substring(fs_path, static_cast<Py_ssize_t>(start), length);
        if (ext == nullptr) throw py::error_already_set();
        return py::reinterpret_steal<py::object>(ext);
    }
    const char* data = PyBytes_AS_STRING(fs_path);
    std::size_t length = static_cast<std::size_t>(PyBytes_GET_SIZE(fs_path));
    std::size_t start = extension_start(data, length);
    return py::bytes(data + start, length - start);
}

bool is_gzipped(py::object filename) {
    // Only what the gzip opener accepts as a name is probed; an integer would
    // otherwise be taken for a file descriptor and closed behind its owner.
    PyObject* fs_path = PyOS_FSPath(filename.ptr());
    if (fs_path == nullptr) {
        if (!PyErr_ExceptionMatches(PyExc_Exception)) throw py::error_already_set();
        PyErr_Clear();
        return false;
    }
    py::object path = py::reinterpret_steal<py::object>(fs_path);
    StreamGuard raw;
    StreamGuard member;
    try {
        raw.stream = py::module_::import("builtins").attr("open")(path, "rb");
        py::object head_object = raw.stream.attr("read")(2);
        std::string_view head = head_object.cast<std::string_view>();
        // Empty content reads as an empty gzip stream.
        if (head.empty()) return true;
        if (!has_gzip_signature(head)) return false;
        raw.stream.attr("seek")(0);
        member.stream = global("gzip").attr("GzipFile")(py::arg("fileobj") = raw.stream,
                                                        py::arg("mode") = "rb");
        member.stream.attr("readline")(kProbeLineLimit);
        return true;
    } catch (py::error_already_set& error) {
        if (is_ordinary(error)) return false;
        throw;
    }
}

py::object is_mode(py::object fobj, py::object mode) {
    ModeQuery query = ModeQuery::none;
    std::string_view text;
    if (mode_text(mode, text)) {
        query = mode_query(text);
    } else {
        // Not text: it may still compare equal to one of the names.
        static const char* const names[] = {"r", "read", "w", "write", "b", "binary", "t", "text"};
        for (std::size_t i = 0; i < 8 && query == ModeQuery::none; ++i) {
            if (mode.equal(py::str(names[i]))) query = mode_query(names[i]);
        }
    }
    if (query == ModeQuery::none) return py::none();
    py::object file_mode = fobj.attr("mode");
    auto has = [&](const char* letter) {
        return file_mode.attr("find")(letter).cast<py::int_>() >= py::int_(0);
    };
    switch (query) {
        case ModeQuery::read: return py::bool_(has("r"));
        case ModeQuery::write: return py::bool_(has("w"));
        case ModeQuery::binary: return py::bool_(has("b"));
        case ModeQuery::text: return py::bool_(has("t") || !has("b"));
        default: return py::none();
    }
}

py::object open(py::object filename, py::object mode) {
    py::object ext = global("get_ext")(filename);
    if (is_gzip_extension(ext)) {
        return global("gzip").attr("open")(filename, mode);
    }
    if (contains_letter(mode, "r") && truth(global("is_gzipped")(filename)) &&
        !plain_update_of_empty_file(filename, mode)) {
        return global("gzip").attr("open")(filename, mode);
    }
    if (contains_letter(mode, "t")) {
        return global("_open")(filename, mode, py::arg("encoding") = "utf-8",
                               py::arg("errors") = "backslashreplace");
    }
    return global("_open")(filename, mode);
}

py::object castFile(py::object anyFile) {
    py::object read;
    if (lookup_attr(anyFile, "read", read)) return anyFile;
    return global("open")(anyFile);
}

}  // namespace vak::files::binding
