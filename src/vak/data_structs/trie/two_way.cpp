// TwoWayIDMap: an IDMap that also keeps the UTF-8 bytes of every key in a
// list indexed by id (`keyList`), so an id goes back to its key without a
// trie walk. Slot 0 belongs to the empty key; an empty slot above 0 is a
// free id.
#include <algorithm>
#include <new>
#include <string>
#include <string_view>

#include "shared/c_entry.h"
#include "shared/machine_args.h"
#include "vak/data_structs/da_trie/utf8_key.h"
#include "vak/data_structs/trie/idmap_internal.h"
#include "vak/data_structs/trie/trie_capi.h"
#include "vak/data_structs/trie/trie_objects.h"

namespace vak::trie {

PyTypeObject* g_two_way_type = nullptr;
PyTypeObject* g_two_way_iterator_type = nullptr;

namespace {

PyObject* s_id2str = nullptr;
PyObject* s_purge = nullptr;

TwoWayIDMapObject* as_two_way(PyObject* self) { return reinterpret_cast<TwoWayIDMapObject*>(self); }

// Key bytes are decoded as the package's text conversion does: an
// undecodable byte becomes a backslash escape (stored keys are UTF-8, so
// this never happens for keys stored through the map).
PyObject* slot_text(const std::string& bytes) {
    return PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "backslashreplace");
}

void set_index_error_empty() {
    PyObject* empty = PyUnicode_New(0, 0);
    if (empty == nullptr) return;
    PyObject* error = PyObject_CallOneArg(PyExc_IndexError, empty);
    Py_DECREF(empty);
    if (error != nullptr) {
        PyErr_SetObject(PyExc_IndexError, error);
        Py_DECREF(error);
    }
}

}  // namespace

// ------------------------------------------------------------------ own operations

namespace {

// What an append did to a TwoWayIDMap beyond IDMap's part: `keyList` was
// `size_before` slots long.
struct TwoWayChange {
    AppendChange map;
    std::size_t size_before = 0;
};

// Drops slots added past `size` (empty ones: reserved and not used).
void trim_slots(std::deque<std::string>& slots, std::size_t size) noexcept {
    while (slots.size() > size) slots.pop_back();
}

// The slot of the id a new key gets is made before IDMap's append registers
// the key; when writing the key's bytes into it then fails, the registration
// is taken back: a failed append leaves the map as it was.
int64_t two_way_append_checked(PyObject* self, PyObject* key, KeyBytes* bytes, TwoWayChange* change) {
    const bool empty = is_empty_key(key);
    if (!empty && !bytes->encode(key)) return -1;
    const std::string_view view = empty ? std::string_view() : bytes->view();
    std::deque<std::string>& slots = *as_two_way(self)->key_list;
    const IDMapObject& base = as_two_way(self)->base;
    change->size_before = slots.size();
    try {
        // A new key's id is IDMap's next one (past the end of the list when
        // its free slots were purged: free slots up to it, then its own).
        int64_t id = -1;
        if (empty) {
            id = 0;
        } else if (base.core != nullptr && base.unused_ids != nullptr) {
            id = idmap_next_id(self);
        }
        if (id >= static_cast<int64_t>(slots.size())) slots.resize(static_cast<std::size_t>(id) + 1);
    } catch (...) {
        trim_slots(slots, change->size_before);
        c_entry::set_error_from_current_exception();
        return -1;
    }
    const int64_t id = idmap_append_checked(self, key, bytes, &change->map);
    if (id == -1 && PyErr_Occurred()) {
        trim_slots(slots, change->size_before);
        return -1;
    }
    try {
        // (Only an id that a redefined str2id made up lies past the slots.)
        if (id >= static_cast<int64_t>(slots.size())) slots.resize(static_cast<std::size_t>(id) + 1);
        // A known key's slot holds its bytes already.
        std::string& slot = slots[static_cast<std::size_t>(id)];
        if (std::string_view(slot) != view) {
            slot.assign(view.data(), view.size());
            ++as_two_way(self)->base.changes;
        }
    } catch (...) {
        idmap_undo_append(self, view, id, change->map);
        trim_slots(slots, change->size_before);
        c_entry::set_error_from_current_exception();
        return -1;
    }
    // Slots made for an id that was not the one handed out go again.
    trim_slots(slots, std::max(change->size_before, static_cast<std::size_t>(id) + 1));
    return id;
}

void two_way_undo_append(PyObject* self, std::string_view bytes, int64_t id, const TwoWayChange& change) noexcept {
    idmap_undo_append(self, bytes, id, change.map);
    std::deque<std::string>& slots = *as_two_way(self)->key_list;
    if ((change.map.added || change.map.empty_set) && id < static_cast<int64_t>(slots.size())) {
        std::string().swap(slots[static_cast<std::size_t>(id)]);
        ++as_two_way(self)->base.changes;
    }
    trim_slots(slots, change.size_before);
}

// TwoWayIDMap's own append for the interpreter: when the id's int object
// cannot be made, the key goes out again.
PyObject* two_way_append_object_own(PyObject* self, PyObject* key) {
    if (!check_key(key)) return nullptr;
    KeyBytes bytes;
    TwoWayChange change;
    const int64_t id = two_way_append_checked(self, key, &bytes, &change);
    if (id == -1 && PyErr_Occurred()) return nullptr;
    PyObject* number = PyLong_FromLongLong(id);
    if (number == nullptr) {
        two_way_undo_append(self, is_empty_key(key) ? std::string_view() : bytes.view(), id, change);
    }
    return number;
}

}  // namespace

int64_t two_way_append_own(PyObject* self, PyObject* key) {
    if (!check_key(key)) return -1;
    KeyBytes bytes;
    TwoWayChange change;
    return two_way_append_checked(self, key, &bytes, &change);
}

int64_t two_way_remove_own(PyObject* self, PyObject* key) {
    const int64_t id = idmap_remove_own(self, key);
    if (id == -1 && PyErr_Occurred()) return -1;
    std::deque<std::string>& slots = *as_two_way(self)->key_list;
    if (id >= 0 && id < static_cast<int64_t>(slots.size()) && !slots[static_cast<std::size_t>(id)].empty()) {
        std::string().swap(slots[static_cast<std::size_t>(id)]);
        ++as_two_way(self)->base.changes;
    }
    return 0;
}

PyObject* two_way_id2str_own(PyObject* self, int64_t num) {
    TwoWayIDMapObject* map = as_two_way(self);
    if (num == 0 && map->base.num_empty > 0) return PyUnicode_New(0, 0);
    const std::deque<std::string>& slots = *map->key_list;
    if (num < 0 || num >= static_cast<int64_t>(slots.size()) || slots[static_cast<std::size_t>(num)].empty()) {
        set_index_error_empty();
        return nullptr;
    }
    return slot_text(slots[static_cast<std::size_t>(num)]);
}

int two_way_purge_own(PyObject* self) {
    std::deque<std::string>& slots = *as_two_way(self)->key_list;
    while (slots.size() > 1 && slots.back().empty()) slots.pop_back();
    return 0;
}

const IDMapVTable g_two_way_vtable = {two_way_append_own, two_way_remove_own, idmap_str2id_own,
                                      two_way_append_object_own};

// ------------------------------------------------------------------ id walks

namespace {

struct TwoWayIteratorObject {
    PyObject_HEAD
    PyObject* map;
    IterKind kind;
    int phase;  // 0 before the first step, 1 walking ids, 2 done
    int64_t next_id;
    int64_t bound;  // the length of keyList at the first step
    // The map's own and its trie's change counts at the first step.
    uint64_t map_changes;
    uint64_t trie_changes;
};

uint64_t trie_changes(const IDMapObject& base) { return base.core != nullptr ? base.core->changes() : 0; }

// Whether a key came or went, or the map was initialised again, since the
// walk's first step. (A purge is no change: it drops free slots only.) The
// trie is the one of the first step while the map's own count holds.
bool map_changed(const TwoWayIteratorObject* it, const IDMapObject& base) {
    return base.changes != it->map_changes || trie_changes(base) != it->trie_changes;
}

// What a walk yields for the occupied slot `id`.
PyObject* slot_entry(IterKind kind, int64_t id, const std::string& bytes) {
    if (kind == IterKind::kIds) return PyLong_FromLongLong(id);
    PyObject* text = slot_text(bytes);
    if (text == nullptr || kind == IterKind::kKeys) return text;
    return pair_of(PyLong_FromLongLong(id), text);
}

PyObject* two_way_iterator_next(PyObject* self) {
    auto* it = reinterpret_cast<TwoWayIteratorObject*>(self);
    // (The collector may have cleared a walk that is still reachable.)
    if (it->phase == 2 || it->map == nullptr) return nullptr;
    TwoWayIDMapObject* map = as_two_way(it->map);
    const std::deque<std::string>& slots = *map->key_list;
    if (it->phase == 0) {
        it->phase = 1;
        it->map_changes = map->base.changes;
        it->trie_changes = trie_changes(map->base);
        it->bound = static_cast<int64_t>(slots.size());
        if (it->kind == IterKind::kIds && map->base.num_empty > 0) return PyLong_FromLong(0);
    } else if (map_changed(it, map->base)) {
        // Like IDMap's walks, every later step checks, the last one too.
        PyErr_SetString(PyExc_RuntimeError, "map changed during iteration");
        return nullptr;
    }
    while (it->next_id < it->bound) {
        const int64_t id = it->next_id++;
        // purge may have shortened the list since the bound was taken.
        if (id >= static_cast<int64_t>(slots.size())) break;
        const std::string& bytes = slots[static_cast<std::size_t>(id)];
        if (bytes.empty()) continue;
        PyObject* entry = slot_entry(it->kind, id, bytes);
        // A step that failed has passed its id: the walk ends there rather
        // than go on without it.
        if (entry == nullptr) it->phase = 2;
        return entry;
    }
    it->phase = 2;
    return nullptr;
}

int two_way_iterator_traverse(PyObject* self, visitproc visit, void* arg) {
    Py_VISIT(Py_TYPE(self));
    Py_VISIT(reinterpret_cast<TwoWayIteratorObject*>(self)->map);
    return 0;
}

int two_way_iterator_clear(PyObject* self) {
    Py_CLEAR(reinterpret_cast<TwoWayIteratorObject*>(self)->map);
    return 0;
}

void two_way_iterator_dealloc(PyObject* self) {
    PyTypeObject* type = Py_TYPE(self);
    PyObject_GC_UnTrack(self);
    two_way_iterator_clear(self);
    PyObject_GC_Del(self);
    Py_DECREF(type);
}

PyType_Slot two_way_iterator_slots[] = {
    {Py_tp_new, reinterpret_cast<void*>(refuse_new)},
    {Py_tp_dealloc, reinterpret_cast<void*>(two_way_iterator_dealloc)},
    {Py_tp_traverse, reinterpret_cast<void*>(two_way_iterator_traverse)},
    {Py_tp_clear, reinterpret_cast<void*>(two_way_iterator_clear)},
    {Py_tp_iter, reinterpret_cast<void*>(PyObject_SelfIter)},
    {Py_tp_iternext, reinterpret_cast<void*>(two_way_iterator_next)},
    {0, nullptr},
};

PyType_Spec two_way_iterator_spec = {
    "vak.data_structs.trie._TwoWayIDMapIterator",
    sizeof(TwoWayIteratorObject),
    0,
    Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC,
    two_way_iterator_slots,
};

PyObject* walk(PyObject* self, IterKind kind) {
    auto* it = PyObject_GC_New(TwoWayIteratorObject, g_two_way_iterator_type);
    if (it == nullptr) return nullptr;
    Py_INCREF(self);
    it->map = self;
    it->kind = kind;
    it->phase = 0;
    it->next_id = 1;
    it->bound = 0;
    it->map_changes = 0;
    it->trie_changes = 0;
    PyObject_GC_Track(it);
    return reinterpret_cast<PyObject*>(it);
}

// ------------------------------------------------------------------ methods

PyObject* id_result(int64_t id) {
    if (id == -1 && PyErr_Occurred()) return nullptr;
    return PyLong_FromLongLong(id);
}

PyObject* method_append(PyObject* self, PyObject* key) { return two_way_append_object_own(self, key); }
PyObject* method_remove(PyObject* self, PyObject* key) { return id_result(two_way_remove_own(self, key)); }

bool id_arg(PyObject* num, int64_t* out) {
    try {
        *out = machine_args::to_int64(num);
        return true;
    } catch (pybind11::error_already_set& error) {
        error.restore();
        return false;
    }
}

PyObject* method_id2str(PyObject* self, PyObject* num) {
    int64_t id = 0;
    if (!id_arg(num, &id)) return nullptr;
    return two_way_id2str_own(self, id);
}

PyObject* method_purge(PyObject* self, PyObject*) {
    if (two_way_purge_own(self) < 0) return nullptr;
    Py_RETURN_NONE;
}

PyObject* method_ids(PyObject* self, PyObject*) { return walk(self, IterKind::kIds); }
PyObject* method_keys(PyObject* self, PyObject*) { return walk(self, IterKind::kKeys); }
PyObject* method_items(PyObject* self, PyObject*) { return walk(self, IterKind::kItems); }

PyMethodDef two_way_methods[] = {
    {"append", method_append, METH_O, "append(key): the key's id, registering the key when new"},
    {"remove", method_remove, METH_O, "remove(key): unregisters the key, frees its id; returns 0"},
    {"id2str", method_id2str, METH_O, "id2str(num): the key whose id is num; IndexError when none"},
    {"purge", method_purge, METH_NOARGS, "purge(): drops free slots from the end of the key list"},
    {"ids", method_ids, METH_NOARGS, "ids(): the registered ids, ascending (0 first for the empty key)"},
    {"keys", method_keys, METH_NOARGS, "keys(): the registered keys by ascending id, without the empty key"},
    {"items", method_items, METH_NOARGS, "items(): (id, key) pairs by ascending id, without the empty key"},
    {nullptr, nullptr, 0, nullptr},
};

PyObject* two_way_new(PyTypeObject* type, PyObject* args, PyObject* kwds) {
    PyObject* self = g_idmap_type->tp_new(type, args, kwds);
    if (self == nullptr) return nullptr;
    TwoWayIDMapObject* map = as_two_way(self);
    map->base.vtab = &g_two_way_vtable;
    // (A deque allocates in its constructor too.)
    try {
        map->key_list = new std::deque<std::string>();
    } catch (...) {
        map->key_list = nullptr;
        c_entry::set_error_from_current_exception();
        Py_DECREF(self);
        return nullptr;
    }
    return self;
}

int two_way_init(PyObject* self, PyObject* args, PyObject* kwds) {
    if (!reject_arguments(args, kwds, "TwoWayIDMap")) return -1;
    // The new list (slot 0 alone) first: a map initialised again that cannot
    // have it, or a new trie, stays as it was.
    try {
        std::deque<std::string> fresh(1);
        if (idmap_initialize(self) < 0) return -1;
        as_two_way(self)->key_list->swap(fresh);
    } catch (...) {
        c_entry::set_error_from_current_exception();
        return -1;
    }
    return 0;
}

void two_way_dealloc(PyObject* self) {
    PyTypeObject* type = Py_TYPE(self);
    TwoWayIDMapObject* map = as_two_way(self);
    delete map->key_list;
    map->key_list = nullptr;
    idmap_release(self);
    type->tp_free(self);
    Py_DECREF(type);
}

constexpr const char* kTwoWayDoc = "auto mapping class from string to unique int and vice versa";

PyType_Slot two_way_slots[] = {
    {Py_tp_doc, const_cast<char*>(kTwoWayDoc)},
    {Py_tp_new, reinterpret_cast<void*>(two_way_new)},
    {Py_tp_init, reinterpret_cast<void*>(two_way_init)},
    {Py_tp_dealloc, reinterpret_cast<void*>(two_way_dealloc)},
    {Py_tp_methods, two_way_methods},
    {0, nullptr},
};

PyType_Spec two_way_spec = {
    "vak.data_structs.trie.TwoWayIDMap",
    sizeof(TwoWayIDMapObject),
    0,
    Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE,
    two_way_slots,
};

PyCFunction g_own_id2str[2] = {method_id2str, nullptr};
PyCFunction g_own_purge[2] = {method_purge, nullptr};

}  // namespace

// ------------------------------------------------------------------ table calls

PyObject* two_way_id2str(PyObject* self, int64_t num) {
    bool failed = false;
    if (PyObject* redefined = python_override(self, s_id2str, g_own_id2str, &failed)) {
        PyObject* number = PyLong_FromLongLong(num);
        if (number == nullptr) {
            Py_DECREF(redefined);
            return nullptr;
        }
        PyObject* result = PyObject_CallOneArg(redefined, number);
        Py_DECREF(number);
        Py_DECREF(redefined);
        return result;
    }
    if (failed) return nullptr;
    return two_way_id2str_own(self, num);
}

int two_way_purge(PyObject* self) {
    bool failed = false;
    if (PyObject* redefined = python_override(self, s_purge, g_own_purge, &failed)) {
        PyObject* result = PyObject_CallNoArgs(redefined);
        Py_DECREF(redefined);
        if (result == nullptr) return -1;
        Py_DECREF(result);
        return 0;
    }
    if (failed) return -1;
    return two_way_purge_own(self);
}

bool make_two_way_type(PyObject* module) {
    s_id2str = PyUnicode_InternFromString("id2str");
    s_purge = PyUnicode_InternFromString("purge");
    if (s_id2str == nullptr || s_purge == nullptr) return false;
    g_own_append[1] = method_append;
    g_own_remove[1] = method_remove;
    g_two_way_iterator_type = reinterpret_cast<PyTypeObject*>(PyType_FromSpec(&two_way_iterator_spec));
    if (g_two_way_iterator_type == nullptr) return false;
    g_two_way_type = reinterpret_cast<PyTypeObject*>(
        PyType_FromModuleAndSpec(module, &two_way_spec, reinterpret_cast<PyObject*>(g_idmap_type)));
    if (g_two_way_type == nullptr) return false;
    return PyModule_AddObjectRef(module, "TwoWayIDMap", reinterpret_cast<PyObject*>(g_two_way_type)) == 0;
}

}  // namespace vak::trie
