// The lookups of a table (find, __find_key and so find_src, find_trg and
// iteration): lazy generators that rebuild each record from the tries when
// they are advanced.
//
// A step calls out to Python (line2tracks, tracks2line, the record class, a
// pair object's find_keys), and that code may do anything to the table: so a
// lookup holds its own references to every object it reads, taken when it
// is made, and after each call out checks that the table was not
// initialised again meanwhile; if it was, the lookup raises RuntimeError
// rather than mix the old tries with the new ones. While a step runs the
// lookup is "executing", as a generator is: next, send, throw and close
// raise ValueError instead of pulling the step's state from under it.
#include <cstdint>
#include <string>
#include <string_view>

#include "shared/argcheck.h"
#include "vak/smt/trans_models/tables/tables_binding.h"

namespace vak::tables {
namespace {

// A lazy lookup: `find` (key_record_dict null) or `__find_key`.
struct LookupObject {
    PyObject_HEAD
    PyObject* table;
    PyObject* key_record_dict;  // null for find
    PyObject* key;
    // The table's field_dict, record_dict and RecordClass when the lookup
    // was made (strong: the table may let them go while the lookup runs).
    PyObject* field_dict;
    PyObject* record_dict;
    PyObject* record_class;
    uint64_t inits;             // the table's construction count then
    PyObject* python_keys;      // find_keys of a pair trie that is no Trie
    DoubleArrayTrie::Cursor* cursor;  // walks record_dict or key_record_dict
    std::string* prefix;
    LineDecoder* decoder;     // keys of the last record's tracks
    uint64_t field_changes;   // change count of field_dict the decoder saw
    bool started;
    bool done;
    bool running;             // inside a step
};

// Raises RuntimeError when the table was initialised again since the
// lookup was made: what the lookup holds is then another table's.
void check_same_table(const LookupObject* l) {
    if (as_table(l->table)->inits != l->inits) raise(PyExc_RuntimeError, "table changed during iteration");
}

py::object make_record(LookupObject* l, std::string_view line) {
    py::object text_line = text(line);
    return steal(PyObject_CallOneArg(l->record_class, text_line.ptr()));
}

py::object rebuild(LookupObject* l, std::string_view line_tracks) {
    PyObject* table = l->table;
    std::string line;
    if (own_class(table)) {
        const DoubleArrayTrie& fields = core_of(l->field_dict);
        if (l->decoder == nullptr || l->field_changes != fields.changes()) {
            delete l->decoder;
            l->decoder = nullptr;
            l->decoder = new LineDecoder();
            l->field_changes = fields.changes();
        }
        TrackError error;
        if (!l->decoder->decode(fields, line_tracks, line, &error)) raise_track_error(error);
        return make_record(l, line);
    }
    const bool none = !tracks2line_bytes(table, line_tracks, line);
    check_same_table(l);
    if (none) return steal(PyObject_CallOneArg(l->record_class, Py_None));
    return make_record(l, line);
}

bool cursor_next(DoubleArrayTrie::Cursor* cursor) {
    try {
        return cursor->next();
    } catch (const da_trie::TrieChangedError&) {
        raise(PyExc_RuntimeError, "trie changed during iteration");
    }
}

// Ends a lookup as a generator ends: nothing more is yielded, and what it
// held (its table included) is let go.
void finish(LookupObject* l) {
    l->done = true;
    delete l->cursor;
    l->cursor = nullptr;
    delete l->prefix;
    l->prefix = nullptr;
    delete l->decoder;
    l->decoder = nullptr;
    Py_CLEAR(l->python_keys);
    Py_CLEAR(l->key_record_dict);
    Py_CLEAR(l->key);
    Py_CLEAR(l->field_dict);
    Py_CLEAR(l->record_dict);
    Py_CLEAR(l->record_class);
    Py_CLEAR(l->table);
}

// The error of a generator asked to go on, or to end, from inside its own
// step.
bool refuse_if_running(const LookupObject* l) {
    if (!l->running) return false;
    PyErr_SetString(PyExc_ValueError, "generator already executing");
    return true;
}

PyObject* lookup_advance(LookupObject* l);

PyObject* lookup_next(PyObject* self) {
    auto* l = reinterpret_cast<LookupObject*>(self);
    if (refuse_if_running(l)) return nullptr;
    if (l->done) return nullptr;
    // The step keeps the lookup, and so everything the lookup holds, alive
    // to its end, whatever the code it calls lets go of.
    Py_INCREF(self);
    l->running = true;
    PyObject* record = lookup_advance(l);
    l->running = false;
    if (record == nullptr) finish(l);
    Py_DECREF(self);
    return record;
}

PyObject* lookup_advance(LookupObject* l) {
    try {
        // Every step checks first, the last one too: a walk never ends
        // quietly after its table was initialised again.
        check_same_table(l);
        if (!l->started) {
            l->started = true;
            // A key or prefix with a lone surrogate names no field the table
            // holds, and a track string with one begins no stored key: both
            // find nothing, like any other text the table does not know.
            std::string_view bytes;
            if (PyUnicode_Check(l->key) && own_line2tracks_runs(l->table) && !utf8_if_encodable(l->key, &bytes)) {
                check_same_table(l);
                l->done = true;
                return nullptr;
            }
            py::object tracks = line2tracks(l->table, l->key);
            check_same_table(l);
            if (tracks.is_none()) argcheck::raise_incorrect_type("prefix", "str", tracks);
            if (!utf8_if_encodable(tracks.ptr(), &bytes)) {
                l->done = true;
                return nullptr;
            }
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
            PyObject* pairs = l->key_record_dict != nullptr ? l->key_record_dict : l->record_dict;
            if (PyObject_TypeCheck(pairs, g_api->type)) {
                l->cursor = new DoubleArrayTrie::Cursor(core_of(pairs).enumerate(*l->prefix));
            } else {
                py::object find_keys = steal(PyObject_GetAttrString(pairs, "find_keys"));
                py::dict kwargs;
                kwargs["force"] = py::bool_(true);
                py::object keys = steal(PyObject_Call(find_keys.ptr(), py::make_tuple(tracks).ptr(), kwargs.ptr()));
                l->python_keys = steal(PyObject_GetIter(keys.ptr())).release().ptr();
                check_same_table(l);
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
                check_same_table(l);
                l->done = true;
                return nullptr;
            }
            found_obj = py::reinterpret_steal<py::object>(item);
            check_same_table(l);
            if (!PyUnicode_Check(item)) argcheck::raise_expected("str", found_obj);
            found = utf8(item);
        }
        if (l->key_record_dict == nullptr) return rebuild(l, found).release().ptr();
        const std::size_t bar = found.find('|');
        if (bar == std::string_view::npos) raise(PyExc_IndexError, "list index out of range");
        const std::string_view record_track = strip(found.substr(bar + 1));
        std::string line_tracks;
        TrackError error;
        if (!track_key(core_of(l->record_dict), record_track, line_tracks, &error)) {
            raise_track_error(error);
        }
        return rebuild(l, line_tracks).release().ptr();
    } catch (...) {
        l->done = true;
        c_entry::set_error_from_current_exception();
        return nullptr;
    }
}

// send(value): as next(); the value is not used, and, as for a generator,
// only None may be sent before the first record.
PyObject* lookup_send(PyObject* self, PyObject* value) {
    auto* l = reinterpret_cast<LookupObject*>(self);
    if (refuse_if_running(l)) return nullptr;
    if (!l->started && !l->done && value != Py_None) {
        PyErr_SetString(PyExc_TypeError, "can't send non-None value to a just-started generator");
        return nullptr;
    }
    PyObject* record = lookup_next(self);
    if (record == nullptr && !PyErr_Occurred()) PyErr_SetNone(PyExc_StopIteration);
    return record;
}

// throw(type[, value[, traceback]]) or throw(exception): raised where the
// lookup stands, which catches nothing, so the lookup ends and the
// exception reaches the caller.
PyObject* lookup_throw(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    if (nargs < 1 || nargs > 3) {
        PyErr_Format(PyExc_TypeError, "throw expected at least 1 argument, got %zd", nargs);
        return nullptr;
    }
    PyObject* type = args[0];
    PyObject* value = nargs > 1 ? args[1] : nullptr;
    PyObject* traceback = nargs > 2 ? args[2] : nullptr;
    if (traceback == Py_None) traceback = nullptr;
    if (traceback != nullptr && !PyTraceBack_Check(traceback)) {
        PyErr_SetString(PyExc_TypeError, "throw() third argument must be a traceback object");
        return nullptr;
    }
    Py_INCREF(type);
    Py_XINCREF(value);
    Py_XINCREF(traceback);
    if (PyExceptionClass_Check(type)) {
        PyErr_NormalizeException(&type, &value, &traceback);
    } else if (PyExceptionInstance_Check(type)) {
        if (value != nullptr && value != Py_None) {
            PyErr_SetString(PyExc_TypeError, "instance exception may not have a separate value");
            Py_DECREF(type);
            Py_DECREF(value);
            Py_XDECREF(traceback);
            return nullptr;
        }
        Py_XDECREF(value);
        value = type;
        type = Py_NewRef(reinterpret_cast<PyObject*>(Py_TYPE(value)));
        if (traceback == nullptr) traceback = PyException_GetTraceback(value);
    } else {
        PyErr_Format(PyExc_TypeError, "exceptions must be classes or instances deriving from BaseException, not %s",
                     Py_TYPE(type)->tp_name);
        Py_DECREF(type);
        Py_XDECREF(value);
        Py_XDECREF(traceback);
        return nullptr;
    }
    auto* l = reinterpret_cast<LookupObject*>(self);
    if (refuse_if_running(l)) {
        Py_DECREF(type);
        Py_XDECREF(value);
        Py_XDECREF(traceback);
        return nullptr;
    }
    finish(l);
    PyErr_Restore(type, value, traceback);
    return nullptr;
}

// close(): the lookup ends; closing an ended one does nothing.
PyObject* lookup_close(PyObject* self, PyObject*) {
    auto* l = reinterpret_cast<LookupObject*>(self);
    if (refuse_if_running(l)) return nullptr;
    finish(l);
    Py_RETURN_NONE;
}

PyMethodDef g_lookup_methods[] = {
    {"send", lookup_send, METH_O, "send(value): the next record, as next() gives it"},
    {"throw", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&lookup_throw)), METH_FASTCALL,
     "throw(type[, value[, traceback]]): ends the lookup and raises the exception"},
    {"close", lookup_close, METH_NOARGS, "close(): ends the lookup"},
    {nullptr, nullptr, 0, nullptr},
};

int lookup_traverse(PyObject* self, visitproc visit, void* arg) {
    auto* l = reinterpret_cast<LookupObject*>(self);
    Py_VISIT(l->table);
    Py_VISIT(l->key_record_dict);
    Py_VISIT(l->key);
    Py_VISIT(l->field_dict);
    Py_VISIT(l->record_dict);
    Py_VISIT(l->record_class);
    Py_VISIT(l->python_keys);
    Py_VISIT(Py_TYPE(self));
    return 0;
}

int lookup_clear(PyObject* self) {
    // The cursor goes before the table whose trie it walks.
    finish(reinterpret_cast<LookupObject*>(self));
    return 0;
}

void lookup_dealloc(PyObject* self) {
    PyObject_GC_UnTrack(self);
    finish(reinterpret_cast<LookupObject*>(self));
    PyTypeObject* type = Py_TYPE(self);
    type->tp_free(self);
    Py_DECREF(type);
}

PyType_Slot g_lookup_slots[] = {
    {Py_tp_iter, reinterpret_cast<void*>(PyObject_SelfIter)},
    {Py_tp_iternext, reinterpret_cast<void*>(lookup_next)},
    {Py_tp_dealloc, reinterpret_cast<void*>(lookup_dealloc)},
    {Py_tp_traverse, reinterpret_cast<void*>(lookup_traverse)},
    {Py_tp_clear, reinterpret_cast<void*>(lookup_clear)},
    {Py_tp_methods, g_lookup_methods},
    {0, nullptr},
};

}  // namespace

PyObject* lookup_make(PyObject* table, PyObject* key_record_dict, PyObject* key, bool force) {
    (void)force;  // no effect on this trie
    auto* l = PyObject_GC_New(LookupObject, g_find_type);
    if (l == nullptr) return nullptr;
    const TableObject* t = as_table(table);
    l->table = Py_NewRef(table);
    l->key_record_dict = Py_XNewRef(key_record_dict);
    l->key = Py_NewRef(key);
    l->field_dict = Py_XNewRef(t->field_dict);
    l->record_dict = Py_XNewRef(t->record_dict);
    l->record_class = Py_XNewRef(t->record_class);
    l->inits = t->inits;
    l->python_keys = nullptr;
    l->cursor = nullptr;
    l->prefix = nullptr;
    l->decoder = nullptr;
    l->field_changes = 0;
    l->started = false;
    l->done = false;
    l->running = false;
    PyObject_GC_Track(l);
    return reinterpret_cast<PyObject*>(l);
}

PyType_Spec g_lookup_spec = {"vak.smt.trans_models.tables._Lookup", sizeof(LookupObject), 0,
                             Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC | Py_TPFLAGS_DISALLOW_INSTANTIATION,
                             g_lookup_slots};

}  // namespace vak::tables
