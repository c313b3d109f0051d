// Trainer: construction from a configuration, corpus set-up, the base
// training step, the count tables of the EM steps and the table writers.
#include <pybind11/pybind11.h>

#include <limits>
#include <optional>

#include "shared/argcheck.h"
#include "shared/interrupt_hold.h"
#include "vak/smt/align/word_models/align_types.h"

namespace vak::align {

Trainer::Trainer() = default;
Trainer::~Trainer() = default;

std::int32_t to_int32(py::handle value) {
    py::object number;
    if (PyLong_Check(value.ptr())) {
        number = py::reinterpret_borrow<py::object>(value);
    } else {
        PyNumberMethods* methods = Py_TYPE(value.ptr())->tp_as_number;
        if (methods == nullptr || methods->nb_int == nullptr) raise_error(PyExc_TypeError, "an integer is required");
        number = py::reinterpret_steal<py::object>(PyNumber_Long(value.ptr()));
        if (!number) throw py::error_already_set();
    }
    int overflow = 0;
    const long long result = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
    if (result == -1 && PyErr_Occurred()) throw py::error_already_set();
    if (overflow != 0 || result < std::numeric_limits<std::int32_t>::min() ||
        result > std::numeric_limits<std::int32_t>::max()) {
        raise_error(PyExc_OverflowError, "value too large to convert to int");
    }
    return static_cast<std::int32_t>(result);
}

void Trainer::construct(py::handle conf, const py::kwargs& others) {
    debug_print(AlignModule::word_models, py::str("base trainer __init__"));
    init();
    py::object config = config_type()(conf);
    config.attr("update")(**others);
    py::list keys;
    keys.append("src_path");
    keys.append("trg_path");
    if (PyObject_IsTrue(config.attr("has")(keys).ptr()) == 1) {
        py::object data = config.attr("data");
        py::object src = data.attr("src_path");
        if (!src.is_none() && !PyUnicode_CheckExact(src.ptr())) vak::argcheck::raise_expected("str", src);
        src_path = src;
        py::object trg = data.attr("trg_path");
        if (!trg.is_none() && !PyUnicode_CheckExact(trg.ptr())) vak::argcheck::raise_expected("str", trg);
        trg_path = trg;
    }
    const int character = PyObject_IsTrue(config.attr("get")("character", false).ptr());
    if (character < 0) throw py::error_already_set();
    character_based = character == 1;
}

Held<Model> Trainer::model_ref() const {
    if (model.is_none()) raise_error(PyExc_AttributeError, "'NoneType' object has no attribute 'vocab'");
    return Held<Model>(model);
}

void Trainer::init() { raise_not_implemented(); }
void Trainer::init_trans_dist() { raise_not_implemented(); }
void Trainer::init_align_dist() { raise_not_implemented(); }
void Trainer::expect_step() { raise_not_implemented(); }
void Trainer::maximize_step() { raise_not_implemented(); }
void Trainer::train(std::int32_t) { raise_not_implemented(); }

void Trainer::save_align_dist(py::handle out_path, py::handle threshold) {
    const Held<Model> m = model_ref();
    write_align_table(*m, out_path, threshold, TableLayout::trainer, count_align_trg2src);
}

void Trainer::save_trans_dist(py::handle out_path, py::handle threshold, py::handle nbest) {
    const Held<Model> m = model_ref();
    write_trans_table(*m, out_path, threshold, nbest, TableLayout::trainer, count_cooc_src2trg);
}

void Trainer::setup() {
    if (!sent_pairs.is_none()) return;
    const AlignModule here = AlignModule::word_models;
    log_info(here, py::str("----"));
    log_info(here, py::str("setting up to train/score IBM Models"));
    const Held<Vocab> vocab = model_ref()->vocab_ref();
    const py::object pairs = vocab->load_sent_pairs(src_path, trg_path, character_based);
    sent_pairs = pairs;
    log_info(here, py::str("source vocabulary size: {:,d}").format(py::len(vocab->src)));
    log_info(here, py::str("target vocabulary size: {:,d}").format(py::len(vocab->trg)));
    log_info(here, py::str("max source length: {:,d}").format(vocab->max_len_src));
    log_info(here, py::str("max target length: {:,d}").format(vocab->max_len_trg));

    // A pair with no source word or no target word (an empty line in
    // character mode) has nothing to align; say once how many are left out.
    std::size_t empty = 0, total = 0;
    if (PyList_Check(pairs.ptr())) {
        for (py::handle pair : pairs) {
            ++total;
            auto [src, trg] = unpack_pair(pair);
            if (PyList_GET_SIZE(src.ptr()) < 2 || PyList_GET_SIZE(trg.ptr()) == 0) ++empty;
        }
    }
    if (empty > 0) {
        log_warning(here, py::str("skipping {:,d} of {:,d} sentence pairs that have an empty side: they take no "
                                  "part in training or entropy, and their alignment lines are empty")
                              .format(empty, total));
    }
}

void Trainer::train_step() {
    const py::object trans = model_ref()->trans_dist;
    bool missing = trans.is_none();
    if (!missing && py::isinstance<py::array>(trans)) {
        const py::array table = py::reinterpret_borrow<py::array>(trans);
        missing = table.ndim() == 0 || table.shape(0) == 0;
    }
    if (missing) {
        setup();
        return;
    }
    expect_step();
    maximize_step();
}

Trainer::CountTarget Trainer::count_target(const py::object& field_ref, const std::vector<std::int64_t>& shape,
                                           const CountTableState& state) {
    const py::object field = field_ref;
    // Only a table that nothing outside this trainer holds is reused: nobody
    // can then see it change, and zeroing the cells the last step filled is
    // much cheaper than faulting in a new multi-gigabyte table.
    // (Two references: the trainer's field and `field` here.) A new table
    // costs no memory until the counts are stored, and the old one goes
    // before they are (release_replaced).
    const bool reusable = !field.is_none() && Py_REFCNT(field.ptr()) == 2 && refers_to(state.array, field) &&
                          state.plan && py::isinstance<py::array>(field) &&
                          same_shape(py::reinterpret_borrow<py::array>(field), shape) &&
                          py::reinterpret_borrow<py::array>(field).dtype().equal(py::dtype::of<double>()) &&
                          py::reinterpret_borrow<py::array>(field).writeable();
    if (reusable) return CountTarget{field, state.plan};
    return CountTarget{zeros_table(shape), nullptr};
}

void Trainer::release_replaced(py::object& field, const CountTarget& target) {
    if (!target.stale) field = py::none();
}

void Trainer::keep_counts(py::object& field, CountTableState& state, py::object table,
                          const std::shared_ptr<const CellPlan>& plan) {
    state = CountTableState{};
    field = std::move(table);
    state.array = weak_reference(field);
    state.plan = plan;
}

py::object Trainer::count_cooc_handed_out() {
    cooc_state_ = CountTableState{};
    return count_cooc_src2trg;
}

py::object Trainer::count_align_handed_out() {
    align_state_ = CountTableState{};
    return count_align_trg2src;
}

void Trainer::run_maximisation(AlignModule module, const std::function<void()>& body) {
    // A Ctrl-C that comes before the hold is in place, or a second one, which
    // the hold raises at once, also inside the log line: the tables are still
    // re-estimated before it goes on.
    std::optional<vak::InterruptHold> hold;
    std::optional<py::error_already_set> interrupt;
    try {
        hold.emplace();
        log_info(module, py::str("estimating word translation distribution"));
    } catch (py::error_already_set& error) {
        if (!error.matches(PyExc_KeyboardInterrupt)) throw;
        interrupt.emplace(std::move(error));
    }
    if (!interrupt) {
        body();
        hold->release();
        return;
    }
    try {
        body();
    } catch (...) {
        // The interrupt is the one to report; the tables are as they were.
    }
    throw std::move(*interrupt);
}

void Trainer::maximize_translation_table() {
    const Held<Model> held_model = model_ref();
    Model& m = *held_model;
    if (count_cooc_src2trg.is_none()) raise_error(PyExc_AttributeError, "'NoneType' object has no attribute 'sum'");
    if (m.trans_dist.is_none()) raise_error(PyExc_TypeError, "'NoneType' object does not support item assignment");
    const py::object counts_ref = count_cooc_src2trg, trans_ref = m.trans_dist;  // alive without the GIL
    const Table2 counts = table2(counts_ref, false);
    const Table2 trans = table2(trans_ref, true);
    if (counts.rows != trans.rows || counts.cols != trans.cols) {
        raise_error(PyExc_IndexError, "boolean index did not match indexed array: count table of shape (" +
                                          std::to_string(counts.rows) + ", " + std::to_string(counts.cols) +
                                          ") for a table of shape (" + std::to_string(trans.rows) + ", " +
                                          std::to_string(trans.cols) + ")");
    }
    // The table is rewritten in place, row by row: a Ctrl-C that stopped the
    // loop halfway would leave rows of two iterations, which the train
    // command would then write as its result. The loop therefore runs
    // without a checkpoint; an interrupt that arrives meanwhile is raised by
    // the next Python code, once the step is complete.
    auto plan = cooc_state_.plan;
    if (refers_to(cooc_state_.array, counts_ref) && plan && plan->rows == trans.rows &&
        plan->cols == trans.cols) {
        // The count table is the one the last expectation step filled: only
        // the cells of its plan can hold counts.
        const auto clean = m.clean_rows_for(trans_ref, trans, plan);
        py::gil_scoped_release no_gil;
        maximize_reachable_rows(*plan, counts, trans, clean->data(), nullptr);
        return;
    }
    m.forget_clean_rows();
    py::gil_scoped_release no_gil;
    normalize_rows(counts, trans);
}

AlignMaximisation Trainer::prepare_alignment_maximisation() {
    const Held<Model> held_model = model_ref();
    Model& m = *held_model;
    if (count_align_trg2src.is_none()) raise_error(PyExc_AttributeError, "'NoneType' object has no attribute 'sum'");
    if (m.align_dist.is_none()) raise_error(PyExc_TypeError, "'NoneType' object does not support item assignment");
    AlignMaximisation step;
    step.counts_ref = count_align_trg2src;
    step.align_ref = m.align_dist;
    step.counts = table4(step.counts_ref, false);
    step.align = table4(step.align_ref, true);
    for (int axis = 0; axis < 4; ++axis) {
        if (step.counts.dim[axis] != step.align.dim[axis]) {
            raise_error(PyExc_IndexError, "boolean index did not match indexed array along dimension " +
                                              std::to_string(axis) + "; dimension is " +
                                              std::to_string(step.align.dim[axis]) +
                                              " but corresponding boolean dimension is " +
                                              std::to_string(step.counts.dim[axis]));
        }
    }
    if (refers_to(align_state_.array, step.counts_ref)) step.plan = align_state_.plan;
    return step;
}

void AlignMaximisation::run() const {
    // No checkpoint, as for the translation table: the step is never left
    // halfway.
    py::gil_scoped_release no_gil;
    if (plan) {
        normalize_reached_align_rows(*plan, counts, align);
    } else {
        normalize_last_axis(counts, align);
    }
}

void Trainer::maximize_alignment_table() { prepare_alignment_maximisation().run(); }

}  // namespace vak::align
