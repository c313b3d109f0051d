// The Table type: its object's life (new, init, traverse, clear, dealloc),
// the constructor that sets the fields and runs the loader, and the methods
// and attributes scripts see.
#include <cstddef>
#include <string_view>
#include <vector>

#include "vak/smt/trans_models/tables/tables_binding.h"

namespace vak::tables {
namespace {

// Every object field starts as a new reference to None, so the getters, traverse and clear never
// meet null even when `__init__` never runs or fails early.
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
    // The count of constructions begun; `table_construct` compares it before and after steps that
    // may run Python code.
    t->inits = 0;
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
    // An instance of a heap type holds a reference to its type, so the type is visited as well.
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

// The object is untracked first so that the collector cannot visit it while its fields are being
// cleared. The type is released last because the instance held a reference to it.
void table_dealloc(PyObject* self) {
    PyObject_GC_UnTrack(self);
    table_clear(self);
    PyTypeObject* type = Py_TYPE(self);
    type->tp_free(self);
    Py_DECREF(type);
}

// `Py_SETREF` stores the new reference before releasing the old one, so the old value's finaliser
// sees the field already changed.
void set_field(PyObject** field, PyObject* value) { Py_SETREF(*field, Py_NewRef(value)); }

void table_construct(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    static const char* const kNames[] = {"table_path", "RecordClass", "trg_key"};
    if (nargs > 3) {
        PyErr_Format(PyExc_TypeError, "Table() takes at most 3 positional arguments (%zd given)", nargs);
        fail();
    }
    py::dict options;
    PyObject* values[3];
    // `table_path` and `RecordClass` are required and `trg_key` is optional. Every other keyword,
    // `key_type` included, lands in `options`.
    parse_args("Table", kNames, 3, 2, args, nargs, kwnames, values, options.ptr());
    TableObject* t = as_table(self);
    PyObject* key_type = PyDict_GetItemString(options.ptr(), "key_type");  // borrowed
    py::object default_key_type = py::str("src");
    // An absent `key_type` means "src". A given None is kept and gives `KeyKind::kNone`.
    if (key_type == nullptr) key_type = default_key_type.ptr();
    require_text(key_type, "key_type");
    // The truth of trg_key may run Python code, which may initialise this
    // table too: it is taken before the table changes (unless the path is
    // refused below, after the record class is set).
    const bool path_is_text = values[0] == Py_None || PyUnicode_CheckExact(values[0]);
    const bool trg_key = path_is_text && truth(values[2], false);
    // From here on the table changes: open walks and a load under way see it.
    const uint64_t inits = ++t->inits;
    set_field(&t->key_type, key_type);
    KeyKind kind = KeyKind::kNone;
    // Any text other than the three names maps to `kNone`, so "src_tree" does too.
    if (key_type != Py_None) {
        const std::string_view k = utf8(key_type);
        kind = k == "src" ? KeyKind::kSrc : k == "src_hiero" ? KeyKind::kHiero
                                          : k == "src_symbols" ? KeyKind::kSymbols : KeyKind::kNone;
    }
    t->key_kind = kind;
    set_field(&t->record_class, values[1]);
    // The path is checked only after `key_type` and `RecordClass` are stored, so a refused path
    // leaves those two changed.
    require_text(values[0], "table_path");
    set_field(&t->table_path, values[0]);
    // Each construction replaces these tries with new empty ones, so loading again never adds to
    // an earlier load's records.
    for (PyObject** field : {&t->field_dict, &t->record_dict, &t->src_record_dict}) {
        PyObject* trie = g_api->new_trie();
        if (trie == nullptr) fail();
        Py_SETREF(*field, trie);
    }
    // The target pair tries exist only with `trg_key`; otherwise both fields are None, which
    // `find_trg` tests through `trg_key_enabled`.
    t->trg_key_enabled = trg_key;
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
    // (Letting the old fields go may run a finaliser of theirs.)
    if (t->inits != inits) raise(PyExc_RuntimeError, "table changed during loading");
    load(self);
}

}  // namespace

// Recasts a tuple and dict call into the fast-call layout (positional values, then keyword values,
// plus a tuple of names), so one parser serves both. An empty dict gives no names, and any C++
// exception becomes -1 with its Python error set.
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

// ------------------------------------------------------------ methods

// The own methods the dispatch compares a bound method against.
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

namespace {

// `force` is true unless given. No pair trie is passed, which `lookup_make` tells apart from the
// pair tries `find_key` hands it.
PyObject* m_find(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    return entry([&] {
        static const char* const kNames[] = {"prefix", "force"};
        PyObject* v[2];
        parse_args("find", kNames, 2, 1, args, nargs, kwnames, v);
        require_text(v[0], "prefix");
        return steal(lookup_make(self, nullptr, v[0], truth(v[1], true)));
    });
}

// Shared by `__find_key`, `find_src` and `find_trg`. The key must be exact text, while the pair
// trie is passed on unchecked.
py::object find_key(PyObject* self, PyObject* key_record_dict, PyObject* key, bool force) {
    require_text(key, "key");
    return steal(lookup_make(self, key_record_dict, key, force));
}

// Listed under "_Table__find_key", the name Python's name mangling gives `self.__find_key` inside
// the body of a class named Table.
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
        // `force` is read before the key is formed, so its `__bool__` runs before any overriding
        // `format_src_key`.
        const bool force = truth(v[1], true);
        // Goes through the dispatch, so a subclass's own `format_src_key` shapes the key searched
        // for.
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
        // Without the target key the table has no target pairs to search:
        // said at the call, in the errors the missing pairs would give.
        if (!t->trg_key_enabled) {
            // Without the target key, an int `target_index` gets a TypeError and any other value
            // an AttributeError, as the `find_trg` comment above says.
            const bool column = v[1] != nullptr && PyLong_Check(v[1]);
            PyErr_SetString(column ? PyExc_TypeError : PyExc_AttributeError,
                            "find_trg needs the target key: load the table with trg_key=True");
            throw py::error_already_set();
        }
        // Only an int picks a column, by item access on the list, so -1 is the last column and an
        // index past the end raises IndexError. None or any non-int searches whole targets.
        if (v[1] != nullptr && PyLong_Check(v[1])) {
            py::object pairs = steal(PyObject_GetItem(t->trg_field_record_dicts, v[1]));
            return find_key(self, pairs.ptr(), v[0], force);
        }
        return find_key(self, t->trg_record_dict, v[0], force);
    });
}

// `find` is fetched as an attribute so that a subclass's override is what iteration runs;
// iterating a table is `find("")`.
PyObject* table_iter(PyObject* self) {
    return entry([&] {
        py::object find = steal(PyObject_GetAttrString(self, "find"));
        py::str empty("");
        return steal(PyObject_CallOneArg(find.ptr(), empty.ptr()));
    });
}

// The number of keys in `record_dict`'s trie, that is, of distinct track strings. A failure gives
// -1 with the error set.
Py_ssize_t table_len(PyObject* self) {
    try {
        return static_cast<Py_ssize_t>(core_of(as_table(self)->record_dict).size());
    } catch (...) {
        c_entry::set_error_from_current_exception();
        return -1;
    }
}

// The closure carries the field's byte offset in `TableObject`; the value comes back as a new
// reference.
PyObject* get_field(PyObject* self, void* closure) {
    auto offset = reinterpret_cast<std::size_t>(closure);
    PyObject* value = *reinterpret_cast<PyObject**>(reinterpret_cast<char*>(self) + offset);
    return Py_NewRef(value);
}

#define FIELD(name) reinterpret_cast<void*>(offsetof(TableObject, name))

// No entry has a setter, so assigning any of these attributes raises AttributeError.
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

// Both length slots point at `table_len`, so `len()` gives the same count whether Python reaches
// it as a sequence or as a mapping.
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

}  // namespace

// `Py_TPFLAGS_BASETYPE` lets scripts subclass Table, and `Py_TPFLAGS_HAVE_GC` goes with the
// traverse and clear slots above.
PyType_Spec g_table_spec = {"vak.smt.trans_models.tables.Table", sizeof(TableObject), 0,
                            Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE | Py_TPFLAGS_HAVE_GC, g_table_slots};
}  // namespace vak::tables
