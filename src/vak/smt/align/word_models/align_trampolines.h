// Trampolines of the alignment classes for the binding modules: a Python
// subclass's method of the same name replaces the C++ entry for calls made
// through the object (including calls from C++), while the methods bound on
// each class make qualified calls, so `Model1Trainer.train(trainer, n)`
// runs Model1Trainer's own loop whatever the object's class.
#pragma once

#include <pybind11/pybind11.h>

#include "vak/smt/align/word_models/align_types.h"

namespace vak::align {

// A class that an earlier load of its module registered before that load
// failed (a module it imports was missing, a Ctrl-C) stays registered for
// the rest of the process, and pybind11 refuses to define it again: a new
// load puts the registered class on the module instead. True when it did.
template <class T>
bool reattach_registered(py::module_& m, const char* name) {
    py::handle existing = py::detail::get_type_handle(typeid(T), false);
    if (!existing) return false;
    m.attr(name) = existing;
    return true;
}

template <class Base>
class PyVocab : public Base {
public:
    using Base::Base;
    void init() override { PYBIND11_OVERRIDE(void, Base, init, ); }
    py::object ids_pair_to_str_pair(py::handle src_ids, py::handle trg_ids, bool character_based) override {
        PYBIND11_OVERRIDE(py::object, Base, ids_pair_to_str_pair, src_ids, trg_ids, character_based);
    }
    py::object load_sent_pairs(py::handle src_path, py::handle trg_path, bool character_based) override {
        PYBIND11_OVERRIDE(py::object, Base, load_sent_pairs, src_path, trg_path, character_based);
    }
};

template <class Base>
class PyModel : public Base {
public:
    using Base::Base;
    void init() override { PYBIND11_OVERRIDE(void, Base, init, ); }
    double calc_pair_entropy(py::handle src_sent, py::handle trg_sent, bool normalize) override {
        PYBIND11_OVERRIDE(double, Base, calc_pair_entropy, src_sent, trg_sent, normalize);
    }
    double calc_entropy(py::handle sent_pairs) override {
        PYBIND11_OVERRIDE(double, Base, calc_entropy, sent_pairs);
    }
    void calc_and_save_scores(py::handle out_path, py::handle sent_pairs, bool character_based) override {
        PYBIND11_OVERRIDE(void, Base, calc_and_save_scores, out_path, sent_pairs, character_based);
    }
    void decode_and_save_align(py::handle out_path, py::handle sent_pairs, bool character_based) override {
        PYBIND11_OVERRIDE(void, Base, decode_and_save_align, out_path, sent_pairs, character_based);
    }
    void save_align_dist(py::handle out_path, py::handle threshold) override {
        PYBIND11_OVERRIDE(void, Base, save_align_dist, out_path, threshold);
    }
    void save_trans_dist(py::handle out_path, py::handle threshold, py::handle nbest) override {
        PYBIND11_OVERRIDE(void, Base, save_trans_dist, out_path, threshold, nbest);
    }
};

template <class Base>
class PyTrainer : public Base {
public:
    using Base::Base;
    void init() override { PYBIND11_OVERRIDE(void, Base, init, ); }
    void init_trans_dist() override { PYBIND11_OVERRIDE(void, Base, init_trans_dist, ); }
    void init_align_dist() override { PYBIND11_OVERRIDE(void, Base, init_align_dist, ); }
    void expect_step() override { PYBIND11_OVERRIDE(void, Base, expect_step, ); }
    void maximize_step() override { PYBIND11_OVERRIDE(void, Base, maximize_step, ); }
    void save_align_dist(py::handle out_path, py::handle threshold) override {
        PYBIND11_OVERRIDE(void, Base, save_align_dist, out_path, threshold);
    }
    void save_trans_dist(py::handle out_path, py::handle threshold, py::handle nbest) override {
        PYBIND11_OVERRIDE(void, Base, save_trans_dist, out_path, threshold, nbest);
    }
    void setup() override { PYBIND11_OVERRIDE(void, Base, setup, ); }
    void train(std::int32_t iteration_limit) override { PYBIND11_OVERRIDE(void, Base, train, iteration_limit); }
    void train_step() override { PYBIND11_OVERRIDE(void, Base, train_step, ); }
};

// The constructor of every trainer class: `Cls(conf, **others)`.
template <class Cls>
auto trainer_init() {
    return py::init(
        [](py::handle conf, const py::kwargs& others) {
            auto trainer = std::make_unique<Cls>();
            trainer->construct(conf, others);
            return trainer;
        },
        [](py::handle conf, const py::kwargs& others) {
            auto trainer = std::make_unique<PyTrainer<Cls>>();
            trainer->construct(conf, others);
            return trainer;
        });
}

// The creation of every model class: takes no arguments (any given are ignored).
template <class Cls>
auto model_init() {
    return py::init([](const py::args&, const py::kwargs&) { return std::make_unique<Cls>(); },
                    [](const py::args&, const py::kwargs&) { return std::make_unique<PyModel<Cls>>(); });
}

}  // namespace vak::align
