// The train and score commands of vak.smt.align.word_models: option parsers,
// configuration checks, library functions and entry functions.
#pragma once

#include <pybind11/pybind11.h>

namespace vak::align_commands {

// Defines, in this order, check_train_config, check_test_config,
// train_word_models, score_word_model, create_train_parser,
// create_score_parser, train_model, score_model, main_train and main_score on
// the module. Call it after the module attributes ITERATION_LIMIT, THRESHOLD,
// NBEST, logger and dprint are set: the functions read them at call time.
void define(pybind11::module_& m);

}  // namespace vak::align_commands
