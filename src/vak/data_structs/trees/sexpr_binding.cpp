// parseSExpression: S-expression text into nested lists.
//
// The reader keeps its own stack of open lists, so any nesting depth reads
// without recursion. Positions follow the interpreter's indexing: a
// negative position counts from the end of the text and reading goes on
// upwards through 0.
#include <vector>

#include "vak/data_structs/trees/fast_args.h"
#include "vak/data_structs/trees/trees_functions.h"

namespace vak::trees {

namespace {

class Text {
public:
    explicit Text(PyObject* text)
        : text_(text),
          length_(PyUnicode_GET_LENGTH(text)),
          kind_(PyUnicode_KIND(text)),
          data_(PyUnicode_DATA(text)) {}

    std::int64_t length() const { return length_; }

    // The character at `position` (negative: from the end); false with
    // IndexError set below minus the length.
    bool at(std::int64_t position, Py_UCS4* out) const {
        const std::int64_t index = position < 0 ? position + length_ : position;
        if (index < 0) {
            PyErr_SetString(PyExc_IndexError, "string index out of range");
            return false;
        }
        *out = PyUnicode_READ(kind_, data_, index);
        return true;
    }

    // The atom of the characters at positions start .. end - 1, which may
    // run from negative positions on into the text from its start.
    PyObject* atom(std::int64_t start, std::int64_t end) const {
        if (start >= 0 || end <= 0) {
            const std::int64_t shift = start >= 0 ? 0 : length_;
            return PyUnicode_Substring(text_, start + shift, end + shift);
        }
        PyObject* tail = PyUnicode_Substring(text_, start + length_, length_);
        if (tail == nullptr) return nullptr;
        PyObject* head = PyUnicode_Substring(text_, 0, end);
        if (head == nullptr) {
            Py_DECREF(tail);
            return nullptr;
        }
        PyObject* joined = PyUnicode_Concat(tail, head);
        Py_DECREF(tail);
        Py_DECREF(head);
        return joined;
    }

private:
    PyObject* text_;
    std::int64_t length_;
    int kind_;
    const void* data_;
};

bool non_empty(PyObject* item) {
    return PyList_CheckExact(item) ? PyList_GET_SIZE(item) > 0 : PyUnicode_GET_LENGTH(item) > 0;
}

}  // namespace

PyObject* parse_s_expression(PyObject* expr, std::int64_t start) {
    if (expr == Py_None) {
        PyErr_SetString(PyExc_TypeError, "object of type 'NoneType' has no len()");
        return nullptr;
    }
    if (!PyUnicode_CheckExact(expr)) {
        PyErr_Format(PyExc_TypeError, "Argument '%.200s' has incorrect type (expected %.200s, got %.200s)", "expr",
                     "str", Py_TYPE(expr)->tp_name);
        return nullptr;
    }
    const Text text(expr);
    const std::int64_t length = text.length();
    std::vector<PyObject*> open;  // lists being read, innermost last (owned)
    auto release = [&open] {
        for (PyObject* list : open) Py_DECREF(list);
        open.clear();
    };
    std::int64_t position = start;
    bool reading_list = false;
    for (;;) {
        PyObject* item = nullptr;
        if (!reading_list) {
            // An element: an atom, or a list when a "(" comes first (the
            // atom text gathered before it is dropped).
            const std::int64_t atom_start = position;
            bool opens = false;
            while (position < length) {
                Py_UCS4 c;
                if (!text.at(position, &c)) {
                    release();
                    return nullptr;
                }
                if (c == '(') {
                    opens = true;
                    break;
                }
                if (c == ')' || c == ' ') break;
                ++position;
            }
            if (opens) {
                PyObject* list = PyList_New(0);
                if (list == nullptr) {
                    release();
                    return nullptr;
                }
                try {
                    open.push_back(list);
                } catch (...) {  // no memory for a deeper stack
                    Py_DECREF(list);
                    release();
                    throw;
                }
                reading_list = true;
                continue;
            }
            item = text.atom(atom_start, position);
            if (item == nullptr) {
                release();
                return nullptr;
            }
        } else {
            // Inside the innermost open list: ")" closes it; any other
            // character is stepped over and an element is read after it.
            bool closed = false;
            if (position < length) {
                Py_UCS4 c;
                if (!text.at(position, &c)) {
                    release();
                    return nullptr;
                }
                if (c != ')') {
                    position += 1;
                    reading_list = false;
                    continue;
                }
                closed = true;
            }
            item = open.back();
            open.pop_back();
            if (closed) position += 1;
        }
        if (open.empty()) {
            PyObject* next = PyLong_FromLongLong(position);
            PyObject* pair = next != nullptr ? PyTuple_Pack(2, item, next) : nullptr;
            Py_XDECREF(next);
            Py_DECREF(item);
            return pair;
        }
        const int status = non_empty(item) ? PyList_Append(open.back(), item) : 0;
        Py_DECREF(item);
        if (status < 0) {
            release();
            return nullptr;
        }
        reading_list = true;
    }
}

bool start_index_of(PyObject* value, std::int32_t* out) {
    PyObject* number = nullptr;
    if (PyLong_Check(value)) {
        number = value;
        Py_INCREF(number);
    } else {
        PyNumberMethods* methods = Py_TYPE(value)->tp_as_number;
        if (methods != nullptr && methods->nb_index != nullptr) {
            number = PyNumber_Index(value);
        } else if (methods != nullptr && methods->nb_int != nullptr) {
            number = PyNumber_Long(value);
        } else {
            PyErr_SetString(PyExc_TypeError, "an integer is required");
        }
        if (number == nullptr) return false;
    }
    int overflow = 0;
    const long long wide = PyLong_AsLongLongAndOverflow(number, &overflow);
    Py_DECREF(number);
    if (wide == -1 && PyErr_Occurred()) return false;
    if (overflow != 0 || wide < INT32_MIN || wide > INT32_MAX) {
        PyErr_SetString(PyExc_OverflowError, "value too large to convert to int");
        return false;
    }
    *out = static_cast<std::int32_t>(wide);
    return true;
}

PyObject* py_parse_s_expression(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    static const char* const names[] = {"expr", "i"};
    PyObject* given[2];
    if (!parse_fast_args("parseSExpression", args, nargs, kwnames, names, 2, 1, given)) return nullptr;
    std::int32_t start = 0;
    if (given[1] != nullptr && !start_index_of(given[1], &start)) return nullptr;
    return parse_s_expression(given[0], start);
}

}  // namespace vak::trees
