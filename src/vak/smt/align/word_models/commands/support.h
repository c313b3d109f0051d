// Helpers shared by the train and score commands: the module's attributes,
// logging, `with` blocks driven from C++, and the checks that let a command
// end with status 1 when its work fails.
#pragma once

#include <pybind11/pybind11.h>

#include <memory>
#include <string>
#include <vector>
#include <utility>

namespace vak::align_commands {

namespace py = pybind11;

// The word_models module, remembered by define(). Its globals are looked up
// when used, so a constant or logger replaced on the module is seen; a
// missing one raises NameError.
void remember_module(py::module_& m);
py::object module_attr(const char* name);

// The module logger `logger`, looked up at each call like a module global.
py::object logger();
void log_at(const char* level, py::handle message);
void log_at(const char* level, const std::string& message);

// The loggers a command's logging block covers: those of word_models,
// word_model1 and word_model2, which log the command's steps, and "__main__".
// The block sets each one's level, so --debug and --quiet reach the lines of
// the training loops too.
py::list command_loggers();

// Logs the exception held by `error` with logger.exception: the message is
// the exception object, followed by its traceback.
void log_exception(const py::error_already_set& error);

bool truthy(py::handle value);

// A corpus that gives no sentence pair (a side with no line) leaves nothing
// to train or score: `pairs` is such a corpus's empty list. The command then
// logs "the corpus holds no sentence pair: '<src>', '<trg>'" at error level.
bool holds_no_pair(py::handle pairs);
void log_empty_corpus(py::handle conf);

// Config(conf) updated with the keyword arguments.
py::object make_config(py::handle conf, const py::kwargs& others);

// Runs `body(entered)` inside `with context as entered:`. The context's
// __exit__ sees an exception leaving the body, which then passes on unless
// __exit__ returns a true value.
template <class Body>
void with_block(py::object context, Body&& body) {
    py::object entered = context.attr("__enter__")();
    try {
        body(entered);
    } catch (py::error_already_set& error) {
        // An exception raised in C++ has no traceback: pass None for it.
        py::object trace = error.trace() ? error.trace() : py::none();
        py::object suppress = context.attr("__exit__")(error.type(), error.value(), trace);
        if (truthy(suppress)) return;
        throw;
    } catch (...) {
        context.attr("__exit__")(py::none(), py::none(), py::none());
        throw;
    }
    context.attr("__exit__")(py::none(), py::none(), py::none());
}

// Runs one output writer; false, after logging the error, when it raised an
// error of the Exception family (interrupts pass on).
template <class Write>
bool write_output(Write&& write) {
    try {
        write();
        return true;
    } catch (py::error_already_set& error) {
        if (!error.matches(PyExc_Exception)) throw;
        log_exception(error);
        return false;
    }
}

// The same for the model's score writer and decoder, which report their
// failures as ignored exceptions instead of raising.
template <class Write>
bool write_reported_output(Write&& write);

// The command's exit: a library function that answered False (its work
// failed, or it refused the configuration) ends the process with status 1.
// Raises SystemExit(1) in that case; returns otherwise.
void exit_when_failed(py::handle result);

// Logs "cannot write output file ..." at error level and returns false when
// `path` cannot be written or names one of the files `inputs` (paths; None
// and empty entries are left out); true otherwise.
bool check_output_path(py::handle path, const std::vector<py::object>& inputs = {});

// Logs "output files '<a>' and '<b>' are the same file" at error level for
// every two of `outputs` (paths) that name one file, and returns false when
// there is such a pair; true otherwise. Entries that are no file name are
// left to check_output_path.
bool check_distinct_outputs(const std::vector<py::object>& outputs);

// Watches the interpreter's report of ignored exceptions for the lifetime of
// the object. The model's score writer and decoder report their failures
// that way instead of raising; the command still has to know. Reports are
// passed on to the hook that was in place.
class UnraisableWatch {
public:
    UnraisableWatch();
    ~UnraisableWatch();
    UnraisableWatch(const UnraisableWatch&) = delete;
    UnraisableWatch& operator=(const UnraisableWatch&) = delete;
    bool reported() const { return *count_ > 0; }

private:
    py::object sys_;
    py::object previous_;
    std::shared_ptr<int> count_;
};

template <class Write>
bool write_reported_output(Write&& write) {
    UnraisableWatch watch;
    const bool ok = write_output(write);
    return ok && !watch.reported();
}

}  // namespace vak::align_commands
