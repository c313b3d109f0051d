// Making the C++ object of a record class inside its __init__, so that the
// instance is registered before __init__ goes on: calls that __init__ then
// makes through the operation table (the constructor's loadLine) reach a
// script subclass's override. pybind11's own constructors register the
// instance only after __init__ returns.
#pragma once

#include <pybind11/pybind11.h>

namespace vak::records::binding {

template <class Cpp, class Alias>
void construct_in(pybind11::detail::value_and_holder& v_h) {
    if (v_h.instance_registered()) return;  // __init__ called again: keep the object
    const bool need_alias = Py_TYPE(v_h.inst) != v_h.type->type;
    v_h.value_ptr() = need_alias ? static_cast<Cpp*>(new Alias()) : new Cpp();
    v_h.type->init_instance(v_h.inst, nullptr);
}

// As construct_in, but a plain object (not a script subclass's) is made
// bare when `bare` holds: its features and aligns are left to the line read
// next (Record::fill_defaults afterwards).
template <class Cpp, class Alias>
void construct_bare_in(pybind11::detail::value_and_holder& v_h, bool bare) {
    if (v_h.instance_registered()) return;
    const bool need_alias = Py_TYPE(v_h.inst) != v_h.type->type;
    if (need_alias || !bare) {
        v_h.value_ptr() = need_alias ? static_cast<Cpp*>(new Alias()) : new Cpp();
    } else {
        v_h.value_ptr() = new Cpp(typename Cpp::Bare{});
    }
    v_h.type->init_instance(v_h.inst, nullptr);
}

// The Record part of an instance of a script class derived from Record
// (MosesRecord's base construction).
void construct_record_in(pybind11::handle self);

// Fills `reversed` with the reversal of `old_record` (sides, counts through
// their table, points, features with w = terms).
class Record;
void fill_reversed(Record& old_record, Record& reversed, Py_ssize_t terms);

}  // namespace vak::records::binding
