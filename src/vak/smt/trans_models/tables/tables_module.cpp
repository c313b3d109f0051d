// vak.smt.trans_models.tables: a whole rule table in double-array tries.
//
// Table is a plain C type (fixed fields, no instance dictionary; a Python
// subclass gets one). Its overridable operations (format_src_key,
// line2tracks, tracks2line) are reached through `dispatch`: the table's own
// C++ runs unless the object's class redefines the method at script level.
// The tries are da_trie.Trie objects; the loader, the track encoding and the
// lookups work on their C++ cores, never through Python per key or track.
#include <Python.h>

#include <pybind11/pybind11.h>

#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shared/argcheck.h"
#include "shared/c_entry.h"
#include "shared/capi.h"
#include "shared/module_entry.h"
#include "shared/module_globals.h"
#include "vak/data_structs/da_trie/da_trie_capi.h"
#include "vak/data_structs/da_trie/utf8_key.h"
#include "vak/smt/trans_models/tables/tables_core.h"

namespace py = pybind11;

namespace vak::tables {
namespace {

const da_trie::TrieApi* g_api = nullptr;
PyObject* g_globals = nullptr;  // the module's dict (strong)
PyTypeObject* g_table_type = nullptr;
PyTypeObject* g_moses_type = nullptr;
PyTypeObject* g_travatar_type = nullptr;
PyTypeObject* g_find_type = nullptr;
PyTypeObject* g_find_key_type = nullptr;
PyTypeObject* g_walker_type = nullptr;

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
};

TableObject* as_table(PyObject* self) { return reinterpret_cast<TableObject*>(self); }

[[noreturn]] void fail() { throw py::error_already_set(); }

py::object steal(PyObject* object) {
    if (object == nullptr) fail();
    return py::reinterpret_steal<py::object>(object);
}

py::object text(std::string_view bytes) { return steal(da_trie::text_of(bytes)); }

std::string_view utf8(PyObject* str) {
    std::string_view out;
    if (!da_trie::utf8_view(str, &out)) fail();
    return out;
}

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

[[noreturn]] void raise_key_error(std::string_view key) {
    py::object k = text(key);
    PyObject* error = PyObject_CallOneArg(PyExc_KeyError, k.ptr());
    if (error != nullptr) {
        PyErr_SetObject(PyExc_KeyError, error);
        Py_DECREF(error);
    }
    fail();
}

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

// Fills `out` (size of `names`) from fast-call arguments; missing optional
// ones stay null. Extra keywords go to `options` when it is given.
void parse_args(const char* function, const char* const* names, int count, int required, PyObject* const* args,
                Py_ssize_t nargs, PyObject* kwnames, PyObject** out, PyObject* options = nullptr) {
    if (nargs > count) {
        PyErr_Format(PyExc_TypeError, "%s() takes at most %d positional arguments (%zd given)", function, count,
                     nargs);
        fail();
    }
    for (int i = 0; i < count; ++i) out[i] = i < nargs ? args[i] : nullptr;
    const Py_ssize_t nkw = kwnames == nullptr ? 0 : PyTuple_GET_SIZE(kwnames);
    for (Py_ssize_t k = 0; k < nkw; ++k) {
        PyObject* name = PyTuple_GET_ITEM(kwnames, k);
        int found = -1;
        for (int i = 0; i < count; ++i) {
            if (PyUnicode_CompareWithASCIIString(name, names[i]) == 0) {
                found = i;
                break;
            }
        }
        if (found < 0) {
            if (options != nullptr) {
                if (PyDict_SetItem(options, name, args[nargs + k]) < 0) fail();
                continue;
            }
            PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument '%U'", function, name);
            fail();
        }
        if (out[found] != nullptr) {
            PyErr_Format(PyExc_TypeError, "%s() got multiple values for argument '%s'", function, names[found]);
            fail();
        }
        out[found] = args[nargs + k];
    }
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

bool truth(PyObject* value, bool fallback) {
    if (value == nullptr) return fallback;
    const int t = PyObject_IsTrue(value);
    if (t < 0) fail();
    return t != 0;
}

// ------------------------------------------------------------ dispatch

enum Op { kFormatSrcKey, kLine2Tracks, kTracks2Line, kOpCount };
PyObject* g_op_names[kOpCount];
PyCFunction g_own[kOpCount];

bool own_class(PyObject* self) {
    PyTypeObject* type = Py_TYPE(self);
    return type == g_table_type || type == g_moses_type || type == g_travatar_type;
}

// A script-level redefinition of operation `op`, or None when the table's
// own C++ runs.
py::object override_of(PyObject* self, Op op) {
    if (own_class(self)) return py::none();
    py::object attr = steal(PyObject_GetAttr(self, g_op_names[op]));
    if (PyCFunction_Check(attr.ptr()) && PyCFunction_GET_SELF(attr.ptr()) == self &&
        PyCFunction_GET_FUNCTION(attr.ptr()) == g_own[op]) {
        return py::none();
    }
    return attr;
}

// A redefinition's result must be text or None.
py::object checked_text(py::object result) {
    if (result.ptr() != Py_None && !PyUnicode_Check(result.ptr())) argcheck::raise_expected("str", result);
    return result;
}

py::object call_override(const py::object& method, PyObject* arg) {
    return checked_text(steal(PyObject_CallOneArg(method.ptr(), arg)));
}

py::object own_format_src_key(PyObject* self, PyObject* src) {
    TableObject* t = as_table(self);
    switch (t->key_kind) {
        case KeyKind::kSrc:
            return py::reinterpret_borrow<py::object>(src);
        case KeyKind::kHiero:
        case KeyKind::kSymbols: {
            py::object get_symbols = steal(PyObject_GetAttrString(t->record_class, "getSymbols"));
            py::tuple call_args = py::make_tuple(py::reinterpret_borrow<py::object>(src));
            py::dict kwargs;
            kwargs["hiero"] = py::bool_(t->key_kind == KeyKind::kHiero);
            py::object symbols = steal(PyObject_Call(get_symbols.ptr(), call_args.ptr(), kwargs.ptr()));
            py::str space(" ");
            return steal(PyUnicode_Join(space.ptr(), symbols.ptr()));
        }
        default:
            return py::none();
    }
}

py::object own_line2tracks(PyObject* self, PyObject* line) {
    if (line == Py_None) raise_none_split();
    std::string out;
    line_tracks(core_of(as_table(self)->field_dict), utf8(line), out);
    return text(out);
}

py::object own_tracks2line(PyObject* self, PyObject* tracks) {
    if (tracks == Py_None) raise_none_split();
    std::string out;
    TrackError error;
    if (!tracks_line(core_of(as_table(self)->field_dict), utf8(tracks), out, &error)) raise_track_error(error);
    return text(out);
}

py::object format_src_key(PyObject* self, PyObject* src) {
    py::object method = override_of(self, kFormatSrcKey);
    return method.is_none() ? own_format_src_key(self, src) : call_override(method, src);
}

py::object line2tracks(PyObject* self, PyObject* line) {
    py::object method = override_of(self, kLine2Tracks);
    return method.is_none() ? own_line2tracks(self, line) : call_override(method, line);
}

py::object tracks2line(PyObject* self, PyObject* tracks) {
    py::object method = override_of(self, kTracks2Line);
    return method.is_none() ? own_tracks2line(self, tracks) : call_override(method, tracks);
}

// Track string of a text given as bytes, through the dispatch (`out` gets
// the result's bytes; false when a redefinition returned None).
bool line2tracks_bytes(PyObject* self, std::string_view line, std::string& out, py::object* holder) {
    py::object method = override_of(self, kLine2Tracks);
    if (method.is_none()) {
        line_tracks(core_of(as_table(self)->field_dict), line, out);
        return true;
    }
    py::object arg = text(line);
    *holder = call_override(method, arg.ptr());
    if (holder->is_none()) return false;
    out.assign(utf8(holder->ptr()));
    return true;
}

bool tracks2line_bytes(PyObject* self, std::string_view tracks, std::string& out) {
    py::object method = override_of(self, kTracks2Line);
    if (method.is_none()) {
        TrackError error;
        if (!tracks_line(core_of(as_table(self)->field_dict), tracks, out, &error)) raise_track_error(error);
        return true;
    }
    py::object arg = text(tracks);
    py::object result = call_override(method, arg.ptr());
    if (result.is_none()) return false;
    out.assign(utf8(result.ptr()));
    return true;
}

// The formatted source key of `src` as bytes; false for None.
bool src_key_bytes(PyObject* self, std::string_view src, std::string& out) {
    if (as_table(self)->key_kind == KeyKind::kSrc && own_class(self)) {
        out.assign(src);
        return true;
    }
    py::object arg = text(src);
    py::object key = format_src_key(self, arg.ptr());
    if (key.is_none()) return false;
    out.assign(utf8(key.ptr()));
    return true;
}

// ------------------------------------------------------------ logging

py::object module_global(const char* name) { return module_globals::lookup(g_globals, name); }

void log_call(const char* level, PyObject* message) {
    py::object logging = module_global("logging");
    py::object function = steal(PyObject_GetAttrString(logging.ptr(), level));
    steal(PyObject_CallOneArg(function.ptr(), message));
}

// The Python error now set, as an object; the indicator is cleared.
py::object take_error() {
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    if (traceback != nullptr && value != nullptr) PyException_SetTraceback(value, traceback);
    Py_XDECREF(type);
    Py_XDECREF(traceback);
    return py::reinterpret_steal<py::object>(value);
}

void restore_error(py::object error) {
    PyObject* value = error.release().ptr();
    PyErr_Restore(Py_NewRef(reinterpret_cast<PyObject*>(Py_TYPE(value))), value, PyException_GetTraceback(value));
}

// Runs `body`; an error of the Exception family is handed to `report` with
// the error object, then raised again. Other errors pass through.
template <class Body, class Report>
void guarded(Body&& body, Report&& report) {
    try {
        body();
        return;
    } catch (py::error_already_set& error) {
        error.restore();
    } catch (...) {
        c_entry::set_error_from_current_exception();
    }
    if (!PyErr_ExceptionMatches(PyExc_Exception)) fail();
    py::object error = take_error();
    report(error);
    restore_error(std::move(error));
    fail();
}

// ------------------------------------------------------------ loading

// add_fields: every non-empty stripped "|||" part of `line` into field_dict;
// an insertion error is logged at debug level and the field left out.
void add_fields(PyObject* self, std::string_view line, FieldAdder& adder) {
    DoubleArrayTrie& fields = core_of(as_table(self)->field_dict);
    adder.add(fields, line, [&](std::string_view part) {
        c_entry::set_error_from_current_exception();
        if (!PyErr_ExceptionMatches(PyExc_Exception)) fail();
        py::object error = take_error();
        log_call("debug", error.ptr());
        py::object field = text(part);
        log_call("debug", field.ptr());
    });
}

void add_fields(PyObject* self, std::string_view line) {
    FieldAdder adder;
    add_fields(self, line, adder);
}

// add_key_and_node: the pair "key track | record track" into `pairs`. The
// key's track is remembered in `cache` for the next call with the same key.
struct KeyTrackCache {
    std::string key;
    std::string track;
};

void add_key_and_node(DoubleArrayTrie& pairs, const DoubleArrayTrie& fields, std::string_view key, NodeId record_node,
                      std::size_t record_length, std::string& buffer, KeyTrackCache& cache) {
    if (cache.track.empty() || key != cache.key) {
        cache.track.clear();
        if (!append_key_track(cache.track, fields, key)) raise_key_error(key);
        cache.key.assign(key);
    }
    buffer.assign(cache.track);
    buffer.append(kTrackSep);
    append_track(buffer, record_node, record_length);
    pairs.insert(buffer, 1);
}

py::object view(PyObject* source, const char* header, Py_ssize_t max_count = -1) {
    py::object progress = module_global("progress");
    py::object function = steal(PyObject_GetAttrString(progress.ptr(), "view"));
    py::dict kwargs;
    kwargs["header"] = py::str(header);
    if (max_count >= 0) kwargs["max_count"] = py::int_(max_count);
    py::tuple call_args = py::make_tuple(py::reinterpret_borrow<py::object>(source));
    return steal(PyObject_Call(function.ptr(), call_args.ptr(), kwargs.ptr()));
}

void report_line(PyObject* self, Py_ssize_t number, const py::object& error) {
    py::object where = steal(PyUnicode_FromFormat("file: %S, line: %zd", as_table(self)->table_path, number));
    log_call("warn", where.ptr());
    log_call("warn", error.ptr());
}

// Walks record_dict for pass 3, yielding its nodes; the loader reads the
// current node from the walker itself.
struct WalkerObject {
    PyObject_HEAD
    PyObject* trie;
    DoubleArrayTrie::Cursor* cursor;
};

PyObject* walker_next(PyObject* self) {
    auto* w = reinterpret_cast<WalkerObject*>(self);
    try {
        if (!w->cursor->next()) return nullptr;
    } catch (const da_trie::TrieChangedError& error) {
        PyErr_SetString(PyExc_RuntimeError, error.what());
        return nullptr;
    }
    return g_api->new_node(w->trie, w->cursor->node());
}

void walker_dealloc(PyObject* self) {
    auto* w = reinterpret_cast<WalkerObject*>(self);
    PyObject_GC_UnTrack(self);
    Py_CLEAR(w->trie);
    delete w->cursor;
    PyTypeObject* type = Py_TYPE(self);
    type->tp_free(self);
    Py_DECREF(type);
}

int walker_traverse(PyObject* self, visitproc visit, void* arg) {
    Py_VISIT(reinterpret_cast<WalkerObject*>(self)->trie);
    Py_VISIT(Py_TYPE(self));
    return 0;
}

struct LoadState {
    std::string line_tracks;
    bool have_line_tracks = false;
    py::object line = py::none();  // the last line: as read in pass 2, rebuilt in pass 3
};

void pass_lines(PyObject* self, int pass, LoadState& state) {
    TableObject* t = as_table(self);
    py::object reader =
        view(t->table_path, pass == 1 ? "building trie of all fields" : "building trie of all records");
    py::object iterator = steal(PyObject_GetIter(reader.ptr()));
    Py_ssize_t number = 0;
    std::string tracks;
    std::string key;
    FieldAdder adder;
    LineEncoder encoder;
    const DoubleArrayTrie& fields = core_of(t->field_dict);
    for (;;) {
        PyObject* item = PyIter_Next(iterator.ptr());
        if (item == nullptr) {
            if (PyErr_Occurred()) fail();
            break;
        }
        py::object line = py::reinterpret_steal<py::object>(item);
        ++number;
        if (pass == 2) state.line = line;
        guarded(
            [&] {
                if (!PyUnicode_Check(line.ptr())) argcheck::raise_expected("str", line);
                const std::string_view bytes = utf8(line.ptr());
                const std::string_view stripped = strip(bytes);
                if (stripped.empty()) return;  // blank lines store nothing
                if (pass == 1) {
                    add_fields(self, bytes, adder);
                    const std::string_view src = strip(first_field(bytes));
                    if (!(t->key_kind == KeyKind::kSrc && own_class(self))) {
                        if (!src_key_bytes(self, src, key)) raise_none_split();
                        add_fields(self, key);
                    }
                    if (t->trg_key_enabled) {
                        std::string_view trg;
                        if (!second_field(bytes, &trg)) raise(PyExc_IndexError, "list index out of range");
                        trg = strip(trg);
                        add_fields(self, trg);
                        if (trg.find(kColumnSep) != std::string_view::npos) {
                            for_each_part(trg, kColumnSep, [&](std::string_view part) {
                                add_fields(self, strip(part));
                                return true;
                            });
                        }
                    }
                } else {
                    py::object holder;
                    if (own_class(self)) {
                        encoder.encode(fields, stripped, tracks);
                    } else if (!line2tracks_bytes(self, stripped, tracks, &holder)) {
                        argcheck::raise_incorrect_type("key", "str", py::none());
                    }
                    state.line_tracks = tracks;
                    state.have_line_tracks = true;
                    core_of(t->record_dict).insert(tracks, 1);
                }
            },
            [&](const py::object& error) { report_line(self, number, error); });
    }
}

void pass_pairs(PyObject* self, LoadState& state) {
    TableObject* t = as_table(self);
    DoubleArrayTrie& records = core_of(t->record_dict);
    const DoubleArrayTrie& fields = core_of(t->field_dict);
    DoubleArrayTrie& src_pairs = core_of(t->src_record_dict);
    DoubleArrayTrie* trg_pairs = t->trg_key_enabled ? &core_of(t->trg_record_dict) : nullptr;

    auto* walker = PyObject_GC_New(WalkerObject, g_walker_type);
    if (walker == nullptr) fail();
    walker->trie = Py_NewRef(t->record_dict);
    walker->cursor = new DoubleArrayTrie::Cursor(records.enumerate());
    PyObject_GC_Track(walker);
    py::object walker_obj = py::reinterpret_steal<py::object>(reinterpret_cast<PyObject*>(walker));

    py::object wrapped =
        view(walker_obj.ptr(), "registering pair of (key,record)", static_cast<Py_ssize_t>(records.size()));
    py::object iterator = steal(PyObject_GetIter(wrapped.ptr()));
    std::string line, next_line;
    bool line_is_none = false;
    bool have_line = false;
    std::string key;
    std::string buffer;
    LineDecoder decoder;
    KeyTrackCache src_cache, trg_cache, column_cache;
    const bool fast = own_class(self) && t->key_kind == KeyKind::kSrc && trg_pairs == nullptr;
    bool line_pending = false;
    std::string pending_tracks;
    for (;;) {
        PyObject* item = PyIter_Next(iterator.ptr());
        if (item == nullptr) {
            if (PyErr_Occurred()) fail();
            break;
        }
        Py_DECREF(item);
        guarded(
            [&] {
                const NodeId node = walker->cursor->node();
                const std::string& line_tracks = walker->cursor->key();
                state.line_tracks = line_tracks;
                state.have_line_tracks = true;
                if (fast) {
                    // The source key is the source field itself, so its
                    // track is the first track of the record: nothing to
                    // decode. Records the general path must see (an empty
                    // source, a field the trie lost) go on below.
                    const std::string_view tracks(line_tracks);
                    const std::size_t bar = tracks.find('|');
                    const std::string_view first = strip(bar == std::string_view::npos ? tracks : tracks.substr(0, bar));
                    if (!first.empty() && tracks.find(kAbsentTrack) == std::string_view::npos) {
                        buffer.assign(first);
                        buffer.append(kTrackSep);
                        append_track(buffer, node, tracks.size());
                        src_pairs.insert(buffer, 1);
                        pending_tracks.assign(tracks);
                        line_pending = true;
                        return;
                    }
                }
                bool none = false;
                if (own_class(self)) {
                    TrackError error;
                    if (!decoder.decode(fields, line_tracks, next_line, &error)) raise_track_error(error);
                } else {
                    none = !tracks2line_bytes(self, line_tracks, next_line);
                }
                line.swap(next_line);
                line_is_none = none;
                have_line = true;
                line_pending = false;
                if (line_is_none) raise_none_split();
                const std::string_view src = strip(first_field(line));
                if (!src_key_bytes(self, src, key)) argcheck::raise_incorrect_type("key", "str", py::none());
                add_key_and_node(src_pairs, fields, key, node, line_tracks.size(), buffer, src_cache);
                if (trg_pairs != nullptr) {
                    std::string_view trg;
                    if (!second_field(line, &trg)) raise(PyExc_IndexError, "list index out of range");
                    trg = strip(trg);
                    add_key_and_node(*trg_pairs, fields, trg, node, line_tracks.size(), buffer, trg_cache);
                    if (trg.find(kColumnSep) != std::string_view::npos) {
                        std::size_t index = 0;
                        for_each_part(trg, kColumnSep, [&](std::string_view part) {
                            PyObject* list = t->trg_field_record_dicts;
                            if (static_cast<Py_ssize_t>(index) >= PyList_GET_SIZE(list)) {
                                py::object fresh = steal(g_api->new_trie());
                                if (PyList_Append(list, fresh.ptr()) < 0) fail();
                            }
                            DoubleArrayTrie& column = core_of(PyList_GET_ITEM(list, static_cast<Py_ssize_t>(index)));
                            add_key_and_node(column, fields, strip(part), node, line_tracks.size(), buffer, column_cache);
                            ++index;
                            return true;
                        });
                    }
                }
            },
            [&](const py::object& error) {
                if (line_pending) {
                    // the line of the last record the fast path took
                    TrackError ignored;
                    if (tracks_line(fields, pending_tracks, line, &ignored)) {
                        have_line = true;
                        line_is_none = false;
                    }
                }
                if (have_line) state.line = line_is_none ? py::none() : text(line);
                py::object tracks = state.have_line_tracks ? text(state.line_tracks) : py::none();
                py::object first = steal(PyUnicode_FromFormat("line_tracks: %S", tracks.ptr()));
                log_call("warn", first.ptr());
                py::object second = steal(PyUnicode_FromFormat("line: %S", state.line.ptr()));
                log_call("warn", second.ptr());
                log_call("warn", error.ptr());
            });
    }
}

void load(PyObject* self) {
    LoadState state;
    pass_lines(self, 1, state);
    pass_lines(self, 2, state);
    pass_pairs(self, state);
}

// ------------------------------------------------------------ Table type

PyObject* table_new(PyTypeObject* type, PyObject*, PyObject*) {
    PyObject* self = type->tp_alloc(type, 0);
    if (self == nullptr) return nullptr;
    TableObject* t = as_table(self);
    for (PyObject** field : {&t->record_class, &t->table_path, &t->table_file, &t->key_type, &t->field_dict,
                             &t->record_dict, &t->src_record_dict, &t->trg_record_dict, &t->trg_field_record_dicts}) {
        *field = Py_NewRef(Py_None);
    }
    t->trg_key_enabled = 0;
    t->key_kind = KeyKind::kSrc;
    return self;
}

int table_traverse(PyObject* self, visitproc visit, void* arg) {
    TableObject* t = as_table(self);
    Py_VISIT(t->record_class);
    Py_VISIT(t->table_path);
    Py_VISIT(t->table_file);
    Py_VISIT(t->key_type);
    Py_VISIT(t->field_dict);
    Py_VISIT(t->record_dict);
    Py_VISIT(t->src_record_dict);
    Py_VISIT(t->trg_record_dict);
    Py_VISIT(t->trg_field_record_dicts);
    Py_VISIT(Py_TYPE(self));
    return 0;
}

int table_clear(PyObject* self) {
    TableObject* t = as_table(self);
    Py_CLEAR(t->record_class);
    Py_CLEAR(t->table_path);
    Py_CLEAR(t->table_file);
    Py_CLEAR(t->key_type);
    Py_CLEAR(t->field_dict);
    Py_CLEAR(t->record_dict);
    Py_CLEAR(t->src_record_dict);
    Py_CLEAR(t->trg_record_dict);
    Py_CLEAR(t->trg_field_record_dicts);
    return 0;
}

void table_dealloc(PyObject* self) {
    PyObject_GC_UnTrack(self);
    table_clear(self);
    PyTypeObject* type = Py_TYPE(self);
    type->tp_free(self);
    Py_DECREF(type);
}

void set_field(PyObject** field, PyObject* value) { Py_SETREF(*field, Py_NewRef(value)); }

void table_construct(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    static const char* const kNames[] = {"table_path", "RecordClass", "trg_key"};
    if (nargs > 3) {
        PyErr_Format(PyExc_TypeError, "Table() takes at most 3 positional arguments (%zd given)", nargs);
        fail();
    }
    py::dict options;
    PyObject* values[3];
    parse_args("Table", kNames, 3, 2, args, nargs, kwnames, values, options.ptr());
    TableObject* t = as_table(self);
    PyObject* key_type = PyDict_GetItemString(options.ptr(), "key_type");  // borrowed
    py::object default_key_type = py::str("src");
    if (key_type == nullptr) key_type = default_key_type.ptr();
    require_text(key_type, "key_type");
    set_field(&t->key_type, key_type);
    KeyKind kind = KeyKind::kNone;
    if (key_type != Py_None) {
        const std::string_view k = utf8(key_type);
        kind = k == "src" ? KeyKind::kSrc : k == "src_hiero" ? KeyKind::kHiero
                                          : k == "src_symbols" ? KeyKind::kSymbols : KeyKind::kNone;
    }
    t->key_kind = kind;
    set_field(&t->record_class, values[1]);
    require_text(values[0], "table_path");
    set_field(&t->table_path, values[0]);
    for (PyObject** field : {&t->field_dict, &t->record_dict, &t->src_record_dict}) {
        PyObject* trie = g_api->new_trie();
        if (trie == nullptr) fail();
        Py_SETREF(*field, trie);
    }
    t->trg_key_enabled = truth(values[2], false);
    if (t->trg_key_enabled) {
        PyObject* trie = g_api->new_trie();
        if (trie == nullptr) fail();
        Py_SETREF(t->trg_record_dict, trie);
        PyObject* list = PyList_New(0);
        if (list == nullptr) fail();
        Py_SETREF(t->trg_field_record_dicts, list);
    } else {
        set_field(&t->trg_record_dict, Py_None);
        set_field(&t->trg_field_record_dicts, Py_None);
    }
    load(self);
}

int table_init(PyObject* self, PyObject* args, PyObject* kwargs) {
    try {
        std::vector<PyObject*> items;
        const Py_ssize_t nargs = PyTuple_GET_SIZE(args);
        for (Py_ssize_t i = 0; i < nargs; ++i) items.push_back(PyTuple_GET_ITEM(args, i));
        py::object kwnames = py::none();
        if (kwargs != nullptr && PyDict_GET_SIZE(kwargs) > 0) {
            py::list names;
            PyObject *key, *value;
            Py_ssize_t pos = 0;
            while (PyDict_Next(kwargs, &pos, &key, &value)) {
                names.append(py::reinterpret_borrow<py::object>(key));
                items.push_back(value);
            }
            kwnames = steal(PySequence_Tuple(names.ptr()));
        }
        table_construct(self, items.data(), nargs, kwnames.is_none() ? nullptr : kwnames.ptr());
        return 0;
    } catch (...) {
        c_entry::set_error_from_current_exception();
        return -1;
    }
}

// ------------------------------------------------------------ lookups

// A lazy lookup: `find` (key_record_dict null) or `__find_key`.
struct LookupObject {
    PyObject_HEAD
    PyObject* table;
    PyObject* key_record_dict;  // null for find
    PyObject* key;
    PyObject* python_keys;      // find_keys of a pair trie that is no Trie
    DoubleArrayTrie::Cursor* cursor;
    std::string* prefix;
    LineDecoder* decoder;     // keys of the last record's tracks
    uint64_t field_changes;   // change count of field_dict the decoder saw
    bool started;
    bool done;
};

PyObject* lookup_make(PyObject* table, PyObject* key_record_dict, PyObject* key, bool force) {
    (void)force;  // no effect on this trie
    auto* l = PyObject_GC_New(LookupObject, g_find_type);
    if (l == nullptr) return nullptr;
    l->table = Py_NewRef(table);
    l->key_record_dict = Py_XNewRef(key_record_dict);
    l->key = Py_NewRef(key);
    l->python_keys = nullptr;
    l->cursor = nullptr;
    l->prefix = nullptr;
    l->decoder = nullptr;
    l->field_changes = 0;
    l->started = false;
    l->done = false;
    PyObject_GC_Track(l);
    return reinterpret_cast<PyObject*>(l);
}

py::object make_record(PyObject* table, std::string_view line) {
    py::object text_line = text(line);
    return steal(PyObject_CallOneArg(as_table(table)->record_class, text_line.ptr()));
}

py::object rebuild(LookupObject* l, std::string_view line_tracks) {
    PyObject* table = l->table;
    std::string line;
    if (own_class(table)) {
        const DoubleArrayTrie& fields = core_of(as_table(table)->field_dict);
        if (l->decoder == nullptr || l->field_changes != fields.changes()) {
            delete l->decoder;
            l->decoder = nullptr;
            l->decoder = new LineDecoder();
            l->field_changes = fields.changes();
        }
        TrackError error;
        if (!l->decoder->decode(fields, line_tracks, line, &error)) raise_track_error(error);
        return make_record(table, line);
    }
    if (!tracks2line_bytes(table, line_tracks, line)) {
        return steal(PyObject_CallOneArg(as_table(table)->record_class, Py_None));
    }
    return make_record(table, line);
}

bool cursor_next(DoubleArrayTrie::Cursor* cursor) {
    try {
        return cursor->next();
    } catch (const da_trie::TrieChangedError&) {
        raise(PyExc_RuntimeError, "trie changed during iteration");
    }
}

PyObject* lookup_next(PyObject* self) {
    auto* l = reinterpret_cast<LookupObject*>(self);
    if (l->done) return nullptr;
    try {
        if (!l->started) {
            l->started = true;
            py::object tracks = line2tracks(l->table, l->key);
            if (tracks.is_none()) argcheck::raise_incorrect_type("prefix", "str", tracks);
            const std::string_view bytes = utf8(tracks.ptr());
            if (l->key_record_dict != nullptr) {
                // A key the table does not hold, the empty key and a key of
                // several fields find nothing.
                if (bytes.find(kAbsentTrack) != std::string_view::npos || bytes.empty() ||
                    bytes.find('|') != std::string_view::npos) {
                    l->done = true;
                    return nullptr;
                }
            }
            l->prefix = new std::string(bytes);
            PyObject* pairs = l->key_record_dict != nullptr ? l->key_record_dict : as_table(l->table)->record_dict;
            if (PyObject_TypeCheck(pairs, g_api->type)) {
                l->cursor = new DoubleArrayTrie::Cursor(core_of(pairs).enumerate(*l->prefix));
            } else {
                py::object find_keys = steal(PyObject_GetAttrString(pairs, "find_keys"));
                py::dict kwargs;
                kwargs["force"] = py::bool_(true);
                py::object keys = steal(PyObject_Call(find_keys.ptr(), py::make_tuple(tracks).ptr(), kwargs.ptr()));
                l->python_keys = steal(PyObject_GetIter(keys.ptr())).release().ptr();
            }
        }
        std::string_view found;
        py::object found_obj;
        if (l->cursor != nullptr) {
            if (!cursor_next(l->cursor)) {
                l->done = true;
                return nullptr;
            }
            found = l->cursor->key();
        } else {
            PyObject* item = PyIter_Next(l->python_keys);
            if (item == nullptr) {
                if (PyErr_Occurred()) fail();
                l->done = true;
                return nullptr;
            }
            found_obj = py::reinterpret_steal<py::object>(item);
            if (!PyUnicode_Check(item)) argcheck::raise_expected("str", found_obj);
            found = utf8(item);
        }
        if (l->key_record_dict == nullptr) return rebuild(l, found).release().ptr();
        const std::size_t bar = found.find('|');
        if (bar == std::string_view::npos) raise(PyExc_IndexError, "list index out of range");
        const std::string_view record_track = strip(found.substr(bar + 1));
        std::string line_tracks;
        TrackError error;
        if (!track_key(core_of(as_table(l->table)->record_dict), record_track, line_tracks, &error)) {
            raise_track_error(error);
        }
        return rebuild(l, line_tracks).release().ptr();
    } catch (...) {
        l->done = true;
        c_entry::set_error_from_current_exception();
        return nullptr;
    }
}

int lookup_traverse(PyObject* self, visitproc visit, void* arg) {
    auto* l = reinterpret_cast<LookupObject*>(self);
    Py_VISIT(l->table);
    Py_VISIT(l->key_record_dict);
    Py_VISIT(l->key);
    Py_VISIT(l->python_keys);
    Py_VISIT(Py_TYPE(self));
    return 0;
}

int lookup_clear(PyObject* self) {
    auto* l = reinterpret_cast<LookupObject*>(self);
    Py_CLEAR(l->table);
    Py_CLEAR(l->key_record_dict);
    Py_CLEAR(l->key);
    Py_CLEAR(l->python_keys);
    return 0;
}

void lookup_dealloc(PyObject* self) {
    auto* l = reinterpret_cast<LookupObject*>(self);
    PyObject_GC_UnTrack(self);
    delete l->cursor;
    delete l->prefix;
    delete l->decoder;
    lookup_clear(self);
    PyTypeObject* type = Py_TYPE(self);
    type->tp_free(self);
    Py_DECREF(type);
}

// ------------------------------------------------------------ methods

template <class Body>
PyObject* entry(Body&& body) {
    return c_entry::new_reference(std::forward<Body>(body));
}

PyObject* m_format_src_key(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    return entry([&] {
        static const char* const kNames[] = {"src"};
        PyObject* v[1];
        parse_args("format_src_key", kNames, 1, 1, args, nargs, kwnames, v);
        require_text(v[0], "src");
        return own_format_src_key(self, v[0]);
    });
}

PyObject* m_line2tracks(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    return entry([&] {
        static const char* const kNames[] = {"line"};
        PyObject* v[1];
        parse_args("line2tracks", kNames, 1, 1, args, nargs, kwnames, v);
        require_text(v[0], "line");
        return own_line2tracks(self, v[0]);
    });
}

PyObject* m_tracks2line(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    return entry([&] {
        static const char* const kNames[] = {"tracks"};
        PyObject* v[1];
        parse_args("tracks2line", kNames, 1, 1, args, nargs, kwnames, v);
        require_text(v[0], "tracks");
        return own_tracks2line(self, v[0]);
    });
}

PyObject* m_find(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    return entry([&] {
        static const char* const kNames[] = {"prefix", "force"};
        PyObject* v[2];
        parse_args("find", kNames, 2, 1, args, nargs, kwnames, v);
        require_text(v[0], "prefix");
        return steal(lookup_make(self, nullptr, v[0], truth(v[1], true)));
    });
}

py::object find_key(PyObject* self, PyObject* key_record_dict, PyObject* key, bool force) {
    require_text(key, "key");
    return steal(lookup_make(self, key_record_dict, key, force));
}

PyObject* m_find_key(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    return entry([&] {
        static const char* const kNames[] = {"key_record_dict", "key", "force"};
        PyObject* v[3];
        parse_args("__find_key", kNames, 3, 2, args, nargs, kwnames, v);
        return find_key(self, v[0], v[1], truth(v[2], true));
    });
}

PyObject* m_find_src(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    return entry([&] {
        static const char* const kNames[] = {"src", "force"};
        PyObject* v[2];
        parse_args("find_src", kNames, 2, 1, args, nargs, kwnames, v);
        require_text(v[0], "src");
        const bool force = truth(v[1], true);
        py::object key = format_src_key(self, v[0]);
        return find_key(self, as_table(self)->src_record_dict, key.ptr(), force);
    });
}

PyObject* m_find_trg(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    return entry([&] {
        static const char* const kNames[] = {"trg", "target_index", "force"};
        PyObject* v[3];
        parse_args("find_trg", kNames, 3, 1, args, nargs, kwnames, v);
        require_text(v[0], "trg");
        const bool force = truth(v[2], true);
        TableObject* t = as_table(self);
        if (v[1] != nullptr && PyLong_Check(v[1])) {
            py::object pairs = steal(PyObject_GetItem(t->trg_field_record_dicts, v[1]));
            return find_key(self, pairs.ptr(), v[0], force);
        }
        return find_key(self, t->trg_record_dict, v[0], force);
    });
}

PyObject* table_iter(PyObject* self) {
    return entry([&] {
        py::object find = steal(PyObject_GetAttrString(self, "find"));
        py::str empty("");
        return steal(PyObject_CallOneArg(find.ptr(), empty.ptr()));
    });
}

Py_ssize_t table_len(PyObject* self) {
    try {
        return static_cast<Py_ssize_t>(core_of(as_table(self)->record_dict).size());
    } catch (...) {
        c_entry::set_error_from_current_exception();
        return -1;
    }
}

PyObject* get_field(PyObject* self, void* closure) {
    auto offset = reinterpret_cast<std::size_t>(closure);
    PyObject* value = *reinterpret_cast<PyObject**>(reinterpret_cast<char*>(self) + offset);
    return Py_NewRef(value);
}

#define FIELD(name) reinterpret_cast<void*>(offsetof(TableObject, name))

PyGetSetDef g_table_getset[] = {
    {"RecordClass", get_field, nullptr, "the record class", FIELD(record_class)},
    {"field_dict", get_field, nullptr, "trie of every distinct field text", FIELD(field_dict)},
    {"record_dict", get_field, nullptr, "trie of the track strings of the records", FIELD(record_dict)},
    {"src_record_dict", get_field, nullptr, "pairs (source key, record)", FIELD(src_record_dict)},
    {"trg_record_dict", get_field, nullptr, "pairs (target, record), or None", FIELD(trg_record_dict)},
    {"trg_field_record_dicts", get_field, nullptr, "pairs (target column, record) per column, or None",
     FIELD(trg_field_record_dicts)},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

#define FAST(f) reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(f))

PyMethodDef g_table_methods[] = {
    {"format_src_key", FAST(m_format_src_key), METH_FASTCALL | METH_KEYWORDS,
     "format_src_key(src): the source key of a rule whose source side is src"},
    {"line2tracks", FAST(m_line2tracks), METH_FASTCALL | METH_KEYWORDS,
     "line2tracks(line): the track string of line in field_dict"},
    {"tracks2line", FAST(m_tracks2line), METH_FASTCALL | METH_KEYWORDS,
     "tracks2line(tracks): the line a track string encodes"},
    {"find", FAST(m_find), METH_FASTCALL | METH_KEYWORDS,
     "find(prefix, force=True): the records whose line begins with the fields of prefix"},
    {"_Table__find_key", FAST(m_find_key), METH_FASTCALL | METH_KEYWORDS,
     "__find_key(key_record_dict, key, force=True): the records paired with key"},
    {"find_src", FAST(m_find_src), METH_FASTCALL | METH_KEYWORDS,
     "find_src(src, force=True): the records with the source key of src"},
    {"find_trg", FAST(m_find_trg), METH_FASTCALL | METH_KEYWORDS,
     "find_trg(trg, target_index=None, force=True): the records with the target (or target column) trg"},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot g_table_slots[] = {
    {Py_tp_new, reinterpret_cast<void*>(table_new)},
    {Py_tp_init, reinterpret_cast<void*>(table_init)},
    {Py_tp_dealloc, reinterpret_cast<void*>(table_dealloc)},
    {Py_tp_traverse, reinterpret_cast<void*>(table_traverse)},
    {Py_tp_clear, reinterpret_cast<void*>(table_clear)},
    {Py_tp_iter, reinterpret_cast<void*>(table_iter)},
    {Py_sq_length, reinterpret_cast<void*>(table_len)},
    {Py_mp_length, reinterpret_cast<void*>(table_len)},
    {Py_tp_methods, g_table_methods},
    {Py_tp_getset, g_table_getset},
    {Py_tp_doc, const_cast<char*>("Rule table stored in double-array tries")},
    {0, nullptr},
};

PyType_Spec g_table_spec = {"vak.smt.trans_models.tables.Table", sizeof(TableObject), 0,
                            Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE | Py_TPFLAGS_HAVE_GC, g_table_slots};

PyType_Slot g_lookup_slots[] = {
    {Py_tp_iter, reinterpret_cast<void*>(PyObject_SelfIter)},
    {Py_tp_iternext, reinterpret_cast<void*>(lookup_next)},
    {Py_tp_dealloc, reinterpret_cast<void*>(lookup_dealloc)},
    {Py_tp_traverse, reinterpret_cast<void*>(lookup_traverse)},
    {Py_tp_clear, reinterpret_cast<void*>(lookup_clear)},
    {0, nullptr},
};

PyType_Spec g_lookup_spec = {"vak.smt.trans_models.tables._Lookup", sizeof(LookupObject), 0,
                             Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC | Py_TPFLAGS_DISALLOW_INSTANTIATION,
                             g_lookup_slots};

PyType_Slot g_walker_slots[] = {
    {Py_tp_iter, reinterpret_cast<void*>(PyObject_SelfIter)},
    {Py_tp_iternext, reinterpret_cast<void*>(walker_next)},
    {Py_tp_dealloc, reinterpret_cast<void*>(walker_dealloc)},
    {Py_tp_traverse, reinterpret_cast<void*>(walker_traverse)},
    {0, nullptr},
};

PyType_Spec g_walker_spec = {"vak.smt.trans_models.tables._RecordNodes", sizeof(WalkerObject), 0,
                             Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC | Py_TPFLAGS_DISALLOW_INSTANTIATION,
                             g_walker_slots};

// ------------------------------------------------------------ flavours

// MosesTable(table_path, **options) / TravatarTable(...): Table with the
// record class looked up on the records module at each construction.
template <const char* RecordName>
PyObject* flavour_init(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    return entry([&] {
        if (nargs < 1) raise(PyExc_TypeError, "__init__() needs self");
        PyObject* self = args[0];
        if (!PyObject_TypeCheck(self, g_table_type)) raise(PyExc_TypeError, "__init__() needs a Table object");
        static const char* const kNames[] = {"table_path"};
        py::dict options;
        PyObject* v[1];
        parse_args("__init__", kNames, 1, 1, args + 1, nargs - 1, kwnames, v, options.ptr());
        py::object records = module_global("records");
        py::object record_class = steal(PyObject_GetAttrString(records.ptr(), RecordName));
        py::tuple call_args = py::make_tuple(py::reinterpret_borrow<py::object>(v[0]), record_class);
        if (table_init(self, call_args.ptr(), options.ptr()) < 0) fail();
        return py::none();
    });
}

constexpr char kMosesRecord[] = "MosesRecord";
constexpr char kTravatarRecord[] = "TravatarRecord";

PyMethodDef g_moses_init = {"__init__", FAST(flavour_init<kMosesRecord>), METH_FASTCALL | METH_KEYWORDS, nullptr};
PyMethodDef g_travatar_init = {"__init__", FAST(flavour_init<kTravatarRecord>), METH_FASTCALL | METH_KEYWORDS,
                               nullptr};

PyTypeObject* make_flavour(py::module_& m, const char* name, PyMethodDef* init, const char* doc) {
    py::object module_name = m.attr("__name__");
    py::object function = steal(PyCFunction_NewEx(init, nullptr, module_name.ptr()));
    py::object method = steal(PyInstanceMethod_New(function.ptr()));
    py::dict ns;
    ns["__module__"] = module_name;
    ns["__qualname__"] = name;
    ns["__init__"] = method;
    ns["__doc__"] = py::str(doc);
    py::object type = py::module_::import("builtins").attr("type");
    py::object cls = type(name, py::make_tuple(py::handle(reinterpret_cast<PyObject*>(g_table_type))), ns);
    m.attr(name) = cls;
    return reinterpret_cast<PyTypeObject*>(cls.release().ptr());
}

PyTypeObject* make_type(PyType_Spec* spec) {
    return reinterpret_cast<PyTypeObject*>(steal(PyType_FromSpec(spec)).release().ptr());
}

}  // namespace
}  // namespace vak::tables

VAK_MODULE(tables, "Rule tables held in double-array tries, searched by fields, source and target", m) {
    using namespace vak::tables;
    g_globals = Py_NewRef(m.attr("__dict__").ptr());
    // 1. Table
    g_table_type = make_type(&g_table_spec);
    g_find_type = make_type(&g_lookup_spec);
    g_find_key_type = g_find_type;
    g_walker_type = make_type(&g_walker_spec);
    m.attr("Table") = py::handle(reinterpret_cast<PyObject*>(g_table_type));
    const char* op_names[kOpCount] = {"format_src_key", "line2tracks", "tracks2line"};
    PyCFunction own[kOpCount] = {FAST(m_format_src_key), FAST(m_line2tracks), FAST(m_tracks2line)};
    for (int i = 0; i < kOpCount; ++i) {
        g_op_names[i] = PyUnicode_InternFromString(op_names[i]);
        g_own[i] = own[i];
    }
    // 2. the trie layer
    m.attr("da_trie") = py::module_::import(vak::da_trie::kModuleName);
    g_api = vak::capi::bind_as<const vak::da_trie::TrieApi*>(vak::da_trie::kModuleName, "Trie",
                                                             vak::da_trie::kTrieApiSignature);
    // 3. package modules
    m.attr("logging") = py::module_::import("vak.common.logging");
    m.attr("progress") = py::module_::import("vak.common.progress");
    m.attr("records") = py::module_::import("vak.smt.trans_models.records");
    // 4. source-key types
    py::list key_types;
    for (const char* k : {"src", "src_hiero", "src_symbols", "src_tree"}) key_types.append(py::str(k));
    m.attr("key_types") = key_types;
    // 5. flavours
    g_moses_type = make_flavour(m, "MosesTable", &g_moses_init,
                                "MosesTable(table_path, **options): a phrase table of records.MosesRecord");
    g_travatar_type = make_flavour(m, "TravatarTable", &g_travatar_init,
                                   "TravatarTable(table_path, **options): a tree-to-string rule table of "
                                   "records.TravatarRecord");
}
