"""Code for tests that run calls under address-space limits in a fresh interpreter.

PRELUDE defines, in the child: `address_space()` (the process's virtual size in bytes),
`limit_to(room)` (limits the address space to that size plus `room` bytes and returns the limits
to restore) and `under_limits(call)` (runs `call` under limits from no room at all to 64 MB of
room and returns the outcomes: "result", "MemoryError" or "RecursionError"; any other exception
propagates). The cyclic collector is off in the child: building deep test structures with it on
takes seconds.

EXHAUSTION defines, in the child, `exhaust(objects=False)`: limits the address space to what the
process holds and then takes every block that malloc can still give, down to the smallest, so that
the next allocation of any size fails (with `objects`, also the interpreter's small-object memory,
so that making an int fails too); it returns what `release(taken)`, which lifts the limit and gives
the blocks back, needs. Used with PRELUDE (after it). After `exhaust(True)`, catch the error in a
short function: the interpreter makes an int of the instruction's offset when it enters a handler,
and an offset past the cached small ints then cannot be made, so a handler far down a long module
is entered again and again without end."""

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

EXHAUSTION = textwrap.dedent(
    """
    import ctypes

    _libc = ctypes.CDLL(None)
    _libc.malloc.restype = ctypes.c_void_p
    _libc.malloc.argtypes = [ctypes.c_size_t]
    _libc.free.argtypes = [ctypes.c_void_p]
    _blocks = [0] * 100000
    _objects = [None] * 4000000

    def exhaust(objects=False):
        base = address_space()
        saved = resource.getrlimit(resource.RLIMIT_AS)
        resource.setrlimit(resource.RLIMIT_AS, (base, saved[1]))
        taken = 0
        try:
            for size in (1 << 20, 1 << 16, 1 << 12, 256, 32, 8):
                while taken < len(_blocks):
                    block = _libc.malloc(size)
                    if not block:
                        break
                    _blocks[taken] = block
                    taken += 1
        except MemoryError:
            pass  # the interpreter's own memory ran out first: malloc's is nearly gone too
        made = 0
        if objects:
            # Handling the error gives back the memory of its own objects: take that too.
            for _ in range(8):
                try:
                    while made < len(_objects):
                        _objects[made] = made * 1000003
                        made += 1
                except MemoryError:
                    pass
        # (Every number made here stays referenced: none goes back on return.)
        return saved, taken, made, base

    def release(taken):
        saved, blocks, made, _ = taken
        resource.setrlimit(resource.RLIMIT_AS, saved)
        for index in range(blocks):
            _libc.free(_blocks[index])
            _blocks[index] = 0
        for index in range(made + 1):
            _objects[index] = None
    """
)
