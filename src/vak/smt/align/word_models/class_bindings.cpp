// The Python classes Vocab, Model and Trainer of word_models.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "shared/argcheck.h"
#include "vak/smt/align/word_models/align_trampolines.h"
#include "vak/smt/align/word_models/class_bindings.h"

namespace vak::align {

namespace {

// None always passes, so every field set through these checks may be cleared. PyObject_IsInstance
// returns -1 when the check itself raises (for example an `__instancecheck__` that fails); that
// Python error is propagated as is. A result of 0 raises the incorrect-type error naming the
// property and the expected type.
void require_instance(py::handle value, py::handle type, const char* name, const char* expected) {
    if (value.is_none()) return;
    const int ok = PyObject_IsInstance(value.ptr(), type.ptr());
    if (ok < 0) throw py::error_already_set();
    if (ok == 0) vak::argcheck::raise_incorrect_type(name, expected, value);
}

// Any numpy array is accepted here, whatever its element type or number of dimensions; only the
// Python type is checked.
void require_array(py::handle value, const char* name) {
    if (!value.is_none() && !py::isinstance<py::array>(value)) {
        vak::argcheck::raise_incorrect_type(name, "numpy.ndarray", value);
    }
}

// PyUnicode_CheckExact also refuses subclasses of str, unlike require_instance, which takes any
// subclass of the expected type.
void require_text(py::handle value, const char* name) {
    if (!value.is_none() && !PyUnicode_CheckExact(value.ptr())) vak::argcheck::raise_incorrect_type(name, "str", value);
}

}  // namespace

// A Vocab class left registered by an earlier failed load cannot be defined again, so it is put on
// the module and nothing below runs. The methods and properties it already has come from that
// earlier load.
void bind_vocab(py::module_& m) {
    if (reattach_registered<Vocab>(m, "Vocab")) return;
    // The first factory builds a plain Vocab when the class called is Vocab itself. The second
    // builds the PyVocab trampoline for a Python subclass, so that subclass's overrides also
    // answer calls made from C++.
    py::class_<Vocab, PyVocab<Vocab>>(m, "Vocab",
                                      "Source and target word enumerations of a parallel corpus and its loader.")
        .def(py::init([] { return std::make_unique<Vocab>(); }, [] { return std::make_unique<PyVocab<Vocab>>(); }))
        .def("init", [](Vocab& self) { self.Vocab::init(); })
        .def(
            "ids_pair_to_str_pair",
            [](Vocab& self, py::handle src_ids, py::handle trg_ids, bool character_based) {
                // The call is qualified, so `Vocab.ids_pair_to_str_pair(obj, ...)` runs Vocab's
                // own entry even for a subclass object. A Python override that calls up to the
                // base therefore does not loop back into itself through the trampoline.
                return self.Vocab::ids_pair_to_str_pair(src_ids, trg_ids, character_based);
            },
            py::arg("src_ids"), py::arg("trg_ids"), py::arg("character_based"))
        .def(
            "load_sent_pairs",
            [](Vocab& self, py::handle src_path, py::handle trg_path, bool character_based) {
                // Qualified for the same reason: Vocab's own loader runs whatever the object's
                // class.
                return self.Vocab::load_sent_pairs(src_path, trg_path, character_based);
            },
            py::arg("src_path"), py::arg("trg_path"), py::arg("character_based"))
        .def_property(
            "src", [](const Vocab& self) { return self.src; },
            [](Vocab& self, py::object value) {
                // The enumerator type is fetched again at each assignment. It is the type
                // word_models handed to set_outside_types when it loaded.
                require_instance(value, string_enumerator_type(), "src", "StringEnumerator");
                self.src = std::move(value);
            })
        .def_property(
            "trg", [](const Vocab& self) { return self.trg; },
            [](Vocab& self, py::object value) {
                require_instance(value, string_enumerator_type(), "trg", "StringEnumerator");
                self.trg = std::move(value);
            })
        .def_readwrite("max_len_src", &Vocab::max_len_src)
        .def_readwrite("max_len_trg", &Vocab::max_len_trg);
}

void bind_model(py::module_& m) {
    if (reattach_registered<Model>(m, "Model")) return;
    py::class_<Model, PyModel<Model>>(m, "Model", "Base class of the word-alignment models.")
        .def(model_init<Model>())
        .def("init", [](Model& self) { self.Model::init(); })
        .def(
            "calc_pair_entropy",
            [](Model& self, py::handle src_sent, py::handle trg_sent, bool normalize) {
                // Model's own calc_pair_entropy, reached even when a subclass overrides it.
                return self.Model::calc_pair_entropy(src_sent, trg_sent, normalize);
            },
            py::arg("src_sent"), py::arg("trg_sent"), py::arg("normalize"))
        .def(
            "calc_entropy", [](Model& self, py::handle sent_pairs) { return self.Model::calc_entropy(sent_pairs); },
            py::arg("sent_pairs"))
        .def(
            "calc_and_save_scores",
            [](Model& self, py::handle out_path, py::handle sent_pairs, bool character_based) {
                // Qualified call, so a subclass override that calls up to Model does not recurse.
                self.Model::calc_and_save_scores(out_path, sent_pairs, character_based);
            },
            py::arg("out_path"), py::arg("sent_pairs"), py::arg("character_based"))
        .def(
            "decode_and_save_align",
            [](Model& self, py::handle out_path, py::handle sent_pairs, bool character_based) {
                self.Model::decode_and_save_align(out_path, sent_pairs, character_based);
            },
            py::arg("out_path"), py::arg("sent_pairs"), py::arg("character_based"))
        .def(
            "save_align_dist",
            [](Model& self, py::handle out_path, py::handle threshold) {
                self.Model::save_align_dist(out_path, threshold);
            },
            py::arg("out_path"), py::arg("threshold"))
        .def(
            "save_trans_dist",
            [](Model& self, py::handle out_path, py::handle threshold, py::handle nbest) {
                self.Model::save_trans_dist(out_path, threshold, nbest);
            },
            py::arg("out_path"), py::arg("threshold"), py::arg("nbest"))
        .def_property(
            "vocab", [](const Model& self) { return self.vocab; },
            [](Model& self, py::object value) {
                // py::type::of<Vocab>() accepts instances of Python subclasses of Vocab as well.
                require_instance(value, py::type::of<Vocab>(), "vocab", "Vocab");
                self.vocab = std::move(value);
            })
        .def_property(
            "trans_dist",
            [](Model& self) {
                // Whoever fetches the table may write to it in place.
                self.forget_clean_rows();
                // The clean-row flags are dropped before the table is returned. A later
                // maximisation then rewrites every cell, instead of assuming the cells outside its
                // plan still hold 0.
                return self.trans_dist;
            },
            [](Model& self, py::object value) {
                require_array(value, "trans_dist");
                // Nothing is forgotten here: the flags are tied to the table object through a weak
                // reference, so a newly assigned array starts with no row known.
                self.trans_dist = std::move(value);
            })
        .def_property(
            "align_dist", [](const Model& self) { return self.align_dist; },
            [](Model& self, py::object value) {
                // Unlike trans_dist, neither the getter nor this setter touches any state of the
                // model.
                require_array(value, "align_dist");
                self.align_dist = std::move(value);
            });
}

void bind_trainer(py::module_& m) {
    if (reattach_registered<Trainer>(m, "Trainer")) return;
    // py::arg names only the configuration; every other keyword argument passes through to
    // construct as `others`.
    py::class_<Trainer, PyTrainer<Trainer>>(m, "Trainer", "Base class of the EM trainers of the alignment models.")
        .def(trainer_init<Trainer>(), py::arg("conf"))
        .def("init", [](Trainer& self) { self.Trainer::init(); })
        .def("init_trans_dist", [](Trainer& self) { self.Trainer::init_trans_dist(); })
        .def("init_align_dist", [](Trainer& self) { self.Trainer::init_align_dist(); })
        .def("expect_step", [](Trainer& self) { self.Trainer::expect_step(); })
        .def("maximize_step", [](Trainer& self) { self.Trainer::maximize_step(); })
        .def(
            "save_align_dist",
            [](Trainer& self, py::handle out_path, py::handle threshold) {
                // Trainer's own writer, whatever the class of the object.
                self.Trainer::save_align_dist(out_path, threshold);
            },
            py::arg("out_path"), py::arg("threshold"))
        .def(
            "save_trans_dist",
            [](Trainer& self, py::handle out_path, py::handle threshold, py::handle nbest) {
                self.Trainer::save_trans_dist(out_path, threshold, nbest);
            },
            py::arg("out_path"), py::arg("threshold"), py::arg("nbest"))
        .def("setup", [](Trainer& self) { self.Trainer::setup(); })
        .def(
            "train", [](Trainer& self, py::handle limit) { self.Trainer::train(to_int32(limit)); },
            py::arg("iteration_limit"))
        .def("train_step", [](Trainer& self) { self.Trainer::train_step(); })
        .def_property(
            "model", [](const Trainer& self) { return self.model; },
            [](Trainer& self, py::object value) {
                // Instances of Model's Python subclasses pass as well, as do None and any
                // C++-derived model class bound from the same type.
                require_instance(value, py::type::of<Model>(), "model", "Model");
                self.model = std::move(value);
            })
        .def_property(
            "src_path", [](const Trainer& self) { return self.src_path; },
            [](Trainer& self, py::object value) {
                // Only an exact str or None is accepted.
                require_text(value, "src_path");
                self.src_path = std::move(value);
            })
        .def_property(
            "trg_path", [](const Trainer& self) { return self.trg_path; },
            [](Trainer& self, py::object value) {
                require_text(value, "trg_path");
                // Same rule as src_path: exact str or None.
                self.trg_path = std::move(value);
            })
        .def_property(
            "sent_pairs", [](const Trainer& self) { return self.sent_pairs; },
            [](Trainer& self, py::object value) {
                // PyList_Check also accepts subclasses of list, but a tuple is refused here even
                // though convert_pairs reads any iterable.
                if (!value.is_none() && !PyList_Check(value.ptr())) {
                    vak::argcheck::raise_incorrect_type("sent_pairs", "list", value);
                }
                self.sent_pairs = std::move(value);
            })
        .def_property(
            "character_based", [](const Trainer& self) { return self.character_based; },
            [](Trainer& self, py::handle value) {
                // Any object is taken by its truth value: 0 stores false, 2 stores true.
                // PyObject_IsTrue returns -1 when `__bool__` or `__len__` raises, and that error
                // propagates without changing the field.
                const int truth = PyObject_IsTrue(value.ptr());
                if (truth < 0) throw py::error_already_set();
                self.character_based = truth == 1;
            })
        .def_property(
            "count_cooc_src2trg", [](Trainer& self) { return self.count_cooc_handed_out(); },
            [](Trainer& self, py::object value) {
                // Only the type is checked. The getter, unlike this setter, goes through
                // count_cooc_handed_out: once a table is fetched, the next maximisation reads all
                // of it, and the next expectation step builds a new table rather than clearing
                // this one.
                require_array(value, "count_cooc_src2trg");
                self.count_cooc_src2trg = std::move(value);
            })
        .def_property(
            "count_align_trg2src", [](Trainer& self) { return self.count_align_handed_out(); },
            [](Trainer& self, py::object value) {
                require_array(value, "count_align_trg2src");
                // As for the co-occurrence counts, the array is stored as given; the alignment
                // getter goes through count_align_handed_out.
                self.count_align_trg2src = std::move(value);
            });
}

}  // namespace vak::align
