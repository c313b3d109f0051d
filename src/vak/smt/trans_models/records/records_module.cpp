// vak.smt.trans_models.records: classes handling rule table records.
// Loading makes the typed classes, imports math and the package modules the
// records use, binds MATCH, creates MosesRecord and binds the functions, in
// that order.
#include "shared/module_entry.h"
#include "vak/smt/trans_models/records/records_binding.h"

namespace py = pybind11;

namespace {

bool interpreter_is_digit(char32_t c) { return Py_UNICODE_ISDIGIT(static_cast<Py_UCS4>(c)); }
int interpreter_decimal(char32_t c) { return Py_UNICODE_TODECIMAL(static_cast<Py_UCS4>(c)); }

// float() of text the core leaves to the interpreter (non-ASCII digits or
// white space); its error stays raised.
bool interpreter_float(std::string_view text, double& out, bool& not_float) {
    not_float = false;
    PyObject* str = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogatepass");
    if (str == nullptr) return false;
    PyObject* value = PyFloat_FromString(str);
    Py_DECREF(str);
    if (value == nullptr) return false;
    out = PyFloat_AS_DOUBLE(value);
    Py_DECREF(value);
    return true;
}

}  // namespace

VAK_MODULE(records, "classes handling rule table records", m) {
    using namespace vak::records::binding;
    vak::records::set_char_tables(vak::records::CharTables{&interpreter_is_digit, &interpreter_decimal});
    vak::records::set_float_fallback(vak::records::FloatFallback{&interpreter_float});
    state().globals = m.attr("__dict__").ptr();

    bind_cooccurrence(m);
    bind_record(m);
    bind_travatar(m);
    m.attr("math") = py::module_::import("math");
    m.attr("crossver") = py::module_::import("vak.common.crossver");
    m.attr("logging") = py::module_::import("vak.common.logging");
    m.attr("numbers") = py::module_::import("vak.common.numbers");
    py::list match;
    for (const char* mode : {"tree", "tag", "string", "ftree"}) match.append(py::str(mode));
    m.attr("MATCH") = match;
    bind_moses(m);
    bind_functions_part1(m);
    bind_functions_part2(m);
}
