// C-level table of vak.data_structs.da_trie, published in the module's
// `__capi__` under the name "Trie" (see shared/capi.h):
//
//   auto* api = vak::capi::bind_as<const vak::da_trie::TrieApi*>(
//       vak::da_trie::kModuleName, "Trie", vak::da_trie::kTrieApiSignature);
//   PyObject* trie = api->new_trie();                 // a real da_trie.Trie
//   vak::da_trie::DoubleArrayTrie* core = api->core_of(trie);
//   core->insert(key_bytes, 1);                       // no Python call per key
//
// Every entry must be called with the GIL held. The core pointer is borrowed:
// it stays valid while the Trie object lives (hold a reference to it). Keys
// put into the core from C++ should be UTF-8: the Python view decodes them
// strictly. Changing the core through the pointer bumps its change counter
// like any change through the Python object, so open enumerations and nodes
// of the Trie see it.
#pragma once

#include <Python.h>

#include "vak/data_structs/da_trie/double_array_trie.h"

namespace vak::da_trie {

inline constexpr const char* kModuleName = "vak.data_structs.da_trie";

struct TrieApi {
    // The Python type da_trie.Trie.
    PyTypeObject* type;
    // A new, empty Trie: a new reference, or null with the error set.
    PyObject* (*new_trie)();
    // The core of a Trie (or of an instance of a subclass): borrowed; null
    // with TypeError set when `trie` is no Trie.
    DoubleArrayTrie* (*core_of)(PyObject* trie);
    // A da_trie.Node for the leaf `node` of `trie` (e.g. from find_node or a
    // cursor), bound to the trie's current change count: a new reference,
    // or null with the error set (ValueError when `node` is no leaf).
    PyObject* (*new_node)(PyObject* trie, NodeId node);
};

inline constexpr const char* kTrieApiSignature = "struct vak::da_trie::TrieApi";

}  // namespace vak::da_trie
