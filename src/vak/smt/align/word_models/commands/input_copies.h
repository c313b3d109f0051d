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
    // Removes the copies.
    ~InputCopies();

    // The path to read for the input `path`: the path itself, or its copy,
    // made at the first call (and logged). Raises the OSError of reading
    // the input or writing the copy; a Ctrl-C while the input waits for its
    // writer raises KeyboardInterrupt.
    py::object readable(py::handle path);

private:
    std::vector<std::pair<py::object, py::object>> copies_;  // (input path, copy path)
};

}  // namespace vak::align_commands
