// The inputs that the score command reads more than once.
//
// The command reads each corpus side twice (its own load, then the trainer's
// set-up) and the translation table twice (its words, then its values),
// opening each by its path every time. A path that names something that
// cannot be read twice (a pipe such as /dev/stdin, a process substitution, a
// FIFO) would give its bytes to the first reading only, and a FIFO whose
// writer is gone would keep the second opening waiting forever. Such an
// input is read once, byte for byte (gzip content stays compressed, and a
// ".gz" name keeps its meaning), into a temporary regular file that every
// reading then opens. A regular file, a directory and a path that cannot be
// looked at are read as they are (the readers report what is wrong with
// them).
//
// The temporary file loses its name before the input is opened: it is
// reached through its descriptor (/proc/self/fd/N, which every opening
// reads from the start), so that a process ended by any signal, while it
// waits for a writer or later, leaves nothing behind. Where the descriptor
// cannot be reached by a path, the file keeps its name until the copies
// are dropped.
#pragma once

#include <pybind11/pybind11.h>

#include <vector>

namespace vak::align_commands {

namespace py = pybind11;

class InputCopies {
public:
    InputCopies() = default;
    InputCopies(const InputCopies&) = delete;
    InputCopies& operator=(const InputCopies&) = delete;
    // Closes the copies (and removes those that kept their names).
    ~InputCopies();

    // The path to read for the input `path`: the path itself, or its copy,
    // made at the first call (and logged). Raises the OSError of reading
    // the input or writing the copy; a Ctrl-C while the input waits for its
    // writer raises KeyboardInterrupt. A ".gz" input whose bytes are no gzip
    // data raises the error of reading it as gzip, as reading it by its name
    // would.
    py::object readable(py::handle path);

private:
    struct Copy {
        py::object input;
        py::object path;       // what the readers open
        py::object named;      // the file's name while it has one, else None
        int descriptor = -1;   // open for the life of the copy
    };
    std::vector<Copy> copies_;
};

}  // namespace vak::align_commands
