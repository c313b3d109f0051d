// The functions of the train and score commands that the module defines.
#pragma once

#include <pybind11/pybind11.h>

namespace vak::align_commands {

namespace py = pybind11;

py::object create_train_parser();
py::object create_score_parser();

bool check_train_config(py::handle conf);
py::object train_word_models(py::handle conf, const py::kwargs& others);
py::object train_model(py::object parser, py::object train_func);
py::object main_train();

bool check_test_config(py::handle conf);
py::object score_word_model(py::handle conf, const py::kwargs& others);
py::object score_model(py::object parser, py::object score_func);
py::object main_score();

}  // namespace vak::align_commands
