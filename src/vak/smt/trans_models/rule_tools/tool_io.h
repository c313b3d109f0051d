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
#include "shared/interrupt_hold.h"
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

// Where a block reader gets the bytes of a binary stream. Every way hands
// over only bytes that the layers below have produced whole: a plain
// read(size) of a buffered stream gathers from several reads below and
// drops all it gathered when a later one fails (a gzip member cut short),
// so the lines before the failure would be lost with it.
struct VAK_CORE_API BlockSource {
    py::object read;   // read(size) -> bytes; with `into`, readinto(buffer) -> count
    bool into = false;
    Py_ssize_t size = Py_ssize_t(1) << 20;  // asked for per block (the buffer's size with `into`)
    // When set: each block is read(len(peek(1))), the bytes the stream holds
    // already, taken through `read` (a progress reader that counts them).
    py::object peek;
};

// The block source of the binary stream `stream` read through `reader`:
// the stream itself (its readinto1 or read1, at most one read below per
// block), or a progress reader over it (the stream's buffered bytes; a
// stream that cannot peek is read through the reader's read(size)).
VAK_CORE_API BlockSource block_source(py::handle stream, py::handle reader);

// Lines of a binary stream, read in large blocks.
class VAK_CORE_API BlockLineReader {
public:
    BlockLineReader(BlockSource source, bool universal_newlines, Decoding decoding);
    // The next line as well-formed UTF-8 without its line end; false at the
    // end of the stream. The view stays valid until the next call.
    bool next(std::string_view& line);

private:
    bool fill();

    BlockSource source_;
    py::object block_;  // the block the splitter's views point into
    LineSplitter splitter_;
    Decoding decoding_;
    std::string escaped_;
    bool ended_ = false;
};

// progress.view(stream, header=header) of files.open(path, "rb"), for a
// reader whose stream must be known (block_source); the stream is closed
// again when view fails. In quiet mode `lines` is the stream itself.
struct VAK_CORE_API ViewedPath {
    py::object stream;
    py::object lines;
    // True when `lines` reads `stream`: a progress reader over it, or it.
    bool reads_stream = false;
};
VAK_CORE_API ViewedPath view_path(py::handle path, py::handle header, py::handle files, py::handle view);

// For a text stream that the package opened (files.open(path, "rt")): its
// binary layer, newline and decoding rules, when it decodes UTF-8 with
// universal newlines; false for anything else (read it line by line then).
VAK_CORE_API bool text_stream_layer(py::handle stream, py::object& buffer, Decoding& decoding);

// Output text gathered in C++ and handed to `write` in large pieces; each
// piece is written under an InterruptHold (shared/interrupt_hold.h).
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
// "rt"); any other object through the progress view or as it is. With
// `blocks` the caller reads blocks when it can: a path to be viewed is then
// opened here and handed to the view as a stream, whose header names the
// path as the view's own would.
struct VAK_CORE_API ToolInput {
    py::object source;     // what a line-by-line loop iterates
    bool opened = false;   // opened here from a path: closed on every exit
    bool reader = false;   // a progress reader: closed at the end of the lines
    py::object stream;     // the stream opened here for the view, if any
    // When set, the lines are read in blocks from `blocks` instead.
    bool block_read = false;
    BlockSource blocks;
    bool universal_newlines = false;
    Decoding decoding = Decoding::kBackslashReplace;

    // Closes what must be closed after the last line.
    void finish();
    // Closes what was opened here, keeping the error on its way.
    void abandon() noexcept;
};
VAK_CORE_API ToolInput open_tool_input(py::handle source, bool progress, bool blocks, py::handle files,
                                       py::handle view);

// A new text object of well-formed UTF-8.
VAK_CORE_API py::str text_of(std::string_view utf8);

// For a line that the records core refused: raises the error that
// `record_class` raises for it. A number that only the interpreter reads
// (non-ASCII) is read by the core through float(), whose error is then
// already raised: that is the record's own error, and it goes on as it is,
// before any other call into the interpreter.
[[noreturn]] VAK_CORE_API void raise_record_error(py::handle record_class, std::string_view line);

// True for a line (text or bytes) that holds only white space.
VAK_CORE_API bool is_blank_line(py::handle line);

// Where a tool is in its input, so that an error that a line causes says
// where that line is: the note "file: <path>, line: <n>" (n counted from 1,
// blank lines included) is added to the error, which keeps its type and
// message. The name is the path given, or the text `name` of a caller's
// stream; an input without one gives "line: <n>".
class VAK_CORE_API LinePlace {
public:
    explicit LinePlace(py::handle source);
    // Lines read whole so far; the one being handled is number `read`.
    std::size_t read = 0;
    // Runs `step` (reading the next line: `ahead` true, the line after the
    // last one read; else handling the last line read) and notes the line
    // on an error of the kind Exception that it raises.
    template <class Step>
    auto at(bool ahead, Step&& step) -> decltype(step()) {
        try {
            return step();
        } catch (py::error_already_set& error) {
            note(error, ahead ? read + 1 : read);
            throw;
        }
    }
    void note(py::error_already_set& error, std::size_t line_number) const;

    // The next line of `lines` (false at the end) or the next item of
    // `iterator` (a null object at the end), counted; a reading error is
    // noted with the line being read.
    bool next(BlockLineReader& lines, std::string_view& line);
    py::object next(py::handle iterator);

private:
    py::object name_;
};

// The body of a command's entry function: an error of the kind Exception
// raised by `body` is logged by `logger` on one line ("<type>: <message>",
// after the notes of the error, such as the place of the line that caused
// it) and ends the process with status 1.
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
