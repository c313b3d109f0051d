/*
 * Implements IBM Model 1's pair entropy and its EM trainer. calc_pair_entropy converts the ids
 * against the translation table's shape and hands them to model1_pair_entropy. The trainer builds
 * a uniform translation table when it is missing. The expectation step gathers t along a corpus
 * plan into a per-cell scratch buffer, runs model1_expect with the GIL released, and scatters the
 * counts into count_cooc_src2trg; run_maximisation turns those counts into the next table.
 * run_training_loop does the setup, then repeats a step while the entropy falls.
 */
#include "vak/smt/align/word_model1/model1.h"

#include <algorithm>

#include "vak/smt/align/core/scratch_buffer.h"

namespace vak::align {

namespace {

constexpr AlignModule kHere = AlignModule::word_model1;

// The qualified call skips virtual dispatch, so the loop runs Model1Trainer's own step even when a
// Python subclass overrides train_step.
void model1_step(Trainer& trainer) { static_cast<Model1Trainer&>(trainer).Model1Trainer::train_step(); }

}  // namespace

double Model1::calc_pair_entropy(py::handle src_sent, py::handle trg_sent, bool normalize) {
    // Reading the ids may run Python code (an iterable, an `__index__`).
    const py::object trans_ref = trans_dist;
    const Table2 trans = table2(trans_ref, false);
    const auto src = convert_ids(src_sent, trans.rows, 0);
    const auto trg = convert_ids(trg_sent, trans.cols, 1);
    return model1_pair_entropy(src.data(), static_cast<std::int64_t>(src.size()), trg.data(),
                               static_cast<std::int64_t>(trg.size()), trans, normalize);
}

void Model1Trainer::init() {
    debug_print(kHere, py::str("trainer 1 init"));
    model = py::cast(std::make_unique<Model1>());
    debug_print(kHere, model);
}

void Model1Trainer::init_trans_dist() {
    const Held<Model> m = model_ref();
    const Held<Vocab> vocab = m->vocab_ref();
    const auto len_src = static_cast<std::int32_t>(py::len(vocab->src));
    const auto len_trg = static_cast<std::int32_t>(py::len(vocab->trg));
    log_info(kHere, py::str("initializing word translation probabilities as uniform distribution"));
    py::array table = empty_table({len_src, len_trg});
    const Table2 view = table2(table, true);
    // With no target words, the table has no cells and 1/len_trg is never formed; otherwise every
    // cell gets 1/len_trg, e.g. 0.25 for four target words.
    if (len_trg > 0) {
        // Declared before the GIL release, the checkpoint is destroyed after the GIL is taken
        // back.
        InterruptibleCheckpoint checkpoint;
        py::gil_scoped_release no_gil;
        fill_rows(view, 1.0 / static_cast<double>(len_trg), &checkpoint);
    }
    // Widened before multiplying: for 50000 x 50000 words the size is 2e10 bytes, which overflows
    // 32 bits.
    const long long bytes = static_cast<long long>(len_src) * len_trg * 8;
    log_info(kHere, py::str("word translation distribution matrix size: {} [src words] x {} [trg words] x {} "
                            "[bytes] = {:,d} [bytes]")
                        .format(len_src, len_trg, 8, bytes));
    // Assigned only after the fill, so an interrupted fill leaves trans_dist None.
    m->trans_dist = table;
}

void Model1Trainer::setup() {
    Trainer::setup();
    if (model_ref()->trans_dist.is_none()) init_trans_dist();
}

void Model1Trainer::expect_step() { expect_counts(UnfinishedCounts::partial); }

void Model1Trainer::expect_counts(UnfinishedCounts unfinished) {
    const Held<Model> m = model_ref();
    const Held<Vocab> vocab = m->vocab_ref();
    const std::int64_t len_src = static_cast<std::int64_t>(py::len(vocab->src));
    const std::int64_t len_trg = static_cast<std::int64_t>(py::len(vocab->trg));
    const py::object trans_ref = m->trans_dist, pairs = sent_pairs;  // held by the call
    const Table2 trans = table2(trans_ref, false);
    log_info(kHere, py::str("computing expected co-occurrence counts of source word and target word"));
    ProgressSteps progress(kHere, pairs, "processing");
    PairLimits limits;
    // Ids are limited by the smaller of the table's shape and the vocabulary size.
    limits.src_ids = std::min(trans.rows, len_src);
    limits.trg_ids = std::min(trans.cols, len_trg);
    // Lists and tuples are converted directly; other iterables are read through progress.view()
    // and then marked as consumed.
    const bool list_like = PyList_Check(pairs.ptr()) || PyTuple_Check(pairs.ptr());
    ConvertedPairs converted = convert_pairs(list_like ? pairs : progress.view(), limits);
    if (!list_like) progress.consumed();
    auto plan = m->plan_for(std::move(converted.corpus), trans.rows, trans.cols);

    // {t, count} per cell, counts starting at zero. They reach the count
    // table when the step ends, or stops (see UnfinishedCounts); until then
    // the table holds the previous step's counts.
    ScratchBuffer cells(2 * plan->cells());
    InterruptibleCheckpoint checkpoint(&progress);
    // The scatter writes only this plan's cells, so cells left from a different earlier plan are
    // zeroed first. Passing cells.data() + 1 with stride 2 picks each cell's count: cell k has t
    // at 2k and its count at 2k + 1.
    auto store_counts = [&] {
        CountTarget target = count_target(count_cooc_src2trg, {len_src, len_trg}, cooc_state_);
        const Table2 counts = table2(target.table, true);
        release_replaced(count_cooc_src2trg, target);
        {
            py::gil_scoped_release no_gil;
            if (target.stale && target.stale != plan) zero_cells(*target.stale, counts);
            scatter_cells(*plan, cells.data() + 1, counts, 2);
        }
        keep_counts(count_cooc_src2trg, cooc_state_, std::move(target.table), plan);
    };
    try {
        {
            py::gil_scoped_release no_gil;
            gather_cells(*plan, trans, cells.data(), 2);
            model1_expect(*plan, cells.data(), checkpoint);
        }
        progress.advance(plan->corpus.pairs());
        // A failure held back during conversion surfaces only here, after the kernel has run over
        // the pairs converted before it.
        converted.rethrow_pending();
        progress.finish();
    } catch (...) {
        // With `previous`, nothing is stored and the count table keeps the last finished step's
        // counts.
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
    // (in train_step): a Ctrl-C cannot fall between new counts and the
    // tables made from them.
    store_counts();
}

void Model1Trainer::maximize_step() {
    run_maximisation(kHere, [this] { maximize_translation_table(); });
}

void Model1Trainer::train_step() {
    if (model_ref()->trans_dist.is_none()) {
        setup();
        return;
    }
    // On a trainer with no table, the first train_step only runs setup and does no EM. The
    // qualified calls also keep Python overrides out of the step.
    Model1Trainer::expect_counts(UnfinishedCounts::previous);
    Model1Trainer::maximize_step();
}

void Model1Trainer::train(std::int32_t iteration_limit) {
    run_training_loop(*this, iteration_limit, kHere, "start training IBM Model 1", &model1_step);
}

void run_training_loop(Trainer& trainer, std::int32_t iteration_limit, AlignModule module, const char* start_line,
                       void (*step)(Trainer&)) {
    // The entropy of the model and corpus the trainer has when it is asked.
    auto entropy_now = [&trainer] {
        const Held<Model> model = trainer.model_ref();
        const py::object pairs = trainer.sent_pairs;
        return model->calc_entropy(pairs);
    };
    trainer.setup();
    log_info(module, py::str("----"));
    log_info(module, py::str(start_line));
    double last_entropy = entropy_now();
    log_info(module, concat("initial entropy: ", py::float_(last_entropy)));
    // An iteration_limit of zero or less runs no step; only the initial entropy is logged.
    for (std::int32_t n = 0; n < iteration_limit; ++n) {
        log_info(module, py::str("--"));
        log_info(module, py::str("step: {} / {}").format(n + 1, iteration_limit));
        step(trainer);
        const double entropy = entropy_now();
        log_info(module, concat("entropy: ", py::float_(entropy)));
        // An entropy that does not fall ends training (NaN never does).
        if (entropy >= last_entropy) break;
        // For example, entropies 5.2 then 5.2 stop training after that step.
        last_entropy = entropy;
    }
}

}  // namespace vak::align
