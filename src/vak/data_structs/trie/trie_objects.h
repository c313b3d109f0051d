// Object layouts and shared helpers of vak.data_structs.trie (internal to the
// module). IDMap, TwoWayIDMap and Dict are plain C types: fixed fields, no
// instance dictionary (a Python subclass gets one), and a per-object
// operation table (`vtab`) chosen by the nearest of the three classes.
#pragma once

#include <Python.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "vak/data_structs/da_trie/double_array_trie.h"

namespace vak::trie {

struct IDMapVTable {
    int64_t (*append)(PyObject* self, PyObject* key);
    int64_t (*remove)(PyObject* self, PyObject* key);
    int64_t (*str2id)(PyObject* self, PyObject* key);
    // `append` with the id as a new int object: a new reference, or null
    // with the error set and the map as it was (the interpreter's calls).
    PyObject* (*append_object)(PyObject* self, PyObject* key);
};

struct IDMapObject {
    PyObject_HEAD
    const IDMapVTable* vtab;
    // `dict`: a da_trie.Trie holding every non-empty key with its id; null
    // (the map's None) before the initialiser ran.
    PyObject* dict;
    da_trie::DoubleArrayTrie* core;  // the core of `dict`
    // `unusedIDs`: freed ids, the last one is handed out next; null before
    // the initialiser ran.
    std::vector<int64_t>* unused_ids;
    int32_t num_empty;  // 1 while the empty key is registered
    // Changes of the map that its trie does not count: the empty key
    // registered or removed, the map initialised again, a key list slot
    // written or cleared (TwoWayIDMap). A walk stops at either count.
    uint64_t changes;
};

struct TwoWayIDMapObject {
    IDMapObject base;
    // `keyList`: UTF-8 bytes of the key of each id; an empty slot (other
    // than slot 0) is a free id. Made with the object, so it exists (empty)
    // before the initialiser ran.
    std::deque<std::string>* key_list;
};

struct DictObject {
    PyObject_HEAD
    PyObject* idmap;        // an IDMap, or null before the initialiser ran
    PyObject* object_list;  // a list of values indexed by id, or null
};

// Types, ready once the module body made them.
extern PyTypeObject* g_idmap_type;
extern PyTypeObject* g_two_way_type;
extern PyTypeObject* g_dict_type;
extern PyTypeObject* g_idmap_iterator_type;
extern PyTypeObject* g_two_way_iterator_type;

// Module body steps (each returns false with the error set).
bool make_dict_type(PyObject* module);

// Key argument: exact str or None, else TypeError naming both types.
bool check_key(PyObject* key);
bool is_empty_key(PyObject* key);
void set_key_error(PyObject* key);

// Operation-table calls (dispatching: a Python redefinition runs first).
int64_t idmap_append(PyObject* self, PyObject* key);
int64_t idmap_remove(PyObject* self, PyObject* key);
int64_t idmap_str2id(PyObject* self, PyObject* key);
// IDMap's own enumerations, for Dict. A walk starts at its first step and
// raises RuntimeError at any later step once the map changed (see
// IDMapObject::changes). A Dict's walk (`dict_owner` given, `map` ignored)
// walks the IDMap that the Dict holds at the first step, holds both, and
// also stops once the Dict holds another IDMap.
enum class IterKind { kIds, kKeys, kItems, kDictItems, kDictValues };
PyObject* idmap_iterate(PyObject* map, IterKind kind, PyObject* dict_owner);

// A redefinition of `name` in the Python subclass of `self`: a new reference
// to the bound attribute, or null with no error when the C method of the
// class runs (any of `own`, null-terminated); null with the error set when
// the lookup failed (then *failed is set).
PyObject* python_override(PyObject* self, PyObject* name, PyCFunction const* own, bool* failed);

}  // namespace vak::trie
