// How objects of the record classes come to be. The C++ object of every
// instance is made by the classes' tp_new (records_new), so an object is
// usable from the moment it exists: made by `__new__` alone, or by a
// subclass whose `__init__` reads its fields first or never calls the base
// `__init__`. `__init__` then only takes the constructor's arguments
// (CoOccurrence's counts, the line of TravatarRecord and MosesRecord).
//
// Objects are left out of pybind11's table of live instances (entering and
// leaving that table costs more than reading a short line). The table only
// serves to find the Python object of a C++ pointer: a record keeps its own
// (Record's `python_object`) and an alias record enters the table on its
// first override lookup (register_late); a plain CoOccurrence is never
// looked up, an alias CoOccurrence (a script subclass's) is entered at once.
#pragma once

#include <pybind11/pybind11.h>

#include "vak/smt/trans_models/records/records_binding.h"

namespace vak::records::binding {

// Sets up the holder of an instance whose value pointer is set, leaving it
// out of pybind11's table of live instances. `holder_constructed()`, not
// `instance_registered()`, tells whether an instance is made.
inline void init_unregistered(pybind11::detail::value_and_holder& v_h) {
    v_h.set_instance_registered(true);  // init_instance then leaves the table alone
    v_h.type->init_instance(v_h.inst, nullptr);
    v_h.set_instance_registered(false);
}

// A new instance of `type`, a class with exactly one pybind11 base class
// (`checked`: the caller knows it has), whose C++ object is not made yet
// (the caller makes it). A class derived from two record classes (or from a
// record class and another compiled class) has no such layout: TypeError.
py::object new_simple_instance(PyTypeObject* type, bool checked = false);

// Makes records_new the tp_new of `type` (one of CoOccurrence, Record and
// TravatarRecord; a class derived from it inherits it), with the `__new__`
// entry the interpreter gives a class that has a tp_new of its own.
void install_new(PyTypeObject* type);

// Gives `type` (CoOccurrence or Record) an `__init_subclass__` that refuses
// a class derived from it and from another compiled class (TypeError), so
// that such a layout conflict shows when the class is made.
void install_subclass_check(PyTypeObject* type);

// The C++ object of `self`, which must be an instance of the class or of a
// class derived from it (TypeError "<message> <type name>" otherwise).
CoOccurrence& cooccurrence_value(PyObject* self, const char* message);
Record& record_value(PyObject* self, const char* message);
TravatarRecord& travatar_value(PyObject* self, const char* message);

// Makes the instances of a record class (Record, TravatarRecord) take part
// in cycle collection: their fields are traversed and cleared, and a
// script's subclass adds its instance dictionary to that on its own.
void setup_record_gc(PyHeapTypeObject* heap_type);

// Enters an alias record in pybind11's table of live instances, so that its
// override lookups find its Python object.
void register_late(Record& record);

// The Python object of a record (made by records_new, which gives it its own).
inline pybind11::object object_of(Record& record) {
    if (record.python_object != nullptr) return pybind11::reinterpret_borrow<pybind11::object>(record.python_object);
    return pybind11::cast(&record, pybind11::return_value_policy::reference);
}

// Fills `reversed` with the reversal of `old_record` (sides, counts through
// their table, points, features with w = terms).
void fill_reversed(Record& old_record, Record& reversed, Py_ssize_t terms);

}  // namespace vak::records::binding
