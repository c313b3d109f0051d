// The loader of a table: three passes (the fields of every line, the track
// string of every line, then the (key, record) pairs of every distinct
// record), each line or record guarded so that a failure is logged with
// where it happened before it leaves the constructor.
//
// The passes call out to Python (the progress reader, overrides of
// format_src_key, line2tracks and tracks2line, the record class's
// getSymbols, logging), and that code may initialise the table again, which
// replaces its tries and lets the old ones go. The load holds its own
// references to everything it fills and reads, and after each call out
// checks that the table is still the one it loads; if not, it stops with
// RuntimeError and leaves the table as the later construction made it.
#include <string>
#include <string_view>
#include <utility>

#include "shared/argcheck.h"
#include "vak/smt/trans_models/tables/tables_binding.h"
#include "vak/smt/trans_models/tables/tables_source.h"

namespace vak::tables {
namespace {

// What a load reads and fills, taken when it starts.
struct LoadTargets {
    explicit LoadTargets(const TableObject* t)
        : table_path(py::reinterpret_borrow<py::object>(t->table_path)),
          field_dict(py::reinterpret_borrow<py::object>(t->field_dict)),
          record_dict(py::reinterpret_borrow<py::object>(t->record_dict)),
          src_record_dict(py::reinterpret_borrow<py::object>(t->src_record_dict)),
          trg_record_dict(py::reinterpret_borrow<py::object>(t->trg_record_dict)),
          trg_field_record_dicts(py::reinterpret_borrow<py::object>(t->trg_field_record_dicts)),
          inits(t->inits),
          trg_key_enabled(t->trg_key_enabled != 0),
          key_kind(t->key_kind) {}
    py::object table_path;
    py::object field_dict;
    py::object record_dict;
    py::object src_record_dict;
    py::object trg_record_dict;         // None without the target key
    py::object trg_field_record_dicts;  // None without the target key
    uint64_t inits;
    bool trg_key_enabled;
    KeyKind key_kind;
};

// Thrown when the table was initialised again during its load; passes
// through the guarded blocks without their warnings.
struct TableChanged {};

void check_same_table(PyObject* self, const LoadTargets& targets) {
    if (as_table(self)->inits != targets.inits) throw TableChanged();
}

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
    } catch (const TableChanged&) {
        throw;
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
void add_fields(const LoadTargets& targets, std::string_view line, FieldAdder& adder) {
    DoubleArrayTrie& fields = core_of(targets.field_dict.ptr());
    adder.add(fields, line, [&](std::string_view part) {
        c_entry::set_error_from_current_exception();
        if (!PyErr_ExceptionMatches(PyExc_Exception)) fail();
        py::object error = take_error();
        log_call("debug", error.ptr());
        py::object field = text(part);
        log_call("debug", field.ptr());
    });
}

void add_fields(const LoadTargets& targets, std::string_view line) {
    FieldAdder adder;
    add_fields(targets, line, adder);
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

void report_line(const LoadTargets& targets, Py_ssize_t number, const py::object& error) {
    py::object where = steal(PyUnicode_FromFormat("file: %S, line: %zd", targets.table_path.ptr(), number));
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

void pass_lines(PyObject* self, const LoadTargets& targets, int pass, const TableSource& source, LoadState& state) {
    py::object reader =
        view(source.path(), pass == 1 ? "building trie of all fields" : "building trie of all records");
    py::object iterator = steal(PyObject_GetIter(reader.ptr()));
    check_same_table(self, targets);
    Py_ssize_t number = 0;
    std::string tracks;
    std::string key;
    FieldAdder adder;
    LineEncoder encoder;
    const DoubleArrayTrie& fields = core_of(targets.field_dict.ptr());
    DoubleArrayTrie& records = core_of(targets.record_dict.ptr());
    for (;;) {
        PyObject* item = PyIter_Next(iterator.ptr());
        if (item == nullptr && PyErr_Occurred()) fail();
        py::object line = py::reinterpret_steal<py::object>(item);
        check_same_table(self, targets);
        if (item == nullptr) break;
        ++number;
        if (pass == 2) state.line = line;
        guarded(
            [&] {
                if (!PyUnicode_Check(line.ptr())) argcheck::raise_expected("str", line);
                const std::string_view bytes = utf8(line.ptr());
                const std::string_view stripped = strip(bytes);
                if (stripped.empty()) return;  // blank lines store nothing
                if (pass == 1) {
                    add_fields(targets, bytes, adder);
                    const std::string_view src = strip(first_field(bytes));
                    if (!(targets.key_kind == KeyKind::kSrc && own_class(self))) {
                        const bool none = !src_key_bytes(self, src, key);
                        check_same_table(self, targets);
                        if (none) raise_none_split();
                        add_fields(targets, key);
                    }
                    if (targets.trg_key_enabled) {
                        std::string_view trg;
                        if (!second_field(bytes, &trg)) raise(PyExc_IndexError, "list index out of range");
                        trg = strip(trg);
                        add_fields(targets, trg);
                        if (trg.find(kColumnSep) != std::string_view::npos) {
                            for_each_part(trg, kColumnSep, [&](std::string_view part) {
                                add_fields(targets, strip(part));
                                return true;
                            });
                        }
                    }
                } else {
                    py::object holder;
                    if (own_class(self)) {
                        encoder.encode(fields, stripped, tracks);
                    } else {
                        const bool none = !line2tracks_bytes(self, stripped, tracks, &holder);
                        check_same_table(self, targets);
                        if (none) argcheck::raise_incorrect_type("key", "str", py::none());
                    }
                    state.line_tracks = tracks;
                    state.have_line_tracks = true;
                    records.insert(tracks, 1);
                }
            },
            [&](const py::object& error) { report_line(targets, number, error); });
    }
}

void pass_pairs(PyObject* self, const LoadTargets& targets, LoadState& state) {
    DoubleArrayTrie& records = core_of(targets.record_dict.ptr());
    const DoubleArrayTrie& fields = core_of(targets.field_dict.ptr());
    DoubleArrayTrie& src_pairs = core_of(targets.src_record_dict.ptr());
    DoubleArrayTrie* trg_pairs = targets.trg_key_enabled ? &core_of(targets.trg_record_dict.ptr()) : nullptr;
    PyObject* columns = targets.trg_field_record_dicts.ptr();

    auto* walker = PyObject_GC_New(WalkerObject, g_walker_type);
    if (walker == nullptr) fail();
    walker->trie = Py_NewRef(targets.record_dict.ptr());
    walker->cursor = new DoubleArrayTrie::Cursor(records.enumerate());
    PyObject_GC_Track(walker);
    py::object walker_obj = py::reinterpret_steal<py::object>(reinterpret_cast<PyObject*>(walker));

    py::object wrapped =
        view(walker_obj.ptr(), "registering pair of (key,record)", static_cast<Py_ssize_t>(records.size()));
    py::object iterator = steal(PyObject_GetIter(wrapped.ptr()));
    check_same_table(self, targets);
    std::string line, next_line;
    bool line_is_none = false;
    bool have_line = false;
    std::string key;
    std::string buffer;
    LineDecoder decoder;
    KeyTrackCache src_cache, trg_cache, column_cache;
    const bool fast = own_class(self) && targets.key_kind == KeyKind::kSrc && trg_pairs == nullptr;
    bool line_pending = false;
    std::string pending_tracks;
    for (;;) {
        PyObject* item = PyIter_Next(iterator.ptr());
        if (item == nullptr && PyErr_Occurred()) fail();
        Py_XDECREF(item);
        check_same_table(self, targets);
        if (item == nullptr) break;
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
                    check_same_table(self, targets);
                }
                line.swap(next_line);
                line_is_none = none;
                have_line = true;
                line_pending = false;
                if (line_is_none) raise_none_split();
                const std::string_view src = strip(first_field(line));
                const bool no_key = !src_key_bytes(self, src, key);
                check_same_table(self, targets);
                if (no_key) argcheck::raise_incorrect_type("key", "str", py::none());
                add_key_and_node(src_pairs, fields, key, node, line_tracks.size(), buffer, src_cache);
                if (trg_pairs != nullptr) {
                    std::string_view trg;
                    if (!second_field(line, &trg)) raise(PyExc_IndexError, "list index out of range");
                    trg = strip(trg);
                    add_key_and_node(*trg_pairs, fields, trg, node, line_tracks.size(), buffer, trg_cache);
                    if (trg.find(kColumnSep) != std::string_view::npos) {
                        std::size_t index = 0;
                        for_each_part(trg, kColumnSep, [&](std::string_view part) {
                            if (static_cast<Py_ssize_t>(index) >= PyList_GET_SIZE(columns)) {
                                py::object fresh = steal(g_api->new_trie());
                                if (PyList_Append(columns, fresh.ptr()) < 0) fail();
                            }
                            DoubleArrayTrie& column = core_of(PyList_GET_ITEM(columns, static_cast<Py_ssize_t>(index)));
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
    const LoadTargets targets(as_table(self));
    try {
        LoadState state;
        // (A signal handler may run while a pipe is copied.)
        const TableSource source(targets.table_path.ptr());
        check_same_table(self, targets);
        try {
            pass_lines(self, targets, 1, source, state);
            pass_lines(self, targets, 2, source, state);
        } catch (py::error_already_set& error) {
            source.name_the_table(error);
            throw;
        }
        pass_pairs(self, targets, state);
    } catch (const TableChanged&) {
        raise(PyExc_RuntimeError, "table changed during loading");
    }
}

PyType_Spec g_walker_spec = {"vak.smt.trans_models.tables._RecordNodes", sizeof(WalkerObject), 0,
                             Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC | Py_TPFLAGS_DISALLOW_INSTANTIATION,
                             g_walker_slots};

}  // namespace vak::tables
