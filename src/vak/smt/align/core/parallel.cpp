/*
 * Runs a range of items as fixed-size parts on the threads the process may use, with the calling
 * thread taking parts too and reporting progress to a checkpoint between parts. A shared queue
 * hands out part indices from an atomic counter, counts finished items and keeps the first
 * exception. Any failure, in a part or in the checkpoint, stops further parts from being claimed
 * and is rethrown once every worker has left. format_in_order builds on this to format a range
 * into per-part strings concurrently and join them in index order.
 */
#include "vak/smt/align/core/parallel.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

#include "shared/thread_primer.h"

namespace vak::align {

// Counts the processors in the calling thread's affinity mask, never fewer than 1.
// sched_getaffinity fails with EINVAL when the mask is smaller than the kernel's, so the size
// doubles up to 65536; any other failure, a failed allocation or running out of sizes gives 1.
int usable_threads() {
    // Grows the set for machines of more processors than a cpu_set_t holds.
    for (int size = CPU_SETSIZE; size <= (1 << 16); size *= 2) {
        cpu_set_t* set = CPU_ALLOC(size);
        if (set == nullptr) return 1;
        const std::size_t bytes = CPU_ALLOC_SIZE(size);
        CPU_ZERO_S(bytes, set);
        const int result = sched_getaffinity(0, bytes, set);
        const int count = result == 0 ? CPU_COUNT_S(bytes, set) : 0;
        CPU_FREE(set);
        if (result == 0) return std::max(count, 1);
        if (errno != EINVAL) return 1;
    }
    return 1;
}

namespace {

// How long the calling thread waits for the others between checkpoints.
constexpr auto kPollInterval = std::chrono::milliseconds(20);

// Shared state of one parallel_parts call: next is the next part index to claim, done the items
// finished so far (for the checkpoint), running the workers still in their loop (guarded by
// mutex), and error the first exception caught.
struct PartQueue {
    std::int64_t n = 0, grain = 1, parts = 0;
    std::atomic<std::int64_t> next{0};
    std::atomic<std::int64_t> done{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable finished;
    int running = 0;
    std::exception_ptr error;

    void fail(std::exception_ptr failure) {
        stop.store(true, std::memory_order_relaxed);
        std::lock_guard<std::mutex> lock(mutex);
        if (!error) error = std::move(failure);
    }

    // Runs one part; false when there is none left or the loop stops.
    bool run_one(const std::function<void(std::int64_t, std::int64_t)>& part) {
        if (stop.load(std::memory_order_relaxed)) return false;
        const std::int64_t k = next.fetch_add(1, std::memory_order_relaxed);
        if (k >= parts) return false;
        // Part k covers [k*grain, min(n, k*grain + grain)); with n = 10 and grain 4 the parts are
        // [0,4), [4,8) and [8,10).
        const std::int64_t begin = k * grain;
        const std::int64_t end = std::min(n, begin + grain);
        try {
            part(begin, end);
        } catch (...) {
            fail(std::current_exception());
            return false;
        }
        done.fetch_add(end - begin, std::memory_order_relaxed);
        return true;
    }
};

}  // namespace

void parallel_parts(std::int64_t n, std::int64_t grain, const std::function<void(std::int64_t, std::int64_t)>& part,
                    Checkpoint* checkpoint) {
    if (n <= 0) return;
    if (grain < 1) grain = 1;
    // Ceiling of n / grain for n > 0, computed without forming n + grain, which could overflow.
    const std::int64_t parts = (n - 1) / grain + 1;
    const int threads = static_cast<int>(std::min<std::int64_t>(usable_threads(), parts));
    // With one thread the parts run in order and the checkpoint sees the end of each; exceptions
    // from either propagate directly.
    if (threads <= 1) {
        for (std::int64_t begin = 0; begin < n; begin += grain) {
            const std::int64_t end = std::min(n, begin + grain);
            part(begin, end);
            if (checkpoint) checkpoint->reached(static_cast<std::size_t>(end));
        }
        return;
    }

    PartQueue queue;
    queue.n = n;
    queue.grain = grain;
    queue.parts = parts;
    std::vector<std::thread> workers;
    workers.reserve(static_cast<std::size_t>(threads - 1));
    auto work = [&queue, &part] {
        thread_primer::prime_thread();
        while (queue.run_one(part)) {
        }
        std::lock_guard<std::mutex> lock(queue.mutex);
        --queue.running;
        queue.finished.notify_all();
    };
    for (int t = 1; t < threads; ++t) {
        try {
            {
                std::lock_guard<std::mutex> lock(queue.mutex);
                // Counted before the thread starts, so its own decrement can never come first and
                // the wait below cannot end early.
                ++queue.running;
            }
            workers.emplace_back(work);
        } catch (const std::exception&) {
            // No more threads to be had (system_error), or no memory for one
            // more (bad_alloc): the ones started and this one share the work.
            std::lock_guard<std::mutex> lock(queue.mutex);
            --queue.running;
            break;
        }
    }
    auto poll = [&] {
        if (!checkpoint || queue.stop.load(std::memory_order_relaxed)) return;
        try {
            checkpoint->reached(static_cast<std::size_t>(queue.done.load(std::memory_order_relaxed)));
        } catch (...) {
            queue.fail(std::current_exception());
        }
    };
    while (queue.run_one(part)) poll();
    {
        std::unique_lock<std::mutex> lock(queue.mutex);
        while (queue.running > 0) {
            // The checkpoint is polled with the mutex released: workers must take it to leave
            // their loop, and a slow checkpoint would otherwise hold them up.
            if (queue.finished.wait_for(lock, kPollInterval) == std::cv_status::timeout && queue.running > 0) {
                lock.unlock();
                poll();
                lock.lock();
            }
        }
    }
    // Joining only after running reaches 0 guarantees no worker still touches queue or part when
    // they go out of scope.
    for (auto& worker : workers) worker.join();
    if (queue.error) std::rethrow_exception(queue.error);
}

// For example, grain 256 on 8 threads gives 8192 items, about four parts per thread.
std::int64_t batch_items(std::int64_t grain) { return std::max<std::int64_t>(grain, 1) * usable_threads() * 4; }

void format_in_order(std::int64_t begin, std::int64_t end, std::int64_t grain,
                     const std::function<void(std::int64_t, std::int64_t, std::string&)>& format, std::string& out) {
    if (end <= begin) return;
    if (grain < 1) grain = 1;
    const std::int64_t n = end - begin;
    const auto parts = static_cast<std::size_t>((n - 1) / grain + 1);
    std::vector<std::string> texts(parts);
    std::vector<std::exception_ptr> errors(parts);
    // Parts after a failed one are not formatted: their text would be dropped.
    std::atomic<std::int64_t> first_failed{std::numeric_limits<std::int64_t>::max()};
    // Each part writes only its own texts[k] and errors[k], so the slots need no lock.
    parallel_parts(n, grain, [&](std::int64_t first, std::int64_t last) {
        const std::int64_t k = first / grain;
        // Parts above a failed index are skipped; lower parts still run, since their text is
        // output.
        if (k > first_failed.load(std::memory_order_relaxed)) return;
        try {
            format(begin + first, begin + last, texts[static_cast<std::size_t>(k)]);
        } catch (...) {
            errors[static_cast<std::size_t>(k)] = std::current_exception();
            std::int64_t seen = first_failed.load(std::memory_order_relaxed);
            // Lowers first_failed to k unless a smaller index is already stored.
            while (k < seen && !first_failed.compare_exchange_weak(seen, k, std::memory_order_relaxed)) {
            }
        }
    });
    std::size_t total = 0;
    for (const auto& text : texts) total += text.size();
    out.reserve(out.size() + total);
    // Texts are joined in part order; at the first part with an error, its partial text is
    // appended and that error is rethrown, so out holds the output of every earlier part.
    for (std::size_t k = 0; k < parts; ++k) {
        out += texts[k];
        if (errors[k]) std::rethrow_exception(errors[k]);
    }
}

}  // namespace vak::align
