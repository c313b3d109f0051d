// What the functions of vak.commands.tidy_parallel share: the module's
// globals (looked up when used), the whitespace class and escape table
// taken from the interpreter and REPLACE_MAP at load, and the text helpers
// that run the core on Python text.
#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <string_view>

#include "vak/commands/tidy_parallel/tidy_core.h"

namespace vak::tidy {

namespace py = pybind11;

void remember_module(py::module_& m);
py::object global(const char* name);

// Reads str.isspace of every code point and the entries of REPLACE_MAP.
void load_tables(py::handle replace_map);
const SpaceClass& space_class();
const EscapeTable& escape_table();

// UTF-8 of any text, lone surrogates included ("surrogatepass"), and back.
std::string utf8_of(py::handle text);
py::str text_of_utf8(std::string_view bytes);

// unicodedata.normalize(form, text) through the module's `unicodedata`.
py::object unicode_normalize(const char* form, py::handle text);

// The module's functions.
py::object getLongestCommonPrefix(py::object s1, py::object s2);
py::object getLongestCommonSuffix(py::object s1, py::object s2);
py::object replaceChar(py::object c);
py::object normalize(py::object line, py::object escape);
bool checkLength(py::object lines, py::object minLength, py::object maxLength);
py::object getDiff(py::object s, py::object prefix, py::object suffix);
void tidyParallel(const py::args& positional, const py::kwargs& args);
void main_entry();

}  // namespace vak::tidy
