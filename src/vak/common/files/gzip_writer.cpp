// The gzip stream that `open` gives for writing: the interpreter's GzipFile,
// made (its header written) and written, flushed, sought, told and closed
// under an interrupt hold.
//
// GzipFile is Python code: a Ctrl-C taken between its compressing and its
// writing, or before its checksum is updated, leaves a gap that the trailer
// written at close then covers, and the file no longer decompresses. Under
// the hold the interrupt waits until the call is done and is then raised
// from it (KeyboardInterrupt, as if it had come right after the call), so
// every output a caller writes through `open` (the package's commands and
// any script alike) stays a whole gzip file of the calls that were made.
// The interrupt is raised there rather than handed back to the interpreter:
// the next Python code to run may be a finalizer (a stream released by the
// caller), which would swallow it.
//
// A hold costs two swaps of the SIGINT handler (system calls). So that a
// caller writing short pieces (a line at a time) does not pay them per
// piece, pieces shorter than a batch are gathered and compressed together,
// as the interpreter's own GzipFile does from version 3.12 on; flush, seek,
// tell and close write what was gathered first.
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "shared/c_entry.h"
#include "shared/interrupt_hold.h"
#include "vak/common/files/files_binding.h"

namespace vak::files::binding {

namespace {

// Pieces are gathered up to this size before they are compressed.
constexpr Py_ssize_t kBatchBytes = Py_ssize_t(1) << 17;

// The instance attribute holding the gathered bytes (a bytearray), or None.
constexpr const char* kPending = "_vak_pending";

// The methods of the interpreter's class that the held ones call, kept as
// the `self` of each method function.
enum BaseMethod { kWrite, kFlush, kClose, kSeek, kTell, kBaseMethods };
constexpr const char* kBaseMethodNames[kBaseMethods] = {"write", "flush", "close", "seek", "tell"};

PyObject* base_method(PyObject* state, BaseMethod which) { return PyTuple_GET_ITEM(state, which); }

py::object call_base(PyObject* state, BaseMethod which, py::handle self) {
    PyObject* result = PyObject_CallOneArg(base_method(state, which), self.ptr());
    if (result == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(result);
}

py::object call_base(PyObject* state, BaseMethod which, py::handle self, py::handle argument) {
    PyObject* result = PyObject_CallFunctionObjArgs(base_method(state, which), self.ptr(), argument.ptr(), nullptr);
    if (result == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(result);
}

// The base method with the caller's own arguments (self first).
py::object forward(PyObject* state, BaseMethod which, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    PyObject* result =
        PyObject_Vectorcall(base_method(state, which), args, static_cast<std::size_t>(nargs), kwnames);
    if (result == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(result);
}

py::object pending_of(py::handle self) {
    PyObject* pending = PyObject_GetAttr(self.ptr(), interned(kPending));
    if (pending == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(pending);
}

// Takes the gathered bytes off the stream: they are handed on once, also
// when that fails (a failed write leaves the member broken in any case).
py::object take_pending(py::handle self) {
    py::object pending = pending_of(self);
    if (!PyByteArray_Check(pending.ptr())) return py::object();
    if (PyObject_SetAttr(self.ptr(), interned(kPending), Py_None) < 0) throw py::error_already_set();
    return pending;
}

// Compresses what was gathered; the caller holds interrupts.
void write_pending(PyObject* state, py::handle self) {
    py::object pending = take_pending(self);
    if (pending) call_base(state, kWrite, self, pending);
}

bool is_closed(py::handle self) {
    PyObject* fileobj = PyObject_GetAttr(self.ptr(), interned("fileobj"));
    if (fileobj == nullptr) throw py::error_already_set();
    const bool closed = fileobj == Py_None;
    Py_DECREF(fileobj);
    return closed;
}

void check_self(Py_ssize_t nargs, const char* name) {
    if (nargs < 1) {
        PyErr_Format(PyExc_TypeError, "%s() needs the stream as its first argument", name);
        throw py::error_already_set();
    }
}

// write(data): the length of data, as GzipFile.write returns it.
PyObject* held_write(PyObject* state, PyObject* const* args, Py_ssize_t nargs) {
    return c_entry::new_reference([&]() -> py::object {
        check_self(nargs, "write");
        if (nargs != 2) {
            PyErr_Format(PyExc_TypeError, "write() takes exactly one argument (%zd given)", nargs - 1);
            throw py::error_already_set();
        }
        py::handle self = args[0], data = args[1];
        Py_buffer view;
        // A closed stream, or data that is no contiguous buffer: the
        // interpreter's own write says what is wrong (or writes it).
        if (is_closed(self) || PyObject_GetBuffer(data.ptr(), &view, PyBUF_SIMPLE) < 0) {
            if (PyErr_Occurred() && !PyErr_ExceptionMatches(PyExc_Exception)) throw py::error_already_set();
            PyErr_Clear();
            InterruptHold hold;
            write_pending(state, self);
            py::object written = call_base(state, kWrite, self, data);
            hold.release();
            return written;
        }
        const Py_ssize_t size = view.len;
        py::object pending;
        Py_ssize_t gathered = 0;
        try {
            pending = pending_of(self);
            if (PyByteArray_Check(pending.ptr())) gathered = PyByteArray_GET_SIZE(pending.ptr());
            if (size < kBatchBytes) {
                // Gathered: a copy, since the caller may reuse its buffer.
                if (gathered == 0) {
                    pending = py::reinterpret_steal<py::object>(
                        PyByteArray_FromStringAndSize(static_cast<const char*>(view.buf), size));
                    if (!pending || PyObject_SetAttr(self.ptr(), interned(kPending), pending.ptr()) < 0) {
                        throw py::error_already_set();
                    }
                } else {
                    if (PyByteArray_Resize(pending.ptr(), gathered + size) < 0) throw py::error_already_set();
                    std::memcpy(PyByteArray_AS_STRING(pending.ptr()) + gathered, view.buf,
                                static_cast<std::size_t>(size));
                }
                gathered += size;
            }
        } catch (...) {
            PyBuffer_Release(&view);
            throw;
        }
        PyBuffer_Release(&view);
        if (gathered >= kBatchBytes || size >= kBatchBytes) {
            InterruptHold hold;
            write_pending(state, self);
            if (size >= kBatchBytes) call_base(state, kWrite, self, data);
            hold.release();
        }
        return py::int_(size);
    });
}

// A method of the interpreter's class, under a hold, after what was gathered.
py::object held_call(PyObject* state, BaseMethod which, PyObject* const* args, Py_ssize_t nargs,
                     PyObject* kwnames) {
    check_self(nargs, kBaseMethodNames[which]);
    InterruptHold hold;
    if (!is_closed(args[0])) write_pending(state, args[0]);
    py::object result = forward(state, which, args, nargs, kwnames);
    hold.release();
    return result;
}

// flush(zlib_mode=Z_SYNC_FLUSH)
PyObject* held_flush(PyObject* state, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    return c_entry::new_reference([&] { return held_call(state, kFlush, args, nargs, kwnames); });
}

// seek(offset, whence=SEEK_SET): in write mode a forward seek writes zeros,
// through write, so what they leave gathered is written before the new
// position is read.
PyObject* held_seek(PyObject* state, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    return c_entry::new_reference([&]() -> py::object {
        check_self(nargs, "seek");
        py::handle self = args[0];
        InterruptHold hold;
        if (!is_closed(self)) write_pending(state, self);
        py::object position = forward(state, kSeek, args, nargs, kwnames);
        py::object zeros = take_pending(self);
        if (zeros) {
            call_base(state, kWrite, self, zeros);
            position = self.attr("offset");
        }
        hold.release();
        return position;
    });
}

PyObject* held_tell(PyObject* state, PyObject* const* args, Py_ssize_t nargs) {
    return c_entry::new_reference([&] { return held_call(state, kTell, args, nargs, nullptr); });
}

// close(): the gathered bytes, then the end of the member, whatever comes
// in between; the first error is raised once the file is closed.
PyObject* held_close(PyObject* state, PyObject* const* args, Py_ssize_t nargs) {
    return c_entry::new_reference([&]() -> py::object {
        check_self(nargs, "close");
        py::handle self = args[0];
        if (is_closed(self)) return forward(state, kClose, args, nargs, nullptr);
        std::optional<py::error_already_set> first;
        std::optional<InterruptHold> hold;
        try {
            hold.emplace();
        } catch (py::error_already_set& error) {
            first.emplace(std::move(error));
        }
        try {
            write_pending(state, self);
        } catch (py::error_already_set& error) {
            if (first) {
                keep_interrupt(error);
            } else {
                first.emplace(std::move(error));
            }
        }
        try {
            forward(state, kClose, args, nargs, nullptr);
        } catch (py::error_already_set& error) {
            if (first) {
                keep_interrupt(error);
            } else {
                first.emplace(std::move(error));
            }
        }
        if (first) throw std::move(*first);
        if (hold) hold->release();
        return py::none();
    });
}

PyMethodDef g_write_def = {"write", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&held_write)),
                           METH_FASTCALL, "Write data (bytes-like) to the gzip member; returns its length."};
PyMethodDef g_flush_def = {"flush", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&held_flush)),
                           METH_FASTCALL | METH_KEYWORDS, nullptr};
PyMethodDef g_seek_def = {"seek", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&held_seek)),
                          METH_FASTCALL | METH_KEYWORDS, nullptr};
PyMethodDef g_tell_def = {"tell", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&held_tell)),
                          METH_FASTCALL, nullptr};
PyMethodDef g_close_def = {"close", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&held_close)),
                           METH_FASTCALL, nullptr};

void add_method(py::handle cls, PyMethodDef* def, py::handle state) {
    PyObject* function = PyCFunction_New(def, state.ptr());
    if (function == nullptr) throw py::error_already_set();
    PyObject* method = PyInstanceMethod_New(function);
    Py_DECREF(function);
    if (method == nullptr) throw py::error_already_set();
    const int status = PyObject_SetAttrString(cls.ptr(), def->ml_name, method);
    Py_DECREF(method);
    if (status < 0) throw py::error_already_set();
}

py::object make_writer_class(py::handle base) {
    py::tuple state(static_cast<std::size_t>(kBaseMethods));
    for (int i = 0; i < kBaseMethods; ++i) state[static_cast<std::size_t>(i)] = base.attr(kBaseMethodNames[i]);
    py::dict namespace_;
    namespace_["__module__"] = py::str("vak.common.files");
    namespace_["__doc__"] = base.attr("__doc__");
    namespace_[kPending] = py::none();
    py::object cls = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyType_Type))(
        "GzipFile", py::make_tuple(base), namespace_);
    add_method(cls, &g_write_def, state);
    add_method(cls, &g_flush_def, state);
    add_method(cls, &g_seek_def, state);
    add_method(cls, &g_tell_def, state);
    add_method(cls, &g_close_def, state);
    return cls;
}

// One class per base class: the module's `gzip` may be rebound.
py::object writer_class(py::handle base) {
    static auto* classes = new std::unordered_map<PyObject*, py::object>();
    auto found = classes->find(base.ptr());
    if (found != classes->end()) return found->second;
    py::object cls = make_writer_class(base);
    base.inc_ref();  // the key stays valid for the life of the process
    classes->emplace(base.ptr(), cls);
    return cls;
}

bool mode_has(std::string_view mode, char letter) { return mode.find(letter) != std::string_view::npos; }

}  // namespace

bool is_gzip_writing_mode(py::handle mode) {
    std::string_view text;
    if (!mode_text(mode, text)) return false;
    if (mode_has(text, 't') && mode_has(text, 'b')) return false;
    for (char c : text) {
        if (c == 't') continue;
        return c == 'w' || c == 'a' || c == 'x';
    }
    return false;
}

py::object open_gzip_writer(py::object filename, py::object mode) {
    // What gzip.open(filename, mode) does, with the held class. The member's
    // header is written when the stream is made: under the hold, so that an
    // interrupt never leaves a file without a whole header. A stream made
    // and then interrupted is closed, a whole gzip file of nothing.
    py::object gz_mode = mode.attr("replace")("t", "");
    py::object cls = writer_class(global("gzip").attr("GzipFile"));
    InterruptHold hold;
    py::object stream = cls(filename, gz_mode, 9);
    try {
        std::string_view text;
        if (mode_text(mode, text) && mode_has(text, 't')) {
            py::object io = global("io");
            py::object encoding =
                py::hasattr(io, "text_encoding") ? io.attr("text_encoding")(py::none()) : py::none();
            stream = io.attr("TextIOWrapper")(stream, encoding, py::none(), py::none());
        }
        hold.release();
    } catch (py::error_already_set&) {
        close_after_error(stream);
        throw;
    }
    return stream;
}

}  // namespace vak::files::binding
