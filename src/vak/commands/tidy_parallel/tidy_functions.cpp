// The affix functions, the escape, normalize and checkLength of
// tidy_parallel, and the module's shared helpers.
#include <string>
#include <vector>

#include "shared/module_globals.h"
#include "vak/commands/tidy_parallel/tidy_support.h"

namespace vak::tidy {

namespace {
// Borrowed from the module object by remember_module; every global() lookup reads this dictionary.
PyObject* g_globals = nullptr;  // borrowed: the module lives as long as the process
// Filled once by load_tables while the module loads. normalize and the cleaning run read it
// through space_class(), so both use the same whitespace class.
SpaceClass g_spaces;
// Holds the escapes of REPLACE_MAP as they stood at load time; escape_table() hands out this one
// instance.
EscapeTable g_escapes;

// Turns a null C-API result into a throw of the pending Python error; otherwise it takes ownership
// of the new reference.
py::object checked(PyObject* result) {
    if (result == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(result);
}
}  // namespace

void remember_module(py::module_& m) { g_globals = PyModule_GetDict(m.ptr()); }

// The name is resolved on each call rather than kept. A reassigned module attribute, such as
// getLongestCommonPrefix, is therefore what later calls use.
py::object global(const char* name) { return vak::module_globals::lookup(g_globals, name); }

// Asks Py_UNICODE_ISSPACE about every code point up to 0x10FFFF, so the class follows the running
// interpreter's tables. Each REPLACE_MAP entry then adds its key's first code point and the UTF-8
// of its value. Keys must be non-empty str.
void load_tables(py::handle replace_map) {
    std::vector<char32_t> spaces;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (Py_UNICODE_ISSPACE(static_cast<Py_UCS4>(c))) spaces.push_back(c);
    }
    g_spaces = SpaceClass(std::move(spaces));
    for (auto item : py::reinterpret_borrow<py::dict>(replace_map)) {
        py::str key = py::reinterpret_borrow<py::str>(item.first);
        g_escapes.add(static_cast<char32_t>(PyUnicode_READ_CHAR(key.ptr(), 0)), utf8_of(item.second));
    }
}

const SpaceClass& space_class() { return g_spaces; }
const EscapeTable& escape_table() { return g_escapes; }

std::string utf8_of(py::handle text) {
    // surrogatepass writes lone surrogates as their three-byte form instead of raising, which the
    // tidy_core scans accept.
    py::object bytes = checked(PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogatepass"));
    return std::string(PyBytes_AS_STRING(bytes.ptr()), static_cast<std::size_t>(PyBytes_GET_SIZE(bytes.ptr())));
}

py::str text_of_utf8(std::string_view bytes) {
    // The inverse of utf8_of; bytes that are not UTF-8 raise here.
    PyObject* text = PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "surrogatepass");
    if (text == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(text);
}

py::object unicode_normalize(const char* form, py::handle text) {
    return global("unicodedata").attr("normalize")(form, text);
}

// Compares dot-separated fields, not characters. For example, "corpus.en.txt" and "corpus.de.txt"
// split into [corpus, en, txt] and [corpus, de, txt]. They first differ at index 1, so the result
// is "corpus".
py::object getLongestCommonPrefix(py::object s1, py::object s2) {
    py::list f1 = s1.attr("split")(".");
    py::list f2 = s2.attr("split")(".");
    std::size_t index = 0;
    while (index < f1.size() && index < f2.size()) {
        const int equal = PyObject_RichCompareBool(f1[index].ptr(), f2[index].ptr(), Py_EQ);
        if (equal < 0) throw py::error_already_set();
        if (!equal) break;
        ++index;
    }
    py::list shared;
    for (std::size_t i = 0; i < index; ++i) shared.append(f1[i]);
    return py::str(".").attr("join")(shared);
}

// Reverses both strings, so the prefix function splits the reversed text on dots. For example,
// "a.en.txt" and "b.de.txt" become "txt.ne.a" and "txt.ed.b". Their common prefix "txt" is
// reversed back.
py::object getLongestCommonSuffix(py::object s1, py::object s2) {
    py::slice reverse(py::none(), py::none(), py::int_(-1));
    py::object common = global("getLongestCommonPrefix")(s1[reverse], s2[reverse]);
    return common[reverse];
}

// Uses the interpreter's `in` and indexing on the current REPLACE_MAP; a character that is not a
// key comes back unchanged.
py::object replaceChar(py::object c) {
    py::object table = global("REPLACE_MAP");
    const int found = PySequence_Contains(table.ptr(), c.ptr());
    if (found < 0) throw py::error_already_set();
    return found ? py::object(table[c]) : c;
}

// Escapes run between NFKD and NFC, so compatibility characters that decompose into a key are
// replaced as well. Whitespace runs are collapsed last, after crossver.to_str.
py::object normalize(py::object line, py::object escape) {
    py::object text = unicode_normalize("NFKD", line);
    const int escaping = PyObject_IsTrue(escape.ptr());
    if (escaping < 0) throw py::error_already_set();
    if (escaping) {
        std::string escaped;
        escape_table().apply(utf8_of(text), escaped);
        text = text_of_utf8(escaped);
    }
    text = unicode_normalize("NFC", text);
    text = global("crossver").attr("to_str")(text);
    std::string collapsed;
    collapse_spaces(utf8_of(text), space_class(), collapsed);
    return text_of_utf8(collapsed);
}

bool checkLength(py::object lines, py::object minLength, py::object maxLength) {
    for (py::handle line : lines) {
        // Counts words the interpreter's way, and compares them with the interpreter's rules, so
        // the bounds may be any comparable objects. The first line out of bounds ends the check.
        py::int_ words(py::len(line.attr("split")()));
        if (words < minLength) return false;
        if (words > maxLength) return false;
    }
    return true;
}

py::object getDiff(py::object s, py::object prefix, py::object suffix) {
    const Py_ssize_t prefix_length = py::len(prefix);
    const Py_ssize_t suffix_length = py::len(suffix);
    // A suffix length of 0 must become None: s[p:-0] would be s[p:0], which is empty. For example,
    // "corpus.en" with prefix "corpus" and suffix "" gives s[6:], which is ".en".
    py::object stop = suffix_length == 0 ? py::object(py::none()) : py::object(py::int_(-suffix_length));
    py::slice cut(py::int_(prefix_length), stop, py::none());
    return s[cut];
}

}  // namespace vak::tidy
