#include "vak/smt/trans_models/tables/tables_source.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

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

TableSource::RemovedFile::~RemovedFile() {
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

    // A ".gz" name is read as gzip whatever it holds: the copy keeps it.
    py::object ext = py::module_::import("vak.common.files").attr("get_ext")(py::handle(table_path_));
    py::str suffix(py::str(".gz").equal(ext) ? ".gz" : "");
    py::tuple made =
        py::module_::import("tempfile").attr("mkstemp")(py::arg("prefix") = "vak-table-", py::arg("suffix") = suffix);
    Descriptor out;
    out.fd = made[0].cast<int>();
    copy_path_ = made[1];
    if (!fs_bytes(copy_path_.ptr(), copy_file_.name)) copy_file_.name.clear();

    std::vector<char> block(kCopyBlock);
    for (;;) {
        const long got = system_call([&] { return ::read(in.fd, block.data(), block.size()); }, error);
        if (got < 0) raise_os_error(error, table_path_);
        if (got == 0) break;
        for (long done = 0; done < got;) {
            const long put = system_call(
                [&] { return ::write(out.fd, block.data() + done, static_cast<std::size_t>(got - done)); }, error);
            if (put < 0) raise_os_error(error, copy_path_.ptr());
            done += put;
        }
    }
}

}  // namespace vak::tables
