// Linked into every extension module by vak_add_module: when the module is
// loaded, the loading thread gets the thread-local storage that running out
// of memory would otherwise need first (see shared/thread_primer.h): the C++
// runtime's and vakcore's, then this module's own block, which holds
// pybind11's per-call frame pointer (read by every call of a bound function)
// and the module's own thread-local variables.
#include "shared/thread_primer.h"

namespace {

// Any access allocates the module's whole block.
thread_local char t_module_block = 0;

struct PrimeAtLoad {
    PrimeAtLoad() noexcept {
        vak::thread_primer::prime_thread();
        *static_cast<volatile char*>(&t_module_block) = 1;
    }
} const g_prime_at_load;

}  // namespace
