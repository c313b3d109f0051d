#include "vak/common/progress/progress_sequences.h"

#include "shared/c_entry.h"
#include "vak/common/progress/file_reader.h"
#include "vak/common/progress/progress_globals.h"
#include "vak/common/progress/progress_iterator.h"

namespace py = pybind11;

namespace vak::progress {

namespace {

enum class SequenceKind { kLines, kByteLines, kByteChunks, kItems };

struct SequenceObject {
    PyObject_HEAD
    PyObject* owner;   // the reader or iterator object (strong reference)
    void* impl;        // its C++ side, alive while `owner` is
    PyObject* state;   // chunk size (byte chunks) or the wrapped object's iterator (items)
    SequenceKind kind;
    bool done;         // a finished sequence hands out nothing more
};

PyTypeObject* sequence_type = nullptr;

void sequence_dealloc(PyObject* self) {
    auto* sequence = reinterpret_cast<SequenceObject*>(self);
    PyObject_GC_UnTrack(self);
    Py_CLEAR(sequence->owner);
    Py_CLEAR(sequence->state);
    PyTypeObject* type = Py_TYPE(self);
    type->tp_free(self);
    Py_DECREF(type);
}

int sequence_traverse(PyObject* self, visitproc visit, void* arg) {
    auto* sequence = reinterpret_cast<SequenceObject*>(self);
    Py_VISIT(sequence->owner);
    Py_VISIT(sequence->state);
    Py_VISIT(Py_TYPE(self));
    return 0;
}

bool is_empty(py::handle value) {
    if (PyBytes_Check(value.ptr())) return PyBytes_GET_SIZE(value.ptr()) == 0;
    Py_ssize_t length = PyObject_Length(value.ptr());
    if (length < 0) throw py::error_already_set();
    return length == 0;
}

// Ends the sequence: the owner is closed (a reader through its table).
PyObject* finish_reader(SequenceObject* sequence, FileReader* reader) {
    sequence->done = true;
    reader->close();
    return nullptr;
}

PyObject* next_from_reader(SequenceObject* sequence) {
    auto* reader = static_cast<FileReader*>(sequence->impl);
    py::object value;
    switch (sequence->kind) {
        case SequenceKind::kLines:
            value = reader->readline();
            if (value.is_none()) return finish_reader(sequence, reader);
            break;
        case SequenceKind::kByteLines:
            value = reader->read_byte_line();
            if (value.is_none() || is_empty(value)) return finish_reader(sequence, reader);
            break;
        default:
            value = reader->read(py::reinterpret_borrow<py::object>(sequence->state));
            if (value.is_none() || is_empty(value)) return finish_reader(sequence, reader);
            break;
    }
    return value.release().ptr();
}

// Items of the wrapped object, each counted before it is handed out. A
// closed iterator ends the sequence (its counter is gone).
PyObject* next_item(SequenceObject* sequence) {
    auto* iterator = static_cast<Iterator*>(sequence->impl);
    if (!iterator->is_open()) {
        sequence->done = true;
        iterator->close();
        return nullptr;
    }
    if (sequence->state == nullptr) {
        py::object wrapped = py::reinterpret_borrow<py::object>(iterator->wrapped());
        PyObject* state = PyObject_GetIter(wrapped.ptr());
        if (state == nullptr) return nullptr;
        if (sequence->state == nullptr) {
            sequence->state = state;
        } else {
            Py_DECREF(state);  // a nested step (from the wrapped object's code) got there first
        }
    }
    // Held for the step: the wrapped object's code may step this sequence
    // again and end it, which lets go of the sequence's own reference.
    py::object state = py::reinterpret_borrow<py::object>(sequence->state);
    PyObject* item = Py_TYPE(state.ptr())->tp_iternext(state.ptr());
    if (item == nullptr) {
        if (PyErr_Occurred()) {
            if (!PyErr_ExceptionMatches(PyExc_StopIteration)) return nullptr;
            PyErr_Clear();
        }
        sequence->done = true;
        Py_CLEAR(sequence->state);
        iterator->close();
        return nullptr;
    }
    py::object handed_out = py::reinterpret_steal<py::object>(item);
    // An iterator closed while its source made the item (the source left
    // its `with` block) hands the item out uncounted; the next step ends.
    iterator->count_item();
    return handed_out.release().ptr();
}

PyObject* sequence_next(PyObject* self) {
    auto* sequence = reinterpret_cast<SequenceObject*>(self);
    if (sequence->done || sequence->owner == nullptr) return nullptr;
    try {
        if (sequence->kind == SequenceKind::kItems) return next_item(sequence);
        return next_from_reader(sequence);
    } catch (...) {
        c_entry::set_error_from_current_exception(kUnknownError);
        return nullptr;
    }
}

PyType_Slot sequence_slots[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(sequence_dealloc)},
    {Py_tp_traverse, reinterpret_cast<void*>(sequence_traverse)},
    {Py_tp_iter, reinterpret_cast<void*>(PyObject_SelfIter)},
    {Py_tp_iternext, reinterpret_cast<void*>(sequence_next)},
    {0, nullptr},
};

// Sequences are made only by the readers and iterators they walk: one made
// by the type itself would walk nothing, so the type cannot be called.
PyType_Spec sequence_spec = {
    "vak.common.progress.sequence",
    sizeof(SequenceObject),
    0,
    Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC | Py_TPFLAGS_DISALLOW_INSTANTIATION,
    sequence_slots,
};

py::object make_sequence(py::handle owner, void* impl, SequenceKind kind, py::handle state) {
    auto* sequence = PyObject_GC_New(SequenceObject, sequence_type);
    if (sequence == nullptr) throw py::error_already_set();
    sequence->owner = owner.inc_ref().ptr();
    sequence->impl = impl;
    sequence->state = state ? state.inc_ref().ptr() : nullptr;
    sequence->kind = kind;
    sequence->done = false;
    PyObject_GC_Track(sequence);
    return py::reinterpret_steal<py::object>(reinterpret_cast<PyObject*>(sequence));
}

}  // namespace

void ready_sequence_type() {
    if (sequence_type != nullptr) return;
    sequence_type = reinterpret_cast<PyTypeObject*>(PyType_FromSpec(&sequence_spec));
    if (sequence_type == nullptr) throw py::error_already_set();
}

py::object reader_lines(py::handle owner, FileReader* reader) {
    return make_sequence(owner, reader, SequenceKind::kLines, py::handle());
}

py::object reader_byte_lines(py::handle owner, FileReader* reader) {
    return make_sequence(owner, reader, SequenceKind::kByteLines, py::handle());
}

py::object reader_byte_chunks(py::handle owner, FileReader* reader, py::handle bs) {
    return make_sequence(owner, reader, SequenceKind::kByteChunks, bs);
}

py::object iterator_items(py::handle owner, Iterator* iterator) {
    return make_sequence(owner, iterator, SequenceKind::kItems, py::handle());
}

}  // namespace vak::progress
