// Valid-line selection and the random split of shuffle_split.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/chunked_lines.h"
#include "shared/utf8_check.h"
#include "vak/commands/shuffle_split/mt_shuffle.h"
#include "vak/commands/shuffle_split/split_support.h"

namespace vak::shuffle_split {

namespace {

using vak::chunked::ChunkWriter;
using vak::chunked::LineSource;

// The text of the error that strict UTF-8 decoding of `line` raises, or
// nothing when it decodes.
std::optional<py::str> decode_error(std::string_view line) {
    // When decoding succeeds the decoded text is discarded; only a failure's message is used.
    try {
        py::bytes(line.data(), line.size()).attr("decode")("utf-8");
    } catch (py::error_already_set& error) {
        if (!error.matches(PyExc_Exception)) throw;
        return py::str(error.value());
    }
    return std::nullopt;
}

// "*" marks a part that takes an equal share of the positions left over by the other parts.
bool is_star(py::handle value) {
    const int result = PyObject_RichCompareBool(value.ptr(), py::str("*").ptr(), Py_EQ);
    if (result < 0) throw py::error_already_set();
    return result != 0;
}

py::object to_float(py::handle value) {
    PyObject* result = PyNumber_Float(value.ptr());
    if (result == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(result);
}

// PyNumber_Long truncates toward zero: 0.25 * 7 = 1.75 becomes 1.
py::object to_int(py::handle value) {
    PyObject* result = PyNumber_Long(value.ptr());
    if (result == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(result);
}

// Raises when the value does not fit in a long long.
int64_t as_int64(py::handle value) {
    const long long result = PyLong_AsLongLong(value.ptr());
    if (result == -1 && PyErr_Occurred()) throw py::error_already_set();
    return result;
}

// The positions as the process-wide generator's random.shuffle would leave
// them, with the generator moved on just as far. The algorithm runs on the
// generator's own state; an unexpected state layout falls back to calling
// random.shuffle on a list.
void shuffle_positions(std::vector<int64_t>& indices) {
    py::object random = global("random");
    py::tuple state = random.attr("getstate")();
    // Only the version-3 layout is used directly: a tuple of 625 ints as the middle item. The
    // third item is passed back to setstate unchanged.
    bool usable = py::len(state) == 3 && py::isinstance<py::int_>(state[0]) && state[0].cast<int>() == 3;
    py::tuple internal;
    if (usable) {
        internal = py::reinterpret_borrow<py::tuple>(state[1]);
        usable = py::len(internal) == 625;
    }
    if (!usable) {
        py::list items;
        for (int64_t index : indices) items.append(py::int_(index));
        random.attr("shuffle")(items);
        for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = as_int64(items[i]);
        return;
    }
    MtState mt;
    // The first 624 items are the words and the last is the index. A value outside uint32_t makes
    // the cast throw.
    for (int i = 0; i < 624; ++i) mt.mt[i] = internal[i].cast<uint32_t>();
    mt.index = internal[624].cast<uint32_t>();
    shuffle(mt, indices);
    py::tuple words(625);
    for (int i = 0; i < 624; ++i) words[i] = py::int_(mt.mt[i]);
    words[624] = py::int_(mt.index);
    // Writing the state back leaves the process-wide generator where random.shuffle would have
    // left it.
    random.attr("setstate")(py::make_tuple(state[0], words, state[2]));
}

std::string text_of(py::handle value) { return py::str(value).cast<std::string>(); }

// Prefix "data/", tag "train" and suffix "txt" give "data/train.txt"; an empty suffix adds no dot.
std::string part_file_name(py::handle prefix, py::handle tag, py::handle suffix) {
    std::string name = text_of(prefix) + text_of(tag);
    const std::string ext = text_of(suffix);
    if (!ext.empty()) name += "." + ext;
    return name;
}

// The outputs of one call: every part file and IDs file must get its own
// path, and none may be an input (by any spelling or link), or one file
// would be written twice or an input emptied before it is read.
bool check_output_names(py::handle inpaths, const std::vector<std::string>& outputs) {
    py::object path = py::module_::import("os").attr("path");
    std::vector<std::string> seen;
    std::vector<std::string> inputs;
    // Inputs are compared by realpath first. samefile below also catches hard links, which
    // realpath does not resolve.
    for (py::handle input : inpaths) inputs.push_back(text_of(path.attr("realpath")(input)));
    for (const std::string& output : outputs) {
        const std::string real = text_of(path.attr("realpath")(output));
        // Duplicates are found by realpath, so "a/x" and "a/./x" count as the same output.
        if (std::find(seen.begin(), seen.end(), real) != seen.end()) {
            log("warning", percent("output file is named twice: '%s'", py::make_tuple(output)));
            return false;
        }
        seen.push_back(real);
        bool is_input = std::find(inputs.begin(), inputs.end(), real) != inputs.end();
        // samefile needs both paths to exist, so it is only tried for outputs that are already
        // present.
        if (!is_input && truth(path.attr("exists")(output))) {
            for (py::handle input : inpaths) {
                if (truth(path.attr("exists")(input)) && truth(path.attr("samefile")(input, output))) {
                    is_input = true;
                    break;
                }
            }
        }
        if (is_input) {
            log("warning", percent("output file would overwrite an input: '%s'", py::make_tuple(output)));
            return false;
        }
    }
    return true;
}

// The IDs file of one part: its positions, ascending, as 1-based numbers.
void write_ids(const std::string& name, std::vector<int64_t> positions) {
    // positions is taken by value, so sorting here leaves the caller's part in shuffled order.
    std::sort(positions.begin(), positions.end());
    py::object counter = py::none();
    // No progress counter is created in quiet mode.
    if (!truth(global("logging").attr("get_quiet_status")())) {
        std::string header = "Writing IDs into '" + name + "'";
        counter = global("progress").attr("SpeedCounter")(py::arg("header") = header,
                                                          py::arg("max_count") = positions.size());
    }
    FileCloser closer;
    py::object out = global("files").attr("open")(name, "wt");
    closer.add(out);
    py::object write = out.attr("write");
    std::string text;
    std::size_t pending = 0;
    for (int64_t position : positions) {
        // Position 0 is written as line number 1.
        text += std::to_string(position + 1);
        text += '\n';
        // Every 65536 lines the buffer is written out and the counter moves on by that many.
        if (++pending == 65536) {
            write(py::str(text));
            text.clear();
            // The opener's gzip stream holds a Ctrl-C back while it writes:
            // it is taken here, between whole chunks of lines.
            if (PyErr_CheckSignals() != 0) throw py::error_already_set();
            if (!counter.is_none()) counter.attr("add")(pending, true);
            pending = 0;
        }
    }
    // The last partial chunk and its count are handled after the loop.
    if (!text.empty()) write(py::str(text));
    if (!counter.is_none()) {
        counter.attr("add")(pending, true);
        counter.attr("reset")();
    }
    closer.close_all();
}

}  // namespace

// Reads all inputs in lockstep, one line from each per position, and stops as soon as any input
// runs out. The result therefore covers only positions that every input has; surplus lines in
// longer inputs are never looked at.
py::list get_valid_indices(py::handle conf) {
    py::object data = conf.attr("data");
    py::object files = global("files");
    FileCloser closer;
    std::vector<py::object> streams;
    for (py::handle path : data.attr("inpaths")) {
        py::object stream = files.attr("open")(path, "rb");
        closer.add(stream);
        streams.push_back(stream);
    }
    // With no inputs this raises IndexError, as indexing an empty list would.
    if (streams.empty()) throw py::index_error("list index out of range");
    // The first input shows the progress line (unless quiet); every input is
    // read as bytes, so no input decides the result differently.
    streams[0] = global("progress").attr("view")(streams[0], "loading");
    // The view wrapper is registered too, so it is closed along with the raw stream.
    closer.add(streams[0]);
    const bool ignore_empty = truth(data.attr("ignore_empty"));

    std::vector<LineSource> sources;
    sources.reserve(streams.size());
    for (py::object& stream : streams) sources.emplace_back(stream);
    std::vector<std::string_view> lines(sources.size());

    py::list result;
    for (int64_t position = 0;; ++position) {
        for (std::size_t k = 0; k < sources.size(); ++k) {
            // When a later input ends first, the lines already read from earlier inputs at this
            // position are dropped and the position is left out.
            if (!sources[k].next(lines[k])) {
                closer.close_all();
                return result;
            }
        }
        bool valid = true;
        if (ignore_empty) {
            std::optional<py::str> error;
            for (std::string_view line : lines) {
                // Only the first undecodable line of a position is decoded again for its message;
                // the fast check skips the decoder for valid lines.
                if (!error && vak::utf8::first_invalid(line) != vak::utf8::kValid) error = decode_error(line);
                while (!line.empty() && line.back() == '\n') line.remove_suffix(1);
                if (line.empty()) valid = false;
            }
            if (error) {
                // The line number in the warning is the 0-based position.
                log("warning", percent("%s (Line %d)", py::make_tuple(*error, position)));
                valid = false;
            }
        }
        if (valid) result.append(py::int_(position));
    }
}

// Builds the config from conf_arg with keyword overrides and validates it. It then plans and
// checks every output name and shuffles the valid positions. Consecutive runs of the shuffled
// positions go to the parts in order. Each input is then streamed once into its part files, and
// last the IDs files are written.
py::object shuffle_split(py::object conf_arg, const py::kwargs& others) {
    py::object conf = global("Config")(conf_arg, **others);
    if (!truth(global("check_config")(conf))) return py::bool_(false);
    py::object data = conf.attr("data");
    py::object inpaths = data.attr("inpaths");
    py::object prefixes = data.attr("prefixes");
    py::object suffixes = data.attr("suffixes");
    py::object tags = data.attr("tags");
    py::object sizes = data.attr("split_sizes");

    for (std::size_t i = 0; i < py::len(suffixes); ++i) {
        py::object suffix = suffixes[py::int_(i)];
        // A leading dot is dropped because part_file_name adds one, so ".txt" and "txt" name the
        // same file.
        if (PyUnicode_Check(suffix.ptr()) && PyUnicode_GET_LENGTH(suffix.ptr()) > 0 &&
            PyUnicode_READ_CHAR(suffix.ptr(), 0) == '.') {
            suffixes[py::int_(i)] = suffix[py::slice(1, PY_SSIZE_T_MAX, 1)];
        }
    }

    // Output names, per input (inputs, prefixes and suffixes walked together
    // up to the shortest) and tag, then the IDs files.
    std::vector<py::object> inputs;
    std::vector<std::vector<std::string>> outpaths;
    {
        py::iterator in_it = py::iter(inpaths), pre_it = py::iter(prefixes), suf_it = py::iter(suffixes);
        for (; in_it != py::iterator::sentinel() && pre_it != py::iterator::sentinel() &&
               suf_it != py::iterator::sentinel();
             ++in_it, ++pre_it, ++suf_it) {
            inputs.push_back(py::reinterpret_borrow<py::object>(*in_it));
            std::vector<std::string> names;
            for (py::handle tag : tags) names.push_back(part_file_name(*pre_it, tag, *suf_it));
            outpaths.push_back(std::move(names));
        }
    }
    py::object ids = data.attr("ids");
    const bool want_ids = truth(ids);
    std::vector<std::string> ids_names;
    if (want_ids) {
        // IDs file names use the last input's prefix, and no prefix at all when the list is empty.
        std::string last_prefix = py::len(prefixes) > 0 ? text_of(prefixes[py::int_(-1)]) : std::string();
        for (py::handle tag : tags) ids_names.push_back(last_prefix + text_of(tag) + "." + text_of(ids));
    }
    std::vector<std::string> all_outputs;
    for (const auto& names : outpaths) all_outputs.insert(all_outputs.end(), names.begin(), names.end());
    all_outputs.insert(all_outputs.end(), ids_names.begin(), ids_names.end());
    // Names are checked before any file is opened, so a refusal here writes nothing.
    if (!check_output_names(inpaths, all_outputs)) return py::bool_(false);

    py::object files = global("files");
    for (py::handle path : inpaths) files.attr("testFile")(path);

    log("info", py::str("building sequence"));
    std::vector<int64_t> indices;
    {
        py::object valid = global("get_valid_indices")(conf);
        indices.reserve(static_cast<std::size_t>(py::len(valid)));
        for (py::handle index : valid) indices.push_back(as_int64(index));
    }
    const int64_t num_positions = static_cast<int64_t>(indices.size());
    log("info", percent("loaded: %d lines", py::make_tuple(num_positions)));

    py::object seed = data.attr("seed");
    // A negative seed, such as the command's default of -1, leaves the generator's current state
    // in use.
    if (seed >= py::int_(0)) global("random").attr("seed")(seed);
    log("info", py::str("randomizing sequence"));
    shuffle_positions(indices);

    // First pass: fractions below 1 become line counts.
    py::object total_size = py::int_(0);
    int64_t total_factor = 0;
    const Py_ssize_t num_parts = py::len(sizes);
    py::int_ n(num_positions);
    for (Py_ssize_t p = 0; p < num_parts; ++p) {
        py::object entry = sizes[py::int_(p)];
        if (is_star(entry)) {
            // total_factor counts the "*" parts that share the remainder.
            ++total_factor;
            continue;
        }
        py::object v = to_float(entry);
        // Sizes below 1 are fractions of the valid positions: with 1000 positions, 0.25 becomes
        // int(250.0) = 250. Sizes of 1 or more stay floats, such as 300.0.
        if (v < py::int_(1)) v = to_int(n * v);
        sizes[py::int_(p)] = v;
        total_size = total_size + v;
    }
    // Second pass: consecutive runs of the shuffled positions. A "*" share
    // that comes out negative (the other sizes exceed the positions) selects
    // nothing, so parts never overlap.
    std::vector<int32_t> part_of;
    // part_of is indexed by original line position and has room for positions up to the largest
    // valid one; -1 means the line goes to no part. With no valid positions it stays empty.
    int64_t max_position = -1;
    for (int64_t index : indices) max_position = std::max(max_position, index);
    part_of.assign(static_cast<std::size_t>(max_position + 1), -1);
    std::vector<std::vector<int64_t>> parts(static_cast<std::size_t>(num_parts));
    py::list part_sizes;
    int64_t start = 0;
    for (Py_ssize_t p = 0; p < num_parts; ++p) {
        py::object entry = sizes[py::int_(p)];
        py::object size_object;
        if (is_star(entry)) {
            // Each "*" gets an equal share of what is left. With 1000 positions and sizes [250,
            // "*", "*"], each share is int(750.0 / 2) = 375.
            py::object rest = to_float(n - total_size);
            size_object = to_int(rest / py::int_(total_factor));
        } else {
            size_object = to_int(entry);
        }
        int64_t size = 0;
        {
            int overflow = 0;
            const long long value = PyLong_AsLongLongAndOverflow(size_object.ptr(), &overflow);
            if (value == -1 && PyErr_Occurred()) throw py::error_already_set();
            // Sizes too large for a long long count as all positions, and sizes too negative count
            // as zero.
            size = overflow > 0 ? num_positions : (overflow < 0 ? 0 : static_cast<int64_t>(value));
        }
        size = std::max<int64_t>(size, 0);
        // start keeps growing past the end, so once the positions are used up, later parts clamp
        // to empty instead of wrapping around.
        const int64_t begin = std::min(start, num_positions);
        const int64_t end = std::min(start + std::min(size, num_positions), num_positions);
        auto& part = parts[static_cast<std::size_t>(p)];
        part.assign(indices.begin() + begin, indices.begin() + end);
        for (int64_t index : part) part_of[static_cast<std::size_t>(index)] = static_cast<int32_t>(p);
        part_sizes.append(py::int_(part.size()));
        start += std::min(size, num_positions);
    }

    py::object progress = global("progress");
    for (std::size_t k = 0; k < inputs.size(); ++k) {
        FileCloser closer;
        py::object infile = files.attr("open")(inputs[k], "rb");
        closer.add(infile);
        py::list names;
        for (const std::string& name : outpaths[k]) names.append(py::str(name));
        log("info", percent("writing lines into splitted files: %s", py::make_tuple(names)));
        log("info", percent("split sizes: %s", py::make_tuple(part_sizes)));
        std::vector<ChunkWriter> writers;
        std::vector<py::object> outfiles;
        for (const std::string& name : outpaths[k]) {
            py::object out = files.attr("open")(name, "wb");
            closer.add(out);
            outfiles.push_back(out);
            writers.emplace_back(out.attr("write"));
        }
        py::object reader = progress.attr("FileReader")(infile, "processing");
        closer.add(reader);
        LineSource source(reader);
        std::string_view line;
        // Lines beyond the largest valid position belong to no part; they are read but not
        // written.
        const std::size_t known = part_of.size();
        for (std::size_t line_index = 0; source.next(line); ++line_index) {
            if (line_index >= known) continue;
            const int32_t p = part_of[line_index];
            // Lines reach each part file in their input order, not in shuffled order.
            if (p >= 0) writers[static_cast<std::size_t>(p)].append(line);
        }
        for (ChunkWriter& writer : writers) writer.flush();
        closer.close_all();
    }

    if (want_ids) {
        // One IDs file per tag, written after every input's part files are closed.
        for (std::size_t p = 0; p < ids_names.size() && p < parts.size(); ++p) write_ids(ids_names[p], parts[p]);
    }
    return py::bool_(true);
}

}  // namespace vak::shuffle_split
