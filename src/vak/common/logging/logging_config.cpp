/*
 * An environment layer built on StackHolder that holds a set of loggers and the VAK_DEBUG and
 * VAK_QUIET switches, and re-applies the logging level policy whenever they change. using_config,
 * whether called from Python or through the published C table, pushes a LoggingConfig with
 * environ.push, fills its loggers and then sets any switch that was given. set_switch writes a
 * variable and then calls _reconfigureLogger, and __exit__ leaves the layer and then reconfigures.
 * define_logging_config_class creates the class and publishes its table, and it must run before
 * attach_logging_config_methods, which looks the class up on the module.
 */
#include "vak/common/logging/logging_config.h"

#include "shared/c_entry.h"
#include "shared/capi.h"
#include "shared/interrupt_hold.h"
#include "vak/common/environ/environ_capi.h"
#include "vak/common/logging/logging_capi.h"
#include "vak/common/logging/logging_internal.h"

namespace py = pybind11;

namespace vak::logging_module {

namespace {

using PyLoggingConfig = vak::environ::StackHolderOverrides<LoggingConfig>;
using LoggingConfigClass = py::class_<LoggingConfig, vak::environ::StackHolder, PyLoggingConfig>;

// Both the C entry and the method pass this name to the unraisable hook, so a report carries the
// same context whichever path raised it.
constexpr const char* kReconfigureContext = "vak.common.logging.LoggingConfig._reconfigureLogger";

// Zero until define_logging_config_class fills it. Its address is what gets published, so it must
// outlive every C caller.
vak::logging_capi::LoggingConfigApi g_logging_config_api{};

// The table entry returns void, so no error may leave it. A C++ std::exception is first turned
// into a RuntimeError so that the unraisable hook has an error to report.
void capi_reconfigure_logger(PyObject* self) {
    try {
        vak::environ::holder_of<LoggingConfig>(self)._reconfigureLogger();
    } catch (py::error_already_set& error) {
        error.restore();
        PyErr_WriteUnraisable(py::str(kReconfigureContext).ptr());
    } catch (const std::exception& error) {
        PyErr_SetString(PyExc_RuntimeError, error.what());
        PyErr_WriteUnraisable(py::str(kReconfigureContext).ptr());
    }
}

py::object using_config_impl(py::object loggers, py::object debug, py::object quiet) {
    py::object config_class = py::type::of<LoggingConfig>();
    // If a later step fails, `layer` is released on the way out and its
    // destruction undoes what it wrote to the process environment.
    py::object layer = module_attr("environ").attr("push")(config_class);
    layer.attr("set_loggers")(loggers);
    // None leaves the switch as the enclosing layers have it, while False still writes "0".
    if (!debug.is_none()) layer.attr("set_debug")(debug);
    if (!quiet.is_none()) layer.attr("set_quiet")(quiet);
    return layer;
}

PyObject* capi_using_config(PyObject* loggers, int32_t /*skip_dispatch*/,
                            vak::logging_capi::UsingConfigOpts* optional) {
    return c_entry::new_reference([&] {
        py::object debug = py::none();
        py::object quiet = py::none();
        // n counts the fields that were given. With n=1, only debug is read and quiet stays None
        // whatever its pointer holds. A null record or n<=0 gives None for both.
        if (optional != nullptr && optional->n >= 1) {
            debug = py::reinterpret_borrow<py::object>(optional->debug);
        }
        if (optional != nullptr && optional->n >= 2) {
            quiet = py::reinterpret_borrow<py::object>(optional->quiet);
        }
        return using_config_impl(py::reinterpret_borrow<py::object>(loggers), debug, quiet);
    });
}

LoggingConfig& config_of(py::handle self) {
    return vak::environ::holder_of<LoggingConfig>(self);
}

void set_loggers(py::handle self_handle, py::object loggers) {
    LoggingConfig& self = config_of(self_handle);
    // A falsy value such as None, an empty list or "" returns at once and keeps the current set.
    if (!py::bool_(loggers)) return;
    // Anything other than a list or tuple is taken as a single member, so "app" becomes ["app"]
    // and is not split into its characters.
    if (!py::isinstance<py::list>(loggers) && !py::isinstance<py::tuple>(loggers)) {
        py::list single;
        single.append(loggers);
        loggers = single;
    }
    py::set members;
    for (py::handle item : loggers) {
        py::object member = py::reinterpret_borrow<py::object>(item);
        // Names are turned into logger objects. Other items are stored as they are.
        if (py::isinstance<py::str>(item)) member = module_attr("getColorLogger")(item);
        // An unhashable member fails here.
        if (PySet_Add(members.ptr(), member.ptr()) < 0) throw py::error_already_set();
    }
    // Replaced only once every member is in: a failure leaves the old set.
    self.loggers = members;
}

}  // namespace

void LoggingConfig::_reconfigureLogger() {
    try {
        // With no loggers, the package logger "vak" is configured instead. If that fails with an
        // Exception, the failure is logged through the same logger.
        if (!loggers.is_none() && py::len(loggers) > 0) {
            // The first member whose configuration fails ends the pass.
            for (py::handle member : py::iter(loggers)) {
                module_attr("configureLogger")(member);
            }
        } else {
            py::object package_logger = py::module_::import("vak").attr("logger");
            try {
                module_attr("configureLogger")(package_logger);
            } catch (py::error_already_set& error) {
                // Interrupts and other non-Exception errors go on to the outer handler.
                if (!error.matches(PyExc_Exception)) throw;
                vak::environ::HandledExceptionScope scope(error);
                package_logger.attr("exception")(error.value());
            }
        }
    } catch (py::error_already_set& error) {
        if (vak::keep_interrupt(error)) return;  // taken after the pass, not reported
        error.restore();
        PyErr_WriteUnraisable(py::str(kReconfigureContext).ptr());
    }
}

void LoggingConfig::set_switch(const char* variable, bool enable) {
    // Through the table, so that a subclass's `set` is honoured.
    set(py::str(variable), py::str(enable ? "1" : "0"));
    // This comes after the write, so configureLogger sees the new value.
    _reconfigureLogger();
}

void publish_using_config(py::module_& m) {
    vak::capi::publish_ptr(m, "using_config", &capi_using_config,
                           vak::logging_capi::kUsingConfigSignature);
}

void define_logging_config_class(py::module_& m) {
    auto* stack_holder_api = vak::capi::bind_as<const vak::environ::StackHolderApi*>(
        vak::environ::kModuleName, "StackHolder", vak::environ::kStackHolderApiSignature);
    // Checked before any entry is copied, because the copies would be taken from whatever the
    // table holds.
    if (stack_holder_api->type == nullptr ||
        !PyType_Check(reinterpret_cast<PyObject*>(stack_holder_api->type))) {
        throw py::type_error("vak.common.environ.StackHolder is not a type");
    }

    LoggingConfigClass cls(m, "LoggingConfig",
                           "Environment layer that sets the logging switches for a block.");
    // clear, get, set and unset are StackHolder's own entries. A C caller using them on a
    // LoggingConfig therefore gets StackHolder behaviour, with no reconfiguration.
    g_logging_config_api.type = reinterpret_cast<PyTypeObject*>(cls.ptr());
    g_logging_config_api.clear = stack_holder_api->clear;
    g_logging_config_api.get = stack_holder_api->get;
    g_logging_config_api.set = stack_holder_api->set;
    g_logging_config_api.unset = stack_holder_api->unset;
    g_logging_config_api._reconfigureLogger = capi_reconfigure_logger;
    vak::capi::publish_ptr(m, "LoggingConfig", &g_logging_config_api,
                           vak::logging_capi::kLoggingConfigApiSignature);
}

void attach_logging_config_methods(py::module_& m) {
    // This fails unless define_logging_config_class has already added LoggingConfig to m.
    auto cls = py::reinterpret_borrow<LoggingConfigClass>(m.attr("LoggingConfig"));
    cls.def(py::init<>());
    // The StackHolder initialiser runs with its default: write-through on.
    py::object construct = cls.attr("__init__");
    py::setattr(cls, "__init__",
                py::cpp_function(
                    [construct](py::object self, py::object loggers) {
                        construct(self);
                        // This must follow construct(self), because holder_of needs the C++ object
                        // to exist.
                        vak::environ::holder_of(self).initialize(true);
                        self.attr("set_loggers")(loggers);
                    },
                    py::name("_initialize"), py::is_method(cls),
                    py::arg("loggers") = py::none()));
    // pos_only means loggers cannot be passed to set_loggers by keyword.
    cls.def("set_loggers", &set_loggers, py::arg("loggers"), py::pos_only());
    cls.def(
        "set_debug",
        [](py::handle self, py::object enable) {
            config_of(self).set_switch("VAK_DEBUG", py::bool_(enable));
        },
        py::arg("enable") = true);
    // Unlike set_debug, this does not call _reconfigureLogger. The loggers keep their levels until
    // the next reconfiguration.
    cls.def("unset_debug", [](py::handle self) { config_of(self).unset(py::str("VAK_DEBUG")); });
    cls.def(
        "set_quiet",
        [](py::handle self, py::object enable) {
            config_of(self).set_switch("VAK_QUIET", py::bool_(enable));
        },
        py::arg("enable") = true);
    // Returning self lets "with using_config(...) as cfg" bind the layer.
    cls.def("__enter__", [](py::object self) {
        config_of(self).enter();
        return self;
    });
    cls.def(
        "__exit__",
        [](py::handle self_handle, py::object, py::object, py::object) {
            LoggingConfig& self = config_of(self_handle);
            // The layer is left first, so the reconfiguration sees the environment without this
            // layer's switches.
            self.exit();
            self._reconfigureLogger();
        },
        py::arg("exc_type"), py::arg("exc_val"), py::arg("exc_tb"));
}

void define_using_config(py::module_& m) {
    m.def(
        "using_config",
        [](py::object loggers, py::object debug, py::object quiet) {
            // n=2 passes both fields even when they are None. using_config_impl then treats None
            // as "leave unchanged".
            vak::logging_capi::UsingConfigOpts optional{2, debug.ptr(), quiet.ptr()};
            PyObject* layer = capi_using_config(loggers.ptr(), 0, &optional);
            if (layer == nullptr) throw py::error_already_set();
            return py::reinterpret_steal<py::object>(layer);
        },
        py::arg("loggers"), py::arg("debug") = py::none(), py::arg("quiet") = py::none(),
        "A LoggingConfig layer for `loggers` with the debug and quiet switches applied; use it "
        "in a `with` block.");
}

}  // namespace vak::logging_module
