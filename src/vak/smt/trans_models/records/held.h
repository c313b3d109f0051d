// Strong references for code that reads an object while the interpreter
// runs a script's code: a key's __eq__ or __hash__, a value's __str__ or
// __float__, an override, or a finaliser that an allocation sets off may
// assign the record field the object came from, and so release it. Every
// reader in the records code takes its own reference first (held), and a
// dictionary is walked by DictItems, which also tells a change made during
// the walk as the interpreter's own dictionary walk does.
#pragma once

#include <pybind11/pybind11.h>

#include <utility>

namespace vak::records::binding {

// A strong reference to `object` (a record field, an item of a container),
// kept by the caller for as long as it reads the object.
inline pybind11::object held(pybind11::handle object) { return pybind11::reinterpret_borrow<pybind11::object>(object); }

// `for key, value in d.items()` over an exact dict, which this walk holds
// (a dict the record no longer refers to is walked to its end). Each key and
// value is handed out held. A walk after the dict changed its size raises
// RuntimeError "dictionary changed size during iteration"; one that meets
// more entries than the dict had when the walk began (keys replaced at the
// same size) raises "dictionary keys changed during iteration".
class DictItems {
public:
    explicit DictItems(pybind11::handle dict) : dict_(held(dict)), size_(PyDict_GET_SIZE(dict.ptr())), left_(size_) {}

    // The next item; false at the end.
    bool next(pybind11::object& key, pybind11::object& value) {
        if (PyDict_GET_SIZE(dict_.ptr()) != size_) {
            PyErr_SetString(PyExc_RuntimeError, "dictionary changed size during iteration");
            throw pybind11::error_already_set();
        }
        PyObject* raw_key = nullptr;
        PyObject* raw_value = nullptr;
        if (!PyDict_Next(dict_.ptr(), &pos_, &raw_key, &raw_value)) return false;
        if (left_ == 0) {
            PyErr_SetString(PyExc_RuntimeError, "dictionary keys changed during iteration");
            throw pybind11::error_already_set();
        }
        --left_;
        // Both are held before either old item is let go: releasing the
        // last one may run a finaliser that changes the dict.
        pybind11::object next_key = held(raw_key);
        pybind11::object next_value = held(raw_value);
        key = std::move(next_key);
        value = std::move(next_value);
        return true;
    }

private:
    pybind11::object dict_;
    Py_ssize_t size_;
    Py_ssize_t left_;
    Py_ssize_t pos_ = 0;
};

}  // namespace vak::records::binding
