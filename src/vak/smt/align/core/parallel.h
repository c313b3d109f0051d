// Work split over the processors the process may run on, for the loops
// whose result cannot depend on the order in which their parts run: fills
// and first touches of the tables, gathers and scatters of plan cells,
// row-wise normalisation, per-pair entropies and decoding, and the
// formatting of output lines that are then written in order.
//
// The calling thread takes part and is the only one that runs the
// checkpoint (which may take the GIL, check for signals and move a progress
// line): the other threads never touch Python. When the checkpoint or a
// part throws, the remaining parts are not started, the threads finish the
// part they are in, and the first failure is rethrown on the calling thread.
// A process that may run on one processor runs every part on the calling
// thread, in order.
//
// Plain C++: no Python headers.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "vak/smt/align/core/corpus_plan.h"

namespace vak::align {

// The number of processors in the process's CPU affinity (at least 1), read
// once per loop so that a change of affinity applies to the next one.
int usable_threads();

// Runs part(begin, end) for the consecutive parts [begin, end) of [0, n),
// each `grain` long (the last one shorter). `checkpoint`, when given, is
// called on the calling thread between its parts and while it waits for
// the others, with the number of items finished so far.
void parallel_parts(std::int64_t n, std::int64_t grain, const std::function<void(std::int64_t, std::int64_t)>& part,
                    Checkpoint* checkpoint = nullptr);

// Formats items [begin, end) in parallel, in parts of `grain` items:
// format(first, last, text) appends the text of items [first, last) to
// `text`. The texts are appended to `out` in item order. When format
// throws, the text it appended before throwing is kept after that of the
// items before it, the later items' texts are dropped, and the failure is
// rethrown. Callers loop over batches of batch_items(grain) items so that
// they can write out, check for signals and move a progress line between
// batches.
void format_in_order(std::int64_t begin, std::int64_t end, std::int64_t grain,
                     const std::function<void(std::int64_t, std::int64_t, std::string&)>& format, std::string& out);
std::int64_t batch_items(std::int64_t grain);

}  // namespace vak::align
