// Nesting levels of the module's recursions, counted against the
// interpreter's recursion limit as nested Python calls would be, and a check
// of the native stack for the recursions that do run on it.
//
//  - RecursionLevels: for algorithms that keep their own stack of pending
//    work. enter() takes one level (RecursionError when the limit is
//    reached), leave() gives it back; available() says whether one more
//    level could be entered without taking it. Levels taken are visible to
//    Python code called meanwhile, as real nesting would be. The destructor
//    gives back whatever is still taken.
//  - NativeLevel: for the recursions on the machine stack (text form and
//    validity test of nodes): takes one level like enter() and also raises
//    RecursionError when the machine stack is nearly used up, so that a
//    raised recursion limit can never overflow it.
// All functions need the GIL; failures set the Python error and return false.
#pragma once

#include <Python.h>
#include <pthread.h>

#include <cstddef>
#include <cstdint>

namespace vak::trees {

inline constexpr const char* kRecursionWhere = " while calling a Python object";

class RecursionLevels {
public:
    RecursionLevels() = default;
    RecursionLevels(const RecursionLevels&) = delete;
    RecursionLevels& operator=(const RecursionLevels&) = delete;
    ~RecursionLevels() { leave_all(); }

    void leave_all() {
        while (taken_ > 0) leave();
    }

    bool enter() {
#if PY_VERSION_HEX >= 0x030C0000
        PyThreadState* state = PyThreadState_Get();
        if (state->py_recursion_remaining <= 0) {
            PyErr_Format(PyExc_RecursionError, "maximum recursion depth exceeded%s", kRecursionWhere);
            return false;
        }
        --state->py_recursion_remaining;
#else
        if (Py_EnterRecursiveCall(kRecursionWhere) != 0) return false;
#endif
        ++taken_;
        return true;
    }

    void leave() {
        --taken_;
#if PY_VERSION_HEX >= 0x030C0000
        ++PyThreadState_Get()->py_recursion_remaining;
#else
        Py_LeaveRecursiveCall();
#endif
    }

    // Whether enter() would succeed; when it would not, the RecursionError is
    // set and false returned.
    bool available() {
#if PY_VERSION_HEX >= 0x030C0000
        if (PyThreadState_Get()->py_recursion_remaining > 0) return true;
#elif PY_VERSION_HEX >= 0x030B0000
        if (PyThreadState_Get()->recursion_remaining > 0) return true;
#endif
        if (!enter()) return false;
        leave();
        return true;
    }

    std::size_t taken() const { return taken_; }

private:
    std::size_t taken_ = 0;
};

// The lowest usable address of the calling thread's stack plus a reserve for
// whatever runs above the last checked level (interpreter frames of a
// redefined operation, error handling).
inline std::uintptr_t native_stack_floor() {
    static thread_local std::uintptr_t floor = 0;
    if (floor != 0) return floor;
    std::uintptr_t low = 1;
    std::size_t reserve = 256 * 1024;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        void* address = nullptr;
        std::size_t size = 0;
        if (pthread_attr_getstack(&attributes, &address, &size) == 0 && address != nullptr) {
            low = reinterpret_cast<std::uintptr_t>(address);
            if (reserve > size / 4) reserve = size / 4;
        }
        pthread_attr_destroy(&attributes);
    }
    floor = low + reserve;
    return floor;
}

class NativeLevel {
public:
    NativeLevel() = default;
    NativeLevel(const NativeLevel&) = delete;
    NativeLevel& operator=(const NativeLevel&) = delete;
    ~NativeLevel() {
        if (entered_) Py_LeaveRecursiveCall();
    }

    bool enter() {
        const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
        if (here < native_stack_floor()) {
            PyErr_SetString(PyExc_RecursionError, "maximum recursion depth exceeded (native stack exhausted)");
            return false;
        }
        if (Py_EnterRecursiveCall(kRecursionWhere) != 0) return false;
        entered_ = true;
        return true;
    }

private:
    bool entered_ = false;
};

}  // namespace vak::trees
