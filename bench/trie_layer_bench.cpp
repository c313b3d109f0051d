// Bench program of bench/trie_layer.py: times the double-array trie core on
// one key file (one key per line, UTF-8) and prints one JSON line:
//   insert_ns, lookup_ns, enumerate_ns (per key, best of --rounds),
//   bytes_per_key (cell and tail buffers), rss_bytes_per_key (resident
//   growth of the process while the last trie was built).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "vak/data_structs/da_trie/double_array_trie.h"

using vak::da_trie::DoubleArrayTrie;
using Clock = std::chrono::steady_clock;

namespace {

// Reads the second field of /proc/self/statm, the resident page count, and multiplies it by a
// fixed 4096 bytes; if the file cannot be read, both fields stay 0 and it returns 0.
long resident_bytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4096;
}

// Converts the duration to double nanoseconds and divides by n; for example, 2 ms over 1000 keys
// gives 2000.0.
double ns_per(Clock::duration elapsed, std::size_t n) {
    return std::chrono::duration<double, std::nano>(elapsed).count() / double(n);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s KEYFILE [ROUNDS]\n", argv[0]);
        return 2;
    }
    // With no second argument, 3 rounds run. A count of 0 or less runs no round, so the three
    // times print their 1e30 starting values.
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    std::vector<std::string> keys;
    {
        std::ifstream in(argv[1]);
        std::string line;
        while (std::getline(in, line)) keys.push_back(line);
    }
    // Each time keeps its minimum over rounds, and 1e30 makes sure the first round's value
    // replaces it.
    double best_insert = 1e30, best_lookup = 1e30, best_enum = 1e30;
    double bytes = 0, rss = 0;
    long long checksum = 0;
    for (int r = 0; r < rounds; ++r) {
        const long before = resident_bytes();
        auto* trie = new DoubleArrayTrie();
        auto start = Clock::now();
        // Values are i + 1, so every stored value is at least 1.
        for (std::size_t i = 0; i < keys.size(); ++i) trie->insert(keys[i], static_cast<int64_t>(i + 1));
        best_insert = std::min(best_insert, ns_per(Clock::now() - start, keys.size()));
        // Resident growth is taken only in the first round, measured from before the trie was
        // allocated to after the last insert.
        if (r == 0) rss = double(resident_bytes() - before) / double(keys.size());
        // Overwritten every round, so the printed figure comes from the last trie built.
        bytes = double(trie->memory_bytes()) / double(keys.size());

        start = Clock::now();
        for (const std::string& key : keys) {
            int64_t value = 0;
            // A key that find does not report as present ends the program with status 1 before any
            // output.
            if (!trie->find(key, &value)) {
                std::fprintf(stderr, "lost key\n");
                return 1;
            }
            // The checksum adds the found values and enumerated key sizes over all rounds, so its
            // printed value grows with the round count.
            checksum += value;
        }
        best_lookup = std::min(best_lookup, ns_per(Clock::now() - start, keys.size()));

        start = Clock::now();
        std::size_t count = 0;
        auto cursor = trie->enumerate();
        while (cursor.next()) {
            checksum += static_cast<long long>(cursor.key().size());
            ++count;
        }
        best_enum = std::min(best_enum, ns_per(Clock::now() - start, keys.size()));
        // Enumeration must visit exactly size() entries; any other count ends the program with
        // status 1.
        if (count != trie->size()) {
            std::fprintf(stderr, "enumeration count %zu != %zu\n", count, trie->size());
            return 1;
        }
        delete trie;
    }
    std::printf(
        "{\"keys\": %zu, \"insert_ns\": %.1f, \"lookup_ns\": %.1f, \"enumerate_ns\": %.1f, "
        "\"bytes_per_key\": %.1f, \"rss_bytes_per_key\": %.1f, \"checksum\": %lld}\n",
        keys.size(), best_insert, best_lookup, best_enum, bytes, rss, checksum);
    return 0;
}
