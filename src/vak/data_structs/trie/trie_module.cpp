// vak.data_structs.trie: IDMap, TwoWayIDMap and Dict, text-keyed containers
// whose keys live in a da_trie.Trie. The classes are plain C types (fixed
// fields, per-object operation tables, Python subclasses' redefinitions
// honoured on table calls); this file is the module body and the C-level
// tables of trie_capi.h.
#include <pybind11/pybind11.h>

#include "shared/capi.h"
#include "vak/data_structs/da_trie/da_trie_capi.h"
#include "vak/data_structs/trie/dict_internal.h"
#include "vak/data_structs/trie/idmap_internal.h"
#include "vak/data_structs/trie/trie_capi.h"
#include "vak/data_structs/trie/trie_objects.h"
#include "shared/instance_base_guard.h"

namespace py = pybind11;

namespace vak::trie {
namespace {

// Accepts the exact type or any subtype, so a Python subclass passes. A null `self` is reported as
// "NULL" instead of being dereferenced. On a mismatch it returns false with TypeError set, and
// every table entry below then returns its own failure value (-1 or null).
bool is_instance(PyObject* self, PyTypeObject* type, const char* name) {
    if (self != nullptr && PyObject_TypeCheck(self, type)) return true;
    PyErr_Format(PyExc_TypeError, "expected %s, got %.200s", name,
                 self == nullptr ? "NULL" : Py_TYPE(self)->tp_name);
    return false;
}

// ---- IDMap
int64_t api_append(PyObject* self, PyObject* key, int skip_override) {
    if (!is_instance(self, g_idmap_type, "IDMap")) return -1;
    // A set `skip_override` runs IDMap's own body. A clear flag goes through idmap_append, which
    // dispatches: a Python redefinition runs first, else the object's own operation table.
    return skip_override ? idmap_append_own(self, key) : idmap_append(self, key);
}
int64_t api_remove(PyObject* self, PyObject* key, int skip_override) {
    if (!is_instance(self, g_idmap_type, "IDMap")) return -1;
    return skip_override ? idmap_remove_own(self, key) : idmap_remove(self, key);
}
int64_t api_str2id(PyObject* self, PyObject* key, int skip_override) {
    if (!is_instance(self, g_idmap_type, "IDMap")) return -1;
    return skip_override ? idmap_str2id_own(self, key) : idmap_str2id(self, key);
}

// ---- TwoWayIDMap
int64_t api_two_way_append(PyObject* self, PyObject* key, int skip_override) {
    if (!is_instance(self, g_two_way_type, "TwoWayIDMap")) return -1;
    // Only the own path differs from IDMap's table. The clear flag takes the same dispatching
    // idmap_append, which reaches TwoWayIDMap's `append` through the object's table or a
    // redefinition.
    return skip_override ? two_way_append_own(self, key) : idmap_append(self, key);
}
int64_t api_two_way_remove(PyObject* self, PyObject* key, int skip_override) {
    if (!is_instance(self, g_two_way_type, "TwoWayIDMap")) return -1;
    return skip_override ? two_way_remove_own(self, key) : idmap_remove(self, key);
}
int64_t api_two_way_str2id(PyObject* self, PyObject* key, int skip_override) {
    if (!is_instance(self, g_two_way_type, "TwoWayIDMap")) return -1;
    // TwoWayIDMap has no str2id body of its own, so with the flag set IDMap's own implementation
    // answers.
    return skip_override ? idmap_str2id_own(self, key) : idmap_str2id(self, key);
}
PyObject* api_id2str(PyObject* self, int64_t num, int skip_override) {
    if (!is_instance(self, g_two_way_type, "TwoWayIDMap")) return nullptr;
    return skip_override ? two_way_id2str_own(self, num) : two_way_id2str(self, num);
}
int api_purge(PyObject* self, int skip_override) {
    if (!is_instance(self, g_two_way_type, "TwoWayIDMap")) return -1;
    return skip_override ? two_way_purge_own(self) : two_way_purge(self);
}

// ---- Dict
PyObject* api_get(PyObject* self, PyObject* key, PyObject* default_value, int skip_override) {
    if (!is_instance(self, g_dict_type, "Dict")) return nullptr;
    // A C caller may pass null for the default. It becomes Py_None here, so dict_get and
    // dict_get_own never receive a null fallback.
    PyObject* fallback = default_value != nullptr ? default_value : Py_None;
    return skip_override ? dict_get_own(self, key, fallback) : dict_get(self, key, fallback);
}
PyObject* api_dict_remove(PyObject* self, PyObject* key, int skip_override) {
    if (!is_instance(self, g_dict_type, "Dict")) return nullptr;
    return skip_override ? dict_remove_own(self, key) : dict_remove(self, key);
}
PyObject* api_setdefault(PyObject* self, PyObject* key, PyObject* value, int skip_override) {
    if (!is_instance(self, g_dict_type, "Dict")) return nullptr;
    return skip_override ? dict_setdefault_own(self, key, value) : dict_setdefault(self, key, value);
}
// __set cannot be redefined from Python: both ways run the own body.
PyObject* api_set(PyObject* self, PyObject* key, PyObject* value, int) {
    if (!is_instance(self, g_dict_type, "Dict")) return nullptr;
    return dict_set_own(self, key, value);
}

// The `type` slots stay null until the module body has made the types. They are filled in before
// the tables are published.
IDMapApi g_idmap_api{nullptr, api_append, api_remove, api_str2id};
TwoWayIDMapApi g_two_way_api{nullptr, api_two_way_append, api_two_way_remove, api_two_way_str2id,
                             api_id2str, api_purge};
DictApi g_dict_api{nullptr, api_get, api_dict_remove, api_setdefault, api_set};

}  // namespace
}  // namespace vak::trie

PYBIND11_MODULE(trie, m) {
    vak::instance_base_guard::install();
    using namespace vak::trie;
    m.doc() = "Dictionaries and ID Maps implemented by Double-Array Trie";

    // These imports become module attributes, so the module exposes them by name (`logging`,
    // `sys`, `crossver`, `logger`, `da_trie`).
    py::module_ logging = py::module_::import("logging");
    m.attr("logging") = logging;
    m.attr("sys") = py::module_::import("sys");
    m.attr("crossver") = py::module_::import("vak.common.crossver");
    m.attr("logger") = logging.attr("getLogger")("vak.data_structs.trie");
    m.attr("da_trie") = py::module_::import(vak::da_trie::kModuleName);
    // da_trie's table must be bound before any type is made, since maps use g_trie_api from their
    // first initialisation on.
    g_trie_api = vak::capi::bind_as<const vak::da_trie::TrieApi*>(vak::da_trie::kModuleName, "Trie",
                                                                 vak::da_trie::kTrieApiSignature);

    // The makers stop at the first failure, which leaves its Python error set. error_already_set
    // then turns that error into the module import's exception.
    if (!make_idmap_type(m.ptr()) || !make_two_way_type(m.ptr()) || !make_dict_type(m.ptr())) {
        throw py::error_already_set();
    }
    // Each table gets its type before publication, so a consumer bound through capi never sees a
    // null `type`.
    g_idmap_api.type = g_idmap_type;
    g_two_way_api.type = g_two_way_type;
    g_dict_api.type = g_dict_type;
    // The tables are published under the class names with their signature strings. Consumers use
    // these names and strings with bind_as, as trie_capi.h shows.
    vak::capi::publish_ptr(m, "IDMap", &g_idmap_api, kIDMapApiSignature);
    vak::capi::publish_ptr(m, "TwoWayIDMap", &g_two_way_api, kTwoWayIDMapApiSignature);
    vak::capi::publish_ptr(m, "Dict", &g_dict_api, kDictApiSignature);
}
