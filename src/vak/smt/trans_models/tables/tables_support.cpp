// The tables module's globals and the helpers every part of it uses: Python
// errors, fast-call argument parsing, module globals.
#include <string>
#include <string_view>

#include "shared/argcheck.h"
#include "shared/module_globals.h"
#include "vak/data_structs/da_trie/utf8_key.h"
#include "vak/smt/trans_models/tables/tables_binding.h"

namespace vak::tables {

// Bound to the trie module's C API when the module starts; `core_of` and the constructor call
// through it, so it must be set before any table is made.
const da_trie::TrieApi* g_api = nullptr;
PyObject* g_globals = nullptr;  // the module's dict (strong)
PyTypeObject* g_table_type = nullptr;
PyTypeObject* g_moses_type = nullptr;
PyTypeObject* g_travatar_type = nullptr;
PyTypeObject* g_find_type = nullptr;
PyTypeObject* g_find_key_type = nullptr;
PyTypeObject* g_walker_type = nullptr;

// Takes over a new reference. A null result is read as a call that failed with a Python error
// already set, and `fail()` passes that error on instead of wrapping a null.
py::object steal(PyObject* object) {
    if (object == nullptr) fail();
    return py::reinterpret_steal<py::object>(object);
}

// Turns UTF-8 bytes (a trie key or a field) back into Python text through the trie module's own
// decoder.
py::object text(std::string_view bytes) { return steal(da_trie::text_of(bytes)); }

// The UTF-8 form of `str`; text that cannot be encoded raises the encoding error.
std::string_view utf8(PyObject* str) {
    std::string_view out;
    if (!da_trie::utf8_view(str, &out)) fail();
    return out;
}

// Only a UnicodeEncodeError (for instance, text holding a lone surrogate) is turned into `false`
// with the error cleared. Any other error is raised, so a caller that gets `false` knows the text
// merely has no UTF-8 form.
bool utf8_if_encodable(PyObject* str, std::string_view* out) {
    if (da_trie::utf8_view(str, out)) return true;
    if (!PyErr_ExceptionMatches(PyExc_UnicodeEncodeError)) fail();
    PyErr_Clear();
    return false;
}

// The C++ core of a da_trie.Trie object. A null from the API is passed on as the error the API
// set.
DoubleArrayTrie& core_of(PyObject* trie) {
    DoubleArrayTrie* core = g_api->core_of(trie);
    if (core == nullptr) fail();
    return *core;
}

[[noreturn]] void raise(PyObject* type, const char* message) {
    PyErr_SetString(type, message);
    fail();
}

[[noreturn]] void raise_none_split() { argcheck::raise_none_attribute("split"); }

// The KeyError instance is built first and then set as the error, so the key is its one argument.
// If building it fails, that failure is what `fail()` raises.
[[noreturn]] void raise_key_error(std::string_view key) {
    py::object k = text(key);
    PyObject* error = PyObject_CallOneArg(PyExc_KeyError, k.ptr());
    if (error != nullptr) {
        PyErr_SetObject(PyExc_KeyError, error);
        Py_DECREF(error);
    }
    fail();
}

// Each track fault gets the exception type and message that Python's int(), list indexing or
// size_t conversion would give for the same bad input. Any other fault reports the node and length
// that no key's track has.
[[noreturn]] void raise_track_error(const TrackError& error) {
    switch (error.fault) {
        case TrackFault::kValue: {
            py::object part = text(error.bad_part);
            PyErr_Format(PyExc_ValueError, "invalid literal for int() with base 10: %R", part.ptr());
            break;
        }
        case TrackFault::kIndex:
            PyErr_SetString(PyExc_IndexError, "list index out of range");
            break;
        case TrackFault::kOverflow:
            PyErr_SetString(PyExc_OverflowError, error.overflow_big ? "Python int too large to convert to C size_t"
                                                                    : "can't convert negative value to size_t");
            break;
        default:
            PyErr_Format(PyExc_ValueError, "not the track of a key: (%lld, %llu)",
                         static_cast<long long>(error.node), static_cast<unsigned long long>(error.length));
            break;
    }
    fail();
}


// ------------------------------------------------------------ arguments

void parse_args(const char* function, const char* const* names, int count, int required, PyObject* const* args,
                Py_ssize_t nargs, PyObject* kwnames, PyObject** out, PyObject* options) {
    if (nargs > count) {
        PyErr_Format(PyExc_TypeError, "%s() takes at most %d positional arguments (%zd given)", function, count,
                     nargs);
        fail();
    }
    // Positional values fill the first slots; the rest start as null, which marks an argument as
    // absent.
    for (int i = 0; i < count; ++i) out[i] = i < nargs ? args[i] : nullptr;
    const Py_ssize_t nkw = kwnames == nullptr ? 0 : PyTuple_GET_SIZE(kwnames);
    // In the fast-call layout the keyword values follow the positional ones, so the value named by
    // `kwnames[k]` is `args[nargs + k]`.
    for (Py_ssize_t k = 0; k < nkw; ++k) {
        PyObject* name = PyTuple_GET_ITEM(kwnames, k);
        int found = -1;
        for (int i = 0; i < count; ++i) {
            if (PyUnicode_CompareWithASCIIString(name, names[i]) == 0) {
                found = i;
                break;
            }
        }
        // A name matching no parameter goes into `options` when the caller gave a dict; otherwise
        // it is a TypeError.
        if (found < 0) {
            if (options != nullptr) {
                if (PyDict_SetItem(options, name, args[nargs + k]) < 0) fail();
                continue;
            }
            PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument '%U'", function, name);
            fail();
        }
        // A keyword that repeats a parameter already filled, positionally or by an earlier
        // keyword, is refused.
        if (out[found] != nullptr) {
            PyErr_Format(PyExc_TypeError, "%s() got multiple values for argument '%s'", function, names[found]);
            fail();
        }
        out[found] = args[nargs + k];
    }
    // Only the first `required` slots must be filled; later ones may stay null for the caller to
    // default.
    for (int i = 0; i < required; ++i) {
        if (out[i] == nullptr) {
            PyErr_Format(PyExc_TypeError, "%s() missing required argument '%s' (pos %d)", function, names[i], i + 1);
            fail();
        }
    }
}

void require_text(PyObject* value, const char* name) {
    argcheck::require_exact(value, &PyUnicode_Type, name, true);
}

// A null value (an argument not given) yields `fallback`. For example, `find`'s `force` becomes
// true this way. A failing `__bool__` raises.
bool truth(PyObject* value, bool fallback) {
    if (value == nullptr) return fallback;
    const int t = PyObject_IsTrue(value);
    if (t < 0) fail();
    return t != 0;
}

py::object module_global(const char* name) { return module_globals::lookup(g_globals, name); }

}  // namespace vak::tables
