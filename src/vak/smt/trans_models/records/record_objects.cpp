// The tp_new of the record classes and the way from an instance to its C++
// object (see records_construct.h).
#include <typeinfo>

#include "vak/smt/trans_models/records/raw_methods.h"
#include "vak/smt/trans_models/records/records_binding.h"
#include "vak/smt/trans_models/records/records_construct.h"

namespace vak::records::binding {

namespace {

[[noreturn]] void raise_layout_conflict(PyTypeObject* type) {
    PyErr_Format(PyExc_TypeError, "%.200s: multiple bases have instance lay-out conflict", type->tp_name);
    throw py::error_already_set();
}

// The one compiled class `type` derives from (known for the module's own
// classes, which are made most often).
const py::detail::type_info* compiled_base(PyTypeObject* type) {
    static const py::detail::type_info* cooccurrence = py::detail::get_type_info(typeid(CoOccurrence));
    static const py::detail::type_info* record = py::detail::get_type_info(typeid(Record));
    static const py::detail::type_info* travatar = py::detail::get_type_info(typeid(TravatarRecord));
    if (type == state().moses || type == state().record) return record;
    if (type == state().travatar) return travatar;
    if (type == state().cooccurrence) return cooccurrence;
    const auto& infos = py::detail::all_type_info(type);
    if (infos.size() != 1) raise_layout_conflict(type);
    return infos.front();
}

template <class Cpp, class Alias>
Cpp* new_value(bool alias) {
    if (alias) return new Alias();
    return new Cpp();
}

// tp_new of CoOccurrence, Record and TravatarRecord (and so of every class
// derived from them, MosesRecord included): the instance with its C++
// object at the initial values, the alias type for a script's subclass so
// that its overrides are reached through the operation table.
PyObject* records_new(PyTypeObject* type, PyObject*, PyObject*) {
    return raw_call([&]() -> py::object {
        const py::detail::type_info* info = compiled_base(type);
        py::object self = new_simple_instance(type, true);
        auto* instance = reinterpret_cast<py::detail::instance*>(self.ptr());
        py::detail::value_and_holder v_h(instance, info, 0, 0);
        const bool alias = type != info->type;
        if (info->type == state().cooccurrence) {
            CoOccurrence* counts = new_value<CoOccurrence, PyCoOccurrence<CoOccurrence>>(alias);
            counts->awaiting_init = true;
            v_h.value_ptr() = counts;
            if (alias) {
                info->init_instance(instance, nullptr);
            } else {
                init_unregistered(v_h);
            }
            return self;
        }
        Record* record = nullptr;
        if (info->type == state().travatar) {
            TravatarRecord* made = new_value<TravatarRecord, PyTravatarRecord>(alias);
            v_h.value_ptr() = made;
            record = made;
        } else {
            Record* made = new_value<Record, PyRecord<Record>>(alias);
            v_h.value_ptr() = made;
            record = made;
        }
        record->python_object = self.ptr();
        init_unregistered(v_h);
        return self;
    });
}

// The C++ object an instance of `cls` (or of a class derived from it) holds.
void* simple_value(PyObject* self, PyTypeObject* cls, const char* message) {
    if (!PyObject_TypeCheck(self, cls)) {
        PyErr_Format(PyExc_TypeError, message, Py_TYPE(self)->tp_name);
        throw py::error_already_set();
    }
    auto* instance = reinterpret_cast<py::detail::instance*>(self);
    if (!instance->simple_layout) raise_layout_conflict(Py_TYPE(self));
    void* value = instance->simple_value_holder[0];
    if (value == nullptr) {
        // Only an object made by another class's tp_new can lack it.
        PyErr_Format(PyExc_TypeError, "%.200s object is not initialised", Py_TYPE(self)->tp_name);
        throw py::error_already_set();
    }
    return value;
}

void check_layout(PyTypeObject* type) {
    if (py::detail::all_type_info(type).size() != 1) raise_layout_conflict(type);
}

// __init_subclass__ of CoOccurrence (N 0) and Record (N 1): a class derived
// from two compiled classes (two record classes, or a record class and a
// compiled class of another module) would hold a separate C++ object for
// each, which the records' code cannot work with; it is refused as it is
// made. The next __init_subclass__ along the new class's order runs after.
template <int N>
PyObject* records_init_subclass(PyObject* cls, PyObject* args, PyObject* kwds) {
    return raw_call([&]() -> py::object {
        check_layout(reinterpret_cast<PyTypeObject*>(cls));
        PyTypeObject* defining = N == 0 ? state().cooccurrence : state().record;
        py::object next = py::module_::import("builtins").attr("super")(
            py::handle(reinterpret_cast<PyObject*>(defining)), py::handle(cls)).attr("__init_subclass__");
        PyObject* result = PyObject_Call(next.ptr(), args, kwds);
        if (result == nullptr) throw py::error_already_set();
        return py::reinterpret_steal<py::object>(result);
    });
}

PyMethodDef g_init_subclass_defs[] = {
    {"__init_subclass__", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&records_init_subclass<0>)),
     METH_VARARGS | METH_KEYWORDS | METH_CLASS, nullptr},
    {"__init_subclass__", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&records_init_subclass<1>)),
     METH_VARARGS | METH_KEYWORDS | METH_CLASS, nullptr},
};

}  // namespace

py::object new_simple_instance(PyTypeObject* type, bool checked) {
    if (!checked) check_layout(type);
    PyObject* raw = type->tp_alloc(type, 0);
    if (raw == nullptr) throw py::error_already_set();
    py::object self = py::reinterpret_steal<py::object>(raw);
    auto* instance = reinterpret_cast<py::detail::instance*>(raw);
    instance->allocate_layout();
    if (!instance->simple_layout) raise_layout_conflict(type);
    return self;
}

void install_new(PyTypeObject* type) {
    type->tp_new = &records_new;
    // The interpreter's wrapper of a tp_new, as `object.__new__` holds it:
    // bound to this class it checks the class it is given and calls this
    // class's tp_new, and the interpreter recognises it when it makes a
    // subclass, which then calls records_new directly.
    PyObject* object_new = PyDict_GetItemString(PyBaseObject_Type.tp_dict, "__new__");
    if (object_new == nullptr || !PyCFunction_Check(object_new)) {
        PyErr_SetString(PyExc_SystemError, "object.__new__ is not the interpreter's tp_new wrapper");
        throw py::error_already_set();
    }
    PyMethodDef* wrapper_def = reinterpret_cast<PyCFunctionObject*>(object_new)->m_ml;
    auto wrapper = py::reinterpret_steal<py::object>(
        PyCFunction_NewEx(wrapper_def, reinterpret_cast<PyObject*>(type), nullptr));
    if (!wrapper) throw py::error_already_set();
    if (PyObject_SetAttrString(reinterpret_cast<PyObject*>(type), "__new__", wrapper.ptr()) < 0) {
        throw py::error_already_set();
    }
}

void install_subclass_check(PyTypeObject* type) {
    PyMethodDef* def = &g_init_subclass_defs[type == state().cooccurrence ? 0 : 1];
    auto descriptor = py::reinterpret_steal<py::object>(PyDescr_NewClassMethod(type, def));
    if (!descriptor) throw py::error_already_set();
    if (PyObject_SetAttrString(reinterpret_cast<PyObject*>(type), "__init_subclass__", descriptor.ptr()) < 0) {
        throw py::error_already_set();
    }
}

CoOccurrence& cooccurrence_value(PyObject* self, const char* message) {
    return *static_cast<CoOccurrence*>(simple_value(self, state().cooccurrence, message));
}

Record& record_value(PyObject* self, const char* message) {
    void* value = simple_value(self, state().record, message);
    // The value pointer is of the instance's own compiled class.
    PyTypeObject* type = Py_TYPE(self);
    if (type != state().moses && type != state().record && PyType_IsSubtype(type, state().travatar)) {
        return *static_cast<TravatarRecord*>(value);
    }
    return *static_cast<Record*>(value);
}

namespace {

// The record an instance holds, or null while its C++ object is not made
// yet (the collector can look at an object from its allocation on).
Record* made_record(PyObject* self) {
    auto* instance = reinterpret_cast<py::detail::instance*>(self);
    if (!instance->simple_layout) return nullptr;
    void* value = instance->simple_value_holder[0];
    if (value == nullptr) return nullptr;
    PyTypeObject* type = Py_TYPE(self);
    if (type != state().moses && type != state().record && PyType_IsSubtype(type, state().travatar)) {
        return static_cast<TravatarRecord*>(value);
    }
    return static_cast<Record*>(value);
}

int records_traverse(PyObject* self, visitproc visit, void* arg) {
    // Instances of a heap type own a reference to it.
    Py_VISIT(Py_TYPE(self));
    Record* record = made_record(self);
    return record == nullptr ? 0 : record->traverse(visit, arg);
}

int records_clear(PyObject* self) {
    if (Record* record = made_record(self)) record->clear();
    return 0;
}

}  // namespace

void setup_record_gc(PyHeapTypeObject* heap_type) {
    PyTypeObject* type = &heap_type->ht_type;
    type->tp_flags |= Py_TPFLAGS_HAVE_GC;
    type->tp_traverse = &records_traverse;
    type->tp_clear = &records_clear;
}

TravatarRecord& travatar_value(PyObject* self, const char* message) {
    return *static_cast<TravatarRecord*>(simple_value(self, state().travatar, message));
}

void register_late(Record& record) {
    auto* instance = reinterpret_cast<py::detail::instance*>(record.python_object);
    if (instance->simple_instance_registered) return;
    py::detail::value_and_holder v_h(instance, py::detail::all_type_info(Py_TYPE(record.python_object)).front(), 0, 0);
    py::detail::register_instance(instance, v_h.value_ptr(), v_h.type);
    v_h.set_instance_registered();
}

}  // namespace vak::records::binding
