#include "vak/common/environ/stack_holder.h"

#include "shared/argcheck.h"
#include "shared/module_globals.h"

namespace py = pybind11;

namespace vak::environ {

namespace {

// Strong reference to the environ module's globals, never released: the
// module lives for the whole process, and holders destroyed during
// interpreter shutdown still need to find (possibly cleared) globals.
PyObject* g_module_dict = nullptr;

void check_text_or_none(py::handle value, const char* name) {
    vak::argcheck::require_exact(value, &PyUnicode_Type, name, /*none_allowed=*/true);
}

py::str format_text(const char* fmt, py::handle a) { return py::str(fmt).format(a); }

py::str format_text(const char* fmt, py::handle a, py::handle b) {
    return py::str(fmt).format(a, b);
}

// The process environment mapping, os.environ, reached through the module's
// binding of `os` at every use.
py::object process_environ() { return environ_global("os").attr("environ"); }

// Write-backs and removals are skipped once the interpreter is tearing the
// module down (its `os` binding cleared) or the environment is empty.
bool process_environ_available() {
    py::object os_module = environ_global("os");
    if (!py::bool_(os_module)) return false;
    py::object env = os_module.attr("environ");
    return py::len(env) > 0;
}

void log_removal_failure(const py::error_already_set& error) {
    HandledExceptionScope scope(error);
    environ_global("logger").attr("exception")(error.value());
}

// Removes `key` from the process environment; an Exception raised by the
// removal (typically: the variable is already gone) is logged and swallowed.
void remove_from_environ(py::handle key) {
    try {
        process_environ().attr("__delitem__")(key);
    } catch (py::error_already_set& error) {
        if (!error.matches(PyExc_Exception)) throw;
        log_removal_failure(error);
    }
}

// Body of StackHolder.__del__. The interpreter's finalizer slot calls it
// while the object is still alive, reports what it raises as ignored and
// keeps any exception that was pending.
void finalize_holder(py::handle self) {
    // Through the module-level function, so that once shutdown has cleared
    // the module's globals the logging step fails and clearing is skipped.
    environ_global("_safe_debug_print")("deallocating environ stack");
    holder_of(self).clear();
}

destructor g_base_dealloc = nullptr;

// pybind11's own deallocator never calls the finalizer slot. Instances of
// Python subclasses come here after the interpreter's subtype deallocator has
// already run the finalizer, so only the pybind11 types themselves run it.
void dealloc_holder(PyObject* self) {
    if (Py_TYPE(self)->tp_dealloc == dealloc_holder) {
        // A finalizer that resurrects the object stops the deallocation.
        if (PyObject_CallFinalizerFromDealloc(self) < 0) return;
    }
    g_base_dealloc(self);
}

}  // namespace

void bind_environ_module(py::module_ module) {
    if (g_module_dict == nullptr) {
        g_module_dict = py::object(module.attr("__dict__")).release().ptr();
    }
}

py::object environ_global(const char* name) {
    if (g_module_dict == nullptr) {
        throw py::import_error("vak.common.environ has not been loaded");
    }
    return module_globals::lookup(g_module_dict, name);
}

void safe_debug_print(py::handle msg) {
    try {
        environ_global("logger").attr("debug")(msg);
    } catch (py::error_already_set& error) {
        if (!error.matches(PyExc_Exception)) throw;
    }
}

void install_finalizer(py::handle type) {
    auto* type_object = reinterpret_cast<PyTypeObject*>(type.ptr());
    if (type_object->tp_dealloc != dealloc_holder) {
        g_base_dealloc = type_object->tp_dealloc;
        type_object->tp_dealloc = dealloc_holder;
    }
    // Defining __del__ on the type sets its finalizer slot, and lets Python
    // subclasses (whose slots are looked up by name) inherit it.
    py::setattr(type, "__del__",
                py::cpp_function(&finalize_holder, py::name("__del__"), py::is_method(type)));
}

StackHolder& holder_of(py::handle obj) {
    py::handle holder_type = py::type::of<StackHolder>();
    if (!py::isinstance(obj, holder_type)) vak::argcheck::raise_expected("StackHolder", obj);
    auto* instance = reinterpret_cast<py::detail::instance*>(obj.ptr());
    if (!instance->get_value_and_holder().holder_constructed()) {
        PyErr_Format(PyExc_TypeError, "%.200s object was never initialised",
                     Py_TYPE(obj.ptr())->tp_name);
        throw py::error_already_set();
    }
    return obj.cast<StackHolder&>();
}

void check_text_or_none_result(py::handle result) {
    if (!result.is_none() && !PyUnicode_CheckExact(result.ptr())) {
        vak::argcheck::raise_expected("str", result);
    }
}

HandledExceptionScope::HandledExceptionScope(const py::error_already_set& exc) {
    PyErr_GetExcInfo(&saved_type_, &saved_value_, &saved_traceback_);
    // PyErr_SetExcInfo steals the references.
    PyErr_SetExcInfo(exc.type().inc_ref().ptr(), exc.value().inc_ref().ptr(),
                     exc.trace() ? exc.trace().inc_ref().ptr() : nullptr);
}

HandledExceptionScope::~HandledExceptionScope() {
    PyErr_SetExcInfo(saved_type_, saved_value_, saved_traceback_);
}

// ---------------------------------------------------------------- holder

StackHolder::StackHolder() : env_layer(py::none()), back_log(py::none()) {}

StackHolder::~StackHolder() = default;

void StackHolder::initialize(bool affect_system_flag) {
    safe_debug_print(py::str("initializing environ stack"));
    py::dict layer;
    py::list env_stack = environ_global("env_stack");
    env_layer = layer;
    env_stack.append(layer);
    back_log = py::list();
    affect_system = affect_system_flag ? 1 : 0;
    level = static_cast<int32_t>(py::len(env_stack));
}

py::object StackHolder::get(py::object key, py::object default_value) {
    check_text_or_none(key, "key");
    check_text_or_none(default_value, "default");
    py::dict layer = env_layer;
    py::object result = default_value;
    if (layer.contains(key)) result = layer[key];
    check_text_or_none_result(result);
    return result;
}

void StackHolder::set(py::object key, py::object value) {
    check_text_or_none(key, "key");
    check_text_or_none(value, "value");
    if (affect_system) {
        safe_debug_print(format_text("setting {}='{}' in env", key, value));
        py::object env = process_environ();
        // Looking up None raises the mapping's own TypeError here, before
        // anything has been recorded.
        bool existed = env.contains(key);
        py::object previous = existed ? py::object(env[key]) : py::object(py::str(""));
        py::list(back_log).append(py::make_tuple(key, py::bool_(existed), previous));
        env[key] = value;
    }
    py::dict layer = env_layer;
    layer[key] = value;
}

void StackHolder::restore_record(py::handle record) {
    py::tuple entry = py::reinterpret_borrow<py::tuple>(record);
    py::object key = entry[0];
    bool existed = py::bool_(entry[1]);
    py::object previous = entry[2];
    if (existed) {
        safe_debug_print(format_text("record back {}='{}' to env", key, previous));
        if (process_environ_available()) process_environ()[key] = previous;
    } else {
        safe_debug_print(format_text("unset key from env: {}", key));
        if (process_environ_available()) remove_from_environ(key);
    }
}

void StackHolder::clear() {
    py::list log = back_log;
    py::dict layer = env_layer;
    // Newest first, so the oldest record of a variable, which holds its
    // state before this layer first wrote it, is applied last.
    for (Py_ssize_t i = py::len(log) - 1; i >= 0; --i) {
        restore_record(log[i]);
    }
    layer.clear();
    if (PyList_SetSlice(log.ptr(), 0, PY_SSIZE_T_MAX, nullptr) < 0) {
        throw py::error_already_set();
    }
}

void StackHolder::unset(py::object key) {
    check_text_or_none(key, "key");
    py::list log = back_log;
    py::dict layer = env_layer;
    py::list kept;
    py::object oldest;
    for (py::handle record : log) {
        py::object name = py::reinterpret_borrow<py::tuple>(record)[0];
        if (name.equal(key)) {
            if (!oldest) oldest = py::reinterpret_borrow<py::object>(record);
        } else {
            kept.append(record);
        }
    }
    if (oldest) {
        restore_record(oldest);
        if (PyList_SetSlice(log.ptr(), 0, PY_SSIZE_T_MAX, kept.ptr()) < 0) {
            throw py::error_already_set();
        }
    }
    // Only the named variable leaves the layer; the others keep their
    // values and their undo records for a later clear.
    if (layer.contains(key)) PyDict_DelItem(layer.ptr(), key.ptr());
}

void StackHolder::enter() {
    environ_global("logger").attr("debug")("entering environ stack");
}

void StackHolder::exit() {
    safe_debug_print(py::str("exiting from environ stack"));
    clear();
}

}  // namespace vak::environ
