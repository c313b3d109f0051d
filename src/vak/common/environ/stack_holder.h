// StackHolder: one layer of environment-variable settings on the process-wide
// layer stack of vak.common.environ.
//
// The class lives in the shared library because vak.common.logging derives
// LoggingConfig from it at C++ level. Its four virtual operations, in the
// order clear, get, set, unset, are the class's operation table; a derived
// class appends its own virtuals after them. Calls between operations
// (leaving a `with` block, destruction) go through the virtual table, so a
// Python subclass's redefinition is honoured through the trampoline below;
// the interpreter-visible methods call the bodies qualified
// (`h.StackHolder::get(...)`), which skips that dispatch.
//
// Every member function must be called with the GIL held and may throw
// pybind11::error_already_set. The environ module must have been loaded
// (bind_environ_module) before any holder is initialised.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>

#define VAK_ENVIRON_EXPORT __attribute__((visibility("default")))

namespace vak::environ {

// Remembers the module whose globals (`env_stack`, `os`, `logger`,
// `_safe_debug_print`) the holders use. Called once from the module body.
VAK_ENVIRON_EXPORT void bind_environ_module(pybind11::module_ module);

// Looks `name` up in the environ module's globals each time, as module-level
// code would; NameError when it is missing.
VAK_ENVIRON_EXPORT pybind11::object environ_global(const char* name);

// Logs `msg` at debug level through the module's logger, swallowing any
// Exception on the way (KeyboardInterrupt and SystemExit still propagate).
VAK_ENVIRON_EXPORT void safe_debug_print(pybind11::handle msg);

// Installs the destruction behaviour on the Python type of StackHolder (as
// its `__del__`): before the C++ object goes away, the holder logs and runs
// `clear` through its operation table while the Python object is still
// alive, so a redefined `clear` is honoured. Errors are reported as ignored.
// Derived pybind11 types and Python subclasses inherit it.
VAK_ENVIRON_EXPORT void install_finalizer(pybind11::handle type);

class VAK_ENVIRON_EXPORT StackHolder {
public:
    // Leaves the holder uninitialised: affect_system off, level 0, no layer,
    // no undo log. `initialize` makes it usable.
    StackHolder();
    virtual ~StackHolder();

    // Puts a new empty layer on top of the stack and starts an empty undo
    // log. Running it again on a live holder drops the previous undo records
    // without applying them; the previous layer stays in the stack.
    void initialize(bool affect_system_flag);

    // ---- operation table (slot order matters) ----
    virtual void clear();
    // The value stored in this layer under `key`, else `default_value`.
    virtual pybind11::object get(pybind11::object key, pybind11::object default_value);
    virtual void set(pybind11::object key, pybind11::object value);
    virtual void unset(pybind11::object key);

    // `with` support: `enter` logs directly (its logging error propagates),
    // `exit` logs safely, then clears through the table.
    void enter();
    void exit();

    // 0 or 1: the holder writes through to the process environment.
    int32_t affect_system = 0;
    // Position of this holder's layer in env_stack, counted from 1.
    int32_t level = 0;
    // This holder's layer (a dict, the same object as its env_stack entry),
    // or None before initialisation.
    pybind11::object env_layer;
    // Undo records (name, existed, previous value), oldest first; or None.
    pybind11::object back_log;

private:
    // Writes a record's previous state back to the process environment
    // (when it is available). A failed removal is logged and swallowed; a
    // failed write-back propagates.
    void restore_record(pybind11::handle record);
};

// Trampoline for any class in the StackHolder hierarchy: each table
// operation first looks for a redefinition in the Python subclass.
template <class Base>
class StackHolderOverrides : public Base {
public:
    using Base::Base;

    void clear() override { PYBIND11_OVERRIDE(void, Base, clear, ); }

    pybind11::object get(pybind11::object key, pybind11::object default_value) override {
        pybind11::gil_scoped_acquire gil;
        pybind11::function override =
            pybind11::get_override(static_cast<const Base*>(this), "get");
        if (override) {
            pybind11::object result = override(key, default_value);
            check_get_result(result);
            return result;
        }
        return Base::get(std::move(key), std::move(default_value));
    }

    void set(pybind11::object key, pybind11::object value) override {
        PYBIND11_OVERRIDE(void, Base, set, key, value);
    }

    void unset(pybind11::object key) override { PYBIND11_OVERRIDE(void, Base, unset, key); }

private:
    static void check_get_result(pybind11::handle result);
};

// The holder inside `obj`: TypeError when `obj` is not a StackHolder (of any
// derived class) or when its constructor never ran (an object made by
// `__new__` alone, or whose `__init__` failed on its arguments).
VAK_ENVIRON_EXPORT StackHolder& holder_of(pybind11::handle obj);

template <class Derived>
Derived& holder_of(pybind11::handle obj) {
    holder_of(obj);
    return obj.cast<Derived&>();
}

// A redefined `get` must give text or None.
VAK_ENVIRON_EXPORT void check_text_or_none_result(pybind11::handle result);

template <class Base>
void StackHolderOverrides<Base>::check_get_result(pybind11::handle result) {
    check_text_or_none_result(result);
}

// Sets `exc` as the exception being handled (what sys.exc_info() reports)
// for the lifetime of the scope, so that `logger.exception(...)` called from
// C++ logs its traceback; restores the previous one afterwards.
class VAK_ENVIRON_EXPORT HandledExceptionScope {
public:
    explicit HandledExceptionScope(const pybind11::error_already_set& exc);
    ~HandledExceptionScope();
    HandledExceptionScope(const HandledExceptionScope&) = delete;
    HandledExceptionScope& operator=(const HandledExceptionScope&) = delete;

private:
    PyObject* saved_type_ = nullptr;
    PyObject* saved_value_ = nullptr;
    PyObject* saved_traceback_ = nullptr;
};

}  // namespace vak::environ
