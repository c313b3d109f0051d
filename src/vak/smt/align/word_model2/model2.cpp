#include "vak/smt/align/word_model2/model2.h"

#include <algorithm>

#include "vak/smt/align/core/scratch_buffer.h"

namespace vak::align {

namespace {

constexpr AlignModule kHere = AlignModule::word_model2;

void model2_step(Trainer& trainer) { static_cast<Model2Trainer&>(trainer).Model2Trainer::train_step(); }

}  // namespace

double Model2::calc_pair_entropy(py::handle src_sent, py::handle trg_sent, bool normalize) {
    // Reading the ids may run Python code (an iterable, an `__index__`).
    const py::object trans_ref = trans_dist, align_ref = align_dist;
    const Table2 trans = table2(trans_ref, false);
    const Table4 align = table4(align_ref, false);
    const auto src = convert_ids(src_sent, trans.rows, 0);
    const auto trg = convert_ids(trg_sent, trans.cols, 1);
    const auto l1 = static_cast<std::int64_t>(src.size());
    const auto m = static_cast<std::int64_t>(trg.size());
    if (l1 >= 2 && m > 0) check_pair_slice(l1, m, align);
    return model2_pair_entropy(src.data(), l1, trg.data(), m, trans, align, normalize);
}

void Model2Trainer::init() {
    debug_print(kHere, py::str("model 2"));
    model = py::cast(std::make_unique<Model2>());
}

void Model2Trainer::setup() {
    Model1Trainer::setup();
    if (model_ref()->align_dist.is_none()) init_align_dist();
}

void Model2Trainer::init_align_dist() {
    const Held<Model> m = model_ref();
    const Held<Vocab> vocab = m->vocab_ref();
    const std::int64_t len_src = vocab->max_len_src;
    const std::int64_t len_trg = vocab->max_len_trg;
    log_info(kHere, py::str("initializing index alignment probabilities as uniform distribution"));
    if (len_src - 1 < 0 || len_trg < 0) raise_error(PyExc_ValueError, "negative dimensions are not allowed");
    py::array table = empty_table({len_src - 1, len_trg, len_trg, len_src});
    const Table4 view = table4(table, true);
    ProgressSteps progress(kHere, py::module_::import("builtins").attr("range")((len_src - 1) * len_trg),
                           "initializing");
    {
        InterruptibleCheckpoint checkpoint(&progress);
        py::gil_scoped_release no_gil;
        fill_align_uniform(view, &checkpoint);
    }
    progress.finish();
    const long long bytes = static_cast<long long>((len_src - 1) * len_trg * len_trg * len_src * 8);
    log_info(kHere, py::str("word alignment distribution matrix size: {} [src len] x {} [trg len] x {} [trg index] "
                            "x {} [src index] x {} [bytes] = {:,d} [bytes]")
                        .format(len_src - 1, len_trg, len_trg, len_src, 8, bytes));
    m->align_dist = table;
}

void Model2Trainer::expect_step() { expect_counts(UnfinishedCounts::partial); }

void Model2Trainer::expect_counts(UnfinishedCounts unfinished) {
    const Held<Model> m = model_ref();
    const py::object trans_ref = m->trans_dist, align_ref = m->align_dist, pairs = sent_pairs;  // held by the call
    if (trans_ref.is_none() || align_ref.is_none()) {
        raise_error(PyExc_AttributeError, "'NoneType' object has no attribute 'shape'");
    }
    const Table2 trans = table2(trans_ref, false);
    const Table4 align = table4(align_ref, false);
    log_info(kHere, py::str("computing:"));
    log_info(kHere, py::str("* expected co-occurrence counts of source word and target word"));
    log_info(kHere, py::str("* expected alignment counts of source index and target index"));
    ProgressSteps progress(kHere, pairs, "processing");
    PairLimits limits;
    limits.src_ids = trans.rows;
    limits.trg_ids = trans.cols;
    limits.align = &align;
    const bool list_like = PyList_Check(pairs.ptr()) || PyTuple_Check(pairs.ptr());
    ConvertedPairs converted = convert_pairs(list_like ? pairs : progress.view(), limits);
    if (!list_like) progress.consumed();
    auto plan = m->plan_for(std::move(converted.corpus), trans.rows, trans.cols);

    // {t, count} per cell, counts starting at zero; the alignment values and
    // counts of each length pair in compact blocks. They reach the count
    // tables when the step ends, or stops (see UnfinishedCounts); until then
    // the tables hold the previous step's counts.
    ScratchBuffer cells(2 * plan->cells());
    ScratchBuffer align_blocks(static_cast<std::size_t>(plan->block_cells));
    ScratchBuffer align_count_blocks(static_cast<std::size_t>(plan->block_cells));
    InterruptibleCheckpoint checkpoint(&progress);
    auto store_counts = [&] {
        // Both tables are had before either is written.
        CountTarget cooc = count_target(count_cooc_src2trg, {trans.rows, trans.cols}, cooc_state_);
        CountTarget positions = count_target(count_align_trg2src,
                                             {align.dim[0], align.dim[1], align.dim[2], align.dim[3]}, align_state_);
        const Table2 counts = table2(cooc.table, true);
        const Table4 align_counts = table4(positions.table, true);
        release_replaced(count_cooc_src2trg, cooc);
        release_replaced(count_align_trg2src, positions);
        {
            py::gil_scoped_release no_gil;
            if (cooc.stale && cooc.stale != plan) zero_cells(*cooc.stale, counts);
            scatter_cells(*plan, cells.data() + 1, counts, 2);
            // Alignment counts are added into the table itself.
            if (positions.stale) zero_reached_align_rows(*positions.stale, align_counts);
            add_align_blocks(*plan, align_count_blocks.data(), align_counts);
        }
        keep_counts(count_cooc_src2trg, cooc_state_, std::move(cooc.table), plan);
        keep_counts(count_align_trg2src, align_state_, std::move(positions.table), plan);
    };
    try {
        {
            py::gil_scoped_release no_gil;
            gather_cells(*plan, trans, cells.data(), 2);
            gather_align_blocks(*plan, align, align_blocks.data());
            model2_expect(*plan, cells.data(), align_blocks.data(), align_count_blocks.data(), checkpoint);
        }
        progress.advance(plan->corpus.pairs());
        converted.rethrow_pending();
        progress.finish();
    } catch (...) {
        if (unfinished == UnfinishedCounts::partial) {
            try {
                store_counts();
            } catch (...) {
                // The failure that stopped the step is the one to report.
            }
        }
        throw;
    }
    // No Python code runs from here to the end of the step's maximisation
    // (in train_step).
    store_counts();
}

void Model2Trainer::maximize_step() {
    // One line for both tables: the alignment table is re-estimated without
    // a line of its own. Whatever would stop the alignment table's part is
    // found before the translation table changes: the step leaves both
    // tables new or both old.
    run_maximisation(kHere, [this] {
        const AlignMaximisation alignment = prepare_alignment_maximisation();
        maximize_translation_table();
        alignment.run();
    });
}

void Model2Trainer::train_step() {
    if (model_ref()->trans_dist.is_none()) {
        setup();
        return;
    }
    Model2Trainer::expect_counts(UnfinishedCounts::previous);
    Model2Trainer::maximize_step();
}

void Model2Trainer::train(std::int32_t iteration_limit) {
    run_training_loop(*this, iteration_limit, kHere, "start training IBM Model 2", &model2_step);
}

}  // namespace vak::align
