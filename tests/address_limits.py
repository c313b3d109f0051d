"""Code for tests that run calls under address-space limits in a fresh interpreter.

PRELUDE defines, in the child: `address_space()` (the process's virtual size in bytes),
`limit_to(room)` (limits the address space to that size plus `room` bytes and returns the limits
to restore) and `under_limits(call)` (runs `call` under limits from no room at all to 64 MB of
room and returns the outcomes: "result", "MemoryError" or "RecursionError"; any other exception
propagates). The cyclic collector is off in the child: building deep test structures with it on
takes seconds."""

import textwrap

PRELUDE = textwrap.dedent(
    """
    import gc, json, os, resource, sys

    gc.disable()

    ROOMS = (0, 1 << 16, 1 << 18, 1 << 20, 1 << 22, 1 << 24, 1 << 26)

    def address_space():
        with open("/proc/self/status") as status:
            for line in status:
                if line.startswith("VmSize:"):
                    return int(line.split()[1]) * 1024

    def limit_to(room):
        soft, hard = resource.getrlimit(resource.RLIMIT_AS)
        wanted = address_space() + room
        if hard != resource.RLIM_INFINITY:
            wanted = min(wanted, hard)
        resource.setrlimit(resource.RLIMIT_AS, (wanted, hard))
        return soft, hard

    def under_limits(call):
        outcomes = []
        for room in ROOMS:
            saved = limit_to(room)
            try:
                call()
                outcomes.append("result")
            except (MemoryError, RecursionError) as error:
                outcomes.append(type(error).__name__)
            finally:
                resource.setrlimit(resource.RLIMIT_AS, saved)
        return outcomes
    """
)
