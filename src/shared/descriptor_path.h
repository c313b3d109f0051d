// A path that opens the file of a descriptor anew, for code that takes only
// paths (the interpreter's openers, the progress readers).
//
// A temporary copy made for readers that open it by path twice can lose its
// name as soon as it is made and still be read through /proc/self/fd/N:
// every opening of that path reaches the same file, from its start, for as
// long as the descriptor stays open. A process ended by any signal then
// leaves nothing behind. Free of Python.
#pragma once

#include <string>

#include "shared/export.h"

namespace vak {

// "/proc/self/fd/N" for `descriptor` N when that path reaches the very file
// open on the descriptor (same device and inode); empty where it does not
// (no /proc, a /proc that hides it, a descriptor that is not open).
VAK_CORE_API std::string descriptor_path(int descriptor);

}  // namespace vak
