// vak.common.files: the package's file layer. Opens plain and gzip files
// transparently, measures files in their stored bytes, loads, joins, makes
// directories and waits for files. The stream objects are the interpreter's
// own (built-in open, io, gzip); this module decides which one to make.
#include <pybind11/pybind11.h>

#include <string>

#include "shared/interrupt_hold.h"
#include "shared/module_entry.h"
#include "vak/common/files/files_binding.h"

namespace py = pybind11;
namespace files = vak::files::binding;

namespace {

constexpr long long kDefaultBufferSize = 10485760;  // 10 MiB chunks for the copying functions

void bind_platform_names(py::module_& m) {
    for (const char* name : {"gzip", "io"}) m.attr(name) = py::module_::import(name);
    py::module_::import("os.path");
    m.attr("os") = py::module_::import("os");
    for (const char* name : {"sys", "tempfile", "time"}) m.attr(name) = py::module_::import(name);
    m.attr("logging") = py::module_::import("vak.common.logging");
}

void bind_streams(py::module_& m) {
    // The byte streams beneath the standard streams as they are now. A
    // standard stream that is None or was replaced by a text-only object (a
    // StringIO of a test harness, an IDE console) has none: the name is then
    // None, and loading goes on.
    py::module_ sys = py::module_::import("sys");
    for (const char* name : {"stdin", "stdout", "stderr"}) {
        py::object stream = py::getattr(sys, name, py::none());
        py::object buffer = stream.is_none() ? py::none() : py::getattr(stream, "buffer", py::none());
        m.attr(("bin_" + std::string(name)).c_str()) = buffer;
    }
    py::object io_base = py::module_::import("io").attr("IOBase");
    m.attr("file") = io_base;
    m.attr("FileType") = io_base;
}

void define_functions(py::module_& m) {
    m.def("concat_into", &files::concat_into, py::arg("filenames"), py::arg("target"),
          py::arg("progress") = true,
          "concatenate and copy files into target file (expanding for compressed ones)");
    m.def("castFile", &files::castFile, py::arg("anyFile"), py::pos_only(),
          "try to convert any argument to file like object\n"
          "    * if given file like object, then return itself\n"
          "    * otherwise (e.g. given file path string), try to open it and return file object");
    m.def("getContentSize", &files::getContentSize, py::arg("path"), py::pos_only(),
          "get the file content size (expanded size for compressed one)");
    m.def("get_ext", &files::get_ext, py::arg("filename"), py::pos_only(),
          "get the extension of given file");
    m.def("is_gzipped", &files::is_gzipped, py::arg("filename"), py::pos_only(),
          "check whether the given file is compressed by gzip or not");
    m.def("is_mode", &files::is_mode, py::arg("fobj"), py::arg("mode"));
    m.def("load", &files::load, py::arg("filepath_or_buffer"), py::arg("out_buffer"),
          py::arg("progress") = true, py::arg("bs") = kDefaultBufferSize,
          "load all the content of given file (expand if compressed)");
    m.def("load_to_buffer", &files::load_to_buffer, py::arg("filepath_or_buffer"),
          py::arg("progress") = true, py::arg("bs") = kDefaultBufferSize);
    m.def("load_to_temp", &files::load_to_temp, py::arg("filepath_or_buffer"),
          py::arg("progress") = true, py::arg("bs") = kDefaultBufferSize, py::arg("named") = true);
    m.def("safeMakeDirs", &files::safeMakeDirs, py::arg("dirpath"),
          "make directories recursively for given path, don't throw exception if directory exists "
          "but if file exists");
    m.def("open", &files::open, py::arg("filename"), py::arg("mode") = "r",
          "open the plain/compressed file transparently");
    m.def("rawfile", &files::rawfile, py::arg("f"), py::pos_only());
    m.def("rawsize", &files::rawsize, py::arg("f"), py::pos_only());
    m.def("rawremain", &files::rawremain, py::arg("f"), py::pos_only());
    m.def("rawtell", &files::rawtell, py::arg("fileobj"), py::pos_only(),
          "get the current position of the opend file, return raw (not expanded) position for "
          "compressed");
    m.def("testFile", &files::testFile, py::arg("path"), py::pos_only(), "test file existence");
    m.def("wait_file", &files::wait_file, py::arg("filepath"), py::arg("interval") = 1,
          py::arg("timeout") = 0, py::arg("delay") = 0, py::arg("quiet") = false);
    m.def("poll_files", &files::poll_files, py::arg("filepaths"), py::arg("interval") = 1,
          py::arg("timeout") = 0, py::arg("delay") = 0, py::arg("quiet") = false);
}

}  // namespace

// VAK_MODULE rather than PYBIND11_MODULE: a standard stream without a byte
// layer must fail the import with its own AttributeError, and a missing
// package module with its own import error.
VAK_MODULE(files, "Auxiliary functions for file I/O", m, py::mod_gil_not_used()) {
    py::options options;
    options.disable_function_signatures();
    files::attach_module(m);

    bind_platform_names(m);
    // Every writer of the package loads this module: the holds its outputs
    // are written under are readied here, where running Python code is safe.
    vak::prepare_interrupt_holds();
    m.attr("logger") = m.attr("logging").attr("getLogger")(m.attr("__name__"));
    m.attr("DEFAULT_BUFFER_SIZE") = py::int_(kDefaultBufferSize);
    // The module's own `open` hides the built-in; its functions reach the
    // built-in through this name.
    m.attr("_open") = py::module_::import("builtins").attr("open");
    bind_streams(m);
    define_functions(m);
    files::publish_capi(m);
}
