// Debug printing: CustomLogger.debug_print / makeRecord, the module-level
// debug_print and _get_feeder, and the two source caches.
//
// Everything here is a C++ function called straight from the interpreter, so
// none of it adds an interpreter frame: the innermost interpreter-level frame
// while debug_print runs is its caller's, and that is the call site reported.
#include <pybind11/pybind11.h>

#include "vak/common/logging/callsite.h"
#include "vak/common/logging/callsite_impl.h"

namespace py = pybind11;

namespace vak::logging_callsite {

namespace {

py::object borrow(PyObject* p) { return py::reinterpret_borrow<py::object>(p); }

// Iterator behind _get_feeder: behaves as the generator
//     for n in range(lineno - 1, len(lines)): yield lines[n]
// so nothing is evaluated (and the range is not fixed) until the first item
// is asked for.
struct LineFeeder {
    py::object lines;
    py::object lineno;
    bool started = false;
    bool finished = false;
    Py_ssize_t next = 0;
    Py_ssize_t end = 0;

    py::object next_line() {
        if (finished) throw py::stop_iteration();
        try {
            if (!started) {
                started = true;
                py::object first = py::reinterpret_steal<py::object>(
                    PyNumber_Subtract(lineno.ptr(), py::int_(1).ptr()));
                if (!first) throw py::error_already_set();
                next = PyNumber_AsSsize_t(first.ptr(), PyExc_OverflowError);
                if (next == -1 && PyErr_Occurred()) throw py::error_already_set();
                end = py::len(lines);
            }
            if (next >= end) {
                finished = true;
                throw py::stop_iteration();
            }
            py::object line = lines[py::int_(next)];
            ++next;
            return line;
        } catch (py::error_already_set&) {
            finished = true;  // a generator that raised is over
            throw;
        }
    }
};

void register_line_feeder() {
    if (py::detail::get_type_info(typeid(LineFeeder), false)) return;
    // No scope: the type is an implementation detail of _get_feeder, not a
    // module attribute.
    py::class_<LineFeeder>(py::handle(), "line_feeder", py::module_local())
        .def("__iter__", [](py::object self) { return self; })
        .def("__next__", &LineFeeder::next_line);
}

py::object get_feeder(py::object lines, py::object lineno) {
    return py::cast(LineFeeder{std::move(lines), std::move(lineno)});
}

// Interned attribute names of the hot path.
PyObject* interned(const char* text) {
    PyObject* name = PyUnicode_InternFromString(text);
    if (name == nullptr) throw py::error_already_set();
    return name;  // kept for the life of the process
}

bool truthy(py::handle value) {
    int result = PyObject_IsTrue(value.ptr());
    if (result < 0) throw py::error_already_set();
    return result == 1;
}

// "int(3)", "float(0.25)", "bool(True)", text as is, anything else by repr.
py::object value_text(py::handle val) {
    PyObject* p = val.ptr();
    if (PyLong_Check(p) || PyFloat_Check(p)) {
        py::object class_name = py::type::handle_of(val).attr("__name__");
        py::object shown = py::reinterpret_steal<py::object>(PyObject_Format(p, nullptr));
        if (!shown) throw py::error_already_set();
        return py::str("{}({})").format(class_name, shown);
    }
    if (PyUnicode_Check(p)) {
        // The text itself, even for a subclass that renders itself otherwise.
        PyObject* text = PyUnicode_FromObject(p);
        if (text == nullptr) throw py::error_already_set();
        return py::reinterpret_steal<py::object>(text);
    }
    return py::repr(val);
}

py::object listing_text(py::handle frames) {
    py::object text = py::str("");
    const py::str entry("\n  file:{}, line:{}, func:{}, code:{}");
    for (py::handle summary : frames) {
        py::object path = summary.attr("filename");
        py::object lineno = summary.attr("lineno");
        py::object code =
            get_cached_line(path, to_uint32(lineno), summary.attr("line"), py::none()).attr("strip")();
        text = text + entry.format(path, lineno, summary.attr("name"), code);
    }
    return text;
}

}  // namespace

bool debug_gate_closed(PyObject* self) {
    static PyObject* const level_name = interned("level");
    PyObject* own_level = PyObject_GetAttr(self, level_name);
    if (own_level == nullptr) throw py::error_already_set();
    int closed = PyObject_RichCompareBool(facilities().debug_level, own_level, Py_LT);
    Py_DECREF(own_level);
    if (closed < 0) throw py::error_already_set();
    return closed == 1;
}

py::object debug_print_past_gate(py::handle self, py::handle val, py::handle limit_arg,
                                 py::handle offset_arg) {
    const Facilities& fac = facilities();
    py::object limit = py::reinterpret_borrow<py::object>(limit_arg);
    py::object offset = py::reinterpret_borrow<py::object>(offset_arg);
    py::object extract_stack = borrow(fac.traceback).attr("extract_stack");
    const py::int_ zero(0);

    py::object frames = extract_stack(py::arg("limit") = offset + limit);
    if (offset > zero) {
        py::object stop = py::reinterpret_steal<py::object>(PyNumber_Negative(offset.ptr()));
        if (!stop) throw py::error_already_set();
        frames = frames[py::slice(py::none(), stop, py::none())];
    }
    py::object listing = (limit > zero) ? listing_text(frames) : py::str("");

    py::object site = extract_stack(py::arg("limit") = offset + py::int_(1))[py::int_(0)];
    py::object path = site.attr("filename");
    py::object lineno = site.attr("lineno");
    py::object func_name = site.attr("name");
    py::object frame = borrow(fac.sys).attr("_getframe")(offset);

    py::object arg_texts = seek_args(path, to_uint32(lineno), py::none(), frame);
    py::object arg_text = truthy(arg_texts) ? py::object(arg_texts[py::int_(0)]) : py::str("");

    py::object message;
    if (truthy(arg_text)) {
        py::object shown = value_text(val);
        int multi_line = PySequence_Contains(shown.ptr(), py::str("\n").ptr());
        if (multi_line < 0) throw py::error_already_set();
        message = arg_text + py::str(multi_line ? " => (see following lines)\n" : " => ") + shown;
    } else {
        // str(val) proper: py::str would hand back a text subclass as it is.
        message = py::reinterpret_steal<py::object>(PyObject_Str(val.ptr()));
        if (!message) throw py::error_already_set();
    }
    message = message + listing;

    py::dict caller;
    caller["filename"] = path;
    caller["funcName"] = func_name;
    caller["lineno"] = lineno;
    // The message goes as the only argument: a '%' in it is never a placeholder.
    self.attr("debug")(message, py::arg("extra") = caller);
    return py::none();
}

namespace {

py::object custom_logger_make_record(py::handle /*self*/, py::object name, py::object level,
                                     py::object fn, py::object lno, py::object msg, py::object args,
                                     py::object exc_info, py::object func, py::object extra,
                                     py::object sinfo) {
    // The class itself, not the platform's replaceable record factory.
    py::object record = borrow(facilities().logging)
                            .attr("LogRecord")(name, level, fn, lno, msg, args, exc_info, func, sinfo);
    if (!extra.is_none()) {
        // Unlike the platform's factory, keys naming existing attributes are
        // allowed: that is how debug_print moves the record to its call site.
        py::object attributes = record.attr("__dict__");
        for (py::handle key : extra) attributes[key] = extra[key];
    }
    return record;
}

py::object module_debug_print(py::object val, py::object limit, py::object offset) {
    py::object main_logger = module_global("getColorLogger")("__main__");
    return main_logger.attr("debug_print")(val, limit, offset);
}

}  // namespace

void define_module_functions(py::module_& m) {
    init_facilities(m);
    register_line_feeder();
    m.def("debug_print", &module_debug_print, py::arg("val") = py::none(), py::arg("limit") = 0,
          py::arg("offset") = 0,
          "Debug-print val through the logger named \"__main__\" with the source text of the "
          "caller's argument.");
    m.attr("_cached_lines") = py::dict();
    m.attr("_cached_calls") = py::dict();
    m.def("_get_feeder", &get_feeder, py::arg("lines"), py::arg("lineno"),
          "Yield lines[lineno - 1], lines[lineno], ... to the end of lines.");
}

void add_custom_logger_methods(py::module_& m, py::object custom_logger_class) {
    init_facilities(m);
    custom_logger_class.attr("debug_print") = make_debug_print_method(custom_logger_class);
    custom_logger_class.attr("makeRecord") = py::cpp_function(
        &custom_logger_make_record, py::name("makeRecord"), py::is_method(custom_logger_class),
        py::arg("name"), py::arg("level"), py::arg("fn"), py::arg("lno"), py::arg("msg"),
        py::arg("args"), py::arg("exc_info"), py::arg("func") = py::none(),
        py::arg("extra") = py::none(), py::arg("sinfo") = py::none(),
        "Make a LogRecord; entries of extra are set as record attributes, replacing existing ones.");
}

}  // namespace vak::logging_callsite
