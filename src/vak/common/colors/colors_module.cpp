// vak.common.colors: put_color(text, color) wraps text in terminal colour codes.
#include <pybind11/pybind11.h>

#include "vak/common/colors/colors_core.h"
#include "shared/instance_base_guard.h"

namespace py = pybind11;

namespace {

// Text comes back as the same object when the colour is unknown or None, so
// callers may pass any text-like object through unchanged.
py::object put_color(py::object text, py::object color) {
    if (color.is_none() || !PyUnicode_Check(color.ptr())) return text;
    std::string_view code = vak::colors::color_code(color.cast<std::string_view>());
    if (code.empty()) return text;
    py::str prefix(code.data(), code.size());
    py::str reset(vak::colors::kReset.data(), vak::colors::kReset.size());
    return prefix + py::str(text) + reset;
}

}  // namespace

PYBIND11_MODULE(colors, m, py::mod_gil_not_used()) {
    vak::instance_base_guard::install();
    m.doc() = "Terminal colour codes";
    m.def("put_color", &put_color, py::arg("text"), py::arg("color"),
          "Wrap text in the terminal codes of the named colour; unknown names leave it unchanged.");
}
