// The Python surface of vak.common.files: the functions the module defines
// and the few helpers they share. Everything here runs with the GIL held and
// reports failures as pybind11::error_already_set (the Python error set).
#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <string_view>

namespace vak::files::binding {

namespace py = pybind11;

// ---- module globals -------------------------------------------------------
// The functions read the module's own names (`logger`, `_open`, `gzip`, `os`,
// `DEFAULT_BUFFER_SIZE`, `open`, ...) when they run, as a module written in
// Python would, so rebinding one of them is seen by the next call.
void attach_module(py::module_ module);
py::object global(const char* name);  // NameError when the module lost it

// The interned text of a name given as a string literal.
PyObject* interned(const char* text);

// Attribute test in which a failing look-up counts as absence. Only errors
// of the Exception family are taken for absence: an interrupt still stops.
bool lookup_attr(py::handle object, const char* name, py::object& value);

// True for an error of the interpreter's Exception family (not an interrupt
// or an exit request), the errors the "never fails" helpers absorb.
bool is_ordinary(const py::error_already_set& error);

// The file system form (bytes) of a path given as text, bytes or a path
// object, as the platform's openers encode it; false for anything else.
bool file_system_path(py::handle filename, std::string& path);

// The truth value of an object, as `if value:` tests it.
bool truth(py::handle value);

// `from <module> import <name>`, with ImportError when the name is missing.
py::object import_from(const char* module, const char* name);

// ValueError "input and output are the same file: '<shown>'": a copy that
// would read what it writes.
[[noreturn]] void raise_same_file(py::handle shown);

// logger.<level>(message) on the module logger; the message object is passed
// as it is, so the record shows its text form.
void log(const char* level, py::handle message);

// The mode's text; false when it is not text that encodes as UTF-8.
bool mode_text(py::handle mode, std::string_view& text);

// True for the text ".gz" exactly: letter case counts, and a bytes path's
// extension never equals it.
bool is_gzip_extension(py::handle ext);

// True for a mode in which gzip.open gives a stream for writing ("w", "a" or
// "x", with "b" or "t"); false for anything else, a mode that is not text too.
bool is_gzip_writing_mode(py::handle mode);
// gzip.open(filename, mode) for such a mode, with a GzipFile whose write,
// flush, seek, tell and close hold interrupts back (gzip_writer.cpp).
py::object open_gzip_writer(py::object filename, py::object mode);

// Module-level functions, in the order the module defines them.
py::object concat_into(py::object filenames, py::object target, py::object progress);
py::object castFile(py::object anyFile);
py::object getContentSize(py::object path);
py::object get_ext(py::object filename);
bool is_gzipped(py::object filename);
py::object is_mode(py::object fobj, py::object mode);
py::object load(py::object filepath_or_buffer, py::object out_buffer, py::object progress,
                py::object bs);
py::object load_to_buffer(py::object filepath_or_buffer, py::object progress, py::object bs);
py::object load_to_temp(py::object filepath_or_buffer, py::object progress, py::object bs,
                        py::object named);
void safeMakeDirs(py::object dirpath, py::kwargs options);
py::object open(py::object filename, py::object mode);
py::object rawfile(py::object f);
py::object rawsize(py::object f);
py::object rawremain(py::object f);
py::object rawtell(py::object fileobj);
bool testFile(py::object path);
bool wait_file(py::object filepath, py::object interval, py::object timeout, py::object delay,
               py::object quiet);
void poll_files(py::object filepaths, py::object interval, py::object timeout, py::object delay,
                py::object quiet);

// The C-level table (files_capi.h).
void publish_capi(py::module_& module);

}  // namespace vak::files::binding
