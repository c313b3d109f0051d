// Model: vocabulary and tables, corpus entropy, per-pair scores and
// best-alignment decoding.
#include <pybind11/pybind11.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

#include "vak/smt/align/core/number_text.h"
#include "vak/smt/align/core/parallel.h"
#include "vak/smt/align/core/scratch_buffer.h"
#include "vak/smt/align/word_models/align_types.h"

namespace vak::align {

namespace {

constexpr const char* kModelScoresName = "vak.smt.align.word_models.Model.calc_and_save_scores";
constexpr const char* kModelDecodeName = "vak.smt.align.word_models.Model.decode_and_save_align";
// Pairs per part of the decoding, which runs in parallel.
constexpr std::int64_t kPairsPerPart = 256;

bool is_list_like(py::handle object) { return PyList_Check(object.ptr()) || PyTuple_Check(object.ptr()); }

bool has_empty_side(const py::list& src, const py::list& trg) {
    return PyList_GET_SIZE(src.ptr()) < 2 || PyList_GET_SIZE(trg.ptr()) == 0;
}

// Keeps the first `n` pairs of a corpus.
void truncate(Corpus& corpus, std::size_t n) {
    if (n >= corpus.pairs()) return;
    corpus.src_ids.resize(static_cast<std::size_t>(corpus.src_off[n]));
    corpus.trg_ids.resize(static_cast<std::size_t>(corpus.trg_off[n]));
    corpus.src_off.resize(n + 1);
    corpus.trg_off.resize(n + 1);
}

}  // namespace

Model::Model() {
    debug_print(AlignModule::word_models, py::str("base model cinit"));
    Model::init();
}

Model::~Model() = default;

void Model::init() {
    run_reporting_ignored("vak.smt.align.word_models.Model.init",
                          [&] { vocab = py::cast(std::make_unique<Vocab>()); });
}

Held<Vocab> Model::vocab_ref() const {
    if (vocab.is_none()) raise_error(PyExc_AttributeError, "'NoneType' object has no attribute 'src'");
    return Held<Vocab>(vocab);
}

double Model::calc_pair_entropy(py::handle, py::handle, bool) { raise_not_implemented(); }

bool Model::uses_kernel() const {
    if (pair_entropy_kernel() == PairEntropy::none) return false;
    const void* self = dynamic_cast<const void*>(this);
    const auto* type = py::detail::get_type_info(typeid(*this));
    if (type == nullptr) return true;
    return !py::detail::get_type_override(self, type, "calc_pair_entropy");
}

std::shared_ptr<const CellPlan> Model::kept_plan(const Corpus& corpus, std::int64_t rows, std::int64_t cols) const {
    if (plan_ && plan_->rows == rows && plan_->cols == cols && plan_->corpus.same_as(corpus)) return plan_;
    return nullptr;
}

std::shared_ptr<const CellPlan> Model::plan_for(Corpus corpus, std::int64_t rows, std::int64_t cols) {
    if (auto kept = kept_plan(corpus, rows, cols)) return kept;
    plan_.reset();  // frees the old plan before the new one is built
    InterruptibleCheckpoint checkpoint;
    std::shared_ptr<const CellPlan> plan;
    {
        py::gil_scoped_release no_gil;
        plan = build_cell_plan(std::move(corpus), rows, cols, &checkpoint);
    }
    plan_ = plan;
    return plan;
}

py::object weak_reference(py::handle object) {
    PyObject* ref = PyWeakref_NewRef(object.ptr(), nullptr);
    if (ref == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(ref);
}

bool refers_to(const py::object& weak, py::handle object) {
    if (!weak || weak.is_none()) return false;
    return weak().is(object);
}

namespace {

// The flags of a table stand only while nothing but the model could have
// written to it since they were set: a reference held elsewhere (a variable,
// a view's base) may have, and so may anyone who fetched the table through
// its property since (the getter forgets the flags), and anyone who holds
// the memory beneath it: the table may itself be a view of the caller's
// array (`model.trans_dist = mine[:]`), written through `mine`. `table` is
// the caller's own reference beside the model's field.
bool held_elsewhere(const py::object& table) { return Py_REFCNT(table.ptr()) > 2 || memory_held_elsewhere(table); }

}  // namespace

std::shared_ptr<std::vector<std::uint8_t>> Model::clean_rows_for(const py::object& table, const Table2& view,
                                                                  const std::shared_ptr<const CellPlan>& plan) {
    if (held_elsewhere(table)) {
        // The step may rely on nothing and rewrites whole rows; what it
        // learns is not kept, as a handle held now can write to the table
        // once the step is over, and be dropped before the flags are asked.
        forget_clean_rows();
        return std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(view.rows), 0);
    }
    const bool same = clean_rows_ && refers_to(clean_table_, table) &&
                      clean_data_ == view.data && clean_plan_ == plan &&
                      clean_rows_->size() == static_cast<std::size_t>(view.rows);
    if (!same) {
        clean_table_ = weak_reference(table);
        clean_data_ = view.data;
        clean_plan_ = plan;
        clean_rows_ = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(view.rows), 0);
    }
    return clean_rows_;
}

std::shared_ptr<const std::vector<std::uint8_t>> Model::known_clean_rows(const py::object& table, const Table2& view,
                                                                        std::shared_ptr<const CellPlan>& plan) const {
    if (held_elsewhere(table) || !clean_rows_ || !refers_to(clean_table_, table) || clean_data_ != view.data ||
        !clean_plan_ || clean_rows_->size() != static_cast<std::size_t>(view.rows) ||
        clean_plan_->rows != view.rows || clean_plan_->cols != view.cols) {
        return nullptr;
    }
    plan = clean_plan_;
    return clean_rows_;
}

void Model::forget_clean_rows() {
    clean_table_ = py::object();
    clean_data_ = nullptr;
    clean_plan_.reset();
    clean_rows_.reset();
}

std::shared_ptr<const CellPlan> Model::kernel_entropies(py::handle sent_pairs, ProgressSteps& progress,
                                                        std::vector<double>& values,
                                                        std::optional<py::error_already_set>& pending) {
    const bool model2 = pair_entropy_kernel() == PairEntropy::model2;
    // The loops below run without the GIL: local references keep the
    // arrays alive whatever other threads do to the fields.
    const py::object trans_ref = trans_dist, align_ref = align_dist;
    const Table2 trans = table2(trans_ref, false);
    Table4 align;
    if (model2) align = table4(align_ref, false);
    PairLimits limits;
    limits.src_ids = trans.rows;
    limits.trg_ids = trans.cols;
    limits.align = model2 ? &align : nullptr;
    ConvertedPairs converted = convert_pairs(sent_pairs, limits);
    pending = std::move(converted.error);
    auto plan = plan_for(std::move(converted.corpus), trans.rows, trans.cols);
    values.assign(plan->corpus.pairs(), std::numeric_limits<double>::quiet_NaN());
    ScratchBuffer cell_trans(plan->cells());
    ScratchBuffer align_blocks(model2 ? static_cast<std::size_t>(plan->block_cells) : 0);
    InterruptibleCheckpoint checkpoint(&progress);
    {
        py::gil_scoped_release no_gil;
        gather_cells(*plan, trans, cell_trans.data());
        if (model2) {
            gather_align_blocks(*plan, align, align_blocks.data());
            model2_pair_entropies(*plan, cell_trans.data(), align_blocks.data(), values.data(), checkpoint);
        } else {
            model1_pair_entropies(*plan, cell_trans.data(), values.data(), checkpoint);
        }
    }
    progress.advance(plan->corpus.pairs());
    return plan;
}

double Model::calc_entropy(py::handle sent_pairs) {
    log_info(AlignModule::word_models, py::str("calculating entropy"));
    ProgressSteps progress(AlignModule::word_models, sent_pairs, "progress");
    // The running total is single precision, as are the values the training
    // loops compare: each pair entropy is added in double precision and the
    // sum rounded back.
    float total = 0.0f;
    std::size_t count = 0;
    auto add = [&](double entropy) {
        total = static_cast<float>(static_cast<double>(total) + entropy);
        ++count;
    };
    if (is_list_like(sent_pairs) && uses_kernel()) {
        std::vector<double> values;
        std::optional<py::error_already_set> pending;
        auto plan = kernel_entropies(sent_pairs, progress, values, pending);
        if (pending) throw std::move(*pending);
        for (std::size_t p = 0; p < values.size(); ++p) {
            if (!plan->corpus.has_empty_side(p)) add(values[p]);
        }
        progress.finish();
    } else {
        for (py::handle pair : progress.view()) {
            auto [src, trg] = unpack_pair(pair);
            if (has_empty_side(src, trg)) continue;
            add(calc_pair_entropy(src, trg, true));
        }
    }
    if (count == 0) raise_error(PyExc_ZeroDivisionError, "float division");
    return static_cast<double>(total / static_cast<float>(count));
}

void Model::calc_and_save_scores(py::handle out_path, py::handle sent_pairs, bool) {
    run_reporting_ignored(kModelScoresName, [&] {
        log_info(AlignModule::word_models, concat("calculating and storing alignment scores into file: ", out_path));
        TextOutput out(out_path);
        ProgressSteps progress(AlignModule::word_models, sent_pairs, "progress");
        if (is_list_like(sent_pairs) && uses_kernel()) {
            std::vector<double> values;
            std::optional<py::error_already_set> pending;
            kernel_entropies(sent_pairs, progress, values, pending);
            for (double value : values) {
                text::append_repr(out.buffer(), value);
                out.buffer().push_back('\n');
                out.flush_if_large();
            }
            if (pending) throw std::move(*pending);
            progress.finish();
        } else {
            for (py::handle pair : progress.view()) {
                auto [src, trg] = unpack_pair(pair);
                const double value = has_empty_side(src, trg) ? std::numeric_limits<double>::quiet_NaN()
                                                              : calc_pair_entropy(src, trg, true);
                text::append_repr(out.buffer(), value);
                out.buffer().push_back('\n');
                out.flush_if_large();
            }
        }
        out.close();
    });
}

void Model::decode_and_save_align(py::handle out_path, py::handle sent_pairs, bool) {
    run_reporting_ignored(kModelDecodeName, [&] {
        log_info(AlignModule::word_models, concat("decoding and storing alignment into file: ", out_path));
        TextOutput out(out_path);
        ProgressSteps progress(AlignModule::word_models, sent_pairs, "progress");

        // Both tables are needed from the first pair that has words on both
        // sides on; pairs with an empty side are written as empty lines.
        Table2 trans;
        Table4 align;
        const py::object trans_ref = trans_dist, align_ref = align_dist;
        std::optional<py::error_already_set> table_error;
        try {
            trans = table2(trans_ref, false);
            align = table4(align_ref, false);
        } catch (py::error_already_set& error) {
            table_error.emplace(std::move(error));
        }
        PairLimits limits;
        if (!table_error) {
            limits.src_ids = trans.rows;
            limits.trg_ids = trans.cols;
            limits.align = &align;
        }
        const bool list_like = is_list_like(sent_pairs);
        ConvertedPairs converted = convert_pairs(list_like ? sent_pairs : progress.view(), limits);
        if (!list_like) progress.consumed();
        Corpus& corpus = converted.corpus;
        if (table_error) {
            for (std::size_t p = 0; p < corpus.pairs(); ++p) {
                if (!corpus.has_empty_side(p)) {
                    truncate(corpus, p);
                    converted.error = std::move(table_error);
                    break;
                }
            }
        }

        // After training, the corpus's plan is at hand: the translation
        // probabilities of its cells are read once instead of per link.
        std::shared_ptr<const CellPlan> plan;
        if (!converted.error) plan = kept_plan(corpus, trans.rows, trans.cols);
        ScratchBuffer cell_trans(plan ? plan->cells() : 0);
        ScratchBuffer align_blocks(plan ? static_cast<std::size_t>(plan->block_cells) : 0);
        if (plan) {
            py::gil_scoped_release no_gil;
            gather_cells(*plan, trans, cell_trans.data());
            gather_align_blocks(*plan, align, align_blocks.data());
        }
        // Lines are made in parallel and written in order, a batch of pairs
        // at a time, with a signal check between batches.
        const auto pairs = static_cast<std::int64_t>(corpus.pairs());
        const std::int64_t batch = batch_items(kPairsPerPart);
        for (std::int64_t p = 0; p < pairs;) {
            const std::int64_t end = std::min(pairs, p + batch);
            {
                py::gil_scoped_release no_gil;
                format_in_order(p, end, kPairsPerPart, [&](std::int64_t first, std::int64_t last, std::string& text) {
                    for (auto q = static_cast<std::size_t>(first); q < static_cast<std::size_t>(last); ++q) {
                        if (plan) {
                            append_best_links(*plan, q, cell_trans.data(), align_blocks.data(), text);
                        } else {
                            append_best_links(corpus.src(q), corpus.src_len(q), corpus.trg(q), corpus.trg_len(q),
                                              trans, align, text);
                        }
                    }
                }, out.buffer());
            }
            p = end;
            out.flush_if_large();
            if (PyErr_CheckSignals() != 0) throw py::error_already_set();
            progress.advance(static_cast<std::size_t>(p));
        }
        if (!converted.error) progress.finish();
        out.close();
        converted.rethrow_pending();
    });
}

void Model::save_align_dist(py::handle out_path, py::handle threshold) {
    run_reporting_ignored("vak.smt.align.word_models.Model.save_align_dist", [&] {
        write_align_table(*this, out_path, threshold, TableLayout::model, py::none());
    });
}

void Model::save_trans_dist(py::handle out_path, py::handle threshold, py::handle nbest) {
    run_reporting_ignored("vak.smt.align.word_models.Model.save_trans_dist", [&] {
        write_trans_table(*this, out_path, threshold, nbest, TableLayout::model, py::none());
    });
}

}  // namespace vak::align
