// vak.commands.shuffle_split: deals the line positions of line-aligned files
// at random into parts of given sizes and writes each input's part files
// (plus, on request, the line numbers of each part). A library function
// (`shuffle_split`) and a command (`main`, `vak-shuffle-split`).
#include <pybind11/pybind11.h>

#include "shared/module_entry.h"
#include "vak/commands/shuffle_split/split_support.h"

namespace py = pybind11;
namespace ss = vak::shuffle_split;

VAK_MODULE(shuffle_split, nullptr, m) {
    ss::remember_module(m);
    m.attr("argparse") = py::module_::import("argparse");
    m.attr("random") = py::module_::import("random");
    m.attr("crossver") = py::module_::import("vak.common.crossver");
    m.attr("files") = py::module_::import("vak.common.files");
    py::module_ logging = py::module_::import("vak.common.logging");
    m.attr("logging") = logging;
    m.attr("progress") = py::module_::import("vak.common.progress");
    m.attr("Config") = py::module_::import("vak.common.config").attr("Config");
    m.attr("logger") = logging.attr("getColorLogger")(m.attr("__name__"));

    m.def("get_valid_indices", &ss::get_valid_indices, py::arg("conf"),
          "Positions (from 0, ascending) of the lines that all inputs (conf.data.inpaths) have; with "
          "conf.data.ignore_empty, only those where no input's line is empty or undecodable.");
    m.def("shuffle_split", &ss::shuffle_split, py::arg("conf"),
          "Shuffle the valid line positions of the inputs and write one file per input and tag with "
          "the lines of that tag's part. Keywords override settings of conf. Returns True once "
          "written, False when the configuration is refused.");
    m.def("check_config", &ss::check_config, py::arg("conf"), py::pos_only(),
          "Validate and complete a split configuration; False (after one warning) when it is unusable.");
    m.def("main", &ss::main_entry, "Entry function of the shuffle_split command.");

    if (py::str(m.attr("__name__")).equal(py::str("__main__"))) m.attr("main")();
}
