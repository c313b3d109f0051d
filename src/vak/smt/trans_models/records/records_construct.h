// Making the C++ object of a record class inside its __init__, so that the
// instance is registered before __init__ goes on: calls that __init__ then
// makes through the operation table (the constructor's loadLine) reach a
// script subclass's override. pybind11's own constructors register the
// instance only after __init__ returns.
#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <vector>

namespace vak::records::binding {

// Sets up the holder of an instance whose value pointer is set, leaving it
// out of pybind11's table of live instances (entering and leaving that table
// costs more than reading a short line). The table only serves to find the
// Python object of a C++ pointer: a plain object (its C++ type is its class's
// own, so it has no overrides) is found by casting its pointer, which gives
// its class, and an alias object keeps its Python object (Record's
// `python_object`) and enters the table on its first override lookup
// (register_late). `holder_constructed()`, not `instance_registered()`,
// tells whether an instance is made.
inline void init_unregistered(pybind11::detail::value_and_holder& v_h) {
    v_h.set_instance_registered(true);  // init_instance then leaves the table alone
    v_h.type->init_instance(v_h.inst, nullptr);
    v_h.set_instance_registered(false);
}

// pybind11's own __init__ destroys the C++ object of an instance that is not
// in its table before it makes a new one, where it ignores a second __init__
// of any other. guard_second_init wraps the `__init__` of `cls` (whose C++
// type is `info`'s) so that a second __init__ of an object made by
// init_unregistered is ignored as well; every first __init__ goes to
// pybind11's own, with its arguments. `N` tells the wrapped classes apart.
struct GuardedInit {
    PyObject* original = nullptr;
    const pybind11::detail::type_info* info = nullptr;
    std::string doc;
    PyMethodDef def{};
};

inline bool holder_made(PyObject* self, const pybind11::detail::type_info* info) {
    auto* instance = reinterpret_cast<pybind11::detail::instance*>(self);
    if (instance->simple_layout) return instance->simple_holder_constructed;
    auto v_h = instance->get_value_and_holder(info, false);
    return v_h && v_h.holder_constructed();
}

template <int N>
GuardedInit& guarded_init() {
    static auto* guard = new GuardedInit();  // kept for the process, as the class is
    return *guard;
}

template <int N>
PyObject* guarded_init_call(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    GuardedInit& guard = guarded_init<N>();
    if (holder_made(self, guard.info)) Py_RETURN_NONE;
    const Py_ssize_t total = nargs + (kwnames != nullptr ? PyTuple_GET_SIZE(kwnames) : 0);
    std::vector<PyObject*> stack(static_cast<std::size_t>(total) + 1);
    stack[0] = self;
    for (Py_ssize_t i = 0; i < total; ++i) stack[static_cast<std::size_t>(i) + 1] = args[i];
    return PyObject_Vectorcall(guard.original, stack.data(), static_cast<std::size_t>(nargs) + 1, kwnames);
}

template <int N>
void guard_second_init(pybind11::handle cls, const pybind11::detail::type_info* info) {
    GuardedInit& guard = guarded_init<N>();
    pybind11::object original = cls.attr("__init__");
    guard.original = original.release().ptr();
    guard.info = info;
    pybind11::object doc = pybind11::getattr(pybind11::handle(guard.original), "__doc__", pybind11::none());
    if (!doc.is_none()) guard.doc = pybind11::str(doc).cast<std::string>();
    guard.def.ml_name = "__init__";
    guard.def.ml_meth = reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&guarded_init_call<N>));
    guard.def.ml_flags = METH_FASTCALL | METH_KEYWORDS;
    guard.def.ml_doc = doc.is_none() ? nullptr : guard.doc.c_str();
    auto* type = reinterpret_cast<PyTypeObject*>(cls.ptr());
    pybind11::object descriptor = pybind11::reinterpret_steal<pybind11::object>(PyDescr_NewMethod(type, &guard.def));
    if (!descriptor) throw pybind11::error_already_set();
    if (PyObject_SetAttrString(cls.ptr(), "__init__", descriptor.ptr()) < 0) throw pybind11::error_already_set();
}

template <class Cpp, class Alias>
void construct_in(pybind11::detail::value_and_holder& v_h) {
    if (v_h.holder_constructed()) return;  // __init__ called again: keep the object
    const bool need_alias = Py_TYPE(v_h.inst) != v_h.type->type;
    v_h.value_ptr() = need_alias ? static_cast<Cpp*>(new Alias()) : new Cpp();
    v_h.type->init_instance(v_h.inst, nullptr);
}

// As construct_in, but a plain object (not a script subclass's) is made
// bare when `bare` holds: its features and aligns are left to the line read
// next (Record::fill_defaults afterwards).
template <class Cpp, class Alias>
void construct_bare_in(pybind11::detail::value_and_holder& v_h, bool bare) {
    if (v_h.holder_constructed()) return;
    const bool need_alias = Py_TYPE(v_h.inst) != v_h.type->type;
    if (need_alias) {
        v_h.value_ptr() = static_cast<Cpp*>(new Alias());
        v_h.type->init_instance(v_h.inst, nullptr);
        return;
    }
    v_h.value_ptr() = bare ? new Cpp(typename Cpp::Bare{}) : new Cpp();
    init_unregistered(v_h);
}

// Enters an alias record made by init_unregistered in pybind11's table of
// live instances, so that its override lookups find its Python object.
class Record;
void register_late(Record& record);

// The Python object of a record: its own for one that keeps it, else the
// object pybind11 finds or makes for its pointer.
pybind11::object object_of(Record& record);

// The Record part of an instance of a script class derived from Record
// (MosesRecord's base construction).
void construct_record_in(pybind11::handle self);

// Fills `reversed` with the reversal of `old_record` (sides, counts through
// their table, points, features with w = terms).
void fill_reversed(Record& old_record, Record& reversed, Py_ssize_t terms);

}  // namespace vak::records::binding
