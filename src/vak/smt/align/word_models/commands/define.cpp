// The command functions of vak.smt.align.word_models, defined on the module.
#include "vak/smt/align/word_models/commands/commands.h"

#include "vak/smt/align/word_models/commands/functions.h"
#include "vak/smt/align/word_models/commands/support.h"

namespace vak::align_commands {

void define(py::module_& m) {
    // Runs before the definitions below. The functions look up their module attributes when they
    // are called, not while they are being defined.
    remember_module(m);
    m.def("check_train_config", &check_train_config, py::arg("conf"),
          "Log the configuration at debug level; the train command accepts every configuration.");
    m.def("check_test_config", &check_test_config, py::arg("conf"),
          "True when the configuration asks for at least one output (save_scores or decode_align).");
    // Only conf is declared as an argument. Every other keyword the caller passes lands in the
    // py::kwargs parameter of the C++ function, and that is how the overrides reach it.
    m.def("train_word_models", &train_word_models, py::arg("conf"),
          "Train IBM Model 1 then Model 2 and write the tables and results the configuration names. "
          "Keyword arguments override settings of conf. Returns True when all went well, False when "
          "the run failed (then an error was logged).");
    // The same keywords are also passed to the Model2Trainer constructor. Both outputs are
    // attempted even when the first one fails, and the result is False if either failed.
    m.def("score_word_model", &score_word_model, py::arg("conf"),
          "Load saved tables into an IBM Model 2 and write per-pair entropies and/or best alignments. "
          "Keyword arguments override settings of conf. Returns True when all went well, False when "
          "the run failed or asked for no output (then an error was logged).");
    m.def("create_train_parser", &create_train_parser, "A new option parser of the train command.");
    m.def("create_score_parser", &create_score_parser, "A new option parser of the score command.");
    m.def("train_model", &train_model, py::arg("parser"), py::arg("train_func"),
          "Parse the process arguments and run train_func on their configuration inside a logging block; "
          "ends the process with status 1 when train_func returns False.");
    // When --debug and --quiet are given together, quiet wins: the handler first turns debug on
    // and quiet off, then turns quiet on and debug off.
    m.def("score_model", &score_model, py::arg("parser"), py::arg("score_func"),
          "Parse the process arguments and run score_func on their configuration inside a logging block; "
          "ends the process with status 1 when score_func returns False.");
    m.def("main_train", &main_train, "Entry function of the train command.");
    // Looks up score_word_model through module_attr when it runs, so rebinding that attribute from
    // Python changes what the command calls.
    m.def("main_score", &main_score, "Entry function of the score command.");
}

}  // namespace vak::align_commands
