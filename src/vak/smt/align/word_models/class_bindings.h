// The class and C-level parts of the word_models module body.
#pragma once

#include <pybind11/pybind11.h>

namespace vak::align {

void publish_matrix_helpers(pybind11::module_& module);
void bind_vocab(pybind11::module_& module);
void bind_model(pybind11::module_& module);
void bind_trainer(pybind11::module_& module);

}  // namespace vak::align
