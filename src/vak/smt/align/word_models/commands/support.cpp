/*
 * Keeps a borrowed pointer to the module's dict, set by remember_module, and looks up the logger
 * and other module attributes through it at every call, so remember_module must run before any
 * other helper here. The output checks encode each path with os.fsencode, pass the bytes to
 * output_path_problem or same_output_file, and log each problem at error level instead of raising.
 * exit_when_failed turns a False result into SystemExit(1). UnraisableWatch replaces
 * sys.unraisablehook with a counting wrapper until it is destroyed.
 */
#include "vak/smt/align/word_models/commands/support.h"

#include <memory>

#include "shared/module_globals.h"
#include "vak/smt/align/word_models/commands/output_paths.h"

namespace vak::align_commands {

namespace {
PyObject* g_globals = nullptr;  // borrowed: the module and its dict live as long as the process
}

void remember_module(py::module_& m) { g_globals = PyModule_GetDict(m.ptr()); }

py::object module_attr(const char* name) { return vak::module_globals::lookup(g_globals, name); }

py::object logger() { return module_attr("logger"); }

// level is the name of a logger method such as "error" or "debug"; a name the logger lacks raises
// AttributeError from attr.
void log_at(const char* level, py::handle message) { logger().attr(level)(message); }

void log_at(const char* level, const std::string& message) { log_at(level, py::str(message)); }

py::list command_loggers() {
    py::list names;
    names.append(logger().attr("name"));
    for (const char* module : {"vak.smt.align.word_model1", "vak.smt.align.word_model2"}) {
        py::object loaded = py::module_::import(module);
        // A module without a logger attribute adds its own dotted name to the list instead.
        names.append(py::hasattr(loaded, "logger") ? loaded.attr("logger").attr("name") : py::str(module));
    }
    names.append("__main__");
    return names;
}

void log_exception(const py::error_already_set& error) {
    py::object value = error.value();
    // error_already_set holds the traceback apart from the exception; attaching it lets
    // logger.exception print it. An error raised from C++ has no trace and is logged without one.
    if (error.trace() && PyExceptionInstance_Check(value.ptr())) {
        PyException_SetTraceback(value.ptr(), error.trace().ptr());
    }
    logger().attr("exception")(value, py::arg("exc_info") = value);
}

bool truthy(py::handle value) {
    // PyObject_IsTrue returns -1 with a Python error set when __bool__ or __len__ fails; that
    // error is rethrown.
    const int result = PyObject_IsTrue(value.ptr());
    if (result < 0) throw py::error_already_set();
    return result != 0;
}

// Only a real list of length 0 counts; None, a tuple or any other object gives false.
bool holds_no_pair(py::handle pairs) { return PyList_Check(pairs.ptr()) && PyList_GET_SIZE(pairs.ptr()) == 0; }

void log_empty_corpus(py::handle conf) {
    log_at("error", py::str("the corpus holds no sentence pair: '{}', '{}'")
                        .format(conf.attr("get")("src_path"), conf.attr("get")("trg_path")));
}

py::object make_config(py::handle conf, const py::kwargs& others) {
    py::object config = py::module_::import("vak.common.config").attr("Config")(conf);
    config.attr("update")(others);
    return config;
}

void exit_when_failed(py::handle result) {
    // Only the False singleton exits; None, 0 or an empty value return normally.
    if (PyBool_Check(result.ptr()) && result.ptr() == Py_False) {
        PyErr_SetObject(PyExc_SystemExit, py::int_(1).ptr());
        throw py::error_already_set();
    }
}

bool check_output_path(py::handle path, const std::vector<py::object>& inputs) {
    std::string problem;
    try {
        py::object fsencode = py::module_::import("os").attr("fsencode");
        std::vector<std::string> input_names;
        for (const py::object& input : inputs) {
            // None and empty strings are dropped; an input that fsencode rejects with TypeError is
            // dropped too, and other errors propagate.
            if (!truthy(input)) continue;
            try {
                input_names.push_back(fsencode(input).cast<std::string>());
            } catch (py::error_already_set& error) {
                if (!error.matches(PyExc_TypeError)) throw;
            }
        }
        py::object encoded = fsencode(path);
        problem = output_path_problem(encoded.cast<std::string>(), input_names);
    } catch (py::error_already_set& error) {
        // Only a TypeError from encoding `path` itself becomes a problem message; the inputs'
        // TypeErrors were already caught above.
        if (!error.matches(PyExc_TypeError)) throw;
        problem = "not a file name: " + py::repr(path).cast<std::string>();
    }
    if (problem.empty()) return true;
    log_at("error", "cannot write output file '" + py::str(path).cast<std::string>() + "': " + problem);
    return false;
}

bool check_distinct_outputs(const std::vector<py::object>& outputs) {
    py::object fsencode = py::module_::import("os").attr("fsencode");
    std::vector<std::pair<std::string, py::object>> named;
    for (const py::object& path : outputs) {
        try {
            named.emplace_back(fsencode(path).cast<std::string>(), path);
        } catch (py::error_already_set& error) {
            if (!error.matches(PyExc_TypeError)) throw;
        }
    }
    bool ok = true;
    // Each unordered pair is compared once and every clash is logged: three outputs naming one
    // file give pairs (0,1), (0,2), (1,2) and three messages.
    for (std::size_t a = 0; a < named.size(); ++a) {
        for (std::size_t b = a + 1; b < named.size(); ++b) {
            if (!same_output_file(named[a].first, named[b].first)) continue;
            log_at("error", "output files '" + py::str(named[a].second).cast<std::string>() + "' and '" +
                                py::str(named[b].second).cast<std::string>() + "' are the same file");
            ok = false;
        }
    }
    return ok;
}

UnraisableWatch::UnraisableWatch()
    : sys_(py::module_::import("sys")), previous_(sys_.attr("unraisablehook")), count_(std::make_shared<int>(0)) {
    py::object previous = previous_;
    std::shared_ptr<int> count = count_;
    // The closure holds its own references to the old hook and the shared counter, so the hook
    // stays callable and reported() reads the count even if the hook outlives this object.
    sys_.attr("unraisablehook") = py::cpp_function([previous, count](py::object report) {
        ++*count;
        previous(report);
    });
}

// The hook saved at construction is put back, not the one current now, so nested watches must end
// in reverse order of creation.
UnraisableWatch::~UnraisableWatch() {
    // Never throws: an error while restoring the hook is printed and cleared.
    if (PyObject_SetAttrString(sys_.ptr(), "unraisablehook", previous_.ptr()) != 0) PyErr_Print();
}

}  // namespace vak::align_commands
