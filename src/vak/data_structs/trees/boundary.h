// The module's translation of C++ exceptions into Python ones.
//
// Everything the interpreter or another module calls in this module (the
// module functions and the C-level entries of trees_module.cpp) runs its
// body through guarded(), so a failed allocation anywhere below (an explicit
// stack, a memo, a scratch buffer) reaches the caller as MemoryError and
// any other C++ exception as RuntimeError, never as std::terminate. Code
// below that holds Python references when it may throw gives them back and
// rethrows; the tree edit distance also catches at its search, so that the
// separator lines already due are written before the error propagates.
#pragma once

#include <utility>

#include "shared/c_entry.h"

namespace vak::trees {

inline constexpr const char* kUnknownError = "unknown C++ error in vak.data_structs.trees";

// The result of `body`, or `failure` with the Python error set when it
// throws.
template <class Result, class Body>
Result guarded(Result failure, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        c_entry::set_error_from_current_exception(kUnknownError);
        return failure;
    }
}

}  // namespace vak::trees
