/*
 * Filters a rule table: consecutive nonblank lines with the same source side form a group, records
 * whose counts fail any rule are dropped, and each group is written whole or cut to its n best
 * records by egfp. filter_table settles the rules and the limit, opens the input and then the
 * output, and runs one of two loops. FastFilter parses lines in C++ from blocks of the stream when
 * view_path reports the stream readable that way. filter_objects builds record objects with the
 * record class and hands each group to save_records. Both loops share a LinePlace that tracks the
 * line being read, so an error can be tied to it; remember_module must run before global is used.
 */
#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "shared/machine_args.h"
#include "shared/module_globals.h"
#include "shared/text_write.h"
#include "vak/smt/trans_models/filter/filter.h"
#include "vak/smt/trans_models/records/record_lines.h"
#include "vak/smt/trans_models/records/record_text.h"
#include "vak/smt/trans_models/rule_tools/tool_io.h"

namespace vak::filter {

using rule_tools::FilterRule;

namespace {

// Set by remember_module. global() looks up every module attribute in this dictionary at call
// time.
PyObject* g_globals = nullptr;  // borrowed: the module lives as long as the process

// A null result means the interpreter already holds an error, which is rethrown. Otherwise the new
// reference is owned by the returned object.
py::object checked(PyObject* result) {
    if (result == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(result);
}

// This raises the KeyError that save_records meets when it indexes a record's features with
// "egfp", so both loops fail with the same exception type.
void raise_key_error(const char* key) {
    PyErr_SetObject(PyExc_KeyError, py::str(key).ptr());
    throw py::error_already_set();
}

// Maps a rule's count to the attribute read from a record's counts object. An enum value outside
// the three cases falls through to "cooc".
const char* count_name(FilterRule::Count count) {
    switch (count) {
        case FilterRule::Count::kSource: return "src";
        case FilterRule::Count::kTarget: return "trg";
        case FilterRule::Count::kCooccurrence: return "cooc";
    }
    return "cooc";
}

// ---- the C++ loop ---------------------------------------------------------

// A feature value as the interpreter's number, for logging.warn.
py::object number_object(const records::Number& number) {
    // An integral value goes through PyLong_FromDouble, so 3.0 is logged as 3 and a value past the
    // long long range still converts exactly.
    if (number.integral) return checked(PyLong_FromDouble(number.value));
    return py::float_(number.value);
}

// Holds one group of kept records at a time. Slots are swapped in and reused across groups, so
// their buffers keep their capacity instead of being rebuilt for every line.
class FastFilter {
public:
    FastFilter(bool travatar, std::vector<FilterRule> rules, std::size_t nbest, py::object record_class,
               rule_tools::TextSink& sink, rule_tools::LinePlace& place)
        : travatar_(travatar), rules_(std::move(rules)), nbest_(nbest), record_class_(std::move(record_class)),
          sink_(sink), place_(place) {}

    // Example: with source sides A, A, B, the arrival of the first B writes the kept A records
    // before B itself is tested against the rules.
    void run(rule_tools::BlockLineReader& lines) {
        std::string_view line;
        records::RecordLine current;
        // Blank lines are skipped without touching the group, so they never split a group.
        while (place_.next(lines, line)) {
            if (records::strip(line).empty()) continue;
            // After a swap, `current` holds an earlier record's slot, so its counts are cleared in
            // case the reader leaves some of them unset.
            current.counts = records::Counts{};
            records::ReadError error;
            const bool ok = travatar_ ? records::read_travatar_line(line, current, error)
                                      : records::read_moses_line(line, current, error);
            // A line the reader rejects is reported through the record class, under the current
            // line of place_.
            if (!ok) place_.at(false, [&] { rule_tools::raise_record_error(record_class_, line); });
            // The group boundary is checked before the rules are tested, so a new source side
            // flushes the previous group even when the new record is dropped. A group in which
            // every record failed writes nothing, because kept_ is 0.
            if (current.src != last_src_) {
                last_src_ = current.src;
                if (kept_ > 0) write_group();
            }
            if (rule_tools::rules_hold(rules_, current.counts)) {
                // group_ only grows: a slot is added only when the group is larger than any
                // earlier one.
                if (group_.size() <= kept_) {
                    group_.emplace_back();
                    group_lines_.emplace_back();
                }
                std::swap(group_[kept_], current);
                // This line number is kept so that a record missing egfp can be named by its line
                // when the group is written.
                group_lines_[kept_] = place_.read;
                ++kept_;
            }
        }
        // The last group has no following source side to trigger it, so it is written here.
        if (kept_ > 0) write_group();
    }

private:
    void write_group() {
        if (nbest_ > 0) {
            egfp_.clear();
            for (std::size_t i = 0; i < kept_; ++i) {
                const auto& features = group_[i].features;
                auto found = std::find_if(features.begin(), features.end(),
                                          [](const records::Feature& f) { return f.key == "egfp"; });
                // A record without egfp stops the whole group before any of its records is
                // written. The KeyError gets that record's line noted and is then rethrown.
                if (found == features.end()) {
                    try {
                        raise_key_error("egfp");
                    } catch (py::error_already_set& missing) {
                        place_.note(missing, group_lines_[i]);
                        throw;
                    }
                }
                egfp_.push_back(found->value.value);
            }
            // order_ receives the indices of the records to write, ranked from the gathered egfp
            // values and the limit nbest_.
            rule_tools::nbest_order(egfp_, nbest_, order_);
            for (std::size_t index : order_) write_record(group_[index]);
        } else {
            // With no limit, every kept record is written in the order it was read.
            for (std::size_t i = 0; i < kept_; ++i) write_record(group_[i]);
        }
        // Only the count is reset. The slots stay in group_ for reuse by the next group.
        kept_ = 0;
    }

    void write_record(const records::RecordLine& record) {
        std::string& out = sink_.text();
        if (travatar_) {
            // The warn callback is a captureless lambda, so `this` travels through context. Pairs
            // are collected while the line text is built and passed to logging only after that.
            failures_.clear();
            records::LogFailure on_failure;
            on_failure.warn = [](std::string_view key, const records::Number& value, void* context) {
                static_cast<FastFilter*>(context)->failures_.emplace_back(std::string(key), value);
            };
            on_failure.context = this;
            records::write_travatar_line(out, record, " ||| ", on_failure);
            // As the record's to_str does: the pair goes to the records
            // module's logging.warn.
            for (const auto& [key, value] : failures_) {
                // The import is looked up on every failure, so a rebound records.logging is the
                // one that receives the warning.
                py::object logging = py::module_::import("vak.smt.trans_models.records").attr("logging");
                logging.attr("warn")(py::make_tuple(rule_tools::text_of(key), number_object(value)));
            }
        } else {
            records::write_moses_line(out, record, " ||| ");
        }
        out += '\n';
        // Each line is appended to the sink's text, and the sink decides when its buffer is
        // written out.
        sink_.flush_when_full();
    }

    bool travatar_;
    std::vector<FilterRule> rules_;
    std::size_t nbest_;
    py::object record_class_;
    rule_tools::TextSink& sink_;
    rule_tools::LinePlace& place_;
    // Starts empty. A first record with an empty source side therefore continues this empty group,
    // which has nothing to write.
    std::string last_src_;
    std::vector<records::RecordLine> group_;  // the first kept_ are the group's records
    std::vector<std::size_t> group_lines_;    // and the numbers of their lines
    std::size_t kept_ = 0;
    // egfp_, order_ and failures_ are scratch vectors, cleared and refilled for each use.
    std::vector<double> egfp_;
    std::vector<std::size_t> order_;
    std::vector<std::pair<std::string, records::Number>> failures_;
};

// ---- the loop through record objects ---------------------------------------

// saveRecords of a group whose records came from the lines `numbers`: a
// record without egfp that stops the n-best cut is named by its line.
void save_group(py::handle save_file, const py::list& kept, const std::vector<std::size_t>& numbers,
                py::handle nbest, const rule_tools::LinePlace& place) {
    // Any error other than KeyError passes through untouched. For a KeyError, the first kept
    // record whose features lack "egfp" has its line noted before the same error is rethrown.
    try {
        save_records(save_file, kept, nbest);
    } catch (py::error_already_set& error) {
        if (!error.matches(PyExc_KeyError)) throw;
        py::str egfp("egfp");
        // The index is bounded by both the line numbers and the list's current size.
        for (std::size_t i = 0; i < numbers.size() && static_cast<Py_ssize_t>(i) < PyList_GET_SIZE(kept.ptr()); ++i) {
            // Held: reading `features` may run the record class's own code.
            const py::object rec = py::reinterpret_borrow<py::object>(PyList_GET_ITEM(kept.ptr(), i));
            PyObject* features = PyObject_GetAttrString(rec.ptr(), "features");
            const int holds = features == nullptr ? -1 : PySequence_Contains(features, egfp.ptr());
            Py_XDECREF(features);
            // A record whose features cannot be read or searched has that error cleared and is
            // passed over, so only the KeyError propagates.
            if (holds < 0) clear_error_keeping_interrupt();
            // Only the first record found without egfp is noted.
            if (holds == 0) {
                place.note(error, numbers[i]);
                break;
            }
        }
        throw;
    }
}

// Where the groups of the record loop are written: a caller's stream
// directly; an output opened here through a text buffer that is handed on
// in large pieces, each under an interrupt hold (a gzip output must not be
// cut inside its writer).
class GroupOutput {
public:
    // Only an output opened here gets a StringIO buffer. A caller's stream is written to directly.
    GroupOutput(py::handle output, bool own) : output_(py::reinterpret_borrow<py::object>(output)) {
        if (own) buffer_ = py::module_::import("io").attr("StringIO")();
    }
    py::handle target() const { return buffer_ ? buffer_ : output_; }
    void after_group() {
        // The buffer is handed on once its position reaches kPiece (1 << 20), so the output
        // receives about one large write per mebibyte rather than one per record.
        if (buffer_ && machine_args::to_int64(buffer_.attr("tell")()) >= kPiece) drain();
    }
    // The text is taken and the buffer reset before writing, so a failed write does not leave the
    // same text to be written again. An empty buffer causes no write at all.
    void drain() {
        if (!buffer_) return;
        py::object text = buffer_.attr("getvalue")();
        buffer_.attr("seek")(0);
        buffer_.attr("truncate")();
        if (PyUnicode_GET_LENGTH(text.ptr()) == 0) return;
        InterruptHold hold;
        text_write::write_text(output_, text);
        hold.release();
    }
    // On the error path: what was written before the error goes on.
    void drain_after_error() noexcept {
        // The pending exception is set aside while draining and then restored, so the original
        // error is the one that propagates. A failure inside drain is dropped.
        PyObject *type, *value, *traceback;
        PyErr_Fetch(&type, &value, &traceback);
        try {
            drain();
        } catch (...) {
            drop_exception_keeping_interrupt();
        }
        PyErr_Restore(type, value, traceback);
    }

private:
    static constexpr std::int64_t kPiece = std::int64_t(1) << 20;
    py::object output_;
    py::object buffer_;
};

// Each line is turned into a record by calling the record class. A change of source side, compared
// with Python's !=, saves the group collected so far.
void filter_objects(py::handle lines, GroupOutput& output, const std::vector<FilterRule>& rules,
                    py::handle nbest, py::handle record_class, rule_tools::LinePlace& place) {
    const py::handle save_file = output.target();
    py::object last_src = py::str("");
    py::list kept;
    std::vector<std::size_t> numbers;  // of the kept records' lines
    py::object iterator = checked(PyObject_GetIter(lines.ptr()));
    while (py::object line = place.next(iterator)) {
        if (rule_tools::is_blank_line(line)) continue;
        py::object rec;
        py::object src;
        // Building the record, reading its source side and comparing it all run under place, so a
        // failure in any of them belongs to the current line.
        const int differs = place.at(false, [&] {
            rec = checked(PyObject_CallOneArg(record_class.ptr(), line.ptr()));
            src = rec.attr("src");
            const int result = PyObject_RichCompareBool(src.ptr(), last_src.ptr(), Py_NE);
            if (result < 0) throw py::error_already_set();
            return result;
        });
        if (differs) {
            last_src = src;
            if (PyList_GET_SIZE(kept.ptr()) > 0) {
                save_group(save_file, kept, numbers, nbest, place);
                // A fresh list and a cleared number vector start the next group, keeping kept and
                // numbers in parallel.
                kept = py::list();
                numbers.clear();
                output.after_group();
            }
        }
        if (place.at(false, [&] { return match_rules(rec, rules); })) {
            kept.append(rec);
            // numbers[i] is the line of kept[i], for the egfp error path in save_group.
            numbers.push_back(place.read);
        }
    }
    if (PyList_GET_SIZE(kept.ptr()) > 0) save_group(save_file, kept, numbers, nbest, place);
    // Whatever is still buffered is written here. Groups were written earlier only once the buffer
    // reached kPiece.
    output.drain();
}

}  // namespace

// Must run before global(). The dictionary is borrowed, not held.
void remember_module(py::module_& m) { g_globals = PyModule_GetDict(m.ptr()); }

py::object global(const char* name) { return module_globals::lookup(g_globals, name); }

// Every item must be a str that parse_filter_rule accepts. Text that cannot be encoded to UTF-8 is
// reported as the same ValueError as a malformed rule. An empty iterable gives no rules, and every
// record then matches.
std::vector<FilterRule> parse_rules(py::handle rules) {
    std::vector<FilterRule> parsed;
    for (py::handle rule : py::iter(rules)) {
        if (!PyUnicode_Check(rule.ptr())) {
            PyErr_Format(PyExc_TypeError, "filtering rule must be text, not %.200s", Py_TYPE(rule.ptr())->tp_name);
            throw py::error_already_set();
        }
        Py_ssize_t size = 0;
        const char* data = PyUnicode_AsUTF8AndSize(rule.ptr(), &size);
        FilterRule one;
        if (data == nullptr || !rule_tools::parse_filter_rule(std::string_view(data, size), one)) {
            PyErr_Clear();
            PyErr_Format(PyExc_ValueError, "invalid filtering rule %R: expected '%s' with varname c.s, c.t or c.c",
                         rule.ptr(), rule_tools::kRuleForm);
            throw py::error_already_set();
        }
        parsed.push_back(one);
    }
    return parsed;
}

// Returns 0, meaning no limit, for any nbest that is not greater than 0 by Python's own
// comparison. Examples: nbest=-3 gives 0, nbest=5 gives 5, and nbest=10**30 overflows and is
// clamped to the largest size_t, which keeps every record.
std::size_t nbest_limit(py::handle nbest) {
    const int positive = PyObject_RichCompareBool(nbest.ptr(), py::int_(0).ptr(), Py_GT);
    if (positive < 0) throw py::error_already_set();
    if (!positive) return 0;
    // A limit past every group's size keeps every record, however large.
    py::object number = machine_args::integer_of(nbest);
    int overflow = 0;
    const long long value = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
    if (value == -1 && PyErr_Occurred()) throw py::error_already_set();
    if (overflow > 0 || static_cast<unsigned long long>(value) > std::numeric_limits<std::size_t>::max()) {
        return std::numeric_limits<std::size_t>::max();
    }
    return static_cast<std::size_t>(value);
}

// With no rules, the record's counts are never read. Otherwise the first failing rule ends the
// check.
bool match_rules(py::handle rec, const std::vector<FilterRule>& rules) {
    if (rules.empty()) return true;
    py::object counts = rec.attr("counts");
    for (const FilterRule& rule : rules) {
        const double count = machine_args::to_double(counts.attr(count_name(rule.count)));
        if (!rule_tools::rule_holds(rule, count)) return false;
    }
    return true;
}

// Each write goes through text_write::write_text. With limit 0, records only needs to be iterable;
// with a limit, it must also support len() and integer indexing.
void save_records(py::handle save_file, py::handle records, py::handle nbest) {
    py::object write_method = save_file.attr("write");
    // All of each write, also to a text layer over a raw stream (sys.stdout
    // under `python -u`), which would drop what the raw stream leaves over.
    auto write = [&](py::handle text) { text_write::write_text(save_file, write_method, text); };
    py::str line_end("\n");
    auto write_record = [&](py::handle rec) {
        write(rec.attr("to_str")());
        write(line_end);
    };
    const std::size_t limit = nbest_limit(nbest);
    if (limit == 0) {
        for (py::handle rec : py::iter(records)) write_record(rec);
        return;
    }
    // Ranking pairs (egfp, position), sorted by the interpreter itself so
    // that any numbers a record class holds compare as they do there.
    const Py_ssize_t size = py::len(records);
    // Sorting tuples in reverse breaks egfp ties by the higher position. Example: egfp values
    // [0.5, 0.9, 0.5] with nbest 2 sort as (0.9,1), (0.5,2), (0.5,0), so records 1 and 2 are
    // written, in that order.
    py::list pairs;
    for (Py_ssize_t i = 0; i < size; ++i) {
        py::object rec = records[py::int_(i)];
        pairs.append(py::make_tuple(rec.attr("features")[py::str("egfp")], py::int_(i)));
    }
    py::object sorted = py::module_::import("builtins").attr("sorted")(pairs, py::arg("reverse") = true);
    // A limit larger than the group writes the whole group, in ranked order.
    const std::size_t count = std::min(limit, static_cast<std::size_t>(size));
    for (std::size_t k = 0; k < count; ++k) {
        py::object pair = sorted[py::int_(k)];
        write_record(records[pair[py::int_(1)]]);
    }
}

void filter_table(py::object src_file, py::object save_file, py::object rules, py::object nbest,
                  py::object record_class) {
    // Everything about the arguments is settled before a file is touched.
    std::vector<FilterRule> parsed = parse_rules(rules);
    // A bad nbest fails here, before any file is opened or refused.
    const std::size_t limit = nbest_limit(nbest);
    const bool src_path = rule_tools::is_path(src_file);
    const bool save_path = rule_tools::is_path(save_file);
    // Only two paths are compared. A stream argument is never checked against the other end.
    if (src_path && save_path) rule_tools::refuse_same_file(src_file, save_file);

    py::object progress = global("progress");
    py::object records = global("records");
    // These are identity tests, so a subclass of either record class goes through the
    // record-object loop.
    const bool travatar = record_class.is(records.attr("TravatarRecord"));
    const bool moses = record_class.is(records.attr("MosesRecord"));
    // Both ends paths and a record class of the records module's own: the
    // lines are read in blocks from the stream the progress reader reads,
    // which is opened here for that.
    const bool own_loop = src_path && save_path && (travatar || moses);

    // The input is opened before the output, so that a mistyped input path
    // leaves an earlier output as it was.
    rule_tools::ViewedPath viewed;
    if (own_loop) {
        viewed = rule_tools::view_path(src_file, py::str("processing"), global("files"), progress.attr("view"));
    } else {
        viewed.lines = progress.attr("view")(src_file, py::arg("header") = "processing");
    }
    py::object lines = viewed.lines;
    // The exact type is compared, so only a progress.FileReader counts as a reader whose input
    // must be closed after an error.
    const bool reader = Py_TYPE(lines.ptr()) == reinterpret_cast<PyTypeObject*>(progress.attr("FileReader").ptr());
    auto close_input_after_error = [&] {
        if (src_path && (reader || viewed.stream)) close_after_error(lines);
        if (viewed.stream) close_after_error(viewed.stream);
    };
    py::object output;
    try {
        // A path is opened in text mode through files.open. Anything else is used as given.
        output = save_path ? global("files").attr("open")(save_file, "wt") : save_file;
    } catch (py::error_already_set&) {
        close_input_after_error();
        throw;
    }

    // The sink exists only on the block path, which is how the error handler knows whether there
    // is text left to flush.
    std::optional<rule_tools::TextSink> sink;
    rule_tools::LinePlace place(src_file);
    try {
        if (viewed.reads_stream) {
            rule_tools::BlockLineReader block_lines(rule_tools::block_source(viewed.stream, lines), false,
                                                    rule_tools::Decoding::kBackslashReplace);
            sink.emplace(rule_tools::TextSink::for_own_stream(output));
            // The parsed rules are moved into FastFilter. The other branch passes the same vector,
            // unmoved, to filter_objects.
            FastFilter(travatar, std::move(parsed), limit, record_class, *sink, place).run(block_lines);
            sink->flush();
            lines.attr("close")();
            viewed.stream.attr("close")();
        } else {
            // Buffering is requested only when the output was opened here from a path.
            GroupOutput groups(output, save_path);
            try {
                filter_objects(lines, groups, parsed, nbest, record_class, place);
            } catch (py::error_already_set&) {
                groups.drain_after_error();
                throw;
            }
            if (viewed.stream) viewed.stream.attr("close")();
        }
    } catch (py::error_already_set&) {
        // The groups written before the error stay in the output.
        if (sink) {
            try {
                sink->flush();
            } catch (py::error_already_set& error) {
                keep_interrupt(error);
            }
        }
        if (save_path) close_after_error(output);
        close_input_after_error();
        throw;
    }
    // Closed also when the caller passed it in open.
    if (save_path) {
        close_output(output);
    } else {
        output.attr("close")();
    }
}

}  // namespace vak::filter
