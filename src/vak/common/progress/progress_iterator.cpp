/*
 * Binds Iterator to Python. construct checks that the source is an instance of the module global
 * Iterable, then builds the counter, and __iter__ hands the object and its C++ pointer to
 * iterator_items. close is reached from __exit__ and from the destructor, and it clears every
 * field before the counter's reset_all_default runs, so a second close made meanwhile finds source
 * None and returns. The wrapped object is only let go of, never closed.
 */
#include "vak/common/progress/progress_iterator.h"

#include <utility>

#include "shared/construct_on_new.h"
#include "shared/interrupt_hold.h"
#include "vak/common/progress/progress_globals.h"
#include "vak/common/progress/progress_sequences.h"

namespace py = pybind11;

namespace vak::progress {

// A destructor must not throw, so an error_already_set that keep_interrupt does not keep is
// reported as unraisable, and any other exception is dropped.
Iterator::~Iterator() {
    try {
        Iterator::close();
    } catch (py::error_already_set& error) {
        if (!keep_interrupt(error)) error.discard_as_unraisable("vak.common.progress.Iterator.__dealloc__");
    } catch (...) {
    }
}

void Iterator::construct(py::handle new_source, py::handle header, py::handle refresh, py::handle force,
                         py::handle max_count) {
    if (!py::isinstance(new_source, module_global("Iterable"))) {
        py::object type_name = py::type::handle_of(new_source).attr("__name__");
        PyErr_Format(PyExc_TypeError, "Iterator() expected iterable type, but %S found", type_name.ptr());
        throw py::error_already_set();
    }
    // source is set before the counter is made, so if make_counter fails the iterator keeps its
    // source with a null counter, and count_item then returns false.
    source = py::reinterpret_borrow<py::object>(new_source);
    counter_object = make_counter(header, max_count, refresh, force);
    counter = counter_of(counter_object);
}

void Iterator::close() {
    if (source.is_none()) return;
    // Let go of both fields before the final redraw, whose stream may close
    // this iterator again (it then finds it closed); the locals keep the
    // counter alive until the redraw is over.
    py::object closing_counter = std::exchange(counter_object, py::none());
    SpeedCounter* closing = std::exchange(counter, nullptr);
    py::object closing_source = std::exchange(source, py::none());
    // Only a counter that was actually made is reset; an iterator whose construction failed at
    // make_counter still has counter_object None.
    if (!closing_counter.is_none()) closing->reset_all_default();
}

void bind_iterator(py::module_& module) {
    py::class_<Iterator> cls(module, "Iterator");
    globals().iterator_type = cls.ptr();
    // An iterator exists, closed, from its allocation on.
    construct_on_new::install(cls);
    cls.def(
        "__init__",
        [](py::detail::value_and_holder& v_h, py::object source, py::object header, py::object refresh,
           py::object force, py::object max_count) {
            Iterator* iterator = construct_on_new::value_for_init<Iterator>(v_h);
            iterator->construct(source, header, refresh, force, max_count);
        },
        py::detail::is_new_style_constructor(), py::arg("source"), py::arg("header") = py::str(""),
        py::arg("refresh") = py::float_(DEFAULT_REFRESH_INTERVAL), py::arg("force") = false,
        py::arg("max_count") = -1);
    cls.def("__iter__", [](py::object self) { return iterator_items(self, self.cast<Iterator*>()); });
    cls.def("__len__", [](Iterator& self) {
        py::object wrapped = py::reinterpret_borrow<py::object>(self.wrapped());  // held: __len__ may close us
        Py_ssize_t length = PyObject_Length(wrapped.ptr());
        // A closed iterator wraps None, so len() fails with the TypeError that PyObject_Length
        // raises, signalled by the negative result.
        if (length < 0) throw py::error_already_set();
        return length;
    });
    cls.def("__enter__", [](py::object self) { return self; });
    // Returns None, so an exception raised in the with-block is not suppressed.
    cls.def(
        "__exit__", [](Iterator& self, py::handle, py::handle, py::handle) { self.close(); },
        py::arg("exception_type"), py::arg("exception_value"), py::arg("traceback"));
}

}  // namespace vak::progress
