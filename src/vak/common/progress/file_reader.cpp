#include "vak/common/progress/file_reader.h"

#include <utility>

#include "shared/argcheck.h"
#include "shared/construct_on_new.h"
#include "shared/interrupt_hold.h"
#include "shared/machine_args.h"
#include "vak/common/files/stream_guard.h"
#include "vak/common/progress/progress_globals.h"
#include "vak/common/progress/progress_sequences.h"

namespace py = pybind11;

namespace vak::progress {

namespace {

class PyFileReader : public FileReader {
public:
    void close() override {
        if (py::function override = py::get_override(static_cast<const FileReader*>(this), "close")) {
            override();
            return;
        }
        FileReader::close();
    }
    py::object read(py::object size) override {
        if (py::function override = py::get_override(static_cast<const FileReader*>(this), "read")) {
            return override(size);
        }
        return FileReader::read(std::move(size));
    }
    py::object read_byte_line() override {
        if (py::function override =
                py::get_override(static_cast<const FileReader*>(this), "read_byte_line")) {
            return override();
        }
        return FileReader::read_byte_line();
    }
    py::object readline() override {
        if (py::function override = py::get_override(static_cast<const FileReader*>(this), "readline")) {
            return override();
        }
        return FileReader::readline();
    }
    int64_t tell() override {
        if (py::function override = py::get_override(static_cast<const FileReader*>(this), "tell")) {
            return machine_args::to_int64(override());
        }
        return FileReader::tell();
    }
};

py::object call_checked(PyObject* result) {
    if (result == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(result);
}

uint64_t length_of(py::handle value) {
    Py_ssize_t length = PyObject_Length(value.ptr());
    if (length < 0) throw py::error_already_set();
    return static_cast<uint64_t>(length);
}

// The reader's destruction closes it through the table, so that a Python
// subclass's close() is honoured; a failure is reported as unraisable.
void finalize_reader(PyObject* self) {
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    try {
        auto* reader = py::handle(self).cast<FileReader*>();
        if (reader != nullptr) reader->close();
    } catch (py::error_already_set& error) {
        if (!keep_interrupt(error)) error.discard_as_unraisable(py::reinterpret_borrow<py::object>(self));
    } catch (const py::cast_error&) {
        // An object whose __init__ never ran has nothing to close.
    } catch (...) {
        PyErr_SetString(PyExc_RuntimeError, "FileReader could not be closed");
        PyErr_WriteUnraisable(self);
    }
    PyErr_Restore(type, value, traceback);
}

}  // namespace

FileReader::~FileReader() {
    // Reached for a reader whose class has no finaliser run before (the
    // module's own class); closing twice does nothing.
    try {
        FileReader::close();
    } catch (py::error_already_set& error) {
        if (!keep_interrupt(error)) error.discard_as_unraisable("vak.common.progress.FileReader.__dealloc__");
    } catch (...) {
    }
}

void FileReader::construct(py::handle new_source, py::handle header, py::handle refresh,
                           py::handle force, bool quiet) {
    py::object files = module_global("files");
    py::object label = py::reinterpret_borrow<py::object>(header);
    if (PyUnicode_Check(new_source.ptr())) {
        if (!machine_args::truth(header)) {
            label = call_checked(PyUnicode_Format(py::str("reading file '%s'").ptr(), new_source.ptr()));
        }
        source = files.attr("open")(new_source, "rb");
    } else if (py::isinstance(new_source, files.attr("FileType"))) {
        source = py::reinterpret_borrow<py::object>(new_source);
    } else {
        py::object type_name = py::type::handle_of(new_source).attr("__name__");
        PyErr_Format(PyExc_TypeError, "FileReader() expected iterable str or file type, but given %S found",
                     type_name.ptr());
        throw py::error_already_set();
    }
    source_readline = py::getattr(source, "readline", py::none());
    py::object max_count = files.attr("rawsize")(source);
    try {
        py::object raw = files.attr("rawfile")(source);
        if (!raw.is_none()) raw_tell = py::getattr(raw, "tell", py::none());
    } catch (py::error_already_set& error) {
        if (!error.matches(PyExc_Exception)) throw;
    }
    if (raw_tell && raw_tell.is_none()) raw_tell = py::object();

    counter_object = make_counter(label, max_count, refresh, force);
    counter = counter_of(counter_object);
    if (quiet) counter->quiet = true;
    tell_every_read = static_cast<bool>(py::get_override(this, "tell"));
}

void FileReader::counter_add(uint64_t amount) {
    if (counter == nullptr) {
        if (closed_meanwhile()) return;
        argcheck::raise_none_attribute("add");
    }
    counter->add(amount, false);
}

void FileReader::sync_position() {
    position_stale = false;
    try {
        const int64_t position = this->tell();
        if (counter == nullptr) argcheck::raise_none_attribute("set_position");
        // A negative position cannot be an unsigned position: discarded.
        if (position >= 0) counter->set_position(static_cast<uint64_t>(position), false);
    } catch (py::error_already_set& error) {
        if (!error.matches(PyExc_Exception)) throw;
    }
}

// Script code may run in tell() (a subclass's), in the test clock and in
// the redraw (the stream's write), and may close this reader: the fields
// are read again after each, and the counter is held for the redraw.
void FileReader::update_position_and_view() {
    if (counter == nullptr) {
        if (closed_meanwhile()) return;
        sync_position();
        argcheck::raise_none_attribute("view");
    }
    if (!tell_every_read) {
        const double now = clock_now();
        if (counter == nullptr) return;  // closed meanwhile
        if (counter->core.held_back(now, false)) {
            position_stale = true;
            return;
        }
    }
    sync_position();
    if (counter == nullptr) return;  // closed meanwhile
    py::object held = counter_object;
    counter->view(false);
}

py::object FileReader::_read_byte_line(bool countup) {
    if (source.is_none()) return py::none();
    // Own references: the call may close this reader, which lets go of both.
    py::object readline = (!source_readline || source_readline.is_none()) ? source.attr("readline")
                                                                           : source_readline;
    py::object line = call_checked(PyObject_CallNoArgs(readline.ptr()));
    if (countup) counter_add(length_of(line));
    update_position_and_view();
    return line;
}

py::object FileReader::read(py::object size) {
    if (source.is_none()) return py::none();
    py::object read_method = source.attr("read");  // held: the read may close this reader
    py::object buffer = read_method(size);
    counter_add(length_of(buffer));
    update_position_and_view();
    if (!PyBytes_Check(buffer.ptr())) argcheck::raise_expected("bytes", buffer);
    return buffer;
}

py::object FileReader::read_byte_line() {
    py::object line = this->_read_byte_line(true);
    if (!line.is_none() && !PyBytes_Check(line.ptr())) argcheck::raise_expected("bytes", line);
    return line;
}

py::object FileReader::readline() {
    py::object line = this->_read_byte_line(false);
    if (line.is_none()) return line;
    if (PyBytes_Check(line.ptr())) {
        if (PyBytes_GET_SIZE(line.ptr()) == 0) return py::none();
        counter_add(1);
        return text_of(std::move(line));
    }
    if (length_of(line) == 0) return py::none();
    counter_add(1);
    return line;
}

// The module's `bytes_to_str`, looked up among the module's names at every
// line; while it is the module's own function the C-level conversion is
// called directly, saving a Python-level call per line.
py::object FileReader::text_of(py::object line) {
    static PyObject* name = PyUnicode_InternFromString("bytes_to_str");
    PyObject* converter = PyDict_GetItemWithError(globals().module_dict, name);  // borrowed
    if (converter == nullptr) {
        if (!PyErr_Occurred()) PyErr_SetString(PyExc_NameError, "name 'bytes_to_str' is not defined");
        throw py::error_already_set();
    }
    if (converter == globals().own_bytes_to_str && globals().bytes_to_str != nullptr) {
        return call_checked(globals().bytes_to_str(line.ptr()));
    }
    return call_checked(PyObject_CallOneArg(converter, line.ptr()));
}

int64_t FileReader::tell() {
    if (raw_tell) {
        py::object method = raw_tell;  // held: a file written in Python may close the reader in its tell
        py::object position = call_checked(PyObject_CallNoArgs(method.ptr()));
        if (PyLong_CheckExact(position.ptr())) {
            long long value = PyLong_AsLongLong(position.ptr());
            if (value == -1 && PyErr_Occurred()) throw py::error_already_set();
            return value;
        }
        return machine_args::to_int64(position);
    }
    return machine_args::to_int64(module_global("files").attr("rawtell")(source));
}

void FileReader::close() {
    if (source.is_none()) return;
    if (position_stale && counter != nullptr) {
        sync_position();  // a subclass's tell() may close the reader itself
        if (source.is_none()) return;
    }
    // Both fields are let go of before any script code runs: the final
    // redraw writes to a stream whose code may close this reader again (it
    // then finds it closed), and the objects stay alive through the locals.
    // A failing final redraw still closes the source (the guard does).
    files::binding::StreamGuard closing_source;
    closing_source.stream = std::exchange(source, py::none());
    py::object closing_counter = std::exchange(counter_object, py::none());
    SpeedCounter* closing = std::exchange(counter, nullptr);
    source_readline = py::object();
    raw_tell = py::object();
    position_stale = false;
    if (!closing_counter.is_none()) closing->reset_all_default();
    py::object closed = std::move(closing_source.stream);
    closed.attr("close")();
}

py::object make_reader(py::handle source, py::handle header, bool quiet) {
    py::object reader = py::handle(globals().file_reader_type)(source, header);
    if (quiet) reader.cast<FileReader*>()->make_quiet();
    return reader;
}

void bind_file_reader(py::module_& module) {
    py::class_<FileReader, PyFileReader> cls(module, "FileReader");
    globals().file_reader_type = cls.ptr();
    auto* type = reinterpret_cast<PyTypeObject*>(cls.ptr());
    type->tp_finalize = finalize_reader;

    // A reader exists, closed, from its allocation on: a subclass whose
    // __init__ fails or skips the base's still has one to read and free.
    construct_on_new::install(cls);
    cls.def(
        "__init__",
        [](py::detail::value_and_holder& v_h, py::object source, py::object header, py::object refresh,
           py::object force) {
            FileReader* reader = construct_on_new::value_for_init<FileReader, PyFileReader>(v_h);
            reader->construct(source, header, refresh, force, false);
        },
        py::detail::is_new_style_constructor(), py::arg("source"), py::arg("header") = py::str(""),
        py::arg("refresh") = py::float_(DEFAULT_REFRESH_INTERVAL), py::arg("force") = false);

    // CPython gives a script-level subclass no finaliser unless its namespace
    // has `__del__`; hand it the reader's own, so that destruction reaches
    // the subclass's close().
    py::cpp_function init_subclass(
        [](py::handle subclass, py::kwargs) {
            auto* subtype = reinterpret_cast<PyTypeObject*>(subclass.ptr());
            if (subtype->tp_finalize == nullptr) subtype->tp_finalize = finalize_reader;
        },
        py::name("__init_subclass__"));
    cls.attr("__init_subclass__") = py::reinterpret_steal<py::object>(PyClassMethod_New(init_subclass.ptr()));

    cls.def("close", [](FileReader& self) { self.FileReader::close(); });
    cls.def("read", [](FileReader& self, py::object size) { return self.FileReader::read(size); },
            py::arg("size"));
    cls.def("read_byte_line", [](FileReader& self) { return self.FileReader::read_byte_line(); });
    cls.def("readline", [](FileReader& self) { return self.FileReader::readline(); });
    cls.def("tell", [](FileReader& self) { return self.FileReader::tell(); });
    cls.def(
        "read_byte_chunks",
        [](py::object self, py::object bs) { return reader_byte_chunks(self, self.cast<FileReader*>(), bs); },
        py::arg("bs") = py::int_(DEFAULT_BUFFER_SIZE));
    cls.def("read_byte_lines", [](py::object self) { return reader_byte_lines(self, self.cast<FileReader*>()); });
    cls.def("__iter__", [](py::object self) { return reader_lines(self, self.cast<FileReader*>()); });
    cls.def("__enter__", [](py::object self) { return self; });
    cls.def(
        "__exit__", [](FileReader& self, py::handle, py::handle, py::handle) { self.close(); },
        py::arg("exception_type"), py::arg("exception_value"), py::arg("traceback"));
}

}  // namespace vak::progress
