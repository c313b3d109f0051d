// vak.smt.align.word_model2: IBM Model 2 (Model2, Model2Trainer) on the
// classes of word_model1 and word_models, which it loads first (any of the
// three may be imported first).
#include <pybind11/pybind11.h>

#include "shared/capi.h"
#include "vak/smt/align/word_model2/model2.h"
#include "vak/smt/align/word_models/align_trampolines.h"
#include "vak/smt/align/word_models/word_models_capi.h"
#include "shared/instance_base_guard.h"

namespace py = pybind11;
using namespace vak::align;

PYBIND11_MODULE(word_model2, m) {
    vak::instance_base_guard::install();
    m.doc() = "IBM Model 2 and its EM trainer";
    // Keeps a strong reference to this module in the word_model2 slot and drops any earlier one.
    // The runtime's logging, debug-print and progress helpers look up attributes on the module
    // held there, and they raise ImportError while the slot is empty.
    register_module(AlignModule::word_model2, m);

    // Model1 must be registered with pybind11 before Model2 names it as its base below. Reading
    // the attribute raises at once if the imported module lacks it.
    py::module_ model1 = py::module_::import("vak.smt.align.word_model1");
    (void)model1.attr("Model1");

    // pybind11 refuses to register one C++ type twice, so the class is defined here only when
    // reattach_registered returns false.
    if (!reattach_registered<Model2>(m, "Model2")) {
        py::class_<Model2, Model1, PyModel<Model2>>(m, "Model2", "IBM Model 2: translation and alignment tables.")
            .def(model_init<Model2>())
            .def(
                "calc_pair_entropy",
                [](Model2& self, py::handle src_sent, py::handle trg_sent, bool normalize) {
                    // The qualified call binds Model2's own implementation. A Python subclass that
                    // overrides this method and calls the base therefore does not come back to its
                    // own override.
                    return self.Model2::calc_pair_entropy(src_sent, trg_sent, normalize);
                },
                py::arg("src_sent"), py::arg("trg_sent"), py::arg("normalize"));
    }

    (void)model1.attr("Model1Trainer");
    if (!reattach_registered<Model2Trainer>(m, "Model2Trainer")) {
        py::class_<Model2Trainer, Model1Trainer, PyTrainer<Model2Trainer>>(m, "Model2Trainer",
                                                                           "EM trainer of IBM Model 2.")
            .def(trainer_init<Model2Trainer>(), py::arg("conf"))
            .def("init", [](Model2Trainer& self) { self.Model2Trainer::init(); })
            .def("init_align_dist", [](Model2Trainer& self) { self.Model2Trainer::init_align_dist(); })
            .def("expect_step", [](Model2Trainer& self) { self.Model2Trainer::expect_step(); })
            .def("maximize_step", [](Model2Trainer& self) { self.Model2Trainer::maximize_step(); })
            .def("setup", [](Model2Trainer& self) { self.Model2Trainer::setup(); })
            .def(
                "train", [](Model2Trainer& self, py::handle limit) { self.Model2Trainer::train(to_int32(limit)); },
                py::arg("iteration_limit"))
            .def("train_step", [](Model2Trainer& self) { self.Model2Trainer::train_step(); });
    }

    // These imports and attribute reads make loading fail at once if a module or name they need is
    // absent.
    py::module_::import("numpy");
    (void)py::module_::import("vak.common.vocab").attr("StringEnumerator");
    py::module_ base = py::module_::import("vak.smt.align.word_models");
    (void)base.attr("Vocab");
    (void)base.attr("Model");
    (void)base.attr("Trainer");
    vak::capi::bind_as<capi::GridIndicesFn>(capi::kModuleName, "grid_indices", capi::kGridIndicesSignature);
    vak::capi::bind_as<capi::SubMatrixFn>(capi::kModuleName, "sub_matrix", capi::kSubMatrixSignature);
    vak::capi::bind_as<capi::NormalizeFn>(capi::kModuleName, "normalize", capi::kNormalizeSignature);

    // The runtime reads these attributes by name from the registered module. call_logger calls the
    // logger's info or warning method, debug_print calls dprint, and ProgressSteps uses
    // progress.view and progress.SpeedCounter.
    m.attr("np") = py::module_::import("numpy");
    m.attr("progress") = py::module_::import("vak.common.progress");
    py::module_ logging = py::module_::import("vak.common.logging");
    m.attr("logging") = logging;
    py::object logger = logging.attr("getColorLogger")(m.attr("__name__"));
    m.attr("logger") = logger;
    m.attr("dprint") = logger.attr("debug_print");
}
