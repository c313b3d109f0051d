// vak.smt.align.word_model1: IBM Model 1 (Model1, Model1Trainer) on the
// classes of word_models. Either module may be imported first: importing
// this one loads word_models before anything else, and word_models, finding
// this module still loading, leaves its classes to it.
#include <pybind11/pybind11.h>

#include "shared/capi.h"
#include "vak/smt/align/word_model1/model1.h"
#include "vak/smt/align/word_models/align_trampolines.h"
#include "vak/smt/align/word_models/word_models_capi.h"
#include "shared/instance_base_guard.h"

namespace py = pybind11;
using namespace vak::align;

PYBIND11_MODULE(word_model1, m) {
    vak::instance_base_guard::install();
    m.doc() = "IBM Model 1 and its EM trainer";
    register_module(AlignModule::word_model1, m);

    // The base classes of word_models, then this module's classes.
    py::module_ base = py::module_::import("vak.smt.align.word_models");
    (void)base.attr("Model");
    (void)base.attr("Trainer");

    if (!reattach_registered<Model1>(m, "Model1")) {
        py::class_<Model1, Model, PyModel<Model1>>(m, "Model1", "IBM Model 1: word translation table only.")
            .def(model_init<Model1>())
            .def(
                "calc_pair_entropy",
                [](Model1& self, py::handle src_sent, py::handle trg_sent, bool normalize) {
                    return self.Model1::calc_pair_entropy(src_sent, trg_sent, normalize);
                },
                py::arg("src_sent"), py::arg("trg_sent"), py::arg("normalize"));
    }

    if (!reattach_registered<Model1Trainer>(m, "Model1Trainer")) {
        py::class_<Model1Trainer, Trainer, PyTrainer<Model1Trainer>>(m, "Model1Trainer", "EM trainer of IBM Model 1.")
            .def(trainer_init<Model1Trainer>(), py::arg("conf"))
            .def("init", [](Model1Trainer& self) { self.Model1Trainer::init(); })
            .def("init_trans_dist", [](Model1Trainer& self) { self.Model1Trainer::init_trans_dist(); })
            .def("expect_step", [](Model1Trainer& self) { self.Model1Trainer::expect_step(); })
            .def("maximize_step", [](Model1Trainer& self) { self.Model1Trainer::maximize_step(); })
            .def("setup", [](Model1Trainer& self) { self.Model1Trainer::setup(); })
            .def(
                "train", [](Model1Trainer& self, py::handle limit) { self.Model1Trainer::train(to_int32(limit)); },
                py::arg("iteration_limit"))
            .def("train_step", [](Model1Trainer& self) { self.Model1Trainer::train_step(); });
    }

    // NumPy, StringEnumerator, Vocab and the matrix helpers.
    py::module_::import("numpy");
    (void)py::module_::import("vak.common.vocab").attr("StringEnumerator");
    (void)base.attr("Vocab");
    vak::capi::bind_as<capi::GridIndicesFn>(capi::kModuleName, "grid_indices", capi::kGridIndicesSignature);
    vak::capi::bind_as<capi::SubMatrixFn>(capi::kModuleName, "sub_matrix", capi::kSubMatrixSignature);
    vak::capi::bind_as<capi::NormalizeFn>(capi::kModuleName, "normalize", capi::kNormalizeSignature);

    m.attr("np") = py::module_::import("numpy");
    m.attr("progress") = py::module_::import("vak.common.progress");
    py::module_ logging = py::module_::import("vak.common.logging");
    m.attr("logging") = logging;
    py::object logger = logging.attr("getColorLogger")(m.attr("__name__"));
    m.attr("logger") = logger;
    m.attr("dprint") = logger.attr("debug_print");

    // Imported first, this module found word_models complete before it had
    // any classes, so word_models left word_model2 unloaded: load it now, as
    // an import of word_models would have.
    if (!module_still_loading("vak.smt.align.word_models")) py::module_::import("vak.smt.align.word_model2");
}
