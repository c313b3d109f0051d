/*
 * Connects the rule tools to Python objects. open_tool_input chooses where lines come from,
 * depending on whether the source is a path and whether progress and block reading are wanted.
 * When it can, it also sets up a BlockSource, whose raw reads BlockLineReader turns into lines
 * through LineSplitter and the UTF-8 checks. ToolInput records what was opened here, so finish and
 * abandon close just that. TextSink gathers output and writes it in one call, as bytes to the
 * buffer beneath when the stream is a UTF-8 text layer. LinePlace counts the lines read and adds
 * "file: …, line: …" notes to errors. log_command_failure turns an error and its notes into one
 * log line and raises SystemExit(1).
 */
#include "vak/smt/trans_models/rule_tools/tool_io.h"

#include <sys/stat.h>

#include <string>

#include "shared/machine_args.h"
#include "vak/smt/trans_models/records/record_text.h"

namespace vak::rule_tools {

namespace {

// 65536 bytes per read1 or readinto1 call.
constexpr Py_ssize_t kOneReadBlock = Py_ssize_t(1) << 16;

// A null result means the interpreter has set an error. Otherwise the new reference is taken over,
// so it is not increfed again.
py::object checked(PyObject* result) {
    if (result == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(result);
}

// stat() of a path given as text; false when it cannot be looked at (the
// opening that follows reports that).
bool stat_path(py::handle path, struct stat& info) {
    // The path is encoded in the file-system encoding. If that fails, the error is cleared and the
    // path counts as one that cannot be looked at.
    PyObject* encoded = PyUnicode_EncodeFSDefault(path.ptr());
    if (encoded == nullptr) {
        PyErr_Clear();
        return false;
    }
    const bool ok = ::stat(PyBytes_AS_STRING(encoded), &info) == 0;
    Py_DECREF(encoded);
    return ok;
}

}  // namespace

bool is_path(py::handle value) { return PyUnicode_CheckExact(value.ptr()); }

// Equal device and inode numbers mean one file, even when reached through another spelling of the
// path or a hard link. When either path cannot be looked at, for example an output that does not
// exist yet, nothing is refused.
void refuse_same_file(py::handle input, py::handle output) {
    struct stat in_info {};
    struct stat out_info {};
    if (!stat_path(input, in_info) || !stat_path(output, out_info)) return;
    if (in_info.st_dev != out_info.st_dev || in_info.st_ino != out_info.st_ino) return;
    PyErr_Format(PyExc_ValueError, "input and output are the same file: '%U'", output.ptr());
    throw py::error_already_set();
}

BlockSource block_source(py::handle stream, py::handle reader) {
    BlockSource source;
    // A reader wrapping the stream must see every read so it can count them, so reads go through
    // reader.read. peek is taken from the stream beneath.
    if (!reader.is(stream)) {
        source.read = reader.attr("read");
        if (has_attribute(stream, "peek")) source.peek = stream.attr("peek");
        return source;
    }
    // readinto1 is preferred, then read1, then read. Only the one-read methods get the fixed block
    // size.
    source.into = has_attribute(stream, "readinto1");
    const bool one_read = source.into || has_attribute(stream, "read1");
    source.read = stream.attr(source.into ? "readinto1" : one_read ? "read1" : "read");
    // One read below gives what one chunk of the file decodes to, tens of
    // KiB; asking for more would only make each call allocate that much.
    if (one_read) source.size = kOneReadBlock;
    return source;
}

BlockLineReader::BlockLineReader(BlockSource source, bool universal_newlines, Decoding decoding)
    : source_(std::move(source)), splitter_(universal_newlines), decoding_(decoding) {
    // In readinto1 mode a single bytearray is allocated here and refilled by every read.
    if (source_.into) block_ = checked(PyByteArray_FromStringAndSize(nullptr, source_.size));
}

bool BlockLineReader::fill() {
    // Once the end is seen, every later fill returns false, which ends next's loop.
    if (ended_) return false;
    // Signals are checked once per block, so an interrupt stops a long read between blocks.
    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
    if (source_.into) {
        // The splitter has copied what it still needs of the last block.
        const Py_ssize_t size =
            machine_args::to_int64(checked(PyObject_CallOneArg(source_.read.ptr(), block_.ptr())));
        // A count of zero or less is taken as the end of the stream. Otherwise the bytearray's
        // first `size` bytes are the new block, overwritten at the next fill.
        if (size <= 0) {
            ended_ = true;
            splitter_.finish();
        } else {
            splitter_.feed(std::string_view(PyByteArray_AS_STRING(block_.ptr()), static_cast<std::size_t>(size)));
        }
        return true;
    }
    Py_ssize_t request = source_.size;
    if (source_.peek) {
        // What the stream holds can be read without a read below it.
        py::object held = checked(PyObject_CallOneArg(source_.peek.ptr(), py::int_(1).ptr()));
        request = PyObject_Length(held.ptr());
        if (request < 0) throw py::error_already_set();
    }
    py::object block = checked(PyObject_CallOneArg(source_.read.ptr(), py::int_(request).ptr()));
    char* data = nullptr;
    Py_ssize_t size = 0;
    if (PyBytes_Check(block.ptr())) {
        PyBytes_AsStringAndSize(block.ptr(), &data, &size);
    } else if (PyByteArray_Check(block.ptr())) {
        data = PyByteArray_AS_STRING(block.ptr());
        size = PyByteArray_GET_SIZE(block.ptr());
    } else {
        PyErr_Format(PyExc_TypeError, "a bytes-like object is required, not '%.200s'", Py_TYPE(block.ptr())->tp_name);
        throw py::error_already_set();
    }
    if (size == 0) {
        ended_ = true;
        splitter_.finish();
        // block_ holds the bytes object the splitter's views point into, until the next feed
        // replaces it.
        block_ = py::object();
    } else {
        splitter_.feed(std::string_view(data, static_cast<std::size_t>(size)));
        block_ = std::move(block);
    }
    return true;
}

bool BlockLineReader::next(std::string_view& line) {
    // Blocks are read until the splitter has a whole line or the stream is exhausted.
    while (!splitter_.next(line)) {
        if (!fill()) return false;
    }
    // Valid UTF-8 is returned as a view into the block.
    if (is_valid_utf8(line)) return true;
    if (decoding_ == Decoding::kStrict) {
        // The interpreter's own decoder raises its own error.
        PyObject* text = PyUnicode_DecodeUTF8(line.data(), static_cast<Py_ssize_t>(line.size()), "strict");
        if (text == nullptr) throw py::error_already_set();
        Py_DECREF(text);
    }
    // Otherwise the line is escaped into escaped_, which the returned view points into until the
    // next call.
    escaped_.clear();
    append_escaped_utf8(escaped_, line);
    line = escaped_;
    return true;
}

// Accepts only a text stream with buffer, encoding and errors attributes, whose codec is named
// "utf-8" after codecs.lookup (so "UTF8" passes too), and whose errors are strict or
// backslashreplace. Reading the raw buffer can then stand in for the text layer. `decoding` may be
// set even when the buffer check at the end fails.
bool text_stream_layer(py::handle stream, py::object& buffer, Decoding& decoding) {
    if (!has_attribute(stream, "buffer") || !has_attribute(stream, "encoding") || !has_attribute(stream, "errors")) {
        return false;
    }
    py::object encoding = stream.attr("encoding");
    if (!PyUnicode_Check(encoding.ptr())) return false;
    py::object codec = py::module_::import("codecs").attr("lookup")(encoding);
    if (!py::str(codec.attr("name")).equal(py::str("utf-8"))) return false;
    py::object errors = stream.attr("errors");
    if (py::str("strict").equal(errors)) {
        decoding = Decoding::kStrict;
    } else if (py::str("backslashreplace").equal(errors)) {
        decoding = Decoding::kBackslashReplace;
    } else {
        return false;
    }
    buffer = stream.attr("buffer");
    return has_attribute(buffer, "read");
}

ViewedPath view_path(py::handle path, py::handle header, py::handle files, py::handle view) {
    ViewedPath viewed;
    // The file is opened in binary mode. If view raises, the file is closed before the error goes
    // on.
    viewed.stream = files.attr("open")(path, "rb");
    try {
        viewed.lines = view(viewed.stream, py::arg("header") = header);
    } catch (py::error_already_set&) {
        close_after_error(viewed.stream);
        throw;
    }
    py::object reader_type = py::module_::import("vak.common.progress").attr("FileReader");
    // Blocks can be read only when view returned the stream itself or a FileReader over it.
    viewed.reads_stream = viewed.lines.is(viewed.stream) ||
                          Py_TYPE(viewed.lines.ptr()) == reinterpret_cast<PyTypeObject*>(reader_type.ptr());
    return viewed;
}

ToolInput open_tool_input(py::handle source, bool progress, bool blocks, py::handle files, py::handle view) {
    ToolInput input;
    const bool path = is_path(source);
    py::object reader_type = py::module_::import("vak.common.progress").attr("FileReader");
    // Progress on a path with block reading: view opens and wraps the file.
    if (progress && path && blocks) {
        py::str header = py::str("reading file '{}'").format(source);
        ViewedPath viewed = view_path(source, header, files, view);
        input.source = viewed.lines;
        input.stream = viewed.stream;
        input.opened = true;
        input.reader = Py_TYPE(input.source.ptr()) == reinterpret_cast<PyTypeObject*>(reader_type.ptr());
        if (viewed.reads_stream) {
            input.block_read = true;
            input.blocks = block_source(viewed.stream, viewed.lines);
        }
    } else if (progress) {
        input.source = view(source);
        // view opened a path itself here, so the result must be closed later. A caller's stream is
        // not.
        input.opened = path;
        input.reader = Py_TYPE(input.source.ptr()) == reinterpret_cast<PyTypeObject*>(reader_type.ptr());
        if (input.reader && blocks) {
            // A caller's open stream: its reader counts what is read.
            input.block_read = true;
            input.blocks = block_source(source, input.source);
        }
    } else if (path) {
        input.source = files.attr("open")(source, "rt");
        input.opened = true;
        py::object buffer;
        Decoding decoding = Decoding::kBackslashReplace;
        if (blocks && text_stream_layer(input.source, buffer, decoding)) {
            input.block_read = true;
            input.blocks = block_source(buffer, buffer);
            input.universal_newlines = true;
            input.decoding = decoding;
        }
    } else {
        // No progress and no path: the caller's object is used as given and never closed here.
        input.source = py::reinterpret_borrow<py::object>(source);
    }
    return input;
}

void ToolInput::finish() {
    // A progress reader read in blocks does not see its end by itself.
    if (opened || (reader && block_read)) source.attr("close")();
    if (stream) stream.attr("close")();
}

void ToolInput::abandon() noexcept {
    // Both closes go through close_after_error, which lets abandon be noexcept.
    if (opened) close_after_error(source);
    if (stream) close_after_error(stream);
}

TextSink TextSink::for_own_stream(py::handle stream) {
    py::object buffer;
    Decoding decoding = Decoding::kStrict;
    // The text layer is flushed first, so text it still holds is written before the bytes put into
    // its buffer.
    if (has_attribute(stream, "newlines") && text_stream_layer(stream, buffer, decoding) && has_attribute(buffer, "write")) {
        InterruptHold hold;
        stream.attr("flush")();
        hold.release();
        TextSink sink(buffer.attr("write"));
        sink.bytes_ = true;
        return sink;
    }
    // Without a UTF-8 text layer, the text goes to the stream's own write.
    return TextSink(stream.attr("write"));
}

void TextSink::flush() {
    if (text_.empty()) return;
    py::object piece = bytes_ ? py::object(py::bytes(text_.data(), text_.size())) : py::object(text_of(text_));
    // text_ is emptied before write is called, so a write that raises leaves nothing pending.
    text_.clear();
    InterruptHold hold;
    checked(PyObject_CallOneArg(write_.ptr(), piece.ptr()));
    hold.release();
}

py::str text_of(std::string_view utf8) {
    // surrogatepass lets bytes that encode surrogate code points decode back instead of raising.
    return py::reinterpret_steal<py::str>(
        checked(PyUnicode_DecodeUTF8(utf8.data(), static_cast<Py_ssize_t>(utf8.size()), "surrogatepass")).release());
}

void raise_record_error(py::handle record_class, std::string_view line) {
    // An error already pending is raised as it is.
    if (PyErr_Occurred()) throw py::error_already_set();
    // The record class is built from the line, so its own error surfaces. If it accepts the line,
    // the RuntimeError below reports the disagreement.
    checked(PyObject_CallOneArg(record_class.ptr(), text_of(line).ptr()));
    PyErr_SetString(PyExc_RuntimeError, "the record class read a line that the records core refused");
    throw py::error_already_set();
}

// Bytes are escaped first, so ill-formed bytes are kept and make the line non-blank. An object
// that is neither str nor bytes is never blank.
bool is_blank_line(py::handle line) {
    py::object text;
    if (PyUnicode_Check(line.ptr())) {
        text = py::reinterpret_borrow<py::object>(line);
    } else if (PyBytes_Check(line.ptr())) {
        char* data = nullptr;
        Py_ssize_t size = 0;
        PyBytes_AsStringAndSize(line.ptr(), &data, &size);
        std::string escaped;
        append_escaped_utf8(escaped, std::string_view(data, static_cast<std::size_t>(size)));
        return records::strip(escaped).empty();
    } else {
        return false;
    }
    Py_ssize_t size = 0;
    const char* data = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
    if (data == nullptr) {
        // Text with lone surrogates: ask the interpreter.
        PyErr_Clear();
        // A str with lone surrogates has no UTF-8 form, so str.strip decides.
        return PyObject_Length(text.attr("strip")().ptr()) == 0;
    }
    return records::strip(std::string_view(data, static_cast<std::size_t>(size))).empty();
}

// A path names itself. Otherwise a str `name` attribute is used. Any other name, or one that
// raises an Exception, leaves the place nameless, while errors such as KeyboardInterrupt still
// propagate.
LinePlace::LinePlace(py::handle source) {
    if (is_path(source)) {
        name_ = py::reinterpret_borrow<py::object>(source);
        return;
    }
    // A caller's open file names itself; anything else stays nameless.
    PyObject* name = PyObject_GetAttrString(source.ptr(), "name");
    if (name == nullptr) {
        if (!PyErr_ExceptionMatches(PyExc_Exception)) throw py::error_already_set();
        PyErr_Clear();
        return;
    }
    name_ = py::reinterpret_steal<py::object>(name);
    if (!PyUnicode_Check(name)) name_ = py::object();
}

void LinePlace::note(py::error_already_set& error, std::size_t line_number) const {
    // Only Exception subclasses get a note; SystemExit and KeyboardInterrupt pass unchanged.
    if (!error.matches(PyExc_Exception)) return;
    py::object text = py::reinterpret_steal<py::object>(
        name_ ? PyUnicode_FromFormat("file: %U, line: %zu", name_.ptr(), line_number)
              : PyUnicode_FromFormat("line: %zu", line_number));
    // A note that cannot be built is dropped, and the original error stays.
    if (!text) {
        clear_error_keeping_interrupt();
        return;
    }
    // What BaseException.add_note does (the method is new in Python 3.11).
    py::object value = error.value();
    PyObject* notes = PyObject_GetAttrString(value.ptr(), "__notes__");
    // With no __notes__ a new list is set. An existing __notes__ that is not a list gets nothing
    // appended.
    if (notes == nullptr) {
        clear_error_keeping_interrupt();
        notes = PyList_New(0);
        if (notes == nullptr || PyObject_SetAttrString(value.ptr(), "__notes__", notes) < 0) {
            Py_XDECREF(notes);
            clear_error_keeping_interrupt();
            return;
        }
    }
    if (PyList_Check(notes) && PyList_Append(notes, text.ptr()) < 0) clear_error_keeping_interrupt();
    Py_DECREF(notes);
}

bool LinePlace::next(BlockLineReader& lines, std::string_view& line) {
    if (!at(true, [&] { return lines.next(line); })) return false;
    // `read` counts only lines actually handed out.
    ++read;
    return true;
}

py::object LinePlace::next(py::handle iterator) {
    PyObject* item = PyIter_Next(iterator.ptr());
    if (item == nullptr) {
        // A null result without a pending error means the iterator is exhausted.
        if (PyErr_Occurred()) at(true, [] { throw py::error_already_set(); });
        return py::object();
    }
    ++read;
    return py::reinterpret_steal<py::object>(item);
}

// Builds one line from the notes, each followed by ": ", then the type name and, when not empty,
// the error text, for example "file: a.txt, line: 3: ValueError: bad count". Line breaks become
// blanks, and SystemExit(1) is always raised afterwards.
void log_command_failure(py::handle logger, py::error_already_set& error) {
    py::object value = error.value();
    std::string message;
    // The notes come first: "file: <path>, line: <n>: ValueError: ...".
    PyObject* notes = PyObject_GetAttrString(value.ptr(), "__notes__");
    if (notes == nullptr) {
        clear_error_keeping_interrupt();
    } else {
        py::object held = py::reinterpret_steal<py::object>(notes);
        if (PyList_Check(notes)) {
            for (py::handle note : held) message += py::str(note).cast<std::string>() + ": ";
        }
    }
    message += py::str(py::type::handle_of(value).attr("__name__")).cast<std::string>();
    const std::string text = py::str(value).cast<std::string>();
    if (!text.empty()) message += ": " + text;
    for (char& c : message) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    logger.attr("error")(message);
    PyErr_SetObject(PyExc_SystemExit, py::int_(1).ptr());
    throw py::error_already_set();
}

}  // namespace vak::rule_tools
