// Lines of a byte stream read in large blocks, and the UTF-8 text they hold,
// without Python.
//
// The rule-table tools read whole tables through a block reader instead of
// asking the interpreter for one line object at a time. The lines handed out
// are those the interpreter's own readers give:
//  - a binary reader (the progress reader) ends a line at "\n" only;
//  - a text reader in universal-newline mode (files.open(..., "rt")) ends a
//    line at "\n", "\r\n" or a lone "\r".
// Line ends are not part of the lines handed out: every consumer strips the
// line before using it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vak::rule_tools {

class LineSplitter {
public:
    explicit LineSplitter(bool universal_newlines) : universal_(universal_newlines) {}

    // Hands over the next block of the stream. The block must stay valid
    // until the next call of feed() or finish(); the start of a line that
    // runs past its end is copied. Views returned by next() before this call
    // are no longer valid.
    void feed(std::string_view block);
    // The stream has ended: a last line without line end becomes available.
    void finish();
    // The next complete line, false when none is available yet (or, after
    // finish(), when the stream is exhausted).
    bool next(std::string_view& line);

private:
    std::string_view block_;
    std::size_t pos_ = 0;
    std::string carry_;   // the start of a line that continues in the next block
    bool has_carry_ = false;
    std::string joined_;  // a line put together from two or more blocks
    bool pending_cr_ = false;  // a block ended in "\r": a "\n" starting the next one belongs to it
    bool universal_;
    bool finished_ = false;
};

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or
// values past U+10FFFF), as the interpreter's strict decoder accepts it.
bool is_valid_utf8(std::string_view text);

// Appends `text` with every byte that does not belong to a well-formed
// sequence written as the four characters \xhh (lower-case hex): the text
// that decoding with the "backslashreplace" handler gives.
void append_escaped_utf8(std::string& out, std::string_view text);

}  // namespace vak::rule_tools
