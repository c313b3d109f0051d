// The module functions of vak.smt.trans_models.records and the field
// converters the record classes share with them.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "shared/argcheck.h"
#include "shared/interrupt_hold.h"
#include "shared/machine_args.h"
#include "vak/smt/trans_models/records/held.h"
#include "vak/smt/trans_models/records/record_symbols.h"
#include "vak/smt/trans_models/records/records_binding.h"
#include "vak/smt/trans_models/records/scratch.h"

namespace vak::records::binding {

namespace {

// The type name is cut to 50 characters and the attribute name to 400, as the format precision
// limits them.
[[noreturn]] void raise_no_attribute(py::handle object, const char* attribute) {
    PyErr_Format(PyExc_AttributeError, "'%.50s' object has no attribute '%.400s'", Py_TYPE(object.ptr())->tp_name,
                 attribute);
    throw py::error_already_set();
}

// Takes ownership of a new reference. A null pointer means a Python error is already set and is
// rethrown.
py::object checked(PyObject* object) {
    if (object == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(object);
}

// A point read by the interpreter itself, for what the core leaves to it
// (non-ASCII digits, big integers) and for the exact error of a bad point.
std::pair<py::object, py::object> read_point_py(py::handle point) {
    // Every piece is parsed with base 10 before the count is checked, so a bad digit error comes
    // before a count error. For example, "3-4" gives (3, 4) and "3" gives "expected 2, got 1".
    py::list pieces = point.attr("split")("-");
    std::vector<py::object> values;
    for (py::handle piece : pieces) values.push_back(checked(PyLong_FromUnicodeObject(piece.ptr(), 10)));
    if (values.size() < 2) {
        PyErr_Format(PyExc_ValueError, "not enough values to unpack (expected 2, got %d)",
                     static_cast<int>(values.size()));
        throw py::error_already_set();
    }
    if (values.size() > 2) {
        PyErr_SetString(PyExc_ValueError, "too many values to unpack (expected 2)");
        throw py::error_already_set();
    }
    return {values[0], values[1]};
}

// (s, t) of a point as interpreter integers.
std::pair<py::object, py::object> read_point_object(py::handle point) {
    // A non-str point raises AttributeError for split, as calling split on it would.
    if (!PyUnicode_Check(point.ptr())) raise_no_attribute(point, "split");
    const Utf8 text(point);
    std::int64_t s = 0;
    std::int64_t t = 0;
    ReadError error;
    // Too few or too many values are raised directly from the core's reading. Any other failure
    // re-reads the point through the interpreter, which either returns the values or raises its
    // own error.
    if (!read_point(text.view(), s, t, error)) {
        if (error.kind == ReadError::Kind::kTooFewValues || error.kind == ReadError::Kind::kTooManyValues) {
            raise_read_error(error);
        }
        return read_point_py(point);
    }
    return {checked(PyLong_FromLongLong(s)), checked(PyLong_FromLongLong(t))};
}

// The first character test of a symbol that may be any object.
py::object item(py::handle sequence, Py_ssize_t index) { return checked(PySequence_GetItem(sequence.ptr(), index)); }

// Uses rich comparison, so any object with __eq__ can match, and a comparison error propagates.
bool text_equals(py::handle object, const char* text) {
    py::str other(text);
    const int result = PyObject_RichCompareBool(object.ptr(), other.ptr(), Py_EQ);
    if (result < 0) throw py::error_already_set();
    return result == 1;
}

// sym[0] == c for a symbol (subscripting a non-text symbol as the interpreter does).
bool first_char_is(py::handle symbol, Py_UCS4 c) {
    // An empty string never matches. A non-str symbol is subscripted, and it matches only when
    // item 0 is a one-character str equal to c.
    if (PyUnicode_Check(symbol.ptr())) {
        if (PyUnicode_GET_LENGTH(symbol.ptr()) == 0) return false;
        return PyUnicode_READ_CHAR(symbol.ptr(), 0) == c;
    }
    py::object first = item(symbol, 0);
    return PyUnicode_Check(first.ptr()) && PyUnicode_GET_LENGTH(first.ptr()) == 1 &&
           PyUnicode_READ_CHAR(first.ptr(), 0) == c;
}

// A symbol whose first character is x and whose second is a digit.
bool is_variable_symbol(py::handle symbol) {
    // A non-str symbol raises TypeError. For example, "x0" and "x12" match, while "x" and "xa" do
    // not.
    if (!PyUnicode_Check(symbol.ptr())) {
        PyErr_Format(PyExc_TypeError, "'%.200s' object is not subscriptable", Py_TYPE(symbol.ptr())->tp_name);
        throw py::error_already_set();
    }
    PyObject* s = symbol.ptr();
    return PyUnicode_GET_LENGTH(s) >= 2 && PyUnicode_READ_CHAR(s, 0) == 'x' &&
           Py_UNICODE_ISDIGIT(PyUnicode_READ_CHAR(s, 1));
}

// A tree needs more than three symbols with "(" as the second. For example, ["NP", "(", "x0", ")"]
// is a tree and ["NP", "(", ")"] is not.
bool is_tree_object(py::handle symbols) {
    const Py_ssize_t size = PyObject_Length(symbols.ptr());
    if (size < 0) throw py::error_already_set();
    if (size <= 3) return false;
    return text_equals(item(symbols, 1), "(");
}

}  // namespace

// Pieces found by read_points become str members, so duplicate points collapse into one. The
// scratch vector is reused across calls.
py::object align_set(std::string_view field) {
    Scratch<std::vector<std::string_view>> pieces_scratch;
    auto& pieces = *pieces_scratch;
    read_points(field, pieces);
    py::object set = checked(PySet_New(nullptr));
    for (std::string_view piece : pieces) {
        py::str text = cached_str(piece);
        if (PySet_Add(set.ptr(), text.ptr()) < 0) throw py::error_already_set();
    }
    return set;
}

// Each point is parsed to integers and written back as "t-s". For example, "3-4" becomes "4-3",
// and leading zeros are lost, so "03-4" also becomes "4-3".
py::object rev_align_set(py::handle aligns_field) {
    const py::object aligns = held(aligns_field);
    py::object result = checked(PySet_New(nullptr));
    py::object iterator = checked(PyObject_GetIter(aligns.ptr()));
    while (PyObject* raw = PyIter_Next(iterator.ptr())) {
        py::object point = py::reinterpret_steal<py::object>(raw);
        auto [s, t] = read_point_object(point);
        py::str text = py::str(t) + py::str("-") + py::str(s);
        if (PySet_Add(result.ptr(), text.ptr()) < 0) throw py::error_already_set();
    }
    // PyIter_Next returns null both at the end and on failure, so a pending error is checked here.
    if (PyErr_Occurred()) throw py::error_already_set();
    return result;
}

// Maps each integer s to the list of its t values, or t to s when reverse is set. For example,
// {"0-1", "0-2"} gives {0: [1, 2]}, with list order following the iteration order of aligns.
py::object align_map(py::handle aligns_field, bool reverse) {
    const py::object aligns = held(aligns_field);
    py::dict result;
    py::object iterator = checked(PyObject_GetIter(aligns.ptr()));
    while (PyObject* raw = PyIter_Next(iterator.ptr())) {
        py::object point = py::reinterpret_steal<py::object>(raw);
        auto [s, t] = read_point_object(point);
        py::object key = reverse ? t : s;
        py::object value = reverse ? s : t;
        PyObject* found = PyDict_GetItemWithError(result.ptr(), key.ptr());
        if (found == nullptr && PyErr_Occurred()) throw py::error_already_set();
        // A key's first occurrence inserts a new list before appending, and later occurrences
        // append to the same list.
        py::object list = found != nullptr ? held(found) : py::list();
        if (found == nullptr) result[key] = list;
        if (PyList_Append(list.ptr(), value.ptr()) < 0) throw py::error_already_set();
    }
    if (PyErr_Occurred()) throw py::error_already_set();
    return result;
}

// A parse failure is raised as a read error. When a key occurs twice, the later value replaces the
// earlier one.
py::object travatar_features(std::string_view field) {
    Scratch<std::vector<Feature>> features_scratch;
    auto& features = *features_scratch;
    ReadError error;
    if (!read_travatar_features(field, features, error)) raise_read_error(error);
    py::dict result;
    for (const Feature& feature : features) {
        py::str key = cached_str(feature.key);
        py::object value = number_object(feature.value);
        if (PyDict_SetItem(result.ptr(), key.ptr(), value.ptr()) < 0) throw py::error_already_set();
    }
    return result;
}

namespace {

// round(math.log(value), 6) of a feature value, or nothing when the
// logarithm fails for any reason.
bool log_text(std::string& out, py::handle value) {
    PyObject* obj = value.ptr();
    double logarithm = 0.0;
    // Floats and small integers take the natural_log fast path, and a failed logarithm returns
    // false before anything is written.
    if (PyFloat_CheckExact(obj)) {
        if (!natural_log(PyFloat_AS_DOUBLE(obj), logarithm)) return false;
    } else if (PyLong_CheckExact(obj) && Py_SIZE(obj) <= 1) {
        // Non-negative integers of one digit block and below are doubles exactly.
        if (!natural_log(PyLong_AsDouble(obj), logarithm)) return false;
    } else {
        // Other values go through math.log. Any Exception subclass counts as failure, while other
        // exceptions, such as KeyboardInterrupt, propagate.
        try {
            py::object result = global("math").attr("log")(value);
            logarithm = machine_args::to_double(result);
        } catch (py::error_already_set& error) {
            if (!error.matches(PyExc_Exception)) throw;
            return false;
        }
    }
    // The logarithm is rounded to six digits. For example, 0.5 is written as -0.693147.
    append_float(out, round_digits(logarithm, 6));
    return true;
}

}  // namespace

// None raises AttributeError for items, a non-exact dict raises TypeError, and non-str keys raise
// TypeError.
void append_str_travatar_features(std::string& out, py::handle features) {
    if (features.is_none()) argcheck::raise_none_attribute("items");
    if (!PyDict_CheckExact(features.ptr())) argcheck::raise_incorrect_type("dict_features", "dict", features);
    // Tokens are written one after another into one buffer and sorted as
    // views into it.
    Scratch<std::string> buffer_scratch;
    Scratch<std::vector<std::pair<std::size_t, std::size_t>>> spans_scratch;
    auto& buffer = *buffer_scratch;
    auto& spans = *spans_scratch;
    DictItems items(features);
    py::object key_ref;
    py::object value_ref;
    while (items.next(key_ref, value_ref)) {
        if (!PyUnicode_Check(key_ref.ptr())) {
            PyErr_Format(PyExc_TypeError, "object of type '%.200s' has no len()", Py_TYPE(key_ref.ptr())->tp_name);
            throw py::error_already_set();
        }
        // Offsets are kept instead of views because the buffer may reallocate while it grows.
        // Views are made only after the last append.
        const std::size_t start = buffer.size();
        buffer += Utf8(key_ref).view();
        buffer.push_back('=');
        // Keys longer than three characters get the logarithm of their value, and shorter ones
        // keep the value as given. For example, {"egfp": 0.5, "w": 3} gives "egfp=-0.693147 w=3".
        if (PyUnicode_GET_LENGTH(key_ref.ptr()) > 3) {
            if (!log_text(buffer, value_ref)) {
                // When the logarithm fails, a warning with the (key, value) tuple is logged and
                // the raw value is written instead.
                global("logging").attr("warn")(py::make_tuple(key_ref, value_ref));
                append_value_text(buffer, value_ref);
            }
        } else {
            append_value_text(buffer, value_ref);
        }
        spans.emplace_back(start, buffer.size() - start);
    }
    Scratch<std::vector<std::string_view>> tokens_scratch;
    auto& tokens = *tokens_scratch;
    for (const auto& span : spans) tokens.emplace_back(buffer.data() + span.first, span.second);
    // Tokens are sorted byte-wise as whole "key=value" strings and then joined by single spaces.
    std::sort(tokens.begin(), tokens.end());
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (i > 0) out.push_back(' ');
        out.append(tokens[i].data(), tokens[i].size());
    }
}

// Keys are interned once, in the same order moses_features reads scores, so writing back keeps the
// field order.
PyObject* score_key(int index) {
    static PyObject* keys[4] = {PyUnicode_InternFromString("fgep"), PyUnicode_InternFromString("fgel"),
                                PyUnicode_InternFromString("egfp"), PyUnicode_InternFromString("egfl")};
    return keys[index];
}

// Fields are written in the fixed order fgep fgel egfp egfl. A missing key in an exact dict is
// written as 0, and other mappings use get(key, 0).
void append_str_moses_features(std::string& out, py::handle features) {
    const py::object dict = held(features);
    const bool exact_dict = PyDict_CheckExact(dict.ptr());
    if (!exact_dict && !has_attribute(dict, "get")) raise_no_attribute(dict, "get");
    // All four values are taken before any is written: writing one may run
    // its __str__, which must not change what the others are.
    py::object values[4];
    for (int i = 0; i < 4; ++i) {
        py::handle key = score_key(i);
        if (exact_dict) {
            PyObject* found = PyDict_GetItemWithError(dict.ptr(), key.ptr());
            if (found == nullptr && PyErr_Occurred()) throw py::error_already_set();
            values[i] = found != nullptr ? held(found) : py::object();
        } else {
            values[i] = dict.attr("get")(key, py::int_(0));
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (i > 0) out.push_back(' ');
        if (values[i]) {
            append_value_text(out, values[i]);
        } else {
            out.push_back('0');
        }
    }
}

py::object str_moses_features(py::handle features) {
    std::string out;
    append_str_moses_features(out, features);
    return make_str(out);
}

// A non-str phrase is returned as is. A str is split on single spaces with no limit, so "a  b"
// gives ["a", "", "b"].
py::object base_split(py::handle phrase) {
    if (!PyUnicode_Check(phrase.ptr())) return py::reinterpret_borrow<py::object>(phrase);
    py::str blank(" ");
    return checked(PyUnicode_Split(phrase.ptr(), blank.ptr(), -1));
}

py::object travatar_terms(py::handle symbols) {
    py::list result;
    // An exact str is parsed by get_terms, and any other iterable is scanned token by token below.
    if (PyUnicode_CheckExact(symbols.ptr())) {
        const Utf8 text(symbols);
        std::vector<std::string_view> terms;
        get_terms(text.view(), terms);
        for (std::string_view term : terms) result.append(make_str(term));
        return result;
    }
    py::object iterator = checked(PyObject_GetIter(symbols.ptr()));
    while (PyObject* raw = PyIter_Next(iterator.ptr())) {
        py::object token = py::reinterpret_steal<py::object>(raw);
        const Py_ssize_t size = PyObject_Length(token.ptr());
        if (size < 0) throw py::error_already_set();
        // A token of length at most one ends the scan if it equals "@" and is skipped otherwise.
        if (size <= 1) {
            if (text_equals(token, "@")) return result;
            continue;
        }
        // Only tokens quoted at both ends contribute, without their quotes. For example, ['"a"',
        // 'x0', '@', '"b"'] gives ['a'].
        if (first_char_is(token, '"') && text_equals(item(token, size - 1), "\"")) {
            result.append(checked(PySequence_GetSlice(token.ptr(), 1, size - 1)));
        }
    }
    if (PyErr_Occurred()) throw py::error_already_set();
    return result;
}

py::object travatar_symbols(py::handle rule, bool hiero) {
    if (!PyUnicode_Check(rule.ptr())) raise_no_attribute(rule, "split");
    const Utf8 text(rule);
    std::vector<std::string> symbols;
    get_symbols(text.view(), hiero, symbols);
    py::list result;
    for (const std::string& symbol : symbols) result.append(make_str(symbol));
    return result;
}

// A None src raises AttributeError for split. When nothing changes, the original src and trg
// objects are returned.
py::object fix_order_strings_object(py::handle src, py::handle trg) {
    if (src.is_none()) argcheck::raise_none_attribute("split");
    const Utf8 src_text(src);
    std::optional<Utf8> trg_text;
    if (!trg.is_none()) trg_text.emplace(trg);
    bool changed = false;
    std::string new_src;
    std::string new_trg;
    FixOrderError error;
    // A target of None is looked at only when renumbering is needed.
    const bool ok = fix_order_strings(src_text.view(), trg_text ? trg_text->view() : std::string_view(), changed,
                                      new_src, new_trg, error);
    // A None trg raises only when renumbering would touch it or when the failure was on the target
    // side.
    if (!trg_text && ((ok && changed) || (!ok && error.on_target))) argcheck::raise_none_attribute("split");
    if (!ok) {
        if (error.kind == FixOrderError::Kind::kIndex) {
            PyErr_SetString(PyExc_IndexError, "string index out of range");
        } else {
            PyErr_SetObject(PyExc_KeyError, make_str(error.missing_key).ptr());
        }
        throw py::error_already_set();
    }
    if (!changed) return py::make_tuple(src, trg);
    return py::make_tuple(make_str(new_src), make_str(new_trg));
}

// Swaps the direction-specific scores, keeps p and drops every other key. For example, {"egfp":
// 0.2, "fgep": 0.4, "x": 1} with terms 2 gives {"fgep": 0.2, "egfp": 0.4, "w": 2}.
py::dict reversed_features(py::handle features_field, Py_ssize_t terms) {
    const py::object features = held(features_field);
    if (features.is_none()) {
        PyErr_SetString(PyExc_TypeError, "argument of type 'NoneType' is not iterable");
        throw py::error_already_set();
    }
    static const char* const kPairs[5][2] = {
        {"egfp", "fgep"}, {"egfl", "fgel"}, {"fgep", "egfp"}, {"fgel", "egfl"}, {"p", "p"}};
    py::dict result;
    for (const auto& pair : kPairs) {
        py::str key(pair[0]);
        // Membership uses the in test and the value uses subscripting, so any container supporting
        // both works.
        const int has = PySequence_Contains(features.ptr(), key.ptr());
        if (has < 0) throw py::error_already_set();
        if (has == 1) result[py::str(pair[1])] = features[key];
    }
    result["w"] = py::int_(terms);
    return result;
}

namespace {

// Floats are used directly and str values are parsed by parse_float, whose errors are raised with
// the text. Anything else goes through float().
double number_argument(py::handle value) {
    PyObject* obj = value.ptr();
    if (PyFloat_CheckExact(obj)) return PyFloat_AS_DOUBLE(obj);
    if (PyUnicode_Check(obj)) {
        double parsed = 0.0;
        const Utf8 text(value);
        if (NumberError error = parse_float(text.view(), parsed); error != NumberError::kNone) {
            raise_number_error(error, text.view());
        }
        return parsed;
    }
    py::object as_float = checked(PyNumber_Float(obj));  // bytes are read as float literals too
    return PyFloat_AS_DOUBLE(as_float.ptr());
}

py::object get_number_object(py::handle any_num, py::handle margin) {
    const double value = number_argument(any_num);
    Number number;
    // An exact int whose size is zero is the integer 0, so the default margin skips the
    // comparisons below.
    if (PyLong_CheckExact(margin.ptr()) && Py_SIZE(margin.ptr()) == 0) {
        if (NumberError error = get_number(value, 0.0, number); error != NumberError::kNone) {
            raise_number_error(error, {});
        }
        return number_object(number);
    }
    if (NumberError error = get_number(value, 0.0, number); error != NumberError::kNone) raise_number_error(error, {});
    // The value has already been validated by get_number. n is the nearest integer, which decides
    // whether the result is reported as integral.
    const double n = nearest_integer(value);
    py::int_ zero(0);
    const int positive = PyObject_RichCompareBool(margin.ptr(), zero.ptr(), Py_GT);
    if (positive < 0) throw py::error_already_set();
    bool integral = false;
    // With a positive margin, the value counts as integral when it is closer to n than margin. For
    // example, 2.9999 with margin 0.001 has difference 0.0001 and becomes 3. The comparison is
    // made as Python objects, so margin can be any comparable object.
    if (positive == 1) {
        py::float_ difference(std::fabs(n - value));
        const int less = PyObject_RichCompareBool(difference.ptr(), margin.ptr(), Py_LT);
        if (less < 0) throw py::error_already_set();
        integral = less == 1;
    } else {
        // A zero or negative margin needs the value to equal n exactly.
        integral = value == n;
    }
    return number_object(Number{integral ? n : value, integral});
}

// A non-str field raises AttributeError for split, and a parse failure is raised as a read error.
py::object counts_list(py::handle field) {
    if (!PyUnicode_Check(field.ptr())) raise_no_attribute(field, "split");
    const Utf8 text(field);
    std::vector<Number> numbers;
    ReadError error;
    if (!read_counts(text.view(), numbers, error)) raise_read_error(error);
    py::list result;
    for (const Number& number : numbers) result.append(number_object(number));
    return result;
}

py::object moses_features(py::handle field) {
    if (!PyUnicode_Check(field.ptr())) raise_no_attribute(field, "split");
    const Utf8 text(field);
    Number scores[4];
    ReadError error;
    if (!read_moses_scores(text.view(), scores, error)) raise_read_error(error);
    py::dict result;
    static const char* const kKeys[4] = {"fgep", "fgel", "egfp", "egfl"};
    // The keys come in the same order score_key uses, so str_moses_features writes the fields back
    // in their original order.
    for (int i = 0; i < 4; ++i) result[cached_str(kKeys[i])] = number_object(scores[i]);
    return result;
}

py::object flatten_object(py::handle symbols, py::handle grammar) {
    // Anything that is not a tree is returned unchanged.
    if (!is_tree_object(symbols)) return py::reinterpret_borrow<py::object>(symbols);
    const bool scfg = text_equals(grammar, "scfg");
    const bool hiero = text_equals(grammar, "hiero");
    py::object root = item(symbols, 0);
    py::list result;
    py::object iterator = checked(PyObject_GetIter(symbols.ptr()));
    while (PyObject* raw = PyIter_Next(iterator.ptr())) {
        py::object symbol = py::reinterpret_steal<py::object>(raw);
        if (!PyUnicode_Check(symbol.ptr())) {
            PyErr_Format(PyExc_TypeError, "'%.200s' object is not subscriptable", Py_TYPE(symbol.ptr())->tp_name);
            throw py::error_already_set();
        }
        // Empty symbols are skipped. Symbols that are neither quoted nor x-variables, including
        // the root and brackets, are dropped.
        if (PyUnicode_GET_LENGTH(symbol.ptr()) == 0) continue;
        const Py_UCS4 first = PyUnicode_READ_CHAR(symbol.ptr(), 0);
        if (first == '"' || (first == 'x' && scfg)) {
            result.append(symbol);
        } else if (first == 'x') {
            // Outside scfg, a variable is cut at its first colon and tagged X. For example, hiero
            // on ["NP", "(", "x0:DT", "\"a\"", ")"] gives ["x0:X", "\"a\"", "@", "X"].
            py::list parts = symbol.attr("split")(":", 1);
            result.append(py::str(parts[0]) + py::str(":X"));
        }
    }
    if (PyErr_Occurred()) throw py::error_already_set();
    // "@" is always appended, followed by "X" for hiero or by the tree's first symbol otherwise.
    result.append(py::str("@"));
    result.append(hiero ? py::object(py::str("X")) : root);
    return result;
}

// Edits trg_symbols in place and returns the same two objects as a tuple.
py::object sync_tags_object(py::handle src_symbols, py::handle trg_symbols, py::handle sync) {
    py::object pair = py::make_tuple(src_symbols, trg_symbols);
    if (!is_tree_object(src_symbols)) return pair;
    const Py_ssize_t trg_size = PyObject_Length(trg_symbols.ptr());
    if (trg_size < 0) throw py::error_already_set();
    // A target whose second-to-last symbol is "@" is taken as already synced and is left alone.
    if (trg_size > 1 && text_equals(item(trg_symbols, trg_size - 2), "@")) return pair;
    const bool scfg = text_equals(sync, "scfg");
    const bool hiero = text_equals(sync, "hiero");
    py::object root = item(src_symbols, 0);
    std::vector<py::object> variables;
    py::object iterator = checked(PyObject_GetIter(src_symbols.ptr()));
    while (PyObject* raw = PyIter_Next(iterator.ptr())) {
        py::object symbol = py::reinterpret_steal<py::object>(raw);
        // Source variables are gathered in order, and a non-str source symbol raises TypeError.
        if (is_variable_symbol(symbol)) variables.push_back(symbol);
    }
    if (PyErr_Occurred()) throw py::error_already_set();
    for (Py_ssize_t i = 0; i < trg_size; ++i) {
        py::object symbol = item(trg_symbols, i);
        // Only variables of at most three characters are changed, such as "x0" or "x12".
        if (!is_variable_symbol(symbol) || PyUnicode_GET_LENGTH(symbol.ptr()) > 3) continue;
        if (scfg) {
            // Under scfg only the character after x picks the source variable. For example, "x1"
            // becomes the second source variable, and an index past the gathered variables raises
            // IndexError.
            const int index = Py_UNICODE_TODECIMAL(PyUnicode_READ_CHAR(symbol.ptr(), 1));
            // A digit character with no decimal value is handed to the interpreter's integer
            // parsing to produce its error.
            if (index < 0) {
                py::str digit = symbol[py::slice(1, 2, 1)];
                checked(PyLong_FromUnicodeObject(digit.ptr(), 10));
            }
            if (static_cast<std::size_t>(index) >= variables.size()) {
                PyErr_SetString(PyExc_IndexError, "list index out of range");
                throw py::error_already_set();
            }
            if (PyObject_SetItem(trg_symbols.ptr(), py::int_(i).ptr(), variables[static_cast<std::size_t>(index)].ptr()) < 0) {
                throw py::error_already_set();
            }
        } else if (hiero) {
            py::object tagged = py::str(symbol) + py::str(":X");
            if (PyObject_SetItem(trg_symbols.ptr(), py::int_(i).ptr(), tagged.ptr()) < 0) throw py::error_already_set();
        }
    }
    // "@" is appended even when sync is neither scfg nor hiero, and then the root or "X" follows
    // only for those two grammars.
    trg_symbols.attr("append")(py::str("@"));
    if (scfg) trg_symbols.attr("append")(root);
    if (hiero) trg_symbols.attr("append")(py::str("X"));
    return pair;
}

}  // namespace

void bind_functions_part1(py::module_& m) {
    m.def(
        "getAlignMap", [](py::handle aligns, py::handle reverse) { return align_map(aligns, machine_args::truth(reverse)); },
        py::arg("aligns"), py::arg("reverse") = false);
    m.def(
        "getAlignSet",
        [](py::handle field) {
            // A non-str field raises AttributeError for strip before the text is read.
            if (!PyUnicode_Check(field.ptr())) raise_no_attribute(field, "strip");
            return align_set(Utf8(field).view());
        },
        py::arg("strField"), py::pos_only());
    m.def("getCounts", &counts_list, py::arg("field"));
    // The default margin of 0 takes the zero-margin fast path in get_number_object.
    m.def("getNumber", &get_number_object, py::arg("anyNum"), py::arg("margin") = 0);
    m.def("getRevAlignSet", &rev_align_set, py::arg("aligns"), py::pos_only());
    m.def("getMosesFeatures", &moses_features, py::arg("field"), py::pos_only());
    m.def("getStrMosesFeatures", &str_moses_features, py::arg("dicFeatures"), py::pos_only(),
          "convert back the feature dictionary to score string separated by space");
}

void bind_functions_part2(py::module_& m) {
    m.def("getFlattenSymbols", &flatten_object, py::arg("symbols"), py::arg("grammar") = "scfg");
    m.def(
        "getStrTravatarFeatures",
        [](py::handle features) {
            std::string out;
            append_str_travatar_features(out, features);
            return make_str(out);
        },
        py::arg("dict_features"), "convert features dict into string in format of 'key=val' list");
    m.def(
        "getTravatarFeatures",
        [](py::handle field) {
            if (!PyUnicode_Check(field.ptr())) raise_no_attribute(field, "split");
            return travatar_features(Utf8(field).view());
        },
        py::arg("field"));
    // Exposes the same tree test that flatten_object and sync_tags_object use to decide whether to
    // act.
    m.def("isTree", &is_tree_object, py::arg("symbols"), py::pos_only());
    m.def("syncTags", &sync_tags_object, py::arg("src_symbols"), py::arg("trgSymbols"), py::arg("sync"));
}

}  // namespace vak::records::binding
