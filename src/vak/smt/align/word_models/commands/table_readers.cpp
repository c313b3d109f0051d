/*
 * Turns each line of a Python iterable into a UTF-8 view with line_text, splits it into fields and
 * writes probabilities straight into the model's NumPy arrays through their raw data pointers.
 * Each loop iteration owns a `storage` object that keeps the text behind its views alive until the
 * next line. Translation lines pass both words through the enumerators' str2id to find their cell.
 * Alignment lines use only their numbers, and the ones that fall outside the table are counted.
 */
#include "vak/smt/align/word_models/commands/table_readers.h"

#include <string>

#include "vak/common/vocab/vocab_text.h"
#include "vak/smt/align/word_models/commands/table_lines.h"

namespace vak::align_commands {

namespace {

// Lines between two checks for Ctrl-C.
constexpr std::int64_t kSignalCheckInterval = 4096;

void check_signals(std::int64_t line_number) {
    if (line_number % kSignalCheckInterval == 0 && PyErr_CheckSignals() != 0) throw py::error_already_set();
}

// The UTF-8 text of one line without its line end. `storage` keeps alive
// whatever the view points into.
std::string_view line_text(py::handle line, py::object& storage) {
    if (PyBytes_Check(line.ptr())) {
        // With backslashreplace an undecodable byte becomes an escape instead of an error.
        PyObject* text = PyUnicode_DecodeUTF8(PyBytes_AS_STRING(line.ptr()), PyBytes_GET_SIZE(line.ptr()),
                                              "backslashreplace");
        if (text == nullptr) throw py::error_already_set();
        py::object decoded = py::reinterpret_steal<py::object>(text);
        py::object encoded;
        std::string_view view = vocab::utf8_of(decoded, encoded);
        // The view points into whichever object utf8_of filled or was given, so that object is the
        // one kept.
        storage = encoded ? encoded : decoded;
        return strip_line_end(view);
    }
    if (!PyUnicode_Check(line.ptr())) {
        // Any other type raises TypeError naming it, for example "not int".
        throw py::type_error(std::string("table lines must be str or bytes, not ") + Py_TYPE(line.ptr())->tp_name);
    }
    return strip_line_end(vocab::utf8_of(line, storage));
}

py::str field_str(std::string_view field) { return vocab::str_of(field); }

double to_double(std::string_view field) {
    double value = 0.0;
    if (parse_plain_double(field, value)) return value;
    // The interpreter's own conversion: the same numbers float() accepts, and
    // its ValueError for the rest.
    PyObject* number = PyFloat_FromString(field_str(field).ptr());
    if (number == nullptr) throw py::error_already_set();
    value = PyFloat_AS_DOUBLE(number);
    Py_DECREF(number);
    return value;
}

// The field as an integer, int() semantics; values beyond 64 bits come back as
// `out_of_range` (they lie outside every table anyway).
std::int64_t to_int(std::string_view field, bool& out_of_range) {
    std::int64_t value = 0;
    if (parse_plain_int(field, value)) return value;
    // Base 10 with int() rules; a number past 64 bits sets overflow, and the value returned then
    // is ignored by callers through out_of_range.
    PyObject* number = PyLong_FromUnicodeObject(field_str(field).ptr(), 10);
    if (number == nullptr) throw py::error_already_set();
    int overflow = 0;
    value = PyLong_AsLongLongAndOverflow(number, &overflow);
    Py_DECREF(number);
    // The flag is only ever set, never cleared, so across the four fields of one line any overflow
    // marks the whole line.
    if (overflow != 0) out_of_range = true;
    return value;
}

// A writable C-contiguous float64 array of `ndim` dimensions.
py::array table_array(py::handle table, int ndim, const char* name) {
    if (!py::isinstance<py::array>(table)) {
        throw py::type_error(std::string(name) + " is not an array (the model has no table)");
    }
    py::array array = py::reinterpret_borrow<py::array>(table);
    // The dtype must be exactly float64, with no conversion, because cells are written through the
    // raw pointer and the model's own array must see them.
    if (array.ndim() != ndim || !array.dtype().is(py::dtype::of<double>()) ||
        !(array.flags() & py::array::c_style) || !array.writeable()) {
        throw py::type_error(std::string(name) + " must be a writable C-contiguous float64 array of " +
                             std::to_string(ndim) + " dimensions");
    }
    return array;
}

}  // namespace

void register_table_words(py::handle lines, vocab::StringEnumerator& src, vocab::StringEnumerator& trg) {
    std::int64_t line_number = 0;
    for (py::handle line : lines) {
        check_signals(++line_number);
        py::object storage;
        const TableFields fields = split_fields(line_text(line, storage));
        // Lines of other field counts, including the 7 that split_fields reports for more than six
        // fields, are skipped without notice.
        if (fields.count != 3 && fields.count != 4) continue;
        src.str2id(fields.field[0]);
        trg.str2id(fields.field[1]);
    }
}

void read_trans_table(py::handle lines, vocab::StringEnumerator& src, vocab::StringEnumerator& trg,
                      py::handle trans_dist) {
    py::array table = table_array(trans_dist, 2, "trans_dist");
    const std::int64_t rows = table.shape(0);
    const std::int64_t cols = table.shape(1);
    double* cells = static_cast<double*>(table.mutable_data());
    std::int64_t line_number = 0;
    for (py::handle line : lines) {
        check_signals(++line_number);
        py::object storage;
        const TableFields fields = split_fields(line_text(line, storage));
        if (fields.count != 3 && fields.count != 4) continue;
        // Both words are registered before the probability is parsed, so a line whose number
        // raises ValueError has already added its words.
        const std::int64_t src_id = src.str2id(fields.field[0]);
        const std::int64_t trg_id = trg.str2id(fields.field[1]);
        const double probability = to_double(fields.field[2]);
        // Earlier lines are already written into the array when IndexError is raised; the message
        // gives the 1-based line number.
        if (src_id >= rows || trg_id >= cols) {
            throw py::index_error("translation table line " + std::to_string(line_number) +
                                  ": a word has no row or column in trans_dist");
        }
        // Row-major: with 5 columns, source id 2 and target id 3 land in cell 13.
        cells[src_id * cols + trg_id] = probability;
    }
}

std::int64_t read_align_table(py::handle lines, py::handle align_dist) {
    py::array table = table_array(align_dist, 4, "align_dist");
    AlignShape shape{{table.shape(0), table.shape(1), table.shape(2), table.shape(3)}};
    double* cells = static_cast<double*>(table.mutable_data());
    std::int64_t skipped = 0;
    std::int64_t line_number = 0;
    for (py::handle line : lines) {
        check_signals(++line_number);
        py::object storage;
        const TableFields fields = split_fields(line_text(line, storage));
        if (fields.count != 5 && fields.count != 6) continue;
        bool out_of_range = false;
        const std::int64_t ls = to_int(fields.field[0], out_of_range);
        const std::int64_t lt = to_int(fields.field[1], out_of_range);
        const std::int64_t j = to_int(fields.field[2], out_of_range);
        const std::int64_t i = to_int(fields.field[3], out_of_range);
        // The probability is parsed even for a line skipped below, so a bad number still raises.
        const double probability = to_double(fields.field[4]);
        const std::int64_t offset = out_of_range ? -1 : align_offset(shape, ls, lt, j, i);
        if (offset < 0) {
            // Only lines outside the table are counted; lines of the wrong field count are skipped
            // without counting.
            ++skipped;
            continue;
        }
        cells[offset] = probability;
    }
    return skipped;
}

}  // namespace vak::align_commands
