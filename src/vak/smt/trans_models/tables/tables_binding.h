// What the parts of the tables module share: the Table object's layout, the
// module's types and globals, the error and argument helpers, and the
// overridable dispatch of format_src_key, line2tracks and tracks2line.
//
// Every function here works on the calling thread with the GIL held and
// reports a Python error by throwing py::error_already_set (the indicator
// set); C-level entry points turn that back into a null return.
#pragma once

#include <Python.h>

#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "shared/c_entry.h"
#include "vak/data_structs/da_trie/da_trie_capi.h"
#include "vak/smt/trans_models/tables/tables_core.h"

namespace vak::tables {

namespace py = pybind11;

extern const da_trie::TrieApi* g_api;
extern PyObject* g_globals;  // the module's dict (strong)
extern PyTypeObject* g_table_type;
extern PyTypeObject* g_moses_type;
extern PyTypeObject* g_travatar_type;
extern PyTypeObject* g_find_type;
extern PyTypeObject* g_find_key_type;
extern PyTypeObject* g_walker_type;

enum class KeyKind { kSrc, kHiero, kSymbols, kNone };

struct TableObject {
    PyObject_HEAD
    PyObject* record_class;
    PyObject* table_path;
    PyObject* table_file;
    PyObject* key_type;
    PyObject* field_dict;
    PyObject* record_dict;
    PyObject* src_record_dict;
    PyObject* trg_record_dict;
    PyObject* trg_field_record_dicts;
    int trg_key_enabled;
    KeyKind key_kind;
    // Constructions begun on this object. A walk or a load remembers the
    // number it started under: another one means the table was initialised
    // again (its tries replaced) and what it holds is no longer the table's.
    uint64_t inits;
};

inline TableObject* as_table(PyObject* self) { return reinterpret_cast<TableObject*>(self); }

// ------------------------------------------------------------ errors

[[noreturn]] inline void fail() { throw py::error_already_set(); }

// A new reference as an object; a null one raises the error set.
py::object steal(PyObject* object);
// Text of well-formed UTF-8.
py::object text(std::string_view bytes);
// The UTF-8 of a text (cached in the object); raises for lone surrogates.
std::string_view utf8(PyObject* str);
// The same, or false (no error set) for a text with a lone surrogate, which
// no well-formed UTF-8 text, and so no text the tries hold, can equal.
bool utf8_if_encodable(PyObject* str, std::string_view* out);
// The C++ trie of a da_trie.Trie; raises for any other object.
DoubleArrayTrie& core_of(PyObject* trie);

[[noreturn]] void raise(PyObject* type, const char* message);
// The AttributeError of calling split on None.
[[noreturn]] void raise_none_split();
[[noreturn]] void raise_key_error(std::string_view key);
// The interpreter's error for a track that cannot be read back.
[[noreturn]] void raise_track_error(const TrackError& error);

// ------------------------------------------------------------ arguments

// Fills `out` (size of `names`) from fast-call arguments; missing optional
// ones stay null. Extra keywords go to `options` when it is given.
void parse_args(const char* function, const char* const* names, int count, int required, PyObject* const* args,
                Py_ssize_t nargs, PyObject* kwnames, PyObject** out, PyObject* options = nullptr);
// TypeError naming `name` unless `value` is text or None.
void require_text(PyObject* value, const char* name);
// The truth of `value`; `fallback` for a missing (null) one.
bool truth(PyObject* value, bool fallback);

// A module-level name, looked up at each call.
py::object module_global(const char* name);

// ------------------------------------------------------------ dispatch

enum Op { kFormatSrcKey, kLine2Tracks, kTracks2Line, kOpCount };
extern PyObject* g_op_names[kOpCount];  // interned method names
extern PyCFunction g_own[kOpCount];     // the table's own methods

// True for the module's own classes, which no script can have redefined.
bool own_class(PyObject* self);
// True when the table's own line2tracks runs for `self`.
bool own_line2tracks_runs(PyObject* self);

py::object own_format_src_key(PyObject* self, PyObject* src);
py::object own_line2tracks(PyObject* self, PyObject* line);
py::object own_tracks2line(PyObject* self, PyObject* tracks);

// The operations as a caller of the object sees them: a script-level
// redefinition when there is one (its result must be text or None).
py::object format_src_key(PyObject* self, PyObject* src);
py::object line2tracks(PyObject* self, PyObject* line);
py::object tracks2line(PyObject* self, PyObject* tracks);

// Track string of a text given as bytes, through the dispatch (`out` gets
// the result's bytes; false when a redefinition returned None).
bool line2tracks_bytes(PyObject* self, std::string_view line, std::string& out, py::object* holder);
bool tracks2line_bytes(PyObject* self, std::string_view tracks, std::string& out);
// The formatted source key of `src` as bytes; false for None.
bool src_key_bytes(PyObject* self, std::string_view src, std::string& out);

// ------------------------------------------------------------ parts

// The loader: fills the tries of a table whose fields are set (tables_loader).
void load(PyObject* self);
extern PyType_Spec g_walker_spec;

// A lazy lookup generator: `find` when key_record_dict is null, else
// `__find_key` (tables_lookups).
PyObject* lookup_make(PyObject* table, PyObject* key_record_dict, PyObject* key, bool force);
extern PyType_Spec g_lookup_spec;

// The Table type (tables_type).
extern PyType_Spec g_table_spec;
int table_init(PyObject* self, PyObject* args, PyObject* kwargs);
PyObject* m_format_src_key(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
PyObject* m_line2tracks(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
PyObject* m_tracks2line(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);

// A C-level method body: a new reference, or null with the error set.
template <class Body>
PyObject* entry(Body&& body) {
    return c_entry::new_reference(std::forward<Body>(body));
}

#define FAST(f) reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(f))

}  // namespace vak::tables
