// Dict's operations, for the module's C-level table.
#pragma once

#include <Python.h>

namespace vak::trie {

// Own implementations: new reference, or null with the error set.
PyObject* dict_set_own(PyObject* self, PyObject* key, PyObject* value);
PyObject* dict_get_own(PyObject* self, PyObject* key, PyObject* default_value);
PyObject* dict_remove_own(PyObject* self, PyObject* key);
PyObject* dict_setdefault_own(PyObject* self, PyObject* key, PyObject* value);

// Table calls: a redefinition in the object's Python subclass runs first.
// A null `default_value` calls a redefined get with the key alone (as a
// subscript read does) and the own get with None.
PyObject* dict_get(PyObject* self, PyObject* key, PyObject* default_value);
PyObject* dict_remove(PyObject* self, PyObject* key);
PyObject* dict_setdefault(PyObject* self, PyObject* key, PyObject* value);

}  // namespace vak::trie
