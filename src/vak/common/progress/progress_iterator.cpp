#include "vak/common/progress/progress_iterator.h"

#include "shared/argcheck.h"
#include "vak/common/progress/progress_globals.h"
#include "vak/common/progress/progress_sequences.h"

namespace py = pybind11;

namespace vak::progress {

Iterator::~Iterator() {
    try {
        Iterator::close();
    } catch (py::error_already_set& error) {
        error.discard_as_unraisable("vak.common.progress.Iterator.__dealloc__");
    } catch (...) {
    }
}

void Iterator::throw_no_counter() { argcheck::raise_none_attribute("add"); }

void Iterator::construct(py::handle new_source, py::handle header, py::handle refresh, py::handle force,
                         py::handle max_count) {
    if (!py::isinstance(new_source, module_global("Iterable"))) {
        py::object type_name = py::type::handle_of(new_source).attr("__name__");
        PyErr_Format(PyExc_TypeError, "Iterator() expected iterable type, but %S found", type_name.ptr());
        throw py::error_already_set();
    }
    source = py::reinterpret_borrow<py::object>(new_source);
    counter_object = make_counter(header, max_count, refresh, force);
    counter = counter_of(counter_object);
}

void Iterator::close() {
    if (source.is_none()) return;
    if (!counter_object.is_none()) counter->reset_all_default();
    counter_object = py::none();
    counter = nullptr;
    source = py::none();
}

void bind_iterator(py::module_& module) {
    py::class_<Iterator> cls(module, "Iterator");
    globals().iterator_type = cls.ptr();
    cls.def(
        "__init__",
        [](py::detail::value_and_holder& v_h, py::object source, py::object header, py::object refresh,
           py::object force, py::object max_count) {
            auto* iterator = new Iterator();
            v_h.value_ptr() = iterator;
            v_h.type->init_instance(v_h.inst, nullptr);
            iterator->construct(source, header, refresh, force, max_count);
        },
        py::detail::is_new_style_constructor(), py::arg("source"), py::arg("header") = py::str(""),
        py::arg("refresh") = py::float_(DEFAULT_REFRESH_INTERVAL), py::arg("force") = false,
        py::arg("max_count") = -1);
    cls.def("__iter__", [](py::object self) { return iterator_items(self, self.cast<Iterator*>()); });
    cls.def("__len__", [](Iterator& self) {
        Py_ssize_t length = PyObject_Length(self.wrapped().ptr());
        if (length < 0) throw py::error_already_set();
        return length;
    });
    cls.def("__enter__", [](py::object self) { return self; });
    cls.def(
        "__exit__", [](Iterator& self, py::handle, py::handle, py::handle) { self.close(); },
        py::arg("exception_type"), py::arg("exception_value"), py::arg("traceback"));
}

}  // namespace vak::progress
