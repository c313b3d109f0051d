// Readying a thread for running out of memory.
//
// The interpreter does not link the C++ runtime: libstdc++, vakcore and
// every extension module come in by dlopen, and glibc gives each of them its
// thread-local storage lazily, allocating a library's block on the thread's
// first access to it. The runtime's first access is usually the thread's
// first throw (its exception globals). When that throw is a std::bad_alloc
// because memory ran out, the block cannot be had either and glibc ends the
// process ("cannot allocate memory for thread-local data: ABORT", status
// 127) where the exception should have become MemoryError.
//
// prime_thread() does the calling thread's first throw and catch and touches
// vakcore's own block while memory is still there. vakcore calls it when it
// is loaded; every extension module calls it when it is loaded and touches
// its own block too (shared/module_primer.cpp, which vak_add_module links
// into every module); every thread the package starts calls it before its
// work. Cheap after the first call on a thread; never throws.
//
// Plain C++ (no Python headers): the numerical cores call it.
#pragma once

#include "shared/export.h"

namespace vak::thread_primer {

VAK_CORE_API void prime_thread() noexcept;

}  // namespace vak::thread_primer
