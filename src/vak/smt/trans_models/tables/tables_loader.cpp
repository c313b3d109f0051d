// The loader of a table: three passes (the fields of every line, the track
// string of every line, then the (key, record) pairs of every distinct
// record), each line or record guarded so that a failure is logged with
// where it happened before it leaves the constructor.
#include <string>
#include <string_view>
#include <utility>

#include "shared/argcheck.h"
#include "vak/smt/trans_models/tables/tables_binding.h"
#include "vak/smt/trans_models/tables/tables_source.h"

namespace vak::tables {
namespace {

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
    } catch (...) {
        c_entry::set_error_from_current_exception();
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

void pass_lines(PyObject* self, int pass, const TableSource& source, LoadState& state) {
    TableObject* t = as_table(self);
    py::object reader =
        view(source.path(), pass == 1 ? "building trie of all fields" : "building trie of all records");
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

PyType_Slot g_walker_slots[] = {
    {Py_tp_iter, reinterpret_cast<void*>(PyObject_SelfIter)},
    {Py_tp_iternext, reinterpret_cast<void*>(walker_next)},
    {Py_tp_dealloc, reinterpret_cast<void*>(walker_dealloc)},
    {Py_tp_traverse, reinterpret_cast<void*>(walker_traverse)},
    {0, nullptr},
};

}  // namespace

void load(PyObject* self) {
    LoadState state;
    const TableSource source(as_table(self)->table_path);
    pass_lines(self, 1, source, state);
    pass_lines(self, 2, source, state);
    pass_pairs(self, state);
}

PyType_Spec g_walker_spec = {"vak.smt.trans_models.tables._RecordNodes", sizeof(WalkerObject), 0,
                             Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC | Py_TPFLAGS_DISALLOW_INSTANTIATION,
                             g_walker_slots};

}  // namespace vak::tables
