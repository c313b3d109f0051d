// Symbols of the shared library vakcore that other modules call.
//
// pybind11 declares its namespace with hidden visibility, and the compiler
// gives a function the most restrictive visibility of its parameter types, so
// a vakcore function taking pybind11::handle or pybind11::module_ would not be
// exported and modules using it would fail to load ("undefined symbol").
// Every vakcore function called from outside the library is marked with this.
#pragma once

#define VAK_CORE_API __attribute__((visibility("default")))
