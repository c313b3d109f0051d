#include "shared/interrupt_hold.h"

#include <pthread.h>

#include <atomic>
#include <memory>
#include <new>

namespace vak {

namespace {

// Holds of the main thread: only there does the interpreter run signal
// handlers, so a hold of another thread has nothing to do (and must not
// keep the main thread's outermost hold from swapping the handler).
int g_hold_depth = 0;

// Set by the noting handler, which runs on the main thread only.
bool g_interrupt_noted = false;

// The thread that runs signal handlers, found when the holds are readied.
// A hold asks for it at every start: the answer must come without Python
// code, which would run a waiting handler there and then, before the hold
// could note its interrupt. After a fork the child's only thread is the one
// that forked, and the interpreter runs the child's handlers there.
std::atomic<unsigned long> g_main_thread{0};

void after_fork_in_child() { g_main_thread.store(PyThread_get_thread_ident(), std::memory_order_relaxed); }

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
// them in enum conversions that cost more than the swap itself). All are
// built-in functions: calling one runs no Python code.
struct SignalCalls {
    py::object getsignal;
    py::object set;
    py::object sigint;
    py::object default_handler;
    py::object noting;  // the handler in place during a hold
};

// Made once and kept for the process (never destroyed: the interpreter may
// be gone by the time static objects are).
SignalCalls* g_signal_calls = nullptr;

SignalCalls& signal_calls() {
    if (g_signal_calls == nullptr) prepare_interrupt_holds();
    return *g_signal_calls;
}

// signal(SIGINT, handler); false with the error set when it fails. Before it
// swaps, the interpreter runs the handlers of signals that are waiting.
bool set_handler(SignalCalls& calls, py::handle handler) {
    PyObject* result = PyObject_CallFunctionObjArgs(calls.set.ptr(), calls.sigint.ptr(), handler.ptr(), nullptr);
    if (result == nullptr) return false;
    Py_DECREF(result);
    return true;
}

// Enough for every signal the system has to be waiting at once.
constexpr int kSwapAttempts = 128;

bool on_main_thread() {
    return g_main_thread.load(std::memory_order_relaxed) == PyThread_get_thread_ident();
}

}  // namespace

void prepare_interrupt_holds() {
    if (g_signal_calls != nullptr) return;
    py::module_ signal = py::module_::import("_signal");
    auto made = std::make_unique<SignalCalls>();
    made->getsignal = signal.attr("getsignal");
    made->set = signal.attr("signal");
    made->sigint = signal.attr("SIGINT");
    made->default_handler = signal.attr("default_int_handler");
    PyObject* noting = PyCFunction_New(&g_note_interrupt_def, nullptr);
    if (noting == nullptr) throw py::error_already_set();
    made->noting = py::reinterpret_steal<py::object>(noting);
    py::object main_thread = py::module_::import("threading").attr("main_thread")();
    const unsigned long main_ident = main_thread.attr("ident").cast<unsigned long>();
    // Python code ran above: another thread may have readied the holds meanwhile.
    if (g_signal_calls != nullptr) return;
    if (::pthread_atfork(nullptr, nullptr, &after_fork_in_child) != 0) throw std::bad_alloc();
    g_main_thread.store(main_ident, std::memory_order_relaxed);
    g_signal_calls = made.release();
}

void clear_error_keeping_interrupt() noexcept {
    if (PyErr_ExceptionMatches(PyExc_KeyboardInterrupt)) {
        PyErr_Clear();
        PyErr_SetInterrupt();
        return;
    }
    PyErr_Clear();
}

bool keep_interrupt(const py::error_already_set& error) noexcept {
    if (!error.matches(PyExc_KeyboardInterrupt)) return false;
    PyErr_SetInterrupt();
    return true;
}

void drop_exception_keeping_interrupt() noexcept {
    try {
        throw;
    } catch (const py::error_already_set& error) {
        keep_interrupt(error);
    } catch (...) {
    }
    clear_error_keeping_interrupt();
}

InterruptHold::InterruptHold() {
    SignalCalls& calls = signal_calls();
    if (!on_main_thread()) return;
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
    // raise: the swap is then made again (each try runs at least one of
    // them). A second Ctrl-C (which the noting handler raises) is taken as
    // noted, below; the first error of another handler is handed to the
    // caller.
    bool raised = false;
    for (int attempt = 0; attempt < kSwapAttempts && !set_handler(calls, previous_); ++attempt) {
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
            clear_error_keeping_interrupt();
        } else {
            Py_DECREF(result);
        }
    } catch (...) {
        drop_exception_keeping_interrupt();
    }
    PyErr_Restore(type, value, traceback);
}

}  // namespace vak
