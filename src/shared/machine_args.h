// Conversions of script arguments to machine numbers, with the package's
// rules for arguments declared as machine integers and floats:
//  - an integer argument accepts any object with an integer conversion
//    (`__index__`, else `__int__`, so a float is cut toward zero) and raises
//    TypeError "an integer is required" for one without; a value that does
//    not fit the width raises OverflowError;
//  - a float argument accepts any object with a float conversion.
// Header-only so that modules can use it without a change to vakcore.
// Every function throws pybind11::error_already_set with the Python error set.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <limits>

namespace vak::machine_args {

// The object as a Python int (new reference), by the conversion rules above.
inline pybind11::object integer_of(pybind11::handle value) {
    PyObject* obj = value.ptr();
    if (PyLong_Check(obj)) return pybind11::reinterpret_borrow<pybind11::object>(obj);
    PyNumberMethods* number = Py_TYPE(obj)->tp_as_number;
    PyObject* result = nullptr;
    if (number != nullptr && number->nb_index != nullptr) {
        result = PyNumber_Index(obj);
    } else if (number != nullptr && number->nb_int != nullptr) {
        result = number->nb_int(obj);
        if (result != nullptr && !PyLong_Check(result)) {
            PyErr_Format(PyExc_TypeError, "__int__ returned non-int (type %.200s)",
                         Py_TYPE(result)->tp_name);
            Py_DECREF(result);
            result = nullptr;
        }
    } else {
        PyErr_SetString(PyExc_TypeError, "an integer is required");
    }
    if (result == nullptr) throw pybind11::error_already_set();
    return pybind11::reinterpret_steal<pybind11::object>(result);
}

inline int64_t to_int64(pybind11::handle value) {
    pybind11::object number = integer_of(value);
    long long result = PyLong_AsLongLong(number.ptr());
    if (result == -1 && PyErr_Occurred()) throw pybind11::error_already_set();
    return static_cast<int64_t>(result);
}

// Negative values raise OverflowError: the amount is unsigned.
inline uint64_t to_uint64(pybind11::handle value) {
    pybind11::object number = integer_of(value);
    unsigned long long result = PyLong_AsUnsignedLongLong(number.ptr());
    if (result == static_cast<unsigned long long>(-1) && PyErr_Occurred()) {
        throw pybind11::error_already_set();
    }
    return static_cast<uint64_t>(result);
}

inline int32_t to_int32(pybind11::handle value) {
    int64_t wide = to_int64(value);
    if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max()) {
        PyErr_SetString(PyExc_OverflowError, "value too large to convert to int32_t");
        throw pybind11::error_already_set();
    }
    return static_cast<int32_t>(wide);
}

inline double to_double(pybind11::handle value) {
    double result = PyFloat_AsDouble(value.ptr());
    if (result == -1.0 && PyErr_Occurred()) throw pybind11::error_already_set();
    return result;
}

// Rounded to the nearest 32-bit float, as a field declared float holds it.
inline float to_float(pybind11::handle value) { return static_cast<float>(to_double(value)); }

inline bool truth(pybind11::handle value) {
    int result = PyObject_IsTrue(value.ptr());
    if (result < 0) throw pybind11::error_already_set();
    return result != 0;
}

}  // namespace vak::machine_args
