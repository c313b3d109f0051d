// Path and mode-text rules of the file layer, free of any Python type.
//
// Paths are handled as sequences of code units (bytes of a bytes path, code
// points of a text path); only the ASCII '/' and '.' matter, so the same rule
// serves both without decoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vak::files {

// Where the extension of the path's last component starts, POSIX splitext
// style: the last '.' of the last component, provided some character other
// than '.' precedes it within the component (so ".gz" and "..gz" have none,
// "x..gz" has ".gz"). Returns `length` when the path has no extension.
template <class CodeUnit>
std::size_t extension_start(const CodeUnit* path, std::size_t length) {
    // Scanning back from the end: the first '.' met is the candidate, the
    // first '/' met ends the last component.
    std::size_t sep = length;
    std::size_t dot = length;
    for (std::size_t i = length; i-- > 0;) {
        if (dot == length && path[i] == CodeUnit('.')) dot = i;
        if (path[i] == CodeUnit('/')) {
            sep = i;
            break;
        }
    }
    if (dot == length) return length;
    const std::size_t component = (sep == length) ? 0 : sep + 1;
    for (std::size_t i = component; i < dot; ++i) {
        if (path[i] != CodeUnit('.')) return dot;
    }
    return length;
}

// The extension that makes `open` choose gzip without probing the content.
inline constexpr std::string_view kGzipExtension = ".gz";

// The first two bytes of every gzip member (RFC 1952).
bool has_gzip_signature(std::string_view head);

// A gzip stream is either read or written, never both: a mode asking for
// update ("r+", "rb+", "w+") is one gzip cannot serve.
bool mode_needs_update(std::string_view mode);

// ISIZE of the gzip trailer: the 4 bytes at offset -4 from the end of the
// file, unsigned little-endian (the member's content length modulo 2^32).
std::uint32_t decode_le32(std::string_view four_bytes);

// What `is_mode` asks of a file's mode text, by the names callers use.
enum class ModeQuery { none, read, write, binary, text };

// "r"/"read", "w"/"write", "b"/"binary", "t"/"text"; anything else is none.
ModeQuery mode_query(std::string_view name);

// True when the regular file (or whatever `path` names, after following
// links) holds no bytes; false when it holds some or cannot be examined.
bool path_is_empty_file(const std::string& path);

// True when `input` and `output` name one and the same regular file (same
// device and inode: another spelling, a symbolic or a hard link). Writing
// such an output truncates the input before it is read. Other kinds of
// file (a terminal, /dev/null, a pipe) are not refused: writing them
// destroys nothing of what reading them gives.
bool same_regular_file(const std::string& input, const std::string& output);

}  // namespace vak::files
