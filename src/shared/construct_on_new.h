// Bound classes whose objects hold a C++ value from the moment `__new__`
// made them.
//
// pybind11 allocates an object in `__new__` and builds its C++ value only in
// `__init__`. An object whose `__init__` never ran (made by `T.__new__(T)`,
// or by a subclass whose `__init__` raises or returns before calling the
// base's) has no value, and a method called on it, or its destruction,
// works on memory that holds nothing. `install(cls)` gives the class a
// `__new__` that default-constructs the value (the trampoline class for a
// subclass defined in a script, so that its overrides are found once it is
// initialised), so every method sees the class's initial state.
//
// The object is registered with pybind11 (which makes a script subclass's
// overrides visible to C++) by `__init__`, which must take the value made
// here rather than build another: a class using this writes its `__init__`
// (and a pickling `__setstate__`) as a new-style constructor that starts with
// `value_for_init`. A second `__init__` on a registered object is ignored, as
// pybind11 does for every class.
//
//     py::class_<Counter, PyCounter> cls(m, "Counter");
//     vak::construct_on_new::install(cls);
//     cls.def("__init__", [](py::detail::value_and_holder& v_h, py::object arg) {
//         Counter* self = vak::construct_on_new::value_for_init<Counter, PyCounter>(v_h);
//         self->construct(arg);
//     }, py::detail::is_new_style_constructor(), py::arg("arg"));
//
// The `__new__` is bound to its class, as the interpreter's own are: the
// pickling of protocols 0 and 1 then stops at the class with TypeError
// ("cannot pickle") instead of calling pybind11's base class, whose making
// of an object without a C++ type ends the process.
//
// Header-only so that modules can use it without a change to vakcore.
#pragma once

#include <pybind11/pybind11.h>

#include <memory>
#include <type_traits>

#include "shared/c_entry.h"

namespace vak::construct_on_new {

namespace detail {

namespace py = pybind11;

template <class Class>
using alias_of = std::conditional_t<std::is_void_v<typename Class::type_alias>, typename Class::type,
                                    typename Class::type_alias>;

// A new value of the class the object is of: the trampoline for a subclass.
template <class Type, class Alias>
Type* new_value(PyObject* self, PyTypeObject* bound) {
    if (Py_TYPE(self) == bound) return new Type();
    return static_cast<Type*>(new Alias());
}

// `__new__(type, *args, **kwargs)` of the class `bound`; the arguments after
// the type are those of the class call, for `__init__`.
template <class Type, class Alias, class Holder>
PyObject* new_object(PyObject* bound_object, PyObject* args, PyObject*) noexcept {
    auto* bound = reinterpret_cast<PyTypeObject*>(bound_object);
    if (PyTuple_GET_SIZE(args) < 1) {
        PyErr_Format(PyExc_TypeError, "%s.__new__(): not enough arguments", bound->tp_name);
        return nullptr;
    }
    PyObject* type_object = PyTuple_GET_ITEM(args, 0);
    if (!PyType_Check(type_object)) {
        PyErr_Format(PyExc_TypeError, "%s.__new__(X): X is not a type object (%s)", bound->tp_name,
                     Py_TYPE(type_object)->tp_name);
        return nullptr;
    }
    auto* type = reinterpret_cast<PyTypeObject*>(type_object);
    if (!PyType_IsSubtype(type, bound)) {
        PyErr_Format(PyExc_TypeError, "%s.__new__(%s): %s is not a subtype of %s", bound->tp_name, type->tp_name,
                     type->tp_name, bound->tp_name);
        return nullptr;
    }
    // pybind11's make_new_instance, with a failed allocation checked.
    PyObject* self = type->tp_alloc(type, 0);
    if (self == nullptr) return nullptr;
    try {
        auto* instance = reinterpret_cast<py::detail::instance*>(self);
        instance->allocate_layout();
        py::detail::value_and_holder v_h = instance->get_value_and_holder(py::detail::get_type_info(typeid(Type)));
        Type* value = new_value<Type, Alias>(self, bound);
        v_h.value_ptr() = value;
        new (std::addressof(v_h.holder<Holder>())) Holder(value);
        v_h.set_holder_constructed();
        return self;
    } catch (...) {
        c_entry::set_error_from_current_exception();
        Py_DECREF(self);
        return nullptr;
    }
}

}  // namespace detail

// The value `__new__` made, registered now; one made here when the object
// came from another `__new__` (pybind11's own base class, reached by name).
template <class Type, class Alias = Type>
Type* value_for_init(pybind11::detail::value_and_holder& v_h) {
    if (!v_h.holder_constructed()) {
        v_h.value_ptr() = detail::new_value<Type, Alias>(reinterpret_cast<PyObject*>(v_h.inst), v_h.type->type);
    }
    Type* value = v_h.value_ptr<Type>();
    // Registers the object; the holder it makes anew owns the same value.
    v_h.type->init_instance(v_h.inst, nullptr);
    return value;
}

template <class Class>
void install(Class& cls) {
    namespace py = pybind11;
    using Type = typename Class::type;
    using Alias = detail::alias_of<Class>;
    using Holder = typename Class::holder_type;
    static PyMethodDef definition = {
        "__new__",
        reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&detail::new_object<Type, Alias, Holder>)),
        METH_VARARGS | METH_KEYWORDS,
        "Create and return a new object, in its initial state until __init__ runs.",
    };
    py::object function = py::reinterpret_steal<py::object>(PyCFunction_New(&definition, cls.ptr()));
    if (!function) throw py::error_already_set();
    py::object as_static = py::reinterpret_steal<py::object>(PyStaticMethod_New(function.ptr()));
    if (!as_static) throw py::error_already_set();
    // Setting the attribute also points the class's allocation slot at it.
    cls.attr("__new__") = as_static;
}

}  // namespace vak::construct_on_new
