// vak.commands.tidy_parallel: cleans a parallel corpus by the number of
// words per line, optionally normalising Unicode (NFKD, escapes, NFC,
// whitespace runs) on the way. A library function (`tidyParallel`) and a
// command (`main`, `vak-tidy-parallel`).
#include <pybind11/pybind11.h>

#include "shared/module_entry.h"
#include "vak/commands/tidy_parallel/tidy_support.h"

namespace py = pybind11;
namespace tp = vak::tidy;

VAK_MODULE(tidy_parallel, nullptr, m) {
    // Must come first: every global() call below and in later calls reads the dictionary
    // remembered here.
    tp::remember_module(m);
    // The modules are stored as module attributes because the C++ functions reach them by these
    // names through global().
    m.attr("argparse") = py::module_::import("argparse");
    m.attr("os") = py::module_::import("os");
    m.attr("re") = py::module_::import("re");
    m.attr("sys") = py::module_::import("sys");
    py::module_ unicodedata = py::module_::import("unicodedata");
    m.attr("unicodedata") = unicodedata;
    m.attr("reduce") = py::module_::import("functools").attr("reduce");
    py::module_ crossver = py::module_::import("vak.common.crossver");
    m.attr("crossver") = crossver;
    py::module_ logging = py::module_::import("vak.common.logging");
    m.attr("logging") = logging;
    m.attr("progress") = py::module_::import("vak.common.progress");
    // The logger is named after this module's __name__.
    m.attr("logger") = logging.attr("getColorLogger")(m.attr("__name__"));

    py::object to_unicode = crossver.attr("to_unicode");
    py::dict replace_map;
    const char* pairs[][2] = {{"<", "-LT-"},  {">", "-GT-"},  {"(", "-LRB-"}, {")", "-RRB-"},
                              {"{", "-LCB-"}, {"}", "-RCB-"}, {"[", "-LSB-"}, {"]", "-RSB-"},
                              {"|", "-BAR-"}, {"&", "-AMP-"}, {"\t", " "}};
    // Each key and value goes through crossver.to_unicode before it enters the dict.
    for (const auto& pair : pairs) replace_map[to_unicode(pair[0])] = to_unicode(pair[1]);
    // The zero width space and the zero width no-break space are both replaced by a plain space.
    replace_map[unicodedata.attr("lookup")("ZERO WIDTH SPACE")] = to_unicode(" ");
    replace_map[unicodedata.attr("lookup")("ZERO WIDTH NO-BREAK SPACE")] = to_unicode(" ");
    m.attr("REPLACE_MAP") = replace_map;
    // The escape table is a copy taken now. Later changes to REPLACE_MAP reach replaceChar, which
    // reads the global, but not normalize or the cleaning run.
    tp::load_tables(replace_map);

    py::options options;
    // Keeps pybind11's generated signatures out of the docstrings.
    options.disable_function_signatures();
    m.def("getLongestCommonPrefix", &tp::getLongestCommonPrefix, py::arg("s1"), py::arg("s2"));
    m.def("getLongestCommonSuffix", &tp::getLongestCommonSuffix, py::arg("s1"), py::arg("s2"));
    // pos_only after c makes c positional-only.
    m.def("replaceChar", &tp::replaceChar, py::arg("c"), py::pos_only());
    m.def("normalize", &tp::normalize, py::arg("line"), py::arg("escape") = false);
    m.def("checkLength", &tp::checkLength, py::arg("lines"), py::arg("minLength"), py::arg("maxLength"));
    m.def("getDiff", &tp::getDiff, py::arg("s"), py::arg("prefix"), py::arg("suffix"));
    // Bound with *args and **kwargs; tidyParallel itself rejects positional arguments.
    m.def("tidyParallel", &tp::tidyParallel);
    m.def("main", &tp::main_entry);

    // Runs the command line at once when the module is executed as __main__.
    if (py::str(m.attr("__name__")).equal(py::str("__main__"))) m.attr("main")();
}
