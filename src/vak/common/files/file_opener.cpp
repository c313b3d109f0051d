// The file opener: `open` and the helpers it rests on (`castFile`, `get_ext`,
// `is_gzipped`, `is_mode`). File objects are the interpreter's own: gzip
// streams come from its gzip module (for writing, its GzipFile with a hold
// against interrupts: gzip_writer.cpp), plain files from the built-in `open`.
#include <string>
#include <string_view>

#include <unistd.h>

#include "vak/common/files/file_names.h"
#include "vak/common/files/files_binding.h"
#include "vak/common/files/pipe_peek.h"
#include "vak/common/files/stream_guard.h"

namespace vak::files::binding {

namespace {

// Reads a gzip member this far at most when probing: enough to prove that
// the content decompresses, without expanding a whole file that has no line
// end (a compressed archive stored under another name) into memory.
constexpr Py_ssize_t kProbeLineLimit = 1 << 20;

// The most of a pipe's front the probe copies to decompress its first line:
// what one pipe holds (the scratch pipe caps it at the pipe's own size).
constexpr std::size_t kPipeProbeWindow = 1 << 20;

bool contains_letter(py::handle mode, const char* letter) {
    int found = PySequence_Contains(mode.ptr(), py::str(letter).ptr());
    if (found < 0) throw py::error_already_set();
    return found == 1;
}

// Gzip streams are read-only or write-only. Handing an empty file opened for
// update to the gzip opener would give a stream that cannot be written, so
// such a file is opened as the plain file the caller can use.
bool plain_update_of_empty_file(py::handle filename, py::handle mode) {
    std::string_view text;
    if (!mode_text(mode, text) || !mode_needs_update(text)) return false;
    std::string path;
    return file_system_path(filename, path) && path_is_empty_file(path);
}

// Peeks at the pipe `fd` with the GIL released while it waits, so that the
// pipe's writer may be a thread of this process. A signal that arrives
// meanwhile runs its Python handler, whose exception ends the probe.
bool peek(int fd, std::size_t least, std::size_t most, PipeFront& front) {
    for (;;) {
        PeekStatus status;
        {
            py::gil_scoped_release release;
            status = peek_pipe(fd, least, most, front);
        }
        if (status == PeekStatus::done) return true;
        if (status == PeekStatus::failed) return false;
        if (PyErr_CheckSignals() != 0) throw py::error_already_set();
    }
}

// What decompressing the first line of a pipe's front tells.
enum class FirstLine {
    gzip,      // the first line (or the probe's limit) decompressed cleanly
    not_gzip,  // not gzip, or damaged within the first line
    cut,       // the copy broke off inside a member (EOFError)
    ended,     // the copy ended cleanly, after a member, before any line end
};

// The file probe's test, on a copy of the pipe's front.
FirstLine first_line_of(const PipeFront& front) {
    StreamGuard member;
    try {
        py::object copy = py::module_::import("io").attr("BytesIO")(
            py::bytes(front.bytes.data(), front.bytes.size()));
        member.stream = global("gzip").attr("GzipFile")(py::arg("fileobj") = copy, py::arg("mode") = "rb");
        py::bytes line = member.stream.attr("readline")(kProbeLineLimit);
        const std::string_view text = line;
        const bool whole = text.size() >= static_cast<std::size_t>(kProbeLineLimit) ||
                           (!text.empty() && text.back() == '\n');
        return whole ? FirstLine::gzip : FirstLine::ended;
    } catch (py::error_already_set& error) {
        if (error.matches(PyExc_EOFError)) return FirstLine::cut;
        if (is_ordinary(error)) return FirstLine::not_gzip;
        throw;
    }
}

// The content probe for a pipe, which cannot be read twice: the same answer
// as for a file of the pipe's content, decided on a copy of the pipe's front.
// A writer that pauses after a few bytes is waited for, as any reader waits,
// until the copy holds what the file's probe reads: the first line, or the
// whole content. Only a first line longer than one look can copy is decided
// on what could be seen (gzip, since all of it decompressed cleanly).
bool pipe_holds_gzip(int fd) {
    PipeFront front;
    if (!peek(fd, 2, 2, front)) return false;
    if (front.bytes.empty()) return true;  // empty content reads as an empty gzip stream
    if (!has_gzip_signature(front.bytes)) return false;
    for (;;) {
        // At least one byte more than was seen last time, or the end.
        if (!peek(fd, front.bytes.size() + 1, kPipeProbeWindow, front)) return false;
        const FirstLine seen = first_line_of(front);
        if (seen == FirstLine::gzip) return true;
        if (seen == FirstLine::not_gzip) return false;
        // All the content is in the copy: the file's answer.
        if (front.complete) return seen == FirstLine::ended;
        if (front.full) return true;
    }
}

// A descriptor we own, closed on every way out.
struct DescriptorGuard {
    int fd;
    ~DescriptorGuard() {
        if (fd >= 0) ::close(fd);
    }
};

// Opening a pipe for reading: the one opening the caller gets, probed
// without reading. Plain content keeps the stream the built-in made; gzip
// content gets a gzip stream over the same, still unread byte stream, which
// closes that stream when it is closed and is its raw file (as the file a
// gzip stream opened itself is).
py::object open_pipe(py::object filename, py::object mode) {
    StreamGuard opened;
    if (contains_letter(mode, "t")) {
        opened.stream = global("_open")(filename, mode, py::arg("encoding") = "utf-8",
                                        py::arg("errors") = "backslashreplace");
    } else {
        opened.stream = global("_open")(filename, mode);
    }
    py::object fileno;
    if (!lookup_attr(opened.stream, "fileno", fileno)) return std::move(opened.stream);
    const int fd = fileno().cast<int>();
    if (!descriptor_is_pipe(fd) || !pipe_holds_gzip(fd)) return std::move(opened.stream);
    py::object text_layer_buffer;
    if (lookup_attr(opened.stream, "buffer", text_layer_buffer)) {
        // Nothing has been read through the text layer: detaching it hands
        // over the byte stream with the pipe's content untouched.
        opened.stream = opened.stream.attr("detach")();
    }
    py::object gzip_stream = global("gzip").attr("open")(opened.stream, mode);
    py::object member = gzip_stream;
    py::object inner;
    if (lookup_attr(gzip_stream, "buffer", inner)) member = inner;
    member.attr("myfileobj") = opened.stream;
    opened.stream = py::object();  // the gzip stream holds and closes it from now on
    return gzip_stream;
}

template <class CodeUnit>
std::size_t text_extension_start(PyObject* text, Py_ssize_t length) {
    return extension_start(static_cast<const CodeUnit*>(PyUnicode_DATA(text)),
                           static_cast<std::size_t>(length));
}

bool names_a_pipe(py::handle filename) {
    std::string path;
    return file_system_path(filename, path) && identify_path(path).kind == PathKind::pipe;
}

}  // namespace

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
    std::string path_bytes;
    if (!file_system_path(path, path_bytes)) return false;
    const PathIdentity identity = identify_path(path_bytes);
    if (identity.kind == PathKind::pipe) {
        // Opening a pipe that no one here reads would connect its writer
        // and then leave it without a reader: only a pipe this process reads
        // already is looked at, through a copy of its own descriptor.
        DescriptorGuard own{own_reading_descriptor(identity)};
        if (own.fd < 0) return false;
        try {
            return pipe_holds_gzip(own.fd);
        } catch (py::error_already_set& error) {
            if (is_ordinary(error)) return false;
            throw;
        }
    }
    StreamGuard raw;
    StreamGuard member;
    try {
        raw.stream = py::module_::import("builtins").attr("open")(path, "rb");
        // A file that cannot seek (a terminal) would lose what the probe
        // reads: it is not probed, and counts as plain.
        if (!descriptor_can_seek(raw.stream.attr("fileno")().cast<int>())) return false;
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
        if (is_gzip_writing_mode(mode)) return open_gzip_writer(filename, mode);
        return global("gzip").attr("open")(filename, mode);
    }
    if (contains_letter(mode, "r") && names_a_pipe(filename)) return open_pipe(filename, mode);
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
