// vak.smt.align.word_models: the alignment model base (Vocab, Model,
// Trainer, the C-level matrix helpers) and the train and score commands.
//
// The loading order lets the three alignment modules bind one another: this
// module's exports and classes exist before it loads word_model1 and
// word_model2, which derive their classes from them while they load. When
// one of those was imported first, it loads this module before defining its
// classes, and this module leaves them to it.
#include <pybind11/pybind11.h>

#include "vak/smt/align/word_models/align_runtime.h"
#include "vak/smt/align/word_models/class_bindings.h"

#include "vak/smt/align/word_models/commands/commands.h"
#include "shared/instance_base_guard.h"

namespace py = pybind11;

namespace {

// Binds the named types of a module, loading it when needed.
void bind_types(const char* module_name, std::initializer_list<const char*> names) {
    py::module_ module = py::module_::import(module_name);
    for (const char* name : names) {
        if (!py::hasattr(module, name)) {
            PyErr_Format(PyExc_ImportError, "cannot import name '%s' from '%s'", name, module_name);
            throw py::error_already_set();
        }
    }
}

}  // namespace

PYBIND11_MODULE(word_models, m) {
    vak::instance_base_guard::install();
    using vak::align::AlignModule;
    m.doc() = "Alignment model base: vocabulary and corpus loading, model and trainer bases, table files";
    vak::align::register_module(AlignModule::word_models, m);

    // 1-2: C-level exports, then the classes.
    vak::align::publish_matrix_helpers(m);
    vak::align::bind_vocab(m);
    vak::align::bind_model(m);
    vak::align::bind_trainer(m);

    // 3: NumPy's array type, StringEnumerator, ConfigData and Config.
    py::module_::import("numpy");
    py::module_ vocab = py::module_::import("vak.common.vocab");
    py::module_ config = py::module_::import("vak.common.config");
    (void)config.attr("ConfigData");
    vak::align::set_outside_types(vocab.attr("StringEnumerator"), config.attr("Config"));

    // 4-5: the concrete model classes. When word_model1 or word_model2 was
    // imported first, it is waiting for this module to define its own
    // classes: loading word_model2 on top of an unfinished word_model1 would
    // fail, so the module imported first loads the others itself.
    if (!vak::align::module_still_loading("vak.smt.align.word_model1") &&
        !vak::align::module_still_loading("vak.smt.align.word_model2")) {
        bind_types("vak.smt.align.word_model1", {"Model1", "Model1Trainer"});
        bind_types("vak.smt.align.word_model2", {"Model2", "Model2Trainer"});
    }

    // 6: modules used by the classes and commands, as module globals.
    m.attr("argparse") = py::module_::import("argparse");
    m.attr("np") = py::module_::import("numpy");
    m.attr("crossver") = py::module_::import("vak.common.crossver");
    m.attr("files") = py::module_::import("vak.common.files");
    m.attr("progress") = py::module_::import("vak.common.progress");
    py::module_ logging = py::module_::import("vak.common.logging");
    m.attr("logging") = logging;

    // 7: the module logger.
    py::object logger = logging.attr("getColorLogger")(m.attr("__name__"));
    m.attr("logger") = logger;
    m.attr("dprint") = logger.attr("debug_print");

    // 8: constants.
    m.attr("ITERATION_LIMIT") = 5;
    m.attr("THRESHOLD") = 0.001;
    m.attr("NBEST") = 100;
    m.attr("NULL_SYMBOL") = "__NULL__";

    // 9: the command functions.
    vak::align_commands::define(m);
}
