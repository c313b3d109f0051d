// vak.data_structs.da_trie: the Python view of the double-array trie core
// (double_array_trie.h). A Trie maps exact str keys (stored as UTF-8) to
// 64-bit integers; enumerations are lazy, in code point order, and refuse to
// go on once the trie was changed after they started. Other modules reach
// the core of a Trie through the C-level table of da_trie_capi.h.
#include <pybind11/pybind11.h>

#include <cstring>
#include <string>
#include <string_view>

#include "shared/argcheck.h"
#include "shared/c_entry.h"
#include "shared/capi.h"
#include "shared/machine_args.h"
#include "vak/data_structs/da_trie/da_trie_capi.h"
#include "vak/data_structs/da_trie/double_array_trie.h"
#include "vak/data_structs/da_trie/utf8_key.h"
#include "shared/instance_base_guard.h"

namespace py = pybind11;

namespace vak::da_trie {
namespace {

constexpr const char* kChangedMessage = "trie changed during iteration";
constexpr const char* kNodeChangedMessage = "trie changed after the node was taken";

[[noreturn]] void raise(PyObject* type, const char* message) {
    PyErr_SetString(type, message);
    throw py::error_already_set();
}

std::string_view key_arg(py::handle key, const char* name = "key") {
    if (!PyUnicode_CheckExact(key.ptr())) argcheck::raise_incorrect_type(name, "str", key);
    std::string_view bytes;
    if (!utf8_view(key.ptr(), &bytes)) throw py::error_already_set();
    return bytes;
}

// A key or prefix to look up: false for a text that UTF-8 cannot encode (a
// lone surrogate), which no stored key can hold, so it is simply absent, as
// such a key is from a dict.
bool lookup_arg(py::handle key, std::string_view* bytes, const char* name = "key") {
    if (!PyUnicode_CheckExact(key.ptr())) argcheck::raise_incorrect_type(name, "str", key);
    if (utf8_view(key.ptr(), bytes)) return true;
    if (!PyErr_ExceptionMatches(PyExc_UnicodeEncodeError)) throw py::error_already_set();
    PyErr_Clear();
    return false;
}

py::str text(std::string_view bytes) {
    PyObject* result = text_of(bytes);
    if (result == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(result);
}

[[noreturn]] void raise_key_error(py::handle key) {
    PyObject* error = PyObject_CallOneArg(PyExc_KeyError, key.ptr());
    if (error != nullptr) {
        PyErr_SetObject(PyExc_KeyError, error);
        Py_DECREF(error);
    }
    throw py::error_already_set();
}

DoubleArrayTrie& core(py::handle trie) { return trie.cast<DoubleArrayTrie&>(); }

// A key's leaf, bound to the change count at which it was taken. Only the
// trie makes nodes (the type refuses `__new__`).
struct Node {
    py::object trie;
    NodeId node;
    uint64_t changes;

    DoubleArrayTrie& checked() const {
        DoubleArrayTrie& t = core(trie);
        if (t.changes() != changes) raise(PyExc_RuntimeError, kNodeChangedMessage);
        return t;
    }
};

enum class Yield { kKeys, kItems, kNodes };

// Lazy enumeration over a cursor; holds the trie alive. Like a generator,
// it starts (walks the prefix, takes the change count) at its first step.
// Only the trie makes them (the type refuses `__new__`).
struct TrieIterator {
    py::object trie;
    std::string prefix;
    Yield kind;
    bool started = false;
    bool matches_nothing = false;  // a prefix no key can begin with
    bool ended = false;            // a step failed
    DoubleArrayTrie::Cursor cursor;

    py::object next() {
        if (matches_nothing || ended) throw py::stop_iteration();
        if (!started) {
            cursor = core(trie).enumerate(prefix);
            started = true;
        }
        try {
            if (!cursor.next()) throw py::stop_iteration();
        } catch (const TrieChangedError&) {
            raise(PyExc_RuntimeError, kChangedMessage);
        } catch (const py::stop_iteration&) {
            throw;
        } catch (...) {
            // Out of memory half-way to the next key, the cursor cannot go
            // on: like a generator, the walk ends with its error.
            ended = true;
            throw;
        }
        try {
            return entry();
        } catch (...) {
            ended = true;  // the key is passed: the walk ends rather than skip it
            throw;
        }
    }

    py::object entry() const {
        switch (kind) {
            case Yield::kKeys:
                return text(cursor.key());
            case Yield::kItems:
                return py::make_tuple(text(cursor.key()), py::int_(cursor.value()));
            case Yield::kNodes:
            default:
                return py::cast(Node{trie, cursor.node(), core(trie).changes()});
        }
    }
};

py::object enumerate(py::object self, std::string_view prefix, Yield kind) {
    return py::cast(TrieIterator{self, std::string(prefix), kind});
}

py::object enumerate_prefix(py::object self, py::handle prefix, Yield kind) {
    std::string_view bytes;
    if (lookup_arg(prefix, &bytes, "prefix")) return enumerate(self, bytes, kind);
    TrieIterator none{self, std::string(), kind};
    none.matches_nothing = true;
    return py::cast(std::move(none));
}

// ------------------------------------------------------------ allocation
//
// A pybind11 object holds no C++ value until a constructor ran, and a method
// called on it before then reads memory that was never constructed. So a
// Trie gets its (empty) trie when it is allocated, as `Trie.__new__(Trie)`
// and a subclass whose __init__ never calls the base's both do; Trie's
// __init__ then only refuses arguments. (It is a type slot: pybind11 takes
// any function named __init__ for a constructor that a second call skips,
// whatever its arguments.)
//
// Nodes and iterators are made only by a trie: their types refuse to be
// allocated.

newfunc g_object_new = nullptr;                 // pybind11's allocation, under Trie's own
py::detail::type_info* g_trie_info = nullptr;   // bound when the module loads

PyObject* trie_new(PyTypeObject* type, PyObject* args, PyObject* kwds) {
    PyObject* self = g_object_new(type, args, kwds);
    if (self == nullptr) return nullptr;
    // What pybind11 does for a constructor: the value, then its holder and
    // the instance's registration.
    auto* instance = reinterpret_cast<py::detail::instance*>(self);
    auto value_and_holder = instance->get_value_and_holder(g_trie_info, true);
    try {
        value_and_holder.value_ptr() = new DoubleArrayTrie();
        g_trie_info->init_instance(instance, nullptr);
    } catch (...) {
        c_entry::set_error_from_current_exception();
        if (!value_and_holder.holder_constructed()) {
            delete static_cast<DoubleArrayTrie*>(value_and_holder.value_ptr());
            value_and_holder.value_ptr() = nullptr;
        }
        Py_DECREF(self);
        return nullptr;
    }
    return self;
}

int trie_init(PyObject* self, PyObject* args, PyObject* kwds) {
    if (PyTuple_GET_SIZE(args) != 0 || (kwds != nullptr && PyDict_GET_SIZE(kwds) != 0)) {
        const char* name = Py_TYPE(self)->tp_name;
        if (const char* dot = std::strrchr(name, '.')) name = dot + 1;
        PyErr_Format(PyExc_TypeError, "%.200s() takes no arguments", name);
        return -1;
    }
    return 0;
}

PyObject* refuse_new(PyTypeObject* type, PyObject*, PyObject*) {
    PyErr_Format(PyExc_TypeError, "cannot create '%.200s' instances", type->tp_name);
    return nullptr;
}

py::custom_type_setup allocated_by(newfunc allocate) {
    return py::custom_type_setup([allocate](PyHeapTypeObject* heap_type) {
        if (allocate == trie_new) {
            g_object_new = heap_type->ht_type.tp_base->tp_new;
            heap_type->ht_type.tp_init = trie_init;
        }
        heap_type->ht_type.tp_new = allocate;
    });
}

// ------------------------------------------------------------ C-level table

PyTypeObject* g_trie_type = nullptr;

PyObject* capi_new_trie() {
    return c_entry::new_reference([] { return py::reinterpret_borrow<py::object>(
                                                  reinterpret_cast<PyObject*>(g_trie_type))(); });
}

DoubleArrayTrie* capi_core_of(PyObject* trie) {
    if (trie == nullptr || !PyObject_TypeCheck(trie, g_trie_type)) {
        PyErr_Format(PyExc_TypeError, "expected a da_trie.Trie, got %.200s",
                     trie == nullptr ? "NULL" : Py_TYPE(trie)->tp_name);
        return nullptr;
    }
    try {
        return &core(trie);
    } catch (...) {
        c_entry::set_error_from_current_exception();
        return nullptr;
    }
}

PyObject* capi_new_node(PyObject* trie, NodeId node) {
    return c_entry::new_reference([&] {
        DoubleArrayTrie* t = capi_core_of(trie);
        if (t == nullptr) throw py::error_already_set();
        if (!t->is_leaf(node)) throw py::value_error("not a key's node");
        return py::cast(Node{py::reinterpret_borrow<py::object>(trie), node, t->changes()});
    });
}

TrieApi g_trie_api{nullptr, capi_new_trie, capi_core_of, capi_new_node};

}  // namespace
}  // namespace vak::da_trie

// A stored value is an integer: an object with __index__ (int, bool, NumPy
// integers). A float is refused rather than cut to its integer part.
static int64_t value_arg(pybind11::handle value) {
    pybind11::object number = pybind11::reinterpret_steal<pybind11::object>(PyNumber_Index(value.ptr()));
    if (!number) throw pybind11::error_already_set();
    return vak::machine_args::to_int64(number);
}

PYBIND11_MODULE(da_trie, m) {
    vak::instance_base_guard::install();
    using namespace vak::da_trie;
    namespace args = vak::machine_args;
    m.doc() = "Double-array trie: text keys to integer values, in code point order";

    py::class_<Node>(m, "Node", "A key's node in a Trie; valid until the trie changes.", allocated_by(refuse_new))
        .def("key", [](const Node& self) {
            std::string key;
            self.checked().key_of(self.node, &key);
            return text(key);
        }, "The node's key.")
        .def("value", [](const Node& self) { return self.checked().value_of(self.node); },
             "The value stored under the node's key.")
        .def("track", [](const Node& self) {
            const DoubleArrayTrie& t = self.checked();
            return py::make_tuple(py::int_(self.node), py::int_(t.key_length(self.node)));
        }, "(node id, key length in UTF-8 bytes): Trie.suffix takes it back to the key.");

    py::class_<TrieIterator>(m, "_Iterator", allocated_by(refuse_new))
        .def("__iter__", [](py::object self) { return self; })
        .def("__next__", [](TrieIterator& self) { return self.next(); });

    py::class_<DoubleArrayTrie> cls(m, "Trie", "Map from text keys to integers on a double-array trie.",
                                    allocated_by(trie_new));
    cls.def("__len__", &DoubleArrayTrie::size)
        .def("num_keys", &DoubleArrayTrie::size, "The number of keys.")
        .def("__getitem__", [](const DoubleArrayTrie& self, py::handle key) {
            std::string_view bytes;
            Value value = 0;
            if (!lookup_arg(key, &bytes) || !self.find(bytes, &value)) raise_key_error(key);
            return value;
        })
        .def("__setitem__", [](DoubleArrayTrie& self, py::handle key, py::handle value) {
            const std::string_view bytes = key_arg(key);
            self.insert(bytes, value_arg(value));
        })
        .def("update", [](DoubleArrayTrie& self, py::handle key, py::handle value) {
            const std::string_view bytes = key_arg(key);
            self.insert(bytes, value_arg(value));
        }, py::arg("key"), py::arg("value"), "Stores value under key, replacing an earlier value.")
        .def("get", [](const DoubleArrayTrie& self, py::handle key, py::object default_value) -> py::object {
            std::string_view bytes;
            Value value = 0;
            if (!lookup_arg(key, &bytes) || !self.find(bytes, &value)) return default_value;
            return py::int_(value);
        }, py::arg("key"), py::arg("default") = py::none(), "The value of key, or default when absent.")
        .def("__contains__", [](const DoubleArrayTrie& self, py::handle key) {
            std::string_view bytes;
            return lookup_arg(key, &bytes) && self.contains(bytes);
        })
        .def("__delitem__", [](DoubleArrayTrie& self, py::handle key) {
            std::string_view bytes;
            if (!lookup_arg(key, &bytes) || !self.erase(bytes)) raise_key_error(key);
        })
        .def("erase", [](DoubleArrayTrie& self, py::handle key) {
            std::string_view bytes;
            if (!lookup_arg(key, &bytes) || !self.erase(bytes)) raise_key_error(key);
        }, py::arg("key"), "Removes key; KeyError when absent.")
        .def("keys", [](py::object self) { return enumerate(self, {}, Yield::kKeys); },
             "The keys, lazily, in code point order.")
        .def("__iter__", [](py::object self) { return enumerate(self, {}, Yield::kKeys); })
        .def("items", [](py::object self) { return enumerate(self, {}, Yield::kItems); },
             "(key, value) pairs, lazily, in code point order.")
        .def("nodes", [](py::object self) { return enumerate(self, {}, Yield::kNodes); },
             "The nodes of all keys, lazily, in code point order.")
        .def("predict", [](py::object self, py::handle prefix) {
            return enumerate_prefix(self, prefix, Yield::kNodes);
        }, py::arg("prefix"), "The nodes of the keys that begin with prefix, in code point order.")
        .def("find_keys", [](py::object self, py::handle prefix, py::handle) {
            return enumerate_prefix(self, prefix, Yield::kKeys);
        }, py::arg("prefix"), py::arg("force") = false,
           "The keys that begin with prefix, in code point order (force has no effect).")
        .def("get_node", [](py::object self, py::handle key) {
            DoubleArrayTrie& t = core(self);
            std::string_view bytes;
            const NodeId node = lookup_arg(key, &bytes) ? t.find_node(bytes) : kNoNode;
            if (node == kNoNode) raise_key_error(key);
            return Node{self, node, t.changes()};
        }, py::arg("key"), "The node of key; KeyError when absent.")
        .def("suffix", [](const DoubleArrayTrie& self, py::handle id, py::handle length) {
            const uint64_t node = args::to_uint64(id);
            const uint64_t bytes = args::to_uint64(length);
            std::string key;
            if (node > static_cast<uint64_t>(INT64_MAX) ||
                !self.key_of_track(static_cast<int64_t>(node), bytes, &key)) {
                throw py::value_error("not the track of a key: (" + std::to_string(node) + ", " +
                                      std::to_string(bytes) + ")");
            }
            return text(key);
        }, py::arg("id"), py::arg("length"), "The key whose node track is (id, length).");

    g_trie_info = py::detail::get_type_info(reinterpret_cast<PyTypeObject*>(cls.ptr()));
    g_trie_type = reinterpret_cast<PyTypeObject*>(cls.ptr());
    g_trie_api.type = g_trie_type;
    vak::capi::publish_ptr(m, "Trie", &g_trie_api, kTrieApiSignature);
}
