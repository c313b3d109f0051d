// What the rule-table tools share at the Python boundary: telling paths from
// streams, refusing an output that is the input, reading a stream's lines in
// large blocks, writing text in large pieces, and running a command so that
// a failed run logs one line and exits 1.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "shared/export.h"
#include "vak/smt/trans_models/rule_tools/line_blocks.h"

namespace vak::rule_tools {

namespace py = pybind11;

// Only an object of exactly the interpreter's text type is a path.
VAK_CORE_API bool is_path(py::handle value);

// ValueError "input and output are the same file: '<output>'" when both name
// one existing file (same device and inode: another spelling, a symlink or a
// hard link counts). Nothing is opened.
VAK_CORE_API void refuse_same_file(py::handle input, py::handle output);

// How a reader turns a line's bytes into text.
enum class Decoding {
    kBackslashReplace,  // every undecodable byte becomes \xhh
    kStrict,            // an undecodable line raises UnicodeDecodeError
};

// Lines of a binary stream, read through its `read(size)` in large blocks.
class VAK_CORE_API BlockLineReader {
public:
    // With `into`, `read` is a readinto(buffer) that fills one reused buffer.
    BlockLineReader(py::object read, bool universal_newlines, Decoding decoding, bool into = false);
    // The next line as well-formed UTF-8 without its line end; false at the
    // end of the stream. The view stays valid until the next call.
    bool next(std::string_view& line);

private:
    bool fill();

    py::object read_;
    py::object block_;  // the block the splitter's views point into
    bool into_ = false;
    LineSplitter splitter_;
    Decoding decoding_;
    std::string escaped_;
    bool ended_ = false;
};

// For a text stream that the package opened (files.open(path, "rt")): its
// binary layer, newline and decoding rules, when it decodes UTF-8 with
// universal newlines; false for anything else (read it line by line then).
VAK_CORE_API bool text_stream_layer(py::handle stream, py::object& buffer, Decoding& decoding);

// Output text gathered in C++ and handed to `write` in large pieces.
class VAK_CORE_API TextSink {
public:
    explicit TextSink(py::object write) : write_(std::move(write)) {}
    // For a text stream opened here: when it encodes UTF-8, the pieces go
    // as bytes straight to its binary layer (the text is well-formed UTF-8,
    // and a "\n" is written as "\n" on this platform); else as text.
    static TextSink for_own_stream(py::handle stream);
    std::string& text() { return text_; }
    void flush_when_full() {
        if (text_.size() >= kThreshold) flush();
    }
    void flush();

private:
    static constexpr std::size_t kThreshold = std::size_t(1) << 20;
    py::object write_;
    std::string text_;
    bool bytes_ = false;
};

// The input of the converter and the glue generator, opened as they open it:
// a path through the progress view (`progress` true) or files.open(path,
// "rt"); any other object through the progress view or as it is.
struct VAK_CORE_API ToolInput {
    py::object source;     // what a line-by-line loop iterates
    bool opened = false;   // opened here from a path: closed on every exit
    bool reader = false;   // a progress reader: closed at the end of the lines
    // When set, the lines are read in blocks from this `read` instead.
    py::object block_read;
    bool block_read_into = false;  // block_read is a readinto()
    bool universal_newlines = false;
    Decoding decoding = Decoding::kBackslashReplace;

    // Closes what must be closed after the last line.
    void finish();
    // Closes what was opened here, keeping the error on its way.
    void abandon() noexcept;
};
VAK_CORE_API ToolInput open_tool_input(py::handle source, bool progress, py::handle files, py::handle view);

// A new text object of well-formed UTF-8.
VAK_CORE_API py::str text_of(std::string_view utf8);

// True for a line (text or bytes) that holds only white space.
VAK_CORE_API bool is_blank_line(py::handle line);

// Calls `close()` of `stream`, keeping an error already on its way: used on
// the error path, where the first error is the one to report.
VAK_CORE_API void close_after_error(py::handle stream) noexcept;

// The body of a command's entry function: an error of the kind Exception
// raised by `body` is logged by `logger` on one line ("<type>: <message>")
// and ends the process with status 1.
template <class Body>
void run_command(py::handle logger, Body&& body);

VAK_CORE_API void log_command_failure(py::handle logger, py::error_already_set& error);

template <class Body>
void run_command(py::handle logger, Body&& body) {
    try {
        body();
    } catch (py::error_already_set& error) {
        if (!error.matches(PyExc_Exception)) throw;
        log_command_failure(logger, error);
    }
}

}  // namespace vak::rule_tools
