// What the alignment classes share at the Python boundary: the three
// modules' globals (logger, dprint, progress, files), conversion of sentence
// pairs and tables into the plain views of the numerical core, progress
// lines, text output files, interruptible GIL-free loops and the
// "reported as ignored" failure mode.
//
// Everything here runs with the GIL held unless stated otherwise and reports
// failures as pybind11::error_already_set or standard exceptions (which
// pybind11 turns into the matching Python exceptions).
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vak/smt/align/core/corpus_plan.h"
#include "vak/smt/align/core/em_kernels.h"
#include "vak/smt/align/core/table_text.h"

#define VAK_ALIGN_API __attribute__((visibility("default")))

namespace vak::align {

namespace py = pybind11;

// ---- module globals ------------------------------------------------------
enum class AlignModule { word_models = 0, word_model1 = 1, word_model2 = 2 };

// Each module registers itself when it loads; its globals are read when an
// operation runs, as a module written in Python would read them.
VAK_ALIGN_API void register_module(AlignModule which, py::handle module);
VAK_ALIGN_API py::object module_attr(AlignModule which, const char* name);
// Whether the module of that name is still running its body. A module
// imported first loads the ones it builds on before it defines its classes,
// and an import made meanwhile is handed the half-made module.
VAK_ALIGN_API bool module_still_loading(const char* module_name);
VAK_ALIGN_API void log_info(AlignModule which, py::handle message);
VAK_ALIGN_API void log_warning(AlignModule which, py::handle message);
VAK_ALIGN_API void debug_print(AlignModule which, py::handle value);

// Outside types bound by word_models at load.
VAK_ALIGN_API void set_outside_types(py::handle string_enumerator, py::handle config);
VAK_ALIGN_API py::object string_enumerator_type();
VAK_ALIGN_API py::object config_type();

// ---- errors ---------------------------------------------------------------
[[noreturn]] VAK_ALIGN_API void raise_not_implemented();
[[noreturn]] VAK_ALIGN_API void raise_error(PyObject* type, const std::string& message);

// Runs `body`; an exception it raises is written to standard error as an
// ignored exception naming `qualified_name`, and the call returns normally.
VAK_ALIGN_API void report_ignored(const char* qualified_name);
template <class Body>
void run_reporting_ignored(const char* qualified_name, Body&& body) {
    try {
        body();
    } catch (...) {
        report_ignored(qualified_name);
    }
}

// ---- tables ---------------------------------------------------------------
// Views of float64 arrays. None raises TypeError "'NoneType' object is not
// subscriptable"; another element type or number of dimensions ValueError.
VAK_ALIGN_API Table2 table2(py::handle array, bool writable);
VAK_ALIGN_API Table4 table4(py::handle array, bool writable);
// New float64 arrays on small pages: a table of zeros is backed by memory
// only where it is written (count tables touch only the cells a corpus
// reaches); an empty table is for filling whole (fill_rows,
// fill_align_uniform: the threads that fill it fault its pages in).
VAK_ALIGN_API py::array zeros_table(const std::vector<std::int64_t>& shape);
VAK_ALIGN_API py::array empty_table(const std::vector<std::int64_t>& shape);
// Whether anything besides the array may reach its memory: true for an array
// that does not own its data (a view of another array, memory of another
// object), unless the data is a table mapping made here that only this
// array holds; true for any object that is no array.
VAK_ALIGN_API bool memory_held_elsewhere(py::handle table);
VAK_ALIGN_API bool same_shape(const py::array& array, const std::vector<std::int64_t>& shape);

// ---- sentence pairs ---------------------------------------------------------
struct PairLimits {
    std::int64_t src_ids = -1;  // number of rows of the tables the source ids index; -1: unchecked
    std::int64_t trg_ids = -1;
    const Table4* align = nullptr;  // when set, every pair must have its slice in this table
};

struct __attribute__((visibility("hidden"))) ConvertedPairs {
    Corpus corpus;
    // The failure of the first pair that could not be converted; `corpus`
    // holds the pairs before it, so a loop can do their work first.
    std::optional<py::error_already_set> error;
    void rethrow_pending() {
        if (error) {
            py::error_already_set pending = std::move(*error);
            error.reset();
            throw pending;
        }
    }
};

// The pairs of a list or tuple (or any iterable) of (source ids, target ids)
// pairs; each side must be a list of integers. Negative ids count from the
// end of the table, as array indexing does.
VAK_ALIGN_API ConvertedPairs convert_pairs(py::handle sent_pairs, const PairLimits& limits);
// Raises the errors of indexing the alignment slice of a pair with l1 source
// ids and m target words (IndexError for a missing slice).
VAK_ALIGN_API void check_pair_slice(std::int64_t l1, std::int64_t m, const Table4& align);
// One side of a pair called directly with a sequence of ids.
VAK_ALIGN_API std::vector<std::int32_t> convert_ids(py::handle ids, std::int64_t bound, int axis);
// The two sides of one pair; ValueError unless it unpacks into exactly two
// items, TypeError unless both are lists.
VAK_ALIGN_API std::pair<py::list, py::list> unpack_pair(py::handle pair);

// ---- progress ---------------------------------------------------------------
// The progress line of `progress.view(source, header[, max_count])`, moved
// forward in bulk instead of by one call per item.
class VAK_ALIGN_API ProgressSteps {
public:
    // With `counted`, the line is drawn by a SpeedCounter of the same header
    // and total, moved by one call per advance (for millions of items).
    ProgressSteps(AlignModule which, py::handle source, const char* header, std::int64_t max_count = -1,
                  bool counted = false);
    ~ProgressSteps();
    // The view as it was returned (the source itself in quiet mode).
    py::object view() const { return view_; }
    bool quiet() const { return quiet_; }
    // Moves the line to `done` items (with the GIL held).
    void advance(std::size_t done);
    // Runs to the end of the view, which ends the line.
    void finish();
    // The caller iterated the view itself: nothing more to step.
    void consumed() { quiet_ = true; }

private:
    py::object view_;
    py::object iterator_;  // None when quiet
    py::object counter_;   // a SpeedCounter, for totals too large to step item by item
    std::size_t done_ = 0;
    bool quiet_ = true;
};

// A checkpoint for loops run without the GIL: it takes the GIL back, stops
// the loop on a pending signal (Ctrl-C raises KeyboardInterrupt) and moves
// the progress line.
class VAK_ALIGN_API InterruptibleCheckpoint final : public Checkpoint {
public:
    explicit InterruptibleCheckpoint(ProgressSteps* progress = nullptr) : progress_(progress) {}
    void reached(std::size_t done) override;

private:
    ProgressSteps* progress_;
};

// ---- text output files ------------------------------------------------------
// `files.open(path, "wt")` of word_models, written in large chunks of UTF-8
// text. On failure the complete lines gathered so far are still written and
// the file is closed, like a `with` block around a line-by-line loop. Each
// chunk is written, and the file closed, under an interrupt hold: a Ctrl-C
// meanwhile is taken right after the chunk (KeyboardInterrupt), so a gzip
// output stays a whole gzip file of whole lines.
class VAK_ALIGN_API TextOutput {
public:
    explicit TextOutput(py::handle path);
    ~TextOutput();
    std::string& buffer() { return buffer_; }
    void flush_if_large();
    void close();

private:
    // With `take_interrupt` an interrupt held back is taken after the write.
    void write_buffer(bool take_interrupt);
    py::object file_;
    std::string buffer_;
};

// ---- writer arguments ---------------------------------------------------------
// The single-precision values v with v > threshold under the interpreter's
// comparison of a float with `threshold` (which may be any number).
VAK_ALIGN_API ProbCutoff threshold_cutoff(py::handle threshold);
// Entries kept of a row of `length` sorted entries by slicing [:nbest].
VAK_ALIGN_API std::int64_t nbest_keep(py::handle nbest, std::int64_t length);

VAK_ALIGN_API std::string str_of(py::handle value);
VAK_ALIGN_API py::str concat(const char* prefix, py::handle value);

}  // namespace vak::align
