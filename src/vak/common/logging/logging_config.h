// LoggingConfig: the environment layer of a `using_config` block. It writes
// VAK_DEBUG / VAK_QUIET into its StackHolder layer (and so into the process
// environment) and re-applies the level policy to its loggers whenever a
// switch changes and when the block is left.
#pragma once

#include <pybind11/pybind11.h>

#include "vak/common/environ/stack_holder.h"

namespace vak::logging_module {

class LoggingConfig : public vak::environ::StackHolder {
public:
    // Operation table slot 4, after StackHolder's four. Re-applies the level
    // policy to every logger of the set (to the package logger `vak.logger`
    // when there is none); errors are reported on standard error as ignored,
    // never raised.
    virtual void _reconfigureLogger();

    // set_debug / set_quiet: write "1" or "0" through the table's `set`,
    // then re-apply the policy.
    void set_switch(const char* variable, bool enable);

    // The set of loggers the layer configures, or None.
    pybind11::object loggers = pybind11::none();
};

// Publishes the C-level `using_config` (first step of loading).
void publish_using_config(pybind11::module_& m);

// Binds StackHolder's C-level table from vak.common.environ, creates the
// class LoggingConfig on it, publishes its table and sets the module
// attribute (loading step 3).
void define_logging_config_class(pybind11::module_& m);

// Attaches LoggingConfig's interpreter-visible methods (loading step 8).
void attach_logging_config_methods(pybind11::module_& m);

// The interpreter-level `using_config`.
void define_using_config(pybind11::module_& m);

}  // namespace vak::logging_module
