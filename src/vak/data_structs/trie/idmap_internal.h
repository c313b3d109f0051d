// Pieces of IDMap that TwoWayIDMap, Dict and the module body share.
#pragma once

#include <Python.h>

#include <cstdint>
#include <string_view>

#include "vak/data_structs/da_trie/da_trie_capi.h"
#include "vak/data_structs/da_trie/utf8_key.h"
#include "vak/data_structs/trie/trie_objects.h"

namespace vak::trie {

// da_trie's C-level table, bound by the module body before any map exists.
extern const da_trie::TrieApi* g_trie_api;

extern const IDMapVTable g_idmap_vtable;
// The C methods that count as the class's own `append`, `remove`, `str2id`
// (null-terminated; TwoWayIDMap adds its `append` and `remove`).
extern PyCFunction g_own_append[3];
extern PyCFunction g_own_remove[3];
extern PyCFunction g_own_str2id[2];

// IDMap's own implementations (no lookup of redefinitions).
int64_t idmap_append_own(PyObject* self, PyObject* key);
int64_t idmap_remove_own(PyObject* self, PyObject* key);
int64_t idmap_str2id_own(PyObject* self, PyObject* key);

// A key's UTF-8 bytes, encoded when they are first needed.
struct KeyBytes {
    da_trie::Utf8Key utf8;
    bool ready = false;
    // false with the error set when the key cannot be encoded.
    bool encode(PyObject* key) {
        if (!ready) ready = utf8.set(key);
        return ready;
    }
    std::string_view view() const { return utf8.view(); }
};

// What an append changed, so that a caller whose own later step fails can
// take it back and leave the map as it was.
struct AppendChange {
    bool empty_set = false;   // the empty key became registered
    bool added = false;       // the key went into the trie
    bool from_freed = false;  // its id was taken off unusedIDs
};

// IDMap's own append of a checked key; `bytes` holds (or receives) its
// encoding. -1 with the error set on failure, the map then unchanged.
int64_t idmap_append_checked(PyObject* self, PyObject* key, KeyBytes* bytes, AppendChange* change);
// Takes back what that append did (for key bytes `bytes`, id `id`). Never fails.
void idmap_undo_append(PyObject* self, std::string_view bytes, int64_t id, const AppendChange& change) noexcept;
// The id that the next new non-empty key gets: the last freed one, else the
// key count plus 1 (the map must be initialised).
int64_t idmap_next_id(PyObject* self);
// The table's append_object (dispatching like idmap_append).
PyObject* idmap_append_object(PyObject* self, PyObject* key);

// IDMap's initialisation: a new trie, no freed ids, no empty key.
int idmap_initialize(PyObject* self);
// Releases what idmap_initialize made (for the deallocators).
void idmap_release(PyObject* self);
Py_ssize_t idmap_length(PyObject* self);
PyObject* iterate_keys_member(PyObject* self);

// The pair (first, second) of two new references, which it consumes; null
// with the error set when either is null (a failed step) or the pair cannot
// be made.
inline PyObject* pair_of(PyObject* first, PyObject* second) {
    PyObject* pair = first != nullptr && second != nullptr ? PyTuple_Pack(2, first, second) : nullptr;
    Py_XDECREF(first);
    Py_XDECREF(second);
    return pair;
}

bool reject_arguments(PyObject* args, PyObject* kwds, const char* type_name);
// tp_new of the walk types: only the maps make walks.
PyObject* refuse_new(PyTypeObject* type, PyObject* args, PyObject* kwds);
void set_none_attribute(const char* attribute);
// Calls `callable` (consumed) with `arg` (or none when null) and converts the
// result to int64; -1 with the error set on failure.
int64_t call_for_int64(PyObject* callable, PyObject* arg);

// TwoWayIDMap's own implementations and its table calls of id2str / purge.
int64_t two_way_append_own(PyObject* self, PyObject* key);
int64_t two_way_remove_own(PyObject* self, PyObject* key);
PyObject* two_way_id2str_own(PyObject* self, int64_t num);
int two_way_purge_own(PyObject* self);
PyObject* two_way_id2str(PyObject* self, int64_t num);
int two_way_purge(PyObject* self);

bool make_idmap_type(PyObject* module);
bool make_two_way_type(PyObject* module);

}  // namespace vak::trie
