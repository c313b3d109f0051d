/*
 * Implements SpeedCounter, a progress meter that redraws one status line, and its Python class.
 * Internal calls go through virtual operations, which PySpeedCounter forwards to a Python
 * subclass's override, while the bound methods call the base operation directly. State sits in
 * core (counts, position, times, refresh interval, force flag) next to the header and colour
 * objects. view asks core whether the refresh interval holds the call back, picks a stream through
 * _get_fobj, and has draw write the line. Any Exception-kind drawing failure is logged instead of
 * raised. The finaliser is removed for the class and for subclasses that inherit its __del__.
 */
#include "vak/common/progress/counter_binding.h"

#include <string>

#include "shared/argcheck.h"
#include "shared/construct_on_new.h"
#include "shared/machine_args.h"
#include "vak/common/progress/progress_globals.h"
#include "vak/common/progress/status_format.h"

namespace py = pybind11;

namespace vak::progress {

namespace {

using machine_args::truth;

// Routes the table's operations to a Python override when the object's class
// has one; the override's results are taken as the base operation's are.
class PySpeedCounter : public SpeedCounter {
public:
    void add(uint64_t amount, bool view) override {
        // The override is looked up on every call, and when found it replaces the base add
        // entirely, including its view.
        if (py::function override = py::get_override(static_cast<const SpeedCounter*>(this), "add")) {
            override(amount, view);
            return;
        }
        SpeedCounter::add(amount, view);
    }
    void flush() override {
        if (py::function override = py::get_override(static_cast<const SpeedCounter*>(this), "flush")) {
            override();
            return;
        }
        SpeedCounter::flush();
    }
    void reset(py::object refresh, py::object header, py::object force, py::object color) override {
        if (py::function override = py::get_override(static_cast<const SpeedCounter*>(this), "reset")) {
            // Only the settings given are passed, by name, so that an override
            // declared without parameters serves the table's reset().
            py::dict given;
            if (!refresh.is_none()) given["refresh"] = refresh;
            if (!header.is_none()) given["header"] = header;
            if (!force.is_none()) given["force"] = force;
            if (!color.is_none()) given["color"] = color;
            // Passing only the given settings by name means an override with fewer parameters
            // still works for the defaults.
            override(**given);
            return;
        }
        SpeedCounter::reset(std::move(refresh), std::move(header), std::move(force), std::move(color));
    }
    void set_count(uint64_t value, bool view) override {
        if (py::function override = py::get_override(static_cast<const SpeedCounter*>(this), "set_count")) {
            override(value, view);
            return;
        }
        SpeedCounter::set_count(value, view);
    }
    void set_position(uint64_t value, bool view) override {
        if (py::function override =
                py::get_override(static_cast<const SpeedCounter*>(this), "set_position")) {
            override(value, view);
            return;
        }
        SpeedCounter::set_position(value, view);
    }
    bool view(bool flush) override {
        if (py::function override = py::get_override(static_cast<const SpeedCounter*>(this), "view")) {
            // The override may return any object; truth turns it into the bool.
            return truth(override(flush));
        }
        return SpeedCounter::view(flush);
    }
};

// Logs a drawing failure through the module logger's `exception`, with the
// failure as the message and its traceback attached.
void log_drawing_failure(py::handle failure) {
    py::object logger = module_global("logger");
    logger.attr("exception")(failure, py::arg("exc_info") = failure);
}

py::object python_failure(PyObject* type, const char* message) {
    // Creates an exception instance from the message without raising it, so draw_guarded can
    // return it as a failure value.
    return py::reinterpret_steal<py::object>(PyObject_CallFunction(type, "s", message));
}

bool stream_is_terminal(PyObject* stream) {
    // A missing stream (None, as under a detached console) is no terminal.
    if (stream == nullptr || stream == Py_None) return false;
    // The result of isatty goes through truth, and an error raised by isatty propagates.
    return truth(py::handle(stream).attr("isatty")());
}

}  // namespace

void SpeedCounter::add(uint64_t amount, bool view_flag) {
    core.add(amount);
    // view(false) goes through the table and respects the refresh interval, so an add may draw
    // nothing.
    if (view_flag) this->view(false);
}

void SpeedCounter::set_count(uint64_t value, bool view_flag) {
    core.count = static_cast<int64_t>(value);
    if (view_flag) this->view(false);
}

void SpeedCounter::set_position(uint64_t value, bool view_flag) {
    core.pos = static_cast<int64_t>(value);
    if (view_flag) this->view(false);
}

// flush goes through the table, so a subclass overriding view also changes flush.
void SpeedCounter::flush() { this->view(true); }

void SpeedCounter::reset(py::object refresh, py::object new_header, py::object force,
                         py::object new_color) {
    // Only when something was drawn since the last start: the final state is flushed and a newline
    // ends the line, so the next \r-draw does not overwrite it.
    if (core.drawn_since_start()) {
        this->flush();
        py::object stream = this->_get_fobj();
        if (!stream.is_none()) stream.attr("write")("\n");
    }
    // The clock restarts before the settings change, so the new settings count from now.
    core.start(clock_now());
    if (!refresh.is_none()) core.refresh = machine_args::to_float(refresh);
    if (!new_header.is_none()) header = std::move(new_header);
    if (!force.is_none()) core.force = truth(force);
    if (!new_color.is_none()) {
        // The colour must be a str (subclasses pass); the header is accepted as any object.
        if (!PyUnicode_Check(new_color.ptr())) argcheck::raise_incorrect_type("color", "str", new_color);
        color = std::move(new_color);
    }
}

py::object SpeedCounter::_get_fobj() {
    // A quiet counter returns before sys is consulted, so view still records the attempt but
    // writes nothing.
    if (quiet) return py::none();
    PyObject* stderr_stream = PySys_GetObject("stderr");  // borrowed
    if (stream_is_terminal(stderr_stream)) return py::reinterpret_borrow<py::object>(stderr_stream);
    PyObject* stdout_stream = PySys_GetObject("stdout");
    if (stream_is_terminal(stdout_stream)) return py::reinterpret_borrow<py::object>(stdout_stream);
    // When forced, stderr is used even if it is not a terminal, but never when it is missing.
    if (core.force && stderr_stream != nullptr && stderr_stream != Py_None) {
        return py::reinterpret_borrow<py::object>(stderr_stream);
    }
    return py::none();
}

bool SpeedCounter::view(bool flush_flag) {
    const double now = clock_now();
    // A call that is held back returns false and records no attempt.
    if (core.held_back(now, flush_flag)) return false;
    py::object stream = this->_get_fobj();
    if (!stream.is_none()) draw(stream, now);
    // The attempt is recorded even with no stream or a failed draw, so the interval counts from
    // this call.
    core.record_attempt(now);
    return true;
}

// The drawing proper. Returns None when the line was written, or the failure
// of the kind Exception that ended it; what was written before stays written.
// Interruptions (not of the kind Exception) pass out.
py::object SpeedCounter::draw_guarded(py::handle stream, double now, const py::str& header_part,
                                      const std::string& percent, py::handle line_color) {
    try {
        const bool show_bytes = core.show_bytes();
        // The speed uses the count and time since the last recorded attempt, in byte units when
        // core.show_bytes() says so.
        const std::string speed = speed_text(core.count - core.last_count, now - core.last_time, show_bytes);
        // The timestamp reads the clock afresh rather than reusing now.
        const std::string stamp = local_timestamp(clock_now());
        // The carriage return moves to the start of the line, so each draw overwrites the previous
        // one.
        stream.attr("write")("\r");
        const std::string elapsed = elapsed_text(now - core.start_time);
        std::string tail = about(static_cast<double>(core.count), show_bytes);
        tail += ' ';
        tail += percent;
        tail += elapsed;
        tail += " [";
        tail += speed;
        tail += "/s]";
        // The line has the form "[stamp] header: <amount> <percent><elapsed> [<speed>/s]",
        // followed by BACK_WHITE, before colouring.
        py::str line = py::str("[" + stamp + "] ") + header_part + py::str(tail) +
                       py::reinterpret_borrow<py::str>(BACK_WHITE);
        py::object colored = module_global("put_color")(line, line_color);
        stream.attr("write")(colored);
        return py::none();
    } catch (const ZeroIntervalError& error) {
        return python_failure(PyExc_ZeroDivisionError, error.what());
    } catch (const NegativeElapsedError& error) {
        return python_failure(PyExc_OverflowError, error.what());
    } catch (py::error_already_set& error) {
        // Only Exception subclasses are returned as failures; KeyboardInterrupt and the like are
        // rethrown.
        if (!error.matches(PyExc_Exception)) throw;
        py::object failure = error.value();
        // The traceback is attached to the value so that exc_info in the log shows where drawing
        // failed.
        if (error.trace()) PyException_SetTraceback(failure.ptr(), error.trace().ptr());
        return failure;
    } catch (const std::exception& error) {
        return python_failure(PyExc_ValueError, error.what());
    }
}

void SpeedCounter::draw(py::handle stream, double now) {
    // Own references: the header's text form, the colouring and the stream
    // run script code, which may reset this counter with other settings.
    py::object header_now = header;
    py::object color_now = color;
    py::str header_part("");
    // The ': ' prefix appears only for a truthy header, so an empty string or None adds nothing.
    if (truth(header_now)) header_part = py::str(header_now) + py::str(": ");
    const std::string percent = percent_part(core.count, core.pos, core.max_count);
    // Failures are logged, never raised, so view still records the attempt.
    py::object failure = draw_guarded(stream, now, header_part, percent, color_now);
    if (!failure.is_none()) log_drawing_failure(failure);
}

void SpeedCounter::construct(py::handle new_header, py::handle max_count, py::handle refresh,
                             py::handle force, py::handle new_color) {
    // Refresh and header are set before reset_all_default. That reset keeps them because every
    // argument is None, and it starts the clock through core.start.
    core.refresh = machine_args::to_float(refresh);
    header = py::reinterpret_borrow<py::object>(new_header);
    // Both times are set to -1 before the reset runs.
    core.start_time = -1.0;
    core.last_time = -1.0;
    reset_all_default();
    // Force and max_count are set after the reset. The colour is checked last, and None is
    // allowed.
    core.force = truth(force);
    core.max_count = machine_args::to_int64(max_count);
    if (!new_color.is_none() && !PyUnicode_Check(new_color.ptr())) {
        argcheck::raise_incorrect_type("color", "str", new_color);
    }
    color = py::reinterpret_borrow<py::object>(new_color);
}

// The pybind11 cast throws when the object is not a SpeedCounter.
SpeedCounter* counter_of(py::handle counter) { return counter.cast<SpeedCounter*>(); }

py::object make_counter(py::handle header, py::handle max_count, py::handle refresh,
                        py::handle force) {
    // Calls the class object recorded by bind_speed_counter; the colour keeps its default.
    py::handle type(globals().speed_counter_type);
    return type(py::arg("header") = header, py::arg("max_count") = max_count,
                py::arg("refresh") = refresh, py::arg("force") = force);
}

namespace {

// Drops the finaliser that CPython installs for a class whose namespace has
// `__del__`: the counter's `__del__` is an ordinary operation, and destroying
// a counter must write nothing.
void drop_finaliser_if_inherited(py::handle cls, py::handle base_del) {
    py::object found = py::getattr(cls, "__del__", py::none());
    // Only a subclass whose __del__ is the base's own function loses its finaliser; a subclass
    // defining its own __del__ keeps it.
    if (found.is(base_del)) reinterpret_cast<PyTypeObject*>(cls.ptr())->tp_finalize = nullptr;
}

}  // namespace

void bind_speed_counter(py::module_& module) {
    using Class = py::class_<SpeedCounter, PySpeedCounter>;
    Class cls(module, "SpeedCounter");
    // Recorded so that make_counter can call the class later.
    globals().speed_counter_type = cls.ptr();
    // A counter exists from its allocation on, with header and colour None
    // and every number zero, until its constructor runs.
    construct_on_new::install(cls);

    cls.def(
        "__init__",
        [](py::detail::value_and_holder& v_h, py::object header, py::object max_count,
           py::object refresh, py::object force, py::object color) {
            SpeedCounter* counter = construct_on_new::value_for_init<SpeedCounter, PySpeedCounter>(v_h);
            counter->construct(header, max_count, refresh, force, color);
        },
        py::detail::is_new_style_constructor(), py::arg("header") = py::str(""),
        py::arg("max_count") = -1, py::arg("refresh") = py::float_(DEFAULT_REFRESH_INTERVAL),
        py::arg("force") = false, py::arg("color") = py::str("green"));

    cls.def(
        "add",
        [](SpeedCounter& self, py::handle count, py::handle view) {
            // The qualified call runs the base add even on a subclass instance, yet its inner view
            // still goes through the table.
            self.SpeedCounter::add(machine_args::to_uint64(count), truth(view));
        },
        py::arg("count") = 1, py::arg("view") = false);
    cls.def("flush", [](SpeedCounter& self) { self.SpeedCounter::flush(); });
    cls.def(
        "reset",
        [](SpeedCounter& self, py::object refresh, py::object header, py::object force,
           py::object color) { self.SpeedCounter::reset(refresh, header, force, color); },
        py::arg("refresh") = py::none(), py::arg("header") = py::none(),
        py::arg("force") = py::none(), py::arg("color") = py::none());
    cls.def(
        "set_count",
        [](SpeedCounter& self, py::handle count, py::handle view) {
            self.SpeedCounter::set_count(machine_args::to_uint64(count), truth(view));
        },
        py::arg("count"), py::arg("view") = false);
    cls.def(
        "set_position",
        [](SpeedCounter& self, py::handle position, py::handle view) {
            self.SpeedCounter::set_position(machine_args::to_uint64(position), truth(view));
        },
        py::arg("position"), py::arg("view") = false);
    cls.def(
        "view", [](SpeedCounter& self, py::handle flush) { return self.SpeedCounter::view(truth(flush)); },
        py::arg("flush") = false);
    // Returns the same object, so "with counter as c" binds the counter itself.
    cls.def("__enter__", [](py::object self) { return self; });
    cls.def(
        "__exit__",
        [](SpeedCounter& self, py::handle, py::handle, py::handle) { self.reset_all_default(); },
        py::arg("exception_type"), py::arg("exception_value"), py::arg("traceback"));
    // An ordinary method: with the finaliser cleared below, it runs only when called explicitly.
    cls.def("__del__", [](SpeedCounter& self) { self.reset_all_default(); });

    // Every property is read-only, so settings change only through reset.
    cls.def_property_readonly("force", [](const SpeedCounter& self) { return self.core.force; });
    cls.def_property_readonly("header", [](const SpeedCounter& self) { return self.header; });
    cls.def_property_readonly("refresh",
                              [](const SpeedCounter& self) { return static_cast<double>(self.core.refresh); });
    cls.def_property_readonly("start_time", [](const SpeedCounter& self) { return self.core.start_time; });
    cls.def_property_readonly("last_time", [](const SpeedCounter& self) { return self.core.last_time; });
    cls.def_property_readonly("count", [](const SpeedCounter& self) { return self.core.count; });
    cls.def_property_readonly("pos", [](const SpeedCounter& self) { return self.core.pos; });
    cls.def_property_readonly("last_count", [](const SpeedCounter& self) { return self.core.last_count; });
    cls.def_property_readonly("max_count", [](const SpeedCounter& self) { return self.core.max_count; });
    cls.def_property_readonly("color", [](const SpeedCounter& self) { return self.color; });

    py::object base_del = cls.attr("__del__");
    // Clears the finaliser that CPython installed because the class defines __del__.
    reinterpret_cast<PyTypeObject*>(cls.ptr())->tp_finalize = nullptr;
    py::cpp_function init_subclass(
        [base_del](py::handle subclass, py::kwargs) { drop_finaliser_if_inherited(subclass, base_del); },
        py::name("__init_subclass__"));
    // Registered as a classmethod so that each subclass created gets the same finaliser check.
    // Keyword arguments to the class statement are accepted and ignored.
    cls.attr("__init_subclass__") =
        py::reinterpret_steal<py::object>(PyClassMethod_New(init_subclass.ptr()));
}

}  // namespace vak::progress
