#include "shared/interrupt_hold.h"

namespace vak {

namespace {

// Holds of the main thread: only there does the interpreter run signal
// handlers, so a hold of another thread has nothing to do (and must not
// keep the main thread's outermost hold from swapping the handler).
int g_hold_depth = 0;

// Set by the noting handler, which runs on the main thread only.
bool g_interrupt_noted = false;

PyObject* note_interrupt(PyObject*, PyObject*) {
    if (g_interrupt_noted) {
        // A second Ctrl-C while the first waits is taken at once: a write
        // that blocks on a pipe nobody reads must not make the process
        // deaf to the user.
        g_interrupt_noted = false;
        PyErr_SetNone(PyExc_KeyboardInterrupt);
        return nullptr;
    }
    g_interrupt_noted = true;
    Py_RETURN_NONE;
}

PyMethodDef g_note_interrupt_def = {"note_interrupt", &note_interrupt, METH_VARARGS, nullptr};

// The calls of the interpreter's _signal module (signal's own functions wrap
// them in enum conversions that cost more than the swap itself).
struct SignalCalls {
    py::object main_thread;  // threading.main_thread
    py::object getsignal;
    py::object set;
    py::object sigint;
    py::object default_handler;
    py::object noting;  // the handler in place during a hold
};

SignalCalls& signal_calls() {
    // Made once and kept for the process (never destroyed: the interpreter
    // may be gone by the time static objects are).
    static SignalCalls* calls = [] {
        py::module_ signal = py::module_::import("_signal");
        auto* made = new SignalCalls();
        made->main_thread = py::module_::import("threading").attr("main_thread");
        made->getsignal = signal.attr("getsignal");
        made->set = signal.attr("signal");
        made->sigint = signal.attr("SIGINT");
        made->default_handler = signal.attr("default_int_handler");
        PyObject* noting = PyCFunction_New(&g_note_interrupt_def, nullptr);
        if (noting == nullptr) {
            delete made;
            throw py::error_already_set();
        }
        made->noting = py::reinterpret_steal<py::object>(noting);
        return made;
    }();
    return *calls;
}

// signal(SIGINT, handler); false with the error set when it fails. Before it
// swaps, the interpreter runs the handlers of signals that are waiting.
bool set_handler(SignalCalls& calls, py::handle handler) {
    PyObject* result = PyObject_CallFunctionObjArgs(calls.set.ptr(), calls.sigint.ptr(), handler.ptr(), nullptr);
    if (result == nullptr) return false;
    Py_DECREF(result);
    return true;
}

// False also when it cannot be told (the interpreter shutting down).
bool on_main_thread(SignalCalls& calls) {
    PyObject* main = PyObject_CallNoArgs(calls.main_thread.ptr());
    PyObject* ident = main == nullptr ? nullptr : PyObject_GetAttrString(main, "ident");
    Py_XDECREF(main);
    const unsigned long main_ident = ident == nullptr ? 0 : PyLong_AsUnsignedLong(ident);
    Py_XDECREF(ident);
    if (PyErr_Occurred()) {
        PyErr_Clear();
        return false;
    }
    return main_ident == PyThread_get_thread_ident();
}

}  // namespace

InterruptHold::InterruptHold() {
    SignalCalls& calls = signal_calls();
    if (!on_main_thread(calls)) return;
    outermost_ = g_hold_depth == 0;
    ++g_hold_depth;
    active_ = true;
    if (!outermost_) return;
    try {
        py::object current = calls.getsignal(calls.sigint);
        // SIG_DFL, SIG_IGN or a handler not set from Python: no Python code
        // is run for the signal, so nothing lands inside the writer.
        if (!PyCallable_Check(current.ptr())) return;
        g_interrupt_noted = false;
        if (!set_handler(calls, calls.noting)) {
            // A Ctrl-C that came just before the hold, still waiting: the
            // interpreter's handler raised it before the swap. It is taken
            // when the hold ends, so that a close always closes and a write
            // of whole lines is never refused half way through its layers.
            if (!PyErr_ExceptionMatches(PyExc_KeyboardInterrupt) || !current.is(calls.default_handler)) {
                throw py::error_already_set();
            }
            PyErr_Clear();
            if (!set_handler(calls, calls.noting)) {
                PyErr_SetInterrupt();  // still to be taken, after this error
                throw py::error_already_set();
            }
            g_interrupt_noted = true;
        }
        previous_ = std::move(current);
    } catch (...) {
        end(nullptr);
        throw;
    }
}

void InterruptHold::end(PyObject** error) noexcept {
    if (!active_) return;
    active_ = false;
    --g_hold_depth;
    if (!outermost_ || !previous_) return;
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    SignalCalls& calls = signal_calls();
    // The handlers of signals that are waiting run before the swap and may
    // raise: the swap is then made again. A second Ctrl-C (which the noting
    // handler raises) is taken as noted, below; the first error of another
    // handler is handed to the caller.
    bool raised = false;
    for (int attempt = 0; attempt < 3 && !set_handler(calls, previous_); ++attempt) {
        if (PyErr_ExceptionMatches(PyExc_KeyboardInterrupt)) {
            PyErr_Clear();
            g_interrupt_noted = true;
        } else if (error != nullptr && !raised) {
            PyErr_Fetch(&error[0], &error[1], &error[2]);
            raised = true;
        } else {
            PyErr_Clear();
        }
    }
    previous_ = py::object();
    PyErr_Restore(type, value, traceback);
    if (g_interrupt_noted) {
        g_interrupt_noted = false;
        PyErr_SetInterrupt();
    }
}

void InterruptHold::release() {
    const bool take = active_ && outermost_;
    PyObject* error[3] = {nullptr, nullptr, nullptr};
    end(error);
    if (error[0] != nullptr) {
        PyErr_Restore(error[0], error[1], error[2]);
        throw py::error_already_set();
    }
    if (take && PyErr_CheckSignals() != 0) throw py::error_already_set();
}

InterruptHold::~InterruptHold() { end(nullptr); }

void close_output(py::handle stream) {
    InterruptHold hold;
    stream.attr("close")();
    hold.release();
}

void close_after_error(py::handle stream) noexcept {
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    try {
        InterruptHold hold;
        PyObject* result = PyObject_CallMethod(stream.ptr(), "close", nullptr);
        if (result == nullptr) {
            PyErr_Clear();
        } else {
            Py_DECREF(result);
        }
    } catch (...) {
        PyErr_Clear();
    }
    PyErr_Restore(type, value, traceback);
}

}  // namespace vak
