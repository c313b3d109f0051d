// The corpus cleaning run: names the outputs, then reads the inputs side by
// side and writes the line tuples whose every side has an allowed number of
// words. The line loop is C++; Unicode normalisation is the interpreter's
// unicodedata, called once per block of line tuples on the pieces of text
// that it can change (joined by line feeds, which no line holds and which
// normalisation neither crosses nor produces).
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/chunked_lines.h"
#include "shared/file_closer.h"
#include "shared/utf8_check.h"
#include "vak/commands/tidy_parallel/tidy_support.h"

namespace vak::tidy {

namespace {

using vak::chunked::ChunkWriter;
using vak::chunked::LineSource;

// A block is normalised and written once the arena holds 1 MiB of stripped text or 16384 tuples.
// This bounds memory while keeping the unicodedata calls few.
constexpr std::size_t kBlockBytes = 1 << 20;
constexpr std::size_t kBlockTuples = 16384;

// A missing key gives None instead of raising KeyError.
py::object option(const py::kwargs& args, const char* key) {
    py::str name(key);
    return args.contains(name) ? py::object(args[name]) : py::object(py::none());
}

bool truth(py::handle value) {
    const int result = PyObject_IsTrue(value.ptr());
    if (result < 0) throw py::error_already_set();
    return result != 0;
}

// Python's str % tuple, with its errors raised as C++ exceptions.
py::str format(const char* fmt, py::tuple args) {
    PyObject* text = PyUnicode_Format(py::str(fmt).ptr(), args.ptr());
    if (text == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(text);
}

using vak::FileCloser;

// The word-count bounds: compared in C++ when both are plain numbers, else
// with the interpreter's comparisons (whose errors become the line's warning).
class Bounds {
public:
    Bounds(py::object min, py::object max) : min_(std::move(min)), max_(std::move(max)) {
        // Takes the fast path only when both bounds convert exactly; otherwise every count is
        // compared with the interpreter.
        fast_ = plain(min_, min_value_) && plain(max_, max_value_);
    }
    // False when `words` is outside; raises what the comparison raises.
    bool admits(std::size_t words) const {
        if (fast_) {
            const double n = static_cast<double>(words);
            // Written as negated comparisons, so a NaN bound admits every count, as the
            // interpreter's comparisons would.
            return !(n < min_value_) && !(n > max_value_);
        }
        // Comparing ints with other objects can raise, for example TypeError for a None bound. The
        // error reaches the caller's catch and becomes that tuple's warning.
        py::int_ n(words);
        if (n < min_) return false;
        if (n > max_) return false;
        return true;
    }

private:
    static bool plain(py::handle value, double& out) {
        // PyLong_Check also accepts bool, so True and False act as 1 and 0.
        if (PyFloat_Check(value.ptr())) {
            out = PyFloat_AS_DOUBLE(value.ptr());
            return true;
        }
        if (PyLong_Check(value.ptr())) {
            int overflow = 0;
            const long long number = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
            if (number == -1 && PyErr_Occurred()) throw py::error_already_set();
            if (overflow != 0) {
                // An int beyond long long compares like plus or minus infinity against any size_t
                // count, which matches the exact comparison.
                out = overflow > 0 ? INFINITY : -INFINITY;
            } else if (number > (1LL << 53) || number < -(1LL << 53)) {
                // Magnitudes above 2^53 may not be exact as a double (2^53 + 1 rounds to 2^53), so
                // these stay with the interpreter.
                return false;
            } else {
                out = static_cast<double>(number);
            }
            return true;
        }
        return false;
    }
    py::object min_, max_;
    double min_value_ = 0, max_value_ = 0;
    bool fast_ = false;
};

// The text of the error that strict UTF-8 decoding of `side` raises.
py::str decode_error(std::string_view side) {
    try {
        // Decodes again with Python's strict decoder to get its exact message. If that decode
        // raises nothing, the fixed text is used.
        py::bytes(side.data(), side.size()).attr("decode")("utf-8");
    } catch (py::error_already_set& error) {
        if (!error.matches(PyExc_Exception)) throw;
        return py::str(error.value());
    }
    return py::str("invalid UTF-8");
}

// One block of line tuples: their stripped sides in `arena`, and for the
// normalised run the pieces that go through unicodedata.
struct PendingSide {
    std::size_t begin, end;                // in arena
    std::size_t first_piece, num_pieces;   // in pieces (normalised run only)
};
struct PendingTuple {
    // The 0-based tuple number shown in warnings.
    int64_t index;
    // Index of the tuple's first side in sides_; side k is at first_side + k.
    std::size_t first_side;
    // Set to the first invalid side's decode error; the whole tuple is then only warned about at
    // flush.
    std::optional<py::str> error;
};

class Cleaner {
public:
    // Keeps references to writers and bounds, which must outlive the Cleaner.
    Cleaner(std::vector<ChunkWriter>& writers, const Bounds& bounds, bool normalise, bool escape)
        : writers_(writers), bounds_(bounds), normalise_(normalise), escape_(escape) {}

    // With normalisation, sides wait in the arena until flush, so the text of a block can be
    // normalised in one batch.
    void add(int64_t index, const std::vector<std::string_view>& lines) {
        if (!normalise_) {
            write_plain(index, lines);
            return;
        }
        PendingTuple tuple{index, sides_.size(), std::nullopt};
        for (std::string_view line : lines) {
            std::string_view side = strip_ascii_space(line);
            // Every side is still stored after an error, so the first_side + k indexing stays
            // aligned.
            if (!tuple.error && vak::utf8::first_invalid(side) != vak::utf8::kValid) {
                tuple.error = decode_error(side);
            }
            PendingSide pending{arena_.size(), 0, pieces_.size(), 0};
            arena_.append(side.data(), side.size());
            pending.end = arena_.size();
            // Sides of a tuple with an error queue no pieces; their num_pieces stays 0, and flush
            // never reads them.
            if (normalise_ && !tuple.error) queue_pieces(pending);
            sides_.push_back(pending);
        }
        tuples_.push_back(std::move(tuple));
        if (arena_.size() >= kBlockBytes || tuples_.size() >= kBlockTuples) flush();
    }

    // Also needed after the last add: the final partial block is only written here.
    void flush() {
        // The whole block must be normalised before the first tuple is assembled, because assemble
        // reads result_views_.
        if (normalise_ && !batch_.empty()) normalise_batch();
        const std::size_t num_sides = writers_.size();
        sizes_before_.resize(num_sides);
        for (const PendingTuple& tuple : tuples_) {
            // Tuples are warned about or written in input order, so the output keeps the input's
            // line order.
            if (tuple.error) {
                warn(*tuple.error, tuple.index);
                continue;
            }
            // The sides go straight into the output buffers, which are cut
            // back when the tuple is not kept.
            for (std::size_t k = 0; k < num_sides; ++k) sizes_before_[k] = writers_[k].buffer().size();
            bool keep = true;
            try {
                for (std::size_t k = 0; k < num_sides && keep; ++k) {
                    const PendingSide& side = sides_[tuple.first_side + k];
                    std::string_view text(arena_.data() + side.begin, side.end - side.begin);
                    std::string& out = writers_[k].buffer();
                    // Words are counted on the collapsed output, which is the text that gets
                    // written.
                    const std::size_t words = collapse_spaces(assemble(side, text), space_class(), out);
                    out.push_back('\n');
                    // checkLength stops at the first side out of bounds.
                    keep = bounds_.admits(words);
                }
            } catch (py::error_already_set& error) {
                if (!error.matches(PyExc_Exception)) throw;
                // Only admits can raise here. All sides written so far for this tuple are cut
                // back, so the outputs stay line-aligned.
                for (std::size_t k = 0; k < num_sides; ++k) writers_[k].buffer().resize(sizes_before_[k]);
                warn(py::str(error.value()), tuple.index);
                continue;
            }
            if (!keep) {
                for (std::size_t k = 0; k < num_sides; ++k) writers_[k].buffer().resize(sizes_before_[k]);
                continue;
            }
            // Buffers are flushed only after a whole tuple is kept, so a rollback never has to
            // undo bytes already written.
            for (ChunkWriter& writer : writers_) writer.maybe_flush();
        }
        // Every per-block buffer is emptied; num_queued_ was reset by normalise_batch.
        tuples_.clear();
        sides_.clear();
        arena_.clear();
        pieces_.clear();
        batch_.clear();
        results_.clear();
        result_views_.clear();
    }

private:
    // Without normalisation nothing waits: the stripped sides are checked
    // and written as they come.
    void write_plain(int64_t index, const std::vector<std::string_view>& lines) {
        // All sides are checked for UTF-8 before any is counted, and counted before any is
        // written, so a tuple goes out whole or not at all.
        const std::size_t num_sides = lines.size();
        stripped_.resize(num_sides);
        for (std::size_t k = 0; k < num_sides; ++k) {
            stripped_[k] = strip_ascii_space(lines[k]);
            if (vak::utf8::first_invalid(stripped_[k]) != vak::utf8::kValid) {
                warn(decode_error(stripped_[k]), index);
                return;
            }
        }
        try {
            for (std::size_t k = 0; k < num_sides; ++k) {
                if (!bounds_.admits(count_words(stripped_[k], space_class()))) return;
            }
        } catch (py::error_already_set& error) {
            if (!error.matches(PyExc_Exception)) throw;
            warn(py::str(error.value()), index);
            return;
        }
        for (std::size_t k = 0; k < num_sides; ++k) {
            std::string& out = writers_[k].buffer();
            out.append(stripped_[k].data(), stripped_[k].size());
            out.push_back('\n');
            writers_[k].maybe_flush();
        }
    }

    struct QueuedPiece {
        std::size_t begin, end;  // in arena
        bool normalise;
        std::size_t result;      // index into result_views_ when normalised
    };

    // A pure-ASCII side is one piece that is never normalised. For example, "ab\xC3\xA9 cd" is cut
    // into "a" (kept), "b\xC3\xA9" (queued) and " cd" (kept). Queued pieces join batch_ with line
    // feeds between them, and their result index is their order in the batch.
    void queue_pieces(PendingSide& side) {
        std::string_view text(arena_.data() + side.begin, side.end - side.begin);
        if (vak::utf8::is_ascii(text)) {
            pieces_.push_back({side.begin, side.end, false, 0});
            side.num_pieces = 1;
            return;
        }
        cut_for_normalisation(text, cut_);
        for (const Piece& piece : cut_) {
            QueuedPiece queued{side.begin + piece.begin, side.begin + piece.end, piece.normalise, 0};
            if (piece.normalise) {
                // The separator goes only between pieces, so n pieces give n - 1 line feeds.
                if (num_queued_ > 0) batch_.push_back('\n');
                batch_.append(text.data() + piece.begin, piece.end - piece.begin);
                queued.result = num_queued_++;
            }
            pieces_.push_back(queued);
        }
        side.num_pieces = cut_.size();
    }

    // NFKD, the escapes, NFC: on the whole batch at once, or piece by piece
    // should the batch not split back into as many pieces as went in.
    void normalise_batch() {
        // One NFKD, escape and NFC pass over the whole block instead of one per piece.
        results_ = run_forms(batch_);
        split_results(results_);
        // The fallback is used when the result does not split into exactly as many pieces as were
        // queued; each piece is then run on its own.
        if (result_views_.size() != num_queued_) {
            std::vector<std::string> singles;
            std::size_t start = 0;
            // The bound includes batch_.size(), so the text after the last line feed is run too.
            for (std::size_t i = 0; i <= batch_.size(); ++i) {
                if (i == batch_.size() || batch_[i] == '\n') {
                    singles.push_back(run_forms(std::string_view(batch_).substr(start, i - start)));
                    start = i + 1;
                }
            }
            results_.clear();
            std::vector<std::size_t> offsets;
            // The offsets are recorded first and the views are made only after all appends,
            // because appending can reallocate results_ and leave earlier views dangling.
            for (const std::string& single : singles) {
                offsets.push_back(results_.size());
                results_ += single;
            }
            result_views_.clear();
            for (std::size_t i = 0; i < singles.size(); ++i) {
                result_views_.emplace_back(results_.data() + offsets[i], singles[i].size());
            }
        }
        num_queued_ = 0;
    }

    // When the escape table finds no trigger byte, the escape round trip through UTF-8 is skipped.
    std::string run_forms(std::string_view text) const {
        py::object value = text_of_utf8(text);
        value = unicode_normalize("NFKD", value);
        if (escape_) {
            std::string decomposed = utf8_of(value);
            if (!escape_table().untouched(decomposed)) {
                std::string escaped;
                escaped.reserve(decomposed.size() + 64);
                escape_table().apply(decomposed, escaped);
                value = text_of_utf8(escaped);
            }
        }
        value = unicode_normalize("NFC", value);
        return utf8_of(value);
    }

    // Always yields at least one view, even for an empty string, so the count is the number of
    // line feeds plus one.
    void split_results(const std::string& results) {
        result_views_.clear();
        const char* data = results.data();
        const char* end = data + results.size();
        const char* start = data;
        for (;;) {
            const void* found = std::memchr(start, '\n', static_cast<std::size_t>(end - start));
            const char* stop = found != nullptr ? static_cast<const char*>(found) : end;
            result_views_.emplace_back(start, static_cast<std::size_t>(stop - start));
            if (found == nullptr) break;
            start = stop + 1;
        }
    }

    // The side's text after NFKD, escapes and NFC, before the whitespace collapse.
    std::string_view assemble(const PendingSide& side, std::string_view text) {
        // A single ASCII piece with nothing to escape is returned straight from the arena, without
        // a copy.
        if (side.num_pieces == 1 && !pieces_[side.first_piece].normalise &&
            (!escape_ || escape_table().untouched(text))) {
            return text;
        }
        // assembled_ is reused, so the returned view is valid only until the next assemble call.
        assembled_.clear();
        for (std::size_t p = side.first_piece; p < side.first_piece + side.num_pieces; ++p) {
            const QueuedPiece& piece = pieces_[p];
            if (piece.normalise) {
                assembled_.append(result_views_[piece.result]);
            } else {
                std::string_view ascii(arena_.data() + piece.begin, piece.end - piece.begin);
                if (escape_) {
                    // ASCII pieces are never normalised but are still escaped, because most keys
                    // are ASCII characters.
                    escape_table().apply(ascii, assembled_);
                } else {
                    assembled_.append(ascii);
                }
            }
        }
        return assembled_;
    }

    void warn(const py::str& message, int64_t index) {
        // Logs "message (Line n)" through the module's logging global, with the 0-based tuple
        // index.
        global("logging").attr("warn")(format("%s (Line %d)", py::make_tuple(message, index)));
    }

    std::vector<ChunkWriter>& writers_;
    const Bounds& bounds_;
    const bool normalise_;
    const bool escape_;
    std::vector<PendingTuple> tuples_;
    std::vector<PendingSide> sides_;
    // Stripped sides of the current block, addressed by offsets because appending can reallocate.
    std::string arena_;
    std::vector<QueuedPiece> pieces_;
    std::vector<Piece> cut_;
    // The text of the queued pieces, joined by line feeds, waiting for normalise_batch.
    std::string batch_;
    std::size_t num_queued_ = 0;
    std::string results_;
    // Views into results_; they stay valid until flush clears both.
    std::vector<std::string_view> result_views_;
    std::string assembled_;
    std::vector<std::string_view> stripped_;
    // Buffer sizes before the current tuple, used to roll it back.
    std::vector<std::size_t> sizes_before_;
};

// Every output must have its own path and none may be an input (by any
// spelling or link): one file opened twice, or an input emptied before it
// is read, would lose lines.
void check_outputs(const std::vector<py::object>& inputs, const std::vector<py::object>& outputs) {
    // realpath catches different spellings and symbolic links. samefile also catches hard links;
    // it is only asked when both paths exist, since it raises for a missing path.
    py::object path = global("os").attr("path");
    std::vector<py::object> input_keys;
    for (const py::object& input : inputs) input_keys.push_back(path.attr("realpath")(input));
    std::vector<py::object> seen;
    for (const py::object& output : outputs) {
        py::object key = path.attr("realpath")(output);
        for (const py::object& other : seen) {
            // Duplicates are checked on the resolved paths, so "a" and "./a" count as the same
            // output.
            if (key.equal(other)) throw py::value_error(format("output file is named twice: '%s'", py::make_tuple(output)));
        }
        seen.push_back(key);
        bool is_input = false;
        for (const py::object& input_key : input_keys) is_input = is_input || key.equal(input_key);
        if (!is_input && truth(path.attr("exists")(output))) {
            for (const py::object& input : inputs) {
                if (truth(path.attr("exists")(input)) && truth(path.attr("samefile")(input, output))) is_input = true;
            }
        }
        if (is_input) throw py::value_error(format("output file is an input: '%s'", py::make_tuple(output)));
    }
}

}  // namespace

void tidyParallel(const py::args& positional, const py::kwargs& args) {
    // Only keywords are accepted; positional arguments raise a TypeError worded like the
    // interpreter's.
    if (positional.size() > 0) {
        throw py::type_error(format("tidyParallel() takes 0 positional arguments but %d were given",
                                    py::make_tuple(positional.size())));
    }
    py::object src_paths = option(args, "srcFilePaths");
    py::object out_tag = option(args, "outTag");
    Bounds bounds(option(args, "min"), option(args, "max"));
    py::object target = option(args, "target_directory");
    py::object os = global("os");
    py::object logger = global("logger");

    // The target directory is made before any name is built.
    if (!truth(os.attr("path").attr("isdir")(target))) {
        global("logging").attr("log")(format("Making directory: %s", py::make_tuple(target)));
        os.attr("makedirs")(target);
    }

    py::list base_names;
    for (py::handle path : src_paths) base_names.append(os.attr("path").attr("basename")(path));
    py::object reduce = global("reduce");
    // reduce folds pairwise; with a single path, it returns that base name itself as both the
    // prefix and the suffix.
    py::object common_prefix = reduce(global("getLongestCommonPrefix"), base_names);
    py::object common_suffix = reduce(global("getLongestCommonSuffix"), base_names);
    logger.attr("info")(py::str("common prefix: '{}'").format(common_prefix));
    logger.attr("info")(py::str("common suffix: '{}'").format(common_suffix));

    if (!PyUnicode_Check(out_tag.ptr())) {
        throw py::type_error(std::string("output tag must be str, not ") + Py_TYPE(out_tag.ptr())->tp_name);
    }
    std::vector<py::object> inputs;
    std::vector<py::object> out_paths;
    py::str tag = py::reinterpret_borrow<py::str>(out_tag);
    std::size_t k = 0;
    for (py::handle path : src_paths) {
        inputs.push_back(py::reinterpret_borrow<py::object>(path));
        // The tag gets a leading dot once; after the first path it already starts with one.
        if (!truth(tag.attr("startswith")("."))) tag = py::str(".") + tag;
        py::object name;
        if (py::len(common_suffix) > 0) {
            // With a common suffix, the full path as given gets the tag. os.path.join then drops
            // the target when that path is absolute.
            name = py::reinterpret_borrow<py::object>(path) + tag;
        } else {
            py::object diff = global("getDiff")(base_names[k], common_prefix, common_suffix);
            logger.attr("info")(py::str("suffix {}: {}").format(k + 1, diff));
            // For example, "corpus.en" and "corpus.de" with tag "clean" give the prefix "corpus"
            // and the diffs ".en" and ".de". The outputs are "corpus.clean.en" and
            // "corpus.clean.de".
            name = common_prefix + tag + diff;
        }
        out_paths.push_back(os.attr("path").attr("join")(target, name));
        ++k;
    }
    py::list shown;
    for (const py::object& path : out_paths) shown.append(path);
    logger.attr("info")(format("writing cleaned corpora into: %s ...", py::make_tuple(py::str(" ").attr("join")(shown))));
    // Runs before any file is opened, because opening with "wb" empties the file.
    check_outputs(inputs, out_paths);

    py::object open = py::module_::import("builtins").attr("open");
    // Every file is registered with the closer as it opens; close_all at the end closes them.
    FileCloser closer;
    std::vector<py::object> in_files;
    for (const py::object& path : inputs) {
        in_files.push_back(open(path, "rb"));
        closer.add(in_files.back());
    }
    std::vector<py::object> out_files;
    std::vector<ChunkWriter> writers;
    for (const py::object& path : out_paths) {
        out_files.push_back(open(path, "wb"));
        closer.add(out_files.back());
        writers.emplace_back(out_files.back().attr("write"));
    }
    // The first input carries the progress line (none in quiet mode); every
    // input is read as bytes all the same.
    if (!in_files.empty()) {
        // The progress wrapper replaces the first file for reading and is registered with the
        // closer as well.
        in_files[0] = global("progress").attr("view")(in_files[0], py::arg("header") = "processing");
        closer.add(in_files[0]);
    }
    std::vector<LineSource> sources;
    sources.reserve(in_files.size());
    for (py::object& file : in_files) sources.emplace_back(file);

    const bool normalise = truth(option(args, "normalize"));
    // Escaping happens only together with normalisation; --escape alone changes nothing.
    const bool escape = normalise && truth(option(args, "escape"));
    Cleaner cleaner(writers, bounds, normalise, escape);
    std::vector<std::string_view> lines(sources.size());
    // The loop stops as soon as any input runs out, so lines beyond the shortest input are
    // dropped. With no inputs, it never runs.
    for (int64_t index = 0; !sources.empty(); ++index) {
        bool complete = true;
        for (std::size_t s = 0; s < sources.size() && complete; ++s) complete = sources[s].next(lines[s]);
        if (!complete) break;
        cleaner.add(index, lines);
        // Checks for signals every 65536 tuples, so Ctrl-C can raise KeyboardInterrupt during a
        // long run.
        if ((index & 0xFFFF) == 0 && PyErr_CheckSignals() != 0) throw py::error_already_set();
    }
    // The pending block goes out first, then each writer's buffer, and only then are the files
    // closed.
    cleaner.flush();
    for (ChunkWriter& writer : writers) writer.flush();
    closer.close_all();
}

}  // namespace vak::tidy
