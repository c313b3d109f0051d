// Dict: text keys to any values. An IDMap gives every key a dense id and the
// values sit in a list indexed by that id (`objectList`, slot 0 for the
// empty key); a removed key's slot holds None until its id comes back.
#include <algorithm>

#include "vak/data_structs/trie/dict_internal.h"
#include "vak/data_structs/trie/idmap_internal.h"
#include "vak/data_structs/trie/trie_objects.h"

namespace vak::trie {

PyTypeObject* g_dict_type = nullptr;

namespace {

PyObject* s_get = nullptr;
PyObject* s_remove = nullptr;
PyObject* s_setdefault = nullptr;

DictObject* as_dict(PyObject* self) { return reinterpret_cast<DictObject*>(self); }

bool has_idmap(DictObject* dict, const char* attribute) {
    if (dict->idmap != nullptr && dict->object_list != nullptr) return true;
    set_none_attribute(attribute);
    return false;
}

PyObject* slot_value(DictObject* dict, int64_t id) {
    if (id < 0 || id >= PyList_GET_SIZE(dict->object_list)) {
        PyErr_SetString(PyExc_IndexError, "list index out of range");
        return nullptr;
    }
    PyObject* value = PyList_GET_ITEM(dict->object_list, id);
    Py_INCREF(value);
    return value;
}

}  // namespace

// ------------------------------------------------------------------ own operations

namespace {

// Drops the slots past `size`, all of them None placeholders added by the
// call that drops them. Shrinking a list through its API may reallocate, and
// so fail; setting its size does not (its storage stays as it is).
void trim_slots(PyObject* list, Py_ssize_t size) noexcept {
    for (Py_ssize_t i = PyList_GET_SIZE(list); i > size; --i) {
        PyObject* placeholder = PyList_GET_ITEM(list, i - 1);
        PyList_SET_ITEM(list, i - 1, nullptr);
        Py_SET_SIZE(list, i - 1);
        Py_DECREF(placeholder);
    }
}

}  // namespace

// The slot of the id a new key gets is made before the IDMap registers the
// key; after that nothing can fail, so a failed store leaves the dictionary
// as it was.
PyObject* dict_set_own(PyObject* self, PyObject* key, PyObject* value) {
    if (!check_key(key)) return nullptr;
    DictObject* dict = as_dict(self);
    if (!has_idmap(dict, "append")) return nullptr;
    PyObject* list = dict->object_list;
    const Py_ssize_t size_before = PyList_GET_SIZE(list);
    const IDMapObject* map = reinterpret_cast<const IDMapObject*>(dict->idmap);
    if (map->core != nullptr && map->unused_ids != nullptr) {
        const int64_t new_id = is_empty_key(key) ? 0 : idmap_next_id(dict->idmap);
        while (PyList_GET_SIZE(list) <= new_id) {
            if (PyList_Append(list, Py_None) < 0) {
                trim_slots(list, size_before);
                return nullptr;
            }
        }
    }
    const int64_t id = idmap_append(dict->idmap, key);
    if (id == -1 && PyErr_Occurred()) {
        trim_slots(list, size_before);
        return nullptr;
    }
    // Only an IDMap changed behind the dictionary's back hands out an id
    // past the slots made: the slots in between hold None.
    while (PyList_GET_SIZE(list) <= id) {
        if (PyList_Append(list, Py_None) < 0) return nullptr;
    }
    PyObject* old = PyList_GET_ITEM(list, id);
    Py_INCREF(value);
    PyList_SET_ITEM(list, id, value);
    // A slot made for a new key that turned out to be known goes again.
    trim_slots(list, std::max<Py_ssize_t>(size_before, static_cast<Py_ssize_t>(id) + 1));
    // Last: dropping the old value may run any code.
    Py_DECREF(old);
    Py_INCREF(value);
    return value;
}

PyObject* dict_get_own(PyObject* self, PyObject* key, PyObject* default_value) {
    if (!check_key(key)) return nullptr;
    DictObject* dict = as_dict(self);
    if (!has_idmap(dict, "str2id")) return nullptr;
    const int64_t id = idmap_str2id(dict->idmap, key);
    if (id == -1 && PyErr_Occurred()) return nullptr;
    if (id < 0) {
        Py_INCREF(default_value);
        return default_value;
    }
    return slot_value(dict, id);
}

PyObject* dict_remove_own(PyObject* self, PyObject* key) {
    if (!check_key(key)) return nullptr;
    DictObject* dict = as_dict(self);
    if (!has_idmap(dict, "remove")) return nullptr;
    const int64_t id = idmap_remove(dict->idmap, key);
    if (id == -1 && PyErr_Occurred()) return nullptr;
    PyObject* value = slot_value(dict, id);
    if (value == nullptr) return nullptr;
    Py_INCREF(Py_None);
    PyList_SetItem(dict->object_list, id, Py_None);
    return value;
}

// Presence is one lookup in the IDMap (None is the empty key there), so
// setdefault never stores over a present key.
PyObject* dict_setdefault_own(PyObject* self, PyObject* key, PyObject* value) {
    if (!check_key(key)) return nullptr;
    DictObject* dict = as_dict(self);
    if (!has_idmap(dict, "str2id")) return nullptr;
    const int64_t id = idmap_str2id(dict->idmap, key);
    if (id == -1 && PyErr_Occurred()) return nullptr;
    if (id >= 0) return dict_get(self, key, nullptr);
    return dict_set_own(self, key, value);
}

// ------------------------------------------------------------------ table calls

namespace {

PyObject* method_get(PyObject* self, PyObject* args, PyObject* kwds);
PyObject* method_remove(PyObject* self, PyObject* key);
PyObject* method_setdefault(PyObject* self, PyObject* args, PyObject* kwds);

PyCFunction g_own_get[2] = {reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(method_get)), nullptr};
PyCFunction g_own_remove_value[2] = {method_remove, nullptr};
PyCFunction g_own_setdefault[2] = {
    reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(method_setdefault)), nullptr};

PyObject* call_redefined(PyObject* redefined, PyObject* first, PyObject* second) {
    PyObject* result = second != nullptr ? PyObject_CallFunctionObjArgs(redefined, first, second, nullptr)
                                         : PyObject_CallOneArg(redefined, first);
    Py_DECREF(redefined);
    return result;
}

}  // namespace

PyObject* dict_get(PyObject* self, PyObject* key, PyObject* default_value) {
    bool failed = false;
    if (PyObject* redefined = python_override(self, s_get, g_own_get, &failed)) {
        return call_redefined(redefined, key, default_value);
    }
    if (failed) return nullptr;
    return dict_get_own(self, key, default_value != nullptr ? default_value : Py_None);
}

PyObject* dict_remove(PyObject* self, PyObject* key) {
    bool failed = false;
    if (PyObject* redefined = python_override(self, s_remove, g_own_remove_value, &failed)) {
        return call_redefined(redefined, key, nullptr);
    }
    if (failed) return nullptr;
    return dict_remove_own(self, key);
}

PyObject* dict_setdefault(PyObject* self, PyObject* key, PyObject* value) {
    bool failed = false;
    if (PyObject* redefined = python_override(self, s_setdefault, g_own_setdefault, &failed)) {
        return call_redefined(redefined, key, value);
    }
    if (failed) return nullptr;
    return dict_setdefault_own(self, key, value);
}

// ------------------------------------------------------------------ methods

namespace {

PyObject* method_get(PyObject* self, PyObject* args, PyObject* kwds) {
    static const char* names[] = {"key", "default", nullptr};
    PyObject* key = nullptr;
    PyObject* default_value = Py_None;
    if (!PyArg_ParseTupleAndKeywords(args, kwds, "O|O:get", const_cast<char**>(names), &key, &default_value)) {
        return nullptr;
    }
    return dict_get_own(self, key, default_value);
}

PyObject* method_remove(PyObject* self, PyObject* key) { return dict_remove_own(self, key); }

PyObject* method_setdefault(PyObject* self, PyObject* args, PyObject* kwds) {
    static const char* names[] = {"key", "value", nullptr};
    PyObject* key = nullptr;
    PyObject* value = nullptr;
    if (!PyArg_ParseTupleAndKeywords(args, kwds, "OO:setdefault", const_cast<char**>(names), &key, &value)) {
        return nullptr;
    }
    return dict_setdefault_own(self, key, value);
}

// Whether one of the Dict's keys equals `key`, compared as `in` compares
// (key of the map == `key`): 1, 0, or -1 with the error set. The walk holds
// the Dict and its IDMap, so a comparison that changes the keys or
// initialises the Dict again ends it with RuntimeError.
int keys_contain(PyObject* self, PyObject* key) {
    PyObject* walk = idmap_iterate(nullptr, IterKind::kKeys, self);
    if (walk == nullptr) return -1;
    int found = 0;
    while (found == 0) {
        PyObject* item = PyIter_Next(walk);
        if (item == nullptr) {
            if (PyErr_Occurred()) found = -1;
            break;
        }
        found = PyObject_RichCompareBool(item, key, Py_EQ);
        Py_DECREF(item);
    }
    Py_DECREF(walk);
    return found;
}

// `__has__`: a false key is refused; otherwise whether the key is among the
// keys of the IDMap (one lookup for a text, the walk of `in` for others).
PyObject* method_has(PyObject* self, PyObject* key) {
    const int truth = PyObject_IsTrue(key);
    if (truth < 0) return nullptr;
    if (truth == 0) {
        set_key_error(key);
        return nullptr;
    }
    DictObject* dict = as_dict(self);
    if (dict->idmap == nullptr) {
        PyErr_SetString(PyExc_TypeError, "argument of type 'NoneType' is not iterable");
        return nullptr;
    }
    if (PyUnicode_CheckExact(key)) {
        const int64_t id = idmap_str2id(dict->idmap, key);
        if (id == -1 && PyErr_Occurred()) return nullptr;
        return PyBool_FromLong(id >= 0);
    }
    const int found = keys_contain(self, key);
    if (found < 0) return nullptr;
    return PyBool_FromLong(found);
}

PyObject* enumerate(PyObject* self, IterKind kind, const char* attribute) {
    DictObject* dict = as_dict(self);
    if (dict->idmap == nullptr) {
        set_none_attribute(attribute);
        return nullptr;
    }
    // The walk keeps the Dict and walks the IDMap the Dict holds at its
    // first step: once the Dict holds another one (it was initialised
    // again), the walk's next step raises.
    return idmap_iterate(nullptr, kind, self);
}

PyObject* method_keys(PyObject* self, PyObject*) { return enumerate(self, IterKind::kKeys, "keys"); }
PyObject* method_items(PyObject* self, PyObject*) { return enumerate(self, IterKind::kDictItems, "items"); }
PyObject* method_values(PyObject* self, PyObject*) { return enumerate(self, IterKind::kDictValues, "ids"); }

PyMethodDef dict_methods[] = {
    {"get", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(method_get)), METH_VARARGS | METH_KEYWORDS,
     "get(key, default=None): the value stored under key, or default"},
    {"remove", method_remove, METH_O, "remove(key): takes the key out and returns its value"},
    {"setdefault", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(method_setdefault)),
     METH_VARARGS | METH_KEYWORDS, "setdefault(key, value): the value under key, storing value when absent"},
    {"__has__", method_has, METH_O, "__has__(key): whether key is a key (KeyError for a false key)"},
    {"keys", method_keys, METH_NOARGS, "keys(): the keys (the empty text first)"},
    {"items", method_items, METH_NOARGS, "items(): (key, value) pairs in the order of the keys"},
    {"values", method_values, METH_NOARGS, "values(): the values in the order of the keys"},
    {nullptr, nullptr, 0, nullptr},
};

PyObject* dict_new(PyTypeObject* type, PyObject*, PyObject*) {
    PyObject* self = type->tp_alloc(type, 0);
    if (self == nullptr) return nullptr;
    as_dict(self)->idmap = nullptr;
    as_dict(self)->object_list = nullptr;
    return self;
}

int dict_init(PyObject* self, PyObject* args, PyObject* kwds) {
    if (!reject_arguments(args, kwds, "Dict")) return -1;
    PyObject* idmap = PyObject_CallNoArgs(reinterpret_cast<PyObject*>(g_idmap_type));
    if (idmap == nullptr) return -1;
    PyObject* list = PyList_New(1);
    if (list == nullptr) {
        Py_DECREF(idmap);
        return -1;
    }
    Py_INCREF(Py_None);
    PyList_SET_ITEM(list, 0, Py_None);
    DictObject* dict = as_dict(self);
    Py_XSETREF(dict->idmap, idmap);
    Py_XSETREF(dict->object_list, list);
    return 0;
}

int dict_traverse(PyObject* self, visitproc visit, void* arg) {
    Py_VISIT(Py_TYPE(self));
    Py_VISIT(as_dict(self)->idmap);
    Py_VISIT(as_dict(self)->object_list);
    return 0;
}

int dict_clear(PyObject* self) {
    Py_CLEAR(as_dict(self)->idmap);
    Py_CLEAR(as_dict(self)->object_list);
    return 0;
}

void dict_dealloc(PyObject* self) {
    PyTypeObject* type = Py_TYPE(self);
    PyObject_GC_UnTrack(self);
    dict_clear(self);
    type->tp_free(self);
    Py_DECREF(type);
}

Py_ssize_t dict_length(PyObject* self) {
    DictObject* dict = as_dict(self);
    if (dict->idmap == nullptr) {
        PyErr_SetString(PyExc_TypeError, "object of type 'NoneType' has no len()");
        return -1;
    }
    return PyObject_Size(dict->idmap);
}

// d[key]: a membership walk over the keys (the `in` test), then `get`. On a plain
// Dict with a text or None key one IDMap lookup gives the same answer (the
// keys are exactly the registered texts, and None is never among them).
PyObject* dict_subscript(PyObject* self, PyObject* key) {
    DictObject* dict = as_dict(self);
    if (Py_TYPE(self) == g_dict_type && dict->idmap != nullptr && dict->object_list != nullptr &&
        (PyUnicode_CheckExact(key) || key == Py_None)) {
        if (key == Py_None) {
            set_key_error(key);
            return nullptr;
        }
        const int64_t id = idmap_str2id(dict->idmap, key);
        if (id == -1 && PyErr_Occurred()) return nullptr;
        if (id < 0) {
            set_key_error(key);
            return nullptr;
        }
        return slot_value(dict, id);
    }
    const int found = PySequence_Contains(self, key);
    if (found < 0) return nullptr;
    if (found == 0) {
        set_key_error(key);
        return nullptr;
    }
    return dict_get(self, key, nullptr);
}

int dict_ass_subscript(PyObject* self, PyObject* key, PyObject* value) {
    PyObject* result = value == nullptr ? dict_remove(self, key) : dict_set_own(self, key, value);
    if (result == nullptr) return -1;
    Py_DECREF(result);
    return 0;
}

constexpr const char* kDictDoc = "mapping class from string to any object";

PyType_Slot dict_slots[] = {
    {Py_tp_doc, const_cast<char*>(kDictDoc)},
    {Py_tp_new, reinterpret_cast<void*>(dict_new)},
    {Py_tp_init, reinterpret_cast<void*>(dict_init)},
    {Py_tp_dealloc, reinterpret_cast<void*>(dict_dealloc)},
    {Py_tp_traverse, reinterpret_cast<void*>(dict_traverse)},
    {Py_tp_clear, reinterpret_cast<void*>(dict_clear)},
    {Py_tp_methods, dict_methods},
    {Py_tp_iter, reinterpret_cast<void*>(iterate_keys_member)},
    {Py_mp_length, reinterpret_cast<void*>(dict_length)},
    {Py_mp_subscript, reinterpret_cast<void*>(dict_subscript)},
    {Py_mp_ass_subscript, reinterpret_cast<void*>(dict_ass_subscript)},
    {0, nullptr},
};

PyType_Spec dict_spec = {
    "vak.data_structs.trie.Dict",
    sizeof(DictObject),
    0,
    Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE | Py_TPFLAGS_HAVE_GC,
    dict_slots,
};

}  // namespace

bool make_dict_type(PyObject* module) {
    s_get = PyUnicode_InternFromString("get");
    s_remove = PyUnicode_InternFromString("remove");
    s_setdefault = PyUnicode_InternFromString("setdefault");
    if (s_get == nullptr || s_remove == nullptr || s_setdefault == nullptr) return false;
    g_dict_type = reinterpret_cast<PyTypeObject*>(PyType_FromModuleAndSpec(module, &dict_spec, nullptr));
    if (g_dict_type == nullptr) return false;
    return PyModule_AddObjectRef(module, "Dict", reinterpret_cast<PyObject*>(g_dict_type)) == 0;
}

}  // namespace vak::trie
