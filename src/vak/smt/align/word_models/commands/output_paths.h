// Checking, before any work starts, that an output file can be written.
//
// A train run can take hours; finding out only at the end that its output
// directory is missing would throw the model away. The check creates and
// truncates nothing.
#pragma once

#include <string>
#include <vector>

namespace vak::align_commands {

// Why the file at `path` (a file system path in its byte form) cannot be
// written, or the empty text when nothing speaks against it. An output that
// is one of `inputs` (the same file, by device and inode: another spelling,
// a symbolic or a hard link) would destroy that input, so it is refused too.
std::string output_path_problem(const std::string& path, const std::vector<std::string>& inputs = {});

// Whether two output paths name one file: an existing file by device and
// inode (another spelling, a symbolic or a hard link), a file still to be
// made by the device and inode of its directory and its name there. Writing
// both would leave only the later output in it.
bool same_output_file(const std::string& first, const std::string& second);

}  // namespace vak::align_commands
