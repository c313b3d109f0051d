// C-level tables of vak.data_structs.trie: the operation tables of IDMap,
// TwoWayIDMap and Dict, published in the module's `__capi__` under the class
// names (see shared/capi.h):
//
//   auto* api = vak::capi::bind_as<const vak::trie::IDMapApi*>(
//       vak::trie::kModuleName, "IDMap", vak::trie::kIDMapApiSignature);
//   int64_t id = api->append(map, key, 0);
//
// Keys are exact str objects or None (the empty key); anything else raises
// TypeError. Every entry takes the object first and a `skip_override` flag
// last. With the flag clear, the call dispatches like a virtual call: a
// method of the same name redefined in the object's Python subclass runs,
// else the implementation of the object's class (TwoWayIDMap's `append` for
// a TwoWayIDMap given to IDMapApi::append). With the flag set, the table's
// own class implementation runs and nothing is looked up.
//
// Integer entries return their result, or -1 with the Python error set:
// since -1 is also str2id's answer for an unregistered key, test
// PyErr_Occurred() after a -1. Object entries return a new reference, or
// null with the error set. Call with the GIL held.
#pragma once

#include <Python.h>

#include <cstdint>

namespace vak::trie {

inline constexpr const char* kModuleName = "vak.data_structs.trie";

using KeyToIdFn = int64_t (*)(PyObject* self, PyObject* key, int skip_override);

// IDMap's table, in slot order.
struct IDMapApi {
    PyTypeObject* type;
    KeyToIdFn append;  // the key's id, registering it when new
    KeyToIdFn remove;  // the freed id (KeyError when not registered)
    KeyToIdFn str2id;  // the key's id, or -1 (no error) when not registered
};
inline constexpr const char* kIDMapApiSignature = "struct vak::trie::IDMapApi";

// TwoWayIDMap's table: IDMap's slots, then its own.
struct TwoWayIDMapApi {
    PyTypeObject* type;
    KeyToIdFn append;
    KeyToIdFn remove;  // always 0 on success
    KeyToIdFn str2id;
    // The key of id `num` (IndexError when it has none).
    PyObject* (*id2str)(PyObject* self, int64_t num, int skip_override);
    // Drops free slots from the end of the key list; 0, or -1 with the error set.
    int (*purge)(PyObject* self, int skip_override);
};
inline constexpr const char* kTwoWayIDMapApiSignature = "struct vak::trie::TwoWayIDMapApi";

// Dict's table, in slot order; `set` is the private __set.
struct DictApi {
    PyTypeObject* type;
    PyObject* (*get)(PyObject* self, PyObject* key, PyObject* default_value, int skip_override);
    PyObject* (*remove)(PyObject* self, PyObject* key, int skip_override);
    PyObject* (*setdefault)(PyObject* self, PyObject* key, PyObject* value, int skip_override);
    PyObject* (*set)(PyObject* self, PyObject* key, PyObject* value, int skip_override);
};
inline constexpr const char* kDictApiSignature = "struct vak::trie::DictApi";

}  // namespace vak::trie
