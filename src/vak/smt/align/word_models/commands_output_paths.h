// Checking, before any work starts, that an output file can be written.
//
// A train run can take hours; finding out only at the end that its output
// directory is missing would throw the model away. The check creates and
// truncates nothing.
#pragma once

#include <string>

namespace vak::align_commands {

// Why the file at `path` (a file system path in its byte form) cannot be
// written, or the empty text when nothing speaks against it.
std::string output_path_problem(const std::string& path);

}  // namespace vak::align_commands
