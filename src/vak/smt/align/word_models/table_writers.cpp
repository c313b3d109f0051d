// The translation-table and alignment-table files of a model, in the
// model's layout and in the trainer's (with expected counts).
#include <pybind11/pybind11.h>

#include <algorithm>

#include "vak/smt/align/core/parallel.h"
#include "vak/smt/align/word_models/align_types.h"

namespace vak::align {

namespace {

constexpr std::int64_t kRowsPerPart = 32;

py::object builtin_range(std::int64_t n) { return py::module_::import("builtins").attr("range")(n); }

}  // namespace

void write_trans_table(Model& model, py::handle out_path, py::handle threshold, py::handle nbest,
                       TableLayout layout, py::object counts) {
    // Everything the rows are made of is taken now: the log line, the
    // progress line, `nbest` and the threshold may run Python code that
    // replaces the model's fields. The rows are made without the GIL, from
    // arrays this call holds and from copies of the two word lists.
    const Held<Vocab> vocab = model.vocab_ref();
    const py::object src_object = vocab->src, trg_object = vocab->trg, trans_ref = model.trans_dist;
    const std::int64_t n_src = static_cast<std::int64_t>(py::len(src_object));
    TextOutput out(out_path);
    log_info(AlignModule::word_models,
             concat("storing translation probabilities into file (threshold=", threshold) + py::str("): ") +
                 py::str(out_path));
    ProgressSteps progress(AlignModule::word_models, builtin_range(n_src), "storing");
    if (n_src > 0) {
        const Table2 trans = table2(trans_ref, false);
        const std::int64_t keep = nbest_keep(nbest, trans.cols);
        // The threshold is first compared when a row has an entry within the cut.
        ProbCutoff cutoff;
        if (keep > 0) cutoff = threshold_cutoff(threshold);
        Table2 count_table;
        if (layout == TableLayout::trainer && !counts.is_none()) count_table = table2(counts, false);
        // Copies: other threads may add words while the rows are made.
        const vocab::StringEnumerator src_words = *Vocab::words_of(src_object);
        const vocab::StringEnumerator trg_words = *Vocab::words_of(trg_object);
        const std::int64_t batch = batch_items(kRowsPerPart);
        for (std::int64_t s = 0; s < n_src;) {
            const std::int64_t end = std::min(n_src, s + batch);
            // A row the last maximisation left at 0 outside the corpus's
            // cells is read only at them while 0 does not pass. The flags are
            // asked for again before every batch: the progress line between
            // batches may run code that fetches the table to change it.
            std::shared_ptr<const CellPlan> plan;
            std::shared_ptr<const std::vector<std::uint8_t>> clean_rows;
            if (!cutoff.passes(0.0f)) clean_rows = model.known_clean_rows(trans_ref, trans, plan);
            const std::uint8_t* clean = clean_rows ? clean_rows->data() : nullptr;
            {
                py::gil_scoped_release no_gil;
                format_in_order(s, end, kRowsPerPart, [&](std::int64_t first, std::int64_t last, std::string& text) {
                    std::vector<std::pair<double, std::int32_t>> scratch;
                    for (std::int64_t row = first; row < last; ++row) {
                        if (clean != nullptr && row < plan->rows && clean[row]) {
                            const std::int64_t k0 = plan->row_ptr[static_cast<std::size_t>(row)];
                            const std::int64_t k1 = plan->row_ptr[static_cast<std::size_t>(row) + 1];
                            append_trans_row(text, row, trans, cutoff, keep, layout, count_table, src_words,
                                             trg_words, scratch, plan->cell_col.data() + k0, k1 - k0);
                        } else {
                            append_trans_row(text, row, trans, cutoff, keep, layout, count_table, src_words,
                                             trg_words, scratch);
                        }
                    }
                }, out.buffer());
            }
            s = end;
            out.flush_if_large();
            if (PyErr_CheckSignals() != 0) throw py::error_already_set();
            progress.advance(static_cast<std::size_t>(s));
        }
    }
    progress.finish();
    out.close();
}

void write_align_table(Model& model, py::handle out_path, py::handle threshold, TableLayout layout,
                       py::object counts) {
    // The rows that differ from a uniform row are found before the file is
    // opened: a model without an alignment table writes no file. The table
    // is held by the call (it is read without the GIL).
    const py::object align_ref = model.align_dist;
    if (align_ref.is_none()) raise_error(PyExc_AttributeError, "'NoneType' object has no attribute 'max'");
    const Table4 align = table4(align_ref, false);
    std::vector<std::uint8_t> rows;
    {
        py::gil_scoped_release no_gil;
        rows = nonuniform_rows(align);
    }
    const auto nonuniform = static_cast<std::int64_t>(std::count(rows.begin(), rows.end(), std::uint8_t{1}));
    const std::int64_t candidates = nonuniform * align.dim[3];

    TextOutput out(out_path);
    log_info(AlignModule::word_models, concat("storing alignment probabilities into file: ", out_path));
    ProgressSteps progress(AlignModule::word_models, builtin_range(candidates), "storing", candidates, true);
    if (candidates > 0) {
        const ProbCutoff cutoff = threshold_cutoff(threshold);
        Table4 count_table;
        if (layout == TableLayout::trainer && !counts.is_none()) count_table = table4(counts, false);
        std::size_t r = 0, done = 0;
        while (r < rows.size()) {
            std::size_t visited = 0;
            {
                py::gil_scoped_release no_gil;
                for (; r < rows.size() && visited < 4096; ++r) {
                    if (!rows[r]) continue;
                    const auto row = static_cast<std::int64_t>(r);
                    const std::int64_t c = row % align.dim[2];
                    const std::int64_t b = (row / align.dim[2]) % align.dim[1];
                    const std::int64_t a = row / (align.dim[2] * align.dim[1]);
                    append_align_row(out.buffer(), a, b, c, align, cutoff, layout, count_table);
                    ++visited;
                }
            }
            done += visited * static_cast<std::size_t>(align.dim[3]);
            out.flush_if_large();
            if (PyErr_CheckSignals() != 0) throw py::error_already_set();
            progress.advance(done);
        }
    }
    progress.finish();
    out.close();
}

}  // namespace vak::align
