#include "vak/smt/trans_models/tables/tables_source.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "shared/descriptor_path.h"
#include "shared/interrupt_hold.h"
#include "vak/smt/trans_models/tables/tables_binding.h"

namespace vak::tables {
namespace {

constexpr std::size_t kCopyBlock = std::size_t(1) << 16;

// A file descriptor closed on every way out.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// The file system's form of a path given as text; false when it has none
// (not text, not encodable, or holding a NUL).
bool fs_bytes(PyObject* path, std::string& out) {
    if (!PyUnicode_Check(path)) return false;
    PyObject* encoded = PyUnicode_EncodeFSDefault(path);
    if (encoded == nullptr) {
        PyErr_Clear();
        return false;
    }
    out.assign(PyBytes_AS_STRING(encoded), static_cast<std::size_t>(PyBytes_GET_SIZE(encoded)));
    Py_DECREF(encoded);
    return out.find('\0') == std::string::npos;
}

[[noreturn]] void raise_os_error(int error, PyObject* filename) {
    errno = error;
    PyErr_SetFromErrnoWithFilenameObject(PyExc_OSError, filename);
    fail();
}

// A system call made without the GIL (a pipe may keep it waiting), made
// again when a signal interrupted it and its handler raised nothing. The
// result, with the call's errno in `error` when it is negative.
template <class Call>
long system_call(Call&& call, int& error) {
    for (;;) {
        long result;
        Py_BEGIN_ALLOW_THREADS
        result = static_cast<long>(call());
        error = errno;
        Py_END_ALLOW_THREADS
        if (result >= 0 || error != EINTR) return result;
        if (PyErr_CheckSignals() != 0) fail();
    }
}

}  // namespace

TableSource::Copy::~Copy() {
    if (descriptor >= 0) ::close(descriptor);
    if (!name.empty()) ::unlink(name.c_str());
}

TableSource::TableSource(PyObject* table_path) : table_path_(table_path) {
    std::string source;
    struct stat info {};
    if (!fs_bytes(table_path, source) || ::stat(source.c_str(), &info) != 0) return;
    if (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) return;
    copy_from(source);
}

void TableSource::copy_from(const std::string& source) {
    int error = 0;
    Descriptor in;
    in.fd = static_cast<int>(system_call([&] { return ::open(source.c_str(), O_RDONLY | O_CLOEXEC); }, error));
    if (in.fd < 0) raise_os_error(error, table_path_);

    // A ".gz" name is read as gzip whatever it holds: a copy that keeps a
    // name keeps that one.
    const bool gzip_name =
        py::str(".gz").equal(py::module_::import("vak.common.files").attr("get_ext")(py::handle(table_path_)));
    py::tuple made = py::module_::import("tempfile")
                         .attr("mkstemp")(py::arg("prefix") = "vak-table-", py::arg("suffix") = gzip_name ? ".gz" : "");
    copy_.descriptor = made[0].cast<int>();
    py::object named = made[1];
    if (!fs_bytes(named.ptr(), copy_.name)) copy_.name.clear();
    const std::string reopened = descriptor_path(copy_.descriptor);
    if (reopened.empty()) {
        copy_path_ = named;
    } else {
        copy_path_ = py::str(reopened);
        if (::unlink(copy_.name.c_str()) == 0) copy_.name.clear();
    }

    std::vector<char> block(kCopyBlock);
    for (;;) {
        const long got = system_call([&] { return ::read(in.fd, block.data(), block.size()); }, error);
        if (got < 0) raise_os_error(error, table_path_);
        if (got == 0) break;
        for (long done = 0; done < got;) {
            const long put = system_call(
                [&] { return ::write(copy_.descriptor, block.data() + done, static_cast<std::size_t>(got - done)); },
                error);
            // A copy without a name has none to show.
            if (put < 0) raise_os_error(error, copy_.name.empty() ? nullptr : named.ptr());
            done += put;
        }
    }
    if (gzip_name && !reopened.empty()) {
        try {
            require_gzip();
        } catch (py::error_already_set& failure) {
            name_the_table(failure);
            throw;
        }
    }
}

void TableSource::require_gzip() const {
    // Read through its descriptor, the copy is probed for gzip content
    // instead of being taken for gzip by its name.
    if (truth(py::module_::import("vak.common.files").attr("is_gzipped")(copy_path_).ptr(), false)) return;
    py::object gz = py::module_::import("gzip").attr("open")(copy_path_, "rb");
    PyObject* line = PyObject_CallMethod(gz.ptr(), "readline", nullptr);
    if (line == nullptr) {
        close_after_error(gz);
        fail();
    }
    Py_DECREF(line);
    gz.attr("close")();
}

void TableSource::name_the_table(py::error_already_set& error) const {
    if (!copy_path_ || !error.matches(PyExc_OSError)) return;
    // Looking may fail (an OSError subclass of a script's); an interrupt
    // met on the way is what leaves, the rest is ignored.
    auto settle = [] {
        if (!PyErr_ExceptionMatches(PyExc_Exception)) fail();
        PyErr_Clear();
    };
    py::object value = error.value();
    PyObject* filename = PyObject_GetAttrString(value.ptr(), "filename");
    if (filename == nullptr) return settle();
    const int same = PyObject_RichCompareBool(filename, copy_path_.ptr(), Py_EQ);
    Py_DECREF(filename);
    if (same < 0) return settle();
    if (same == 1 && PyObject_SetAttrString(value.ptr(), "filename", table_path_) < 0) settle();
}

}  // namespace vak::tables
