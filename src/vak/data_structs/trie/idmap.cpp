// IDMap: text keys to dense ids on a da_trie.Trie. The empty key (the empty
// text, or None) has id 0 and lives only in `num_empty`; other keys get 1, 2,
// 3, ... in order of registration, freed ids coming back last freed first.
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "shared/c_entry.h"
#include "vak/data_structs/da_trie/da_trie_capi.h"
#include "vak/data_structs/da_trie/utf8_key.h"
#include "vak/data_structs/trie/idmap_internal.h"
#include "vak/data_structs/trie/trie_objects.h"

namespace vak::trie {

PyTypeObject* g_idmap_type = nullptr;
PyTypeObject* g_idmap_iterator_type = nullptr;
const da_trie::TrieApi* g_trie_api = nullptr;

namespace {

PyObject* s_append = nullptr;
PyObject* s_remove = nullptr;
PyObject* s_str2id = nullptr;
PyObject* s_keys = nullptr;

IDMapObject* as_map(PyObject* self) { return reinterpret_cast<IDMapObject*>(self); }

}  // namespace

// ------------------------------------------------------------------ helpers

bool check_key(PyObject* key) {
    if (PyUnicode_CheckExact(key) || key == Py_None) return true;
    PyErr_Format(PyExc_TypeError, "Argument 'key' has incorrect type (expected str, got %.200s)",
                 Py_TYPE(key)->tp_name);
    return false;
}

bool is_empty_key(PyObject* key) { return key == Py_None || PyUnicode_GET_LENGTH(key) == 0; }

void set_key_error(PyObject* key) {
    PyObject* error = PyObject_CallOneArg(PyExc_KeyError, key);
    if (error != nullptr) {
        PyErr_SetObject(PyExc_KeyError, error);
        Py_DECREF(error);
    }
}

void set_none_attribute(const char* attribute) {
    PyErr_Format(PyExc_AttributeError, "'NoneType' object has no attribute '%.50s'", attribute);
}

PyObject* python_override(PyObject* self, PyObject* name, PyCFunction const* own, bool* failed) {
    PyTypeObject* type = Py_TYPE(self);
    if (type == g_idmap_type || type == g_two_way_type || type == g_dict_type) return nullptr;
    PyObject* attr = PyObject_GetAttr(self, name);
    if (attr == nullptr) {
        *failed = true;
        return nullptr;
    }
    if (PyCFunction_Check(attr) && PyCFunction_GET_SELF(attr) == self) {
        const PyCFunction function = PyCFunction_GET_FUNCTION(attr);
        for (PyCFunction const* p = own; *p != nullptr; ++p) {
            if (*p == function) {
                Py_DECREF(attr);
                return nullptr;
            }
        }
    }
    return attr;
}

int64_t call_for_int64(PyObject* callable, PyObject* arg) {
    PyObject* result = arg != nullptr ? PyObject_CallOneArg(callable, arg) : PyObject_CallNoArgs(callable);
    Py_DECREF(callable);
    if (result == nullptr) return -1;
    PyObject* number = PyNumber_Index(result);
    Py_DECREF(result);
    if (number == nullptr) return -1;
    const long long value = PyLong_AsLongLong(number);
    Py_DECREF(number);
    return value;
}

namespace {

// Inside a catch block: the trie's errors as the Python exceptions the da_trie
// module raises for them (a size limit of the trie is a ValueError).
void set_error_from_trie() {
    try {
        throw;
    } catch (const std::length_error& error) {
        PyErr_SetString(PyExc_ValueError, error.what());
    } catch (...) {
        c_entry::set_error_from_current_exception();
    }
}

}  // namespace

PyObject* refuse_new(PyTypeObject* type, PyObject*, PyObject*) {
    PyErr_Format(PyExc_TypeError, "cannot create '%.200s' instances", type->tp_name);
    return nullptr;
}

bool new_trie(IDMapObject* map) {
    PyObject* trie = g_trie_api->new_trie();
    if (trie == nullptr) return false;
    da_trie::DoubleArrayTrie* core = g_trie_api->core_of(trie);
    if (core == nullptr) {
        Py_DECREF(trie);
        return false;
    }
    Py_XSETREF(map->dict, trie);
    map->core = core;
    return true;
}

// ------------------------------------------------------------------ own operations

int64_t idmap_str2id_own(PyObject* self, PyObject* key) {
    if (!check_key(key)) return -1;
    IDMapObject* map = as_map(self);
    if (is_empty_key(key)) return map->num_empty > 0 ? 0 : -1;
    if (map->core == nullptr) return -1;
    da_trie::Utf8Key bytes;
    if (!bytes.set(key)) {
        // A key the trie cannot hold is simply not registered.
        if (PyErr_ExceptionMatches(PyExc_UnicodeError)) PyErr_Clear();
        return -1;
    }
    da_trie::Value value = 0;
    return map->core->find(bytes.view(), &value) ? value : -1;
}

int64_t idmap_next_id(PyObject* self) {
    const IDMapObject* map = as_map(self);
    return map->unused_ids->empty() ? static_cast<int64_t>(map->core->size()) + 1 : map->unused_ids->back();
}

// Every step that can fail (encoding the key, the trie's insert) comes before
// the map's own fields change, and the insert changes the trie only when it
// succeeds: a failed append leaves the map as it was.
int64_t idmap_append_checked(PyObject* self, PyObject* key, KeyBytes* bytes, AppendChange* change) {
    IDMapObject* map = as_map(self);
    const bool empty = is_empty_key(key);
    if (!empty && map->core != nullptr && map->unused_ids != nullptr &&
        (Py_TYPE(self) == g_idmap_type || Py_TYPE(self) == g_two_way_type)) {
        // No redefined str2id is possible: one walk finds or stores the key.
        if (!bytes->encode(key)) return -1;
        const int64_t id = idmap_next_id(self);
        try {
            da_trie::Value existing = 0;
            if (!map->core->insert_if_absent(bytes->view(), id, &existing)) return existing;
        } catch (...) {
            set_error_from_trie();
            return -1;
        }
        change->added = true;
        if (!map->unused_ids->empty()) {
            map->unused_ids->pop_back();
            change->from_freed = true;
        }
        return id;
    }
    const int64_t found = idmap_str2id(self, key);
    if (found == -1 && PyErr_Occurred()) return -1;
    if (empty) {
        change->empty_set = map->num_empty == 0;
        map->num_empty = 1;
        if (change->empty_set) ++map->changes;
        return 0;
    }
    if (found >= 0) return found;
    if (map->core == nullptr || map->unused_ids == nullptr) {
        set_none_attribute("num_keys");
        return -1;
    }
    // The key is encoded before an id is taken: a key UTF-8 cannot hold
    // leaves the map as it was.
    if (!bytes->encode(key)) return -1;
    const int64_t id = idmap_next_id(self);
    try {
        change->added = map->core->insert(bytes->view(), id);
    } catch (...) {
        set_error_from_trie();
        return -1;
    }
    if (!map->unused_ids->empty()) {
        map->unused_ids->pop_back();
        change->from_freed = true;
    }
    return id;
}

void idmap_undo_append(PyObject* self, std::string_view bytes, int64_t id, const AppendChange& change) noexcept {
    IDMapObject* map = as_map(self);
    if (change.empty_set) {
        map->num_empty = 0;
        ++map->changes;
    }
    if (change.added) map->core->erase(bytes);
    if (change.from_freed) {
        // The id came off this vector in the same call: its room is still
        // there, so putting it back allocates nothing.
        try {
            map->unused_ids->push_back(id);
        } catch (...) {
        }
    }
}

int64_t idmap_append_own(PyObject* self, PyObject* key) {
    if (!check_key(key)) return -1;
    KeyBytes bytes;
    AppendChange change;
    return idmap_append_checked(self, key, &bytes, &change);
}

namespace {

// IDMap's own append for the interpreter: the id's int object is made last,
// and when that fails the key goes out again.
PyObject* idmap_append_object_own(PyObject* self, PyObject* key) {
    if (!check_key(key)) return nullptr;
    KeyBytes bytes;
    AppendChange change;
    const int64_t id = idmap_append_checked(self, key, &bytes, &change);
    if (id == -1 && PyErr_Occurred()) return nullptr;
    PyObject* number = PyLong_FromLongLong(id);
    if (number == nullptr) idmap_undo_append(self, bytes.view(), id, change);
    return number;
}

// IDMap's own remove of a checked key. With `number`, the int object of the
// freed id is made there before the map changes (a new reference).
int64_t idmap_remove_checked(PyObject* self, PyObject* key, PyObject** number) {
    IDMapObject* map = as_map(self);
    const int64_t found = idmap_str2id(self, key);
    if (found == -1 && PyErr_Occurred()) return -1;
    if (found < 0) {
        set_key_error(key);
        return -1;
    }
    da_trie::Utf8Key bytes;
    if (found > 0) {
        if (map->core == nullptr || map->unused_ids == nullptr) {
            set_none_attribute("erase");
            return -1;
        }
        if (!bytes.set(key)) return -1;
    }
    if (number != nullptr && (*number = PyLong_FromLongLong(found)) == nullptr) return -1;
    if (found == 0) {
        map->num_empty = 0;
        ++map->changes;
        return 0;
    }
    // Freeing the id is the step that can fail; the erase cannot.
    try {
        map->unused_ids->push_back(found);
    } catch (...) {
        if (number != nullptr) Py_CLEAR(*number);
        c_entry::set_error_from_current_exception();
        return -1;
    }
    map->core->erase(bytes.view());
    return found;
}

PyObject* idmap_remove_object_own(PyObject* self, PyObject* key) {
    if (!check_key(key)) return nullptr;
    PyObject* number = nullptr;
    if (idmap_remove_checked(self, key, &number) == -1 && PyErr_Occurred()) return nullptr;
    return number;
}

}  // namespace

int64_t idmap_remove_own(PyObject* self, PyObject* key) {
    if (!check_key(key)) return -1;
    return idmap_remove_checked(self, key, nullptr);
}

// ------------------------------------------------------------------ dispatch

namespace {

PyObject* method_append(PyObject* self, PyObject* key);
PyObject* method_remove(PyObject* self, PyObject* key);
PyObject* method_str2id(PyObject* self, PyObject* key);

}  // namespace

PyCFunction g_own_append[3] = {method_append, nullptr, nullptr};
PyCFunction g_own_remove[3] = {method_remove, nullptr, nullptr};
PyCFunction g_own_str2id[2] = {method_str2id, nullptr};

int64_t idmap_append(PyObject* self, PyObject* key) {
    bool failed = false;
    if (PyObject* redefined = python_override(self, s_append, g_own_append, &failed)) {
        return call_for_int64(redefined, key);
    }
    if (failed) return -1;
    return as_map(self)->vtab->append(self, key);
}

int64_t idmap_remove(PyObject* self, PyObject* key) {
    bool failed = false;
    if (PyObject* redefined = python_override(self, s_remove, g_own_remove, &failed)) {
        return call_for_int64(redefined, key);
    }
    if (failed) return -1;
    return as_map(self)->vtab->remove(self, key);
}

int64_t idmap_str2id(PyObject* self, PyObject* key) {
    bool failed = false;
    if (PyObject* redefined = python_override(self, s_str2id, g_own_str2id, &failed)) {
        return call_for_int64(redefined, key);
    }
    if (failed) return -1;
    return as_map(self)->vtab->str2id(self, key);
}

PyObject* idmap_append_object(PyObject* self, PyObject* key) {
    bool failed = false;
    if (PyObject* redefined = python_override(self, s_append, g_own_append, &failed)) {
        const int64_t id = call_for_int64(redefined, key);
        if (id == -1 && PyErr_Occurred()) return nullptr;
        return PyLong_FromLongLong(id);
    }
    if (failed) return nullptr;
    return as_map(self)->vtab->append_object(self, key);
}

const IDMapVTable g_idmap_vtable = {idmap_append_own, idmap_remove_own, idmap_str2id_own, idmap_append_object_own};

// ------------------------------------------------------------------ enumeration

namespace {

// A walk over a trie's keys, read some at a time (see Cursor::next_batch)
// and handed out one per step.
struct TrieWalk {
    explicit TrieWalk(const da_trie::DoubleArrayTrie* walked)
        : core(walked), changes(walked->changes()), cursor(walked->enumerate()) {}
    const da_trie::DoubleArrayTrie* core;
    uint64_t changes;  // the trie's change count when the walk started
    da_trie::DoubleArrayTrie::Cursor cursor;
    std::string bytes;
    std::vector<std::size_t> ends;
    std::vector<da_trie::NodeId> nodes;
    std::size_t index = 0;  // the next key of the batch
    std::size_t batch = 16;  // keys read at the next refill (grows to kMaxBatch)
    static constexpr std::size_t kMaxBatch = 256;
};

struct IDMapIteratorObject {
    PyObject_HEAD
    PyObject* map;    // a Dict's walk: null before its first step
    PyObject* owner;  // the Dict walked (its keys or values), or null
    PyObject* trie;   // the Trie walked, taken at the first step
    TrieWalk* cursor;
    IterKind kind;
    int phase;        // 0 before the first step, 1 walking the trie, 2 done
    uint64_t map_changes;  // the map's own change count at the first step
};

// Whether the walked map changed since the walk's first step: a key of the
// trie came or went, the empty key was registered or removed, or the map was
// initialised again.
bool map_changed(const IDMapIteratorObject* it) {
    const IDMapObject* map = as_map(it->map);
    if (map->dict != it->trie || map->changes != it->map_changes) return true;
    return it->cursor != nullptr && it->cursor->core->changes() != it->cursor->changes;
}

PyObject* dict_value(PyObject* owner, PyObject* map, int64_t id) {
    auto* dict = reinterpret_cast<DictObject*>(owner);
    if (dict->idmap != map || dict->object_list == nullptr) {
        PyErr_SetString(PyExc_RuntimeError, "dictionary changed during iteration");
        return nullptr;
    }
    if (id < 0 || id >= PyList_GET_SIZE(dict->object_list)) {
        PyErr_SetString(PyExc_IndexError, "list index out of range");
        return nullptr;
    }
    PyObject* value = PyList_GET_ITEM(dict->object_list, id);
    Py_INCREF(value);
    return value;
}

PyObject* make_entry(IDMapIteratorObject* it, std::string_view key, int64_t id) {
    switch (it->kind) {
        case IterKind::kIds:
            return PyLong_FromLongLong(id);
        case IterKind::kKeys:
            return da_trie::text_of(key);
        case IterKind::kDictValues:
            return dict_value(it->owner, it->map, id);
        case IterKind::kItems:
        case IterKind::kDictItems:
        default: {
            PyObject* text = da_trie::text_of(key);
            if (text == nullptr) return nullptr;
            return pair_of(text, it->kind == IterKind::kItems ? PyLong_FromLongLong(id)
                                                              : dict_value(it->owner, it->map, id));
        }
    }
}

PyObject* idmap_iterator_next(PyObject* self) {
    auto* it = reinterpret_cast<IDMapIteratorObject*>(self);
    if (it->phase == 2) return nullptr;
    if (it->owner != nullptr) {
        PyObject* held = reinterpret_cast<DictObject*>(it->owner)->idmap;
        if (it->phase == 0 && held != nullptr) {
            // Like a generator, a Dict's walk starts at its first step: it
            // walks the IDMap that the Dict holds then.
            Py_INCREF(held);
            Py_XSETREF(it->map, held);
        } else if (held != it->map) {
            // Every step checks first, the last one too: a walk never ends
            // quietly after its Dict changed under it.
            PyErr_SetString(PyExc_RuntimeError, "dictionary changed during iteration");
            return nullptr;
        }
    }
    // (The collector may have cleared a walk that is still reachable.)
    if (it->map == nullptr) return nullptr;
    IDMapObject* map = as_map(it->map);
    if (it->phase == 0) {
        it->phase = 1;
        it->map_changes = map->changes;
        if (map->dict != nullptr) {
            Py_INCREF(map->dict);
            it->trie = map->dict;
            try {
                it->cursor = new TrieWalk(map->core);
            } catch (...) {
                it->phase = 2;
                c_entry::set_error_from_current_exception();
                return nullptr;
            }
        }
        if (map->num_empty > 0) {
            PyObject* entry = make_entry(it, std::string_view(), 0);
            if (entry == nullptr) it->phase = 2;
            return entry;
        }
    } else if (map_changed(it)) {
        PyErr_SetString(PyExc_RuntimeError, "map changed during iteration");
        return nullptr;
    }
    if (it->trie == nullptr) {
        it->phase = 2;
        set_none_attribute("predict");
        return nullptr;
    }
    TrieWalk& walk = *it->cursor;
    if (walk.index >= walk.nodes.size()) {
        try {
            walk.index = 0;
            if (walk.cursor.next_batch(walk.batch, &walk.bytes, &walk.ends, &walk.nodes) == 0) {
                it->phase = 2;
                return nullptr;
            }
        } catch (const da_trie::TrieChangedError&) {
            PyErr_SetString(PyExc_RuntimeError, "map changed during iteration");
            return nullptr;
        } catch (...) {
            // The cursor may stand half-way: like a generator, the walk
            // ends with its error.
            it->phase = 2;
            c_entry::set_error_from_current_exception();
            return nullptr;
        }
        if (walk.batch < TrieWalk::kMaxBatch) walk.batch *= 2;
    }
    const std::size_t i = walk.index++;
    const std::size_t from = i == 0 ? 0 : walk.ends[i - 1];
    const std::string_view key(walk.bytes.data() + from, walk.ends[i] - from);
    PyObject* entry = it->kind == IterKind::kKeys ? da_trie::text_of(key)
                                                  : make_entry(it, key, walk.core->value_of(walk.nodes[i]));
    // A step that failed has passed its key: the walk ends there rather
    // than go on without it.
    if (entry == nullptr) it->phase = 2;
    return entry;
}

int idmap_iterator_traverse(PyObject* self, visitproc visit, void* arg) {
    auto* it = reinterpret_cast<IDMapIteratorObject*>(self);
    Py_VISIT(Py_TYPE(self));
    Py_VISIT(it->map);
    Py_VISIT(it->owner);
    Py_VISIT(it->trie);
    return 0;
}

int idmap_iterator_clear(PyObject* self) {
    auto* it = reinterpret_cast<IDMapIteratorObject*>(self);
    Py_CLEAR(it->map);
    Py_CLEAR(it->owner);
    Py_CLEAR(it->trie);
    return 0;
}

void idmap_iterator_dealloc(PyObject* self) {
    PyTypeObject* type = Py_TYPE(self);
    PyObject_GC_UnTrack(self);
    auto* it = reinterpret_cast<IDMapIteratorObject*>(self);
    delete it->cursor;
    it->cursor = nullptr;
    idmap_iterator_clear(self);
    PyObject_GC_Del(self);
    Py_DECREF(type);
}

PyType_Slot idmap_iterator_slots[] = {
    {Py_tp_new, reinterpret_cast<void*>(refuse_new)},
    {Py_tp_dealloc, reinterpret_cast<void*>(idmap_iterator_dealloc)},
    {Py_tp_traverse, reinterpret_cast<void*>(idmap_iterator_traverse)},
    {Py_tp_clear, reinterpret_cast<void*>(idmap_iterator_clear)},
    {Py_tp_iter, reinterpret_cast<void*>(PyObject_SelfIter)},
    {Py_tp_iternext, reinterpret_cast<void*>(idmap_iterator_next)},
    {0, nullptr},
};

PyType_Spec idmap_iterator_spec = {
    "vak.data_structs.trie._IDMapIterator",
    sizeof(IDMapIteratorObject),
    0,
    Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC,
    idmap_iterator_slots,
};

}  // namespace

PyObject* idmap_iterate(PyObject* map, IterKind kind, PyObject* dict_owner) {
    // A Dict's walk takes the Dict's IDMap at its first step (see
    // idmap_iterator_next), not here: making the walk may run the collector,
    // and with it a finaliser that gives the Dict another IDMap.
    PyObject* held = dict_owner != nullptr ? dict_owner : map;
    Py_INCREF(held);
    auto* it = PyObject_GC_New(IDMapIteratorObject, g_idmap_iterator_type);
    if (it == nullptr) {
        Py_DECREF(held);
        return nullptr;
    }
    it->map = dict_owner != nullptr ? nullptr : held;
    it->owner = dict_owner != nullptr ? held : nullptr;
    it->trie = nullptr;
    it->cursor = nullptr;
    it->kind = kind;
    it->phase = 0;
    it->map_changes = 0;
    PyObject_GC_Track(it);
    return reinterpret_cast<PyObject*>(it);
}

// ------------------------------------------------------------------ type

namespace {

PyObject* id_result(int64_t id) {
    if (id == -1 && PyErr_Occurred()) return nullptr;
    return PyLong_FromLongLong(id);
}

PyObject* method_append(PyObject* self, PyObject* key) { return idmap_append_object_own(self, key); }
PyObject* method_remove(PyObject* self, PyObject* key) { return idmap_remove_object_own(self, key); }
PyObject* method_str2id(PyObject* self, PyObject* key) { return id_result(idmap_str2id_own(self, key)); }

PyObject* method_has(PyObject* self, PyObject* key) {
    const int64_t id = idmap_str2id(self, key);
    if (id == -1 && PyErr_Occurred()) return nullptr;
    return PyBool_FromLong(id >= 0);
}

PyObject* method_ids(PyObject* self, PyObject*) { return idmap_iterate(self, IterKind::kIds, nullptr); }
PyObject* method_keys(PyObject* self, PyObject*) { return idmap_iterate(self, IterKind::kKeys, nullptr); }
PyObject* method_items(PyObject* self, PyObject*) { return idmap_iterate(self, IterKind::kItems, nullptr); }

PyMethodDef idmap_methods[] = {
    {"append", method_append, METH_O, "append(key): the key's id, registering the key when new"},
    {"remove", method_remove, METH_O, "remove(key): unregisters the key and returns the id it had"},
    {"str2id", method_str2id, METH_O, "str2id(key): the key's id, or -1 when it is not registered"},
    {"__has__", method_has, METH_O, "__has__(key): True when the key is registered"},
    {"ids", method_ids, METH_NOARGS, "ids(): the registered ids (0 first for the empty key)"},
    {"keys", method_keys, METH_NOARGS, "keys(): the registered keys (the empty text first)"},
    {"items", method_items, METH_NOARGS, "items(): (key, id) pairs"},
    {nullptr, nullptr, 0, nullptr},
};

PyObject* idmap_new(PyTypeObject* type, PyObject*, PyObject*) {
    PyObject* self = type->tp_alloc(type, 0);
    if (self == nullptr) return nullptr;
    IDMapObject* map = as_map(self);
    map->vtab = &g_idmap_vtable;
    map->dict = nullptr;
    map->core = nullptr;
    map->unused_ids = nullptr;
    map->num_empty = 0;
    map->changes = 0;
    return self;
}

}  // namespace

bool reject_arguments(PyObject* args, PyObject* kwds, const char* type_name) {
    if (PyTuple_GET_SIZE(args) != 0 || (kwds != nullptr && PyDict_GET_SIZE(kwds) != 0)) {
        PyErr_Format(PyExc_TypeError, "%.100s() takes no arguments", type_name);
        return false;
    }
    return true;
}

int idmap_initialize(PyObject* self) {
    IDMapObject* map = as_map(self);
    // What can fail comes first: a map initialised again that cannot have a
    // new trie keeps its keys, ids and freed ids together.
    std::vector<int64_t>* unused_ids = map->unused_ids;
    if (unused_ids == nullptr) {
        unused_ids = new (std::nothrow) std::vector<int64_t>();
        if (unused_ids == nullptr) {
            PyErr_NoMemory();
            return -1;
        }
    }
    if (!new_trie(map)) {
        if (unused_ids != map->unused_ids) delete unused_ids;
        return -1;
    }
    if (unused_ids == map->unused_ids) {
        std::vector<int64_t>().swap(*unused_ids);
    } else {
        map->unused_ids = unused_ids;
    }
    map->num_empty = 0;
    ++map->changes;
    return 0;
}

namespace {

int idmap_init(PyObject* self, PyObject* args, PyObject* kwds) {
    if (!reject_arguments(args, kwds, "IDMap")) return -1;
    return idmap_initialize(self);
}

}  // namespace

void idmap_release(PyObject* self) {
    IDMapObject* map = as_map(self);
    Py_CLEAR(map->dict);
    map->core = nullptr;
    delete map->unused_ids;
    map->unused_ids = nullptr;
}

namespace {

void idmap_dealloc(PyObject* self) {
    PyTypeObject* type = Py_TYPE(self);
    idmap_release(self);
    type->tp_free(self);
    Py_DECREF(type);
}

}  // namespace

Py_ssize_t idmap_length(PyObject* self) {
    IDMapObject* map = as_map(self);
    if (map->core == nullptr) {
        set_none_attribute("num_keys");
        return -1;
    }
    return static_cast<Py_ssize_t>(map->core->size()) + map->num_empty;
}

namespace {

PyObject* idmap_subscript(PyObject* self, PyObject* key) { return idmap_append_object(self, key); }

int idmap_ass_subscript(PyObject* self, PyObject* key, PyObject* value) {
    if (value != nullptr) {
        const char* name = Py_TYPE(self)->tp_name;
        if (const char* dot = std::strrchr(name, '.')) name = dot + 1;
        PyErr_Format(PyExc_NotImplementedError, "subscript assignment is not supported by %.200s", name);
        return -1;
    }
    const int64_t id = idmap_remove(self, key);
    return id == -1 && PyErr_Occurred() ? -1 : 0;
}

}  // namespace

// Iteration is whatever the object's `keys` member gives, looked up by name,
// so a subclass that redefines `keys` changes iteration and `in` too.
PyObject* iterate_keys_member(PyObject* self) {
    PyObject* keys = PyObject_CallMethodNoArgs(self, s_keys);
    if (keys == nullptr) return nullptr;
    PyObject* iterator = PyObject_GetIter(keys);
    Py_DECREF(keys);
    return iterator;
}

namespace {

constexpr const char* kIDMapDoc = "auto mapping class from string to unique int";

PyType_Slot idmap_slots[] = {
    {Py_tp_doc, const_cast<char*>(kIDMapDoc)},
    {Py_tp_new, reinterpret_cast<void*>(idmap_new)},
    {Py_tp_init, reinterpret_cast<void*>(idmap_init)},
    {Py_tp_dealloc, reinterpret_cast<void*>(idmap_dealloc)},
    {Py_tp_methods, idmap_methods},
    {Py_tp_iter, reinterpret_cast<void*>(iterate_keys_member)},
    {Py_mp_length, reinterpret_cast<void*>(idmap_length)},
    {Py_mp_subscript, reinterpret_cast<void*>(idmap_subscript)},
    {Py_mp_ass_subscript, reinterpret_cast<void*>(idmap_ass_subscript)},
    {0, nullptr},
};

PyType_Spec idmap_spec = {
    "vak.data_structs.trie.IDMap",
    sizeof(IDMapObject),
    0,
    Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE,
    idmap_slots,
};

PyObject* intern(const char* name) { return PyUnicode_InternFromString(name); }

}  // namespace

bool make_idmap_type(PyObject* module) {
    s_append = intern("append");
    s_remove = intern("remove");
    s_str2id = intern("str2id");
    s_keys = intern("keys");
    if (s_append == nullptr || s_remove == nullptr || s_str2id == nullptr || s_keys == nullptr) return false;
    g_idmap_iterator_type = reinterpret_cast<PyTypeObject*>(PyType_FromSpec(&idmap_iterator_spec));
    if (g_idmap_iterator_type == nullptr) return false;
    g_idmap_type = reinterpret_cast<PyTypeObject*>(PyType_FromModuleAndSpec(module, &idmap_spec, nullptr));
    if (g_idmap_type == nullptr) return false;
    return PyModule_AddObjectRef(module, "IDMap", reinterpret_cast<PyObject*>(g_idmap_type)) == 0;
}

}  // namespace vak::trie
