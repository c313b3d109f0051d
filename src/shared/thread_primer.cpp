#include "shared/thread_primer.h"

namespace vak::thread_primer {

namespace {

// Reading it allocates vakcore's thread-local block (a plain bool: no
// destructor to register, which would allocate too).
thread_local bool t_primed = false;

struct PrimingThrow {};

// Out of line, so that the throw and the catch stay a real throw.
[[gnu::noinline]] void throw_once() { throw PrimingThrow{}; }

}  // namespace

void prime_thread() noexcept {
    if (t_primed) return;
    try {
        throw_once();
    } catch (const PrimingThrow&) {
    }
    t_primed = true;
}

namespace {

// The thread that loads vakcore (the importing one) is primed at once.
struct PrimeAtLoad {
    PrimeAtLoad() noexcept { prime_thread(); }
} const g_prime_at_load;

}  // namespace

}  // namespace vak::thread_primer
