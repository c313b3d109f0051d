// The module-level functions of vak.commands.run_parallel, in the order the
// module defines them.
#pragma once

#include <pybind11/pybind11.h>

namespace vak::run_parallel::binding {

namespace py = pybind11;

// Working directory and phase claims.
py::object getCurrentWorkerID();
bool report(py::object filepath, py::object message);
void remove(py::object f);
bool checkFile(py::object filepath);
py::str checkPhase(py::object conf, py::object phase);
py::object getPhaseCharge(py::object conf, py::object phase);
bool checkPhaseCharge(py::object conf, py::object phase);
bool reportInit(py::object conf, py::object phase);
bool reportDone(py::object conf, py::object phase);
bool waitPhaseDone(py::object conf, py::object phase);

// Split phase.
py::object getInBuffer(py::object conf);
py::object int2str(py::object number, py::object digits, py::object suppress);
py::object getSplitPrefix(py::object conf);
py::object splitFile(py::object conf);

// Worker processes.
void waitAvailableWorker(py::object conf, py::object workers, py::object flush);
void runWorkers(py::object conf);

// Concatenation phase.
py::object concatFiles(py::object conf);

// Run configuration and driver.
void checkConfig(py::object conf);
void runParallel(py::object conf, py::kwargs others);
void cmdRunParallel(py::object args);
void main();

// Shared by the phases: the failure records of the job in the working
// directory, as phase names in job order.
py::list failedPhases(py::handle conf);

}  // namespace vak::run_parallel::binding
