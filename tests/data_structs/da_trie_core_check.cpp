// Random operations on the double-array trie core against std::map, over
// byte strings no text key can give (bytes 0x80-0xFF alone, 0xFF included);
// rounds of inserting and erasing against the size of one round; the limit
// on the prefix a key may share with a stored one.
// Built and run by test_da_trie_core.py; prints "ok" or the first failure.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "vak/data_structs/da_trie/double_array_trie.h"

using vak::da_trie::DoubleArrayTrie;

#define REQUIRE(condition)                                                                  \
    do {                                                                                    \
        if (!(condition)) {                                                                 \
            std::printf("failed: %s (line %d, seed %d, step %d)\n", #condition, __LINE__, seed, step); \
            return 1;                                                                       \
        }                                                                                   \
    } while (0)

namespace {

// Word-like keys: mostly lower-case letters, some longer shared stems, a
// few two-byte characters.
std::vector<std::string> word_keys(std::size_t count, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<std::string> keys;
    std::map<std::string, bool> seen;
    const char* stems[] = {"", "", "", "pre", "con", "inter", "trans"};
    while (keys.size() < count) {
        std::string key = stems[rng() % 7];
        for (int i = 1 + int(rng() % 9); i > 0; --i) {
            if (rng() % 40 == 0) {
                key += "\xc3\xa9";
            } else {
                key.push_back(char('a' + std::min<int>(int(rng() % 26), int(rng() % 26))));
            }
        }
        if (seen.emplace(key, true).second) keys.push_back(key);
    }
    return keys;
}

bool same_as(const DoubleArrayTrie& trie, const std::map<std::string, int64_t>& model) {
    if (trie.size() != model.size()) return false;
    auto cursor = trie.enumerate();
    auto expected = model.begin();
    while (cursor.next()) {
        if (expected == model.end() || cursor.key() != expected->first || cursor.value() != expected->second) return false;
        ++expected;
    }
    return expected == model.end();
}

// Churn: the same work again and again must not make the trie's buffers
// grow past 1.5 times what the first round left (erased cells and tail
// records are reused). Every round is checked against the model.
enum class Churn { kAllKeys, kHalfKept, kWindow, kRandom };

struct ChurnCase {
    const char* name;
    Churn pattern;
    std::size_t keys;
    int rounds;
};

int check_churn(const ChurnCase& test) {
    const int seed = int(test.pattern);
    int step = 0;
    const std::vector<std::string> keys = word_keys(test.keys, 7 + seed);
    const std::size_t n = keys.size();
    DoubleArrayTrie trie;
    std::map<std::string, int64_t> model;
    std::mt19937_64 rng(seed);
    std::size_t first_round = 0;
    std::size_t largest = 0;
    for (step = 0; step < test.rounds; ++step) {
        switch (test.pattern) {
            case Churn::kAllKeys:
            case Churn::kHalfKept: {
                const std::size_t kept = test.pattern == Churn::kHalfKept ? n / 2 : 0;
                for (std::size_t i = step == 0 ? 0 : kept; i < n; ++i) {
                    REQUIRE(trie.insert(keys[i], int64_t(i)));
                    model[keys[i]] = int64_t(i);
                }
                REQUIRE(same_as(trie, model));
                if (step > 0) largest = std::max(largest, trie.memory_bytes());
                else first_round = trie.memory_bytes();
                for (std::size_t i = kept; i < n; ++i) {
                    int64_t old = -1;
                    REQUIRE(trie.erase(keys[i], &old) && old == int64_t(i));
                    model.erase(keys[i]);
                }
                REQUIRE(same_as(trie, model));
                break;
            }
            case Churn::kWindow: {
                // A window of n / 4 keys slides over the keys, round after round.
                const std::size_t width = n / 4;
                for (std::size_t i = 0; i < n; ++i) {
                    const std::size_t at = std::size_t(step) * n + i;
                    REQUIRE(trie.insert(keys[i], int64_t(at)));
                    model[keys[i]] = int64_t(at);
                    if (at >= width) {
                        const std::string& out = keys[(at - width) % n];
                        REQUIRE(trie.erase(out));
                        model.erase(out);
                    }
                    if (step > 0) largest = std::max(largest, trie.memory_bytes());
                }
                REQUIRE(same_as(trie, model));
                if (step == 0) first_round = trie.memory_bytes();
                break;
            }
            case Churn::kRandom: {
                // Random inserts and erases: about half of the keys present.
                for (std::size_t i = 0; i < n; ++i) {
                    const std::string& key = keys[rng() % n];
                    if (model.erase(key) != 0) {
                        REQUIRE(trie.erase(key));
                    } else {
                        REQUIRE(trie.insert(key, int64_t(i)));
                        model[key] = int64_t(i);
                    }
                    if (step > 0) largest = std::max(largest, trie.memory_bytes());
                }
                REQUIRE(same_as(trie, model));
                // The first round starts empty; what it reaches at its end
                // is the size of the set that churns from then on.
                if (step == 0) first_round = std::max(first_round, trie.memory_bytes());
                break;
            }
        }
    }
    if (double(largest) > 1.5 * double(first_round)) {
        std::printf("failed: churn '%s' grew from %zu to %zu bytes\n", test.name, first_round, largest);
        return 1;
    }
    return 0;
}

// A key may share at most kMaxSharedPrefix bytes with a stored key (each
// shared byte becomes a cell); the limit is checked before any memory is
// reserved, and under an address-space limit that leaves no room for waste.
int check_shared_prefix() {
    const int seed = 0;
    int step = 0;
    const std::size_t limit = vak::da_trie::kMaxSharedPrefix;
    rlimit old_limit{};
    getrlimit(RLIMIT_AS, &old_limit);
    rlimit tight = old_limit;
    tight.rlim_cur = std::min<rlim_t>(old_limit.rlim_cur, rlim_t(1) << 30);
    setrlimit(RLIMIT_AS, &tight);
    DoubleArrayTrie trie;
    const std::string stored(limit + 10, 'a');
    REQUIRE(trie.insert(stored, 1));
    // Sharing exactly the limit is allowed.
    REQUIRE(trie.insert(std::string(limit, 'a') + "b", 2));
    // One byte more is refused, and the trie is as it was.
    bool refused = false;
    try {
        trie.insert(std::string(limit + 1, 'a') + "b", 3);
    } catch (const std::length_error&) {
        refused = true;
    }
    REQUIRE(refused);
    std::map<std::string, int64_t> model{{stored, 1}, {std::string(limit, 'a') + "b", 2}};
    REQUIRE(same_as(trie, model));
    REQUIRE(trie.insert("b", 4));
    model["b"] = 4;
    REQUIRE(same_as(trie, model));
    setrlimit(RLIMIT_AS, &old_limit);
    return 0;
}

}  // namespace

int main() {
    const ChurnCase churn_cases[] = {
        {"every key, then none", Churn::kAllKeys, 20000, 60},
        {"half the keys kept", Churn::kHalfKept, 20000, 60},
        {"a sliding window", Churn::kWindow, 20000, 20},
        {"random inserts and erases", Churn::kRandom, 20000, 40},
    };
    for (const ChurnCase& test : churn_cases) {
        if (check_churn(test) != 0) return 1;
    }
    if (check_shared_prefix() != 0) return 1;
    // Alphabets: every byte; three bytes at the ends of the range; 0 and 0xFF only.
    const std::string every = [] { std::string s; for (int b = 0; b < 256; ++b) s.push_back(char(b)); return s; }();
    const std::string alphabets[] = {every, std::string("\x00\x7f\xff", 3), std::string("\x00\xff", 2)};
    for (int seed = 0; seed < 24; ++seed) {
        int step = 0;
        std::mt19937_64 rng(seed);
        const std::string& alphabet = alphabets[seed % 3];
        const int max_len = seed % 2 ? 12 : 5;
        DoubleArrayTrie trie;
        std::map<std::string, int64_t> model;
        for (step = 0; step < 15000; ++step) {
            std::string key;
            for (int i = int(rng() % (max_len + 1)); i > 0; --i) key.push_back(alphabet[rng() % alphabet.size()]);
            const int op = int(rng() % 12);
            if (op < 5) {
                const int64_t value = int64_t(rng());
                REQUIRE(trie.insert(key, value) == (model.count(key) == 0));
                model[key] = value;
            } else if (op < 6) {
                int64_t existing = 0;
                const bool stored = trie.insert_if_absent(key, 5, &existing);
                REQUIRE(stored == (model.count(key) == 0));
                if (stored) model[key] = 5; else REQUIRE(existing == model[key]);
            } else if (op < 9) {
                int64_t old = 0;
                const bool erased = trie.erase(key, &old);
                REQUIRE(erased == (model.count(key) == 1));
                if (erased) { REQUIRE(old == model[key]); model.erase(key); }
            } else if (op < 11) {
                int64_t value = 0;
                const bool found = trie.find(key, &value);
                REQUIRE(found == (model.count(key) == 1));
                if (found) REQUIRE(value == model[key]);
            } else if (step % 5000 == 4999) {
                trie.clear();
                model.clear();
            }
            REQUIRE(trie.size() == model.size());
            if (step % 1000 == 0) {
                auto cursor = trie.enumerate();
                auto expected = model.begin();
                std::string back;
                while (cursor.next()) {
                    REQUIRE(expected != model.end());
                    REQUIRE(cursor.key() == expected->first);
                    REQUIRE(cursor.value() == expected->second);
                    REQUIRE(trie.key_of_track(cursor.node(), cursor.key().size(), &back) && back == cursor.key());
                    REQUIRE(!trie.key_of_track(cursor.node(), cursor.key().size() + 1, &back));
                    ++expected;
                }
                REQUIRE(expected == model.end());
                const std::string prefix = key.substr(0, key.size() / 2);
                auto in_prefix = trie.enumerate(prefix);
                auto lower = model.lower_bound(prefix);
                while (in_prefix.next()) {
                    REQUIRE(lower != model.end() && lower->first.compare(0, prefix.size(), prefix) == 0);
                    REQUIRE(in_prefix.key() == lower->first);
                    ++lower;
                }
                REQUIRE(lower == model.end() || lower->first.compare(0, prefix.size(), prefix) != 0);
                // A cursor refuses to go on after a structural change.
                auto stale = trie.enumerate();
                const std::string marker("\xff\xff\xff", 3);
                if (model.erase(marker) != 0) {
                    trie.erase(marker);
                } else {
                    trie.insert(marker, 1);
                    model[marker] = 1;
                }
                bool refused = false;
                try { stale.next(); } catch (const vak::da_trie::TrieChangedError&) { refused = true; }
                REQUIRE(refused);
            }
        }
    }
    // Batched walks (next_batch) on a small trie and on one large enough
    // to be walked with reads ahead: the same keys, values and order as
    // key by key, batches mixed with single steps, whole and under prefixes.
    for (int seed = 100; seed < 102; ++seed) {
        int step = 0;
        std::mt19937_64 rng(seed);
        DoubleArrayTrie trie;
        std::map<std::string, int64_t> model;
        const int count = seed == 100 ? 3000 : 600000;
        for (step = 0; step < count; ++step) {
            std::string key;
            for (int i = 1 + int(rng() % 24); i > 0; --i) key.push_back(char("abcdefghij\x00\xc3\xa9\xff"[rng() % 14]));
            if (model.emplace(key, step).second) REQUIRE(trie.insert(key, step));
        }
        REQUIRE(seed == 100 || trie.memory_bytes() > (std::size_t(8) << 20));
        const std::string prefixes[] = {"", "a", "ab", std::string("\x00", 1), "\xc3\xa9", "abcabc", "zz"};
        for (const std::string& prefix : prefixes) {
            for (std::size_t batch : {std::size_t(1), std::size_t(7), std::size_t(256)}) {
                auto cursor = trie.enumerate(prefix);
                auto expected = model.lower_bound(prefix);
                auto in_prefix = [&] { return expected != model.end() && expected->first.compare(0, prefix.size(), prefix) == 0; };
                std::string bytes;
                std::vector<std::size_t> ends;
                std::vector<vak::da_trie::NodeId> nodes;
                for (step = 0;; ++step) {
                    if (step % 3 == 2) {
                        // A single step between batches.
                        if (!cursor.next()) break;
                        REQUIRE(in_prefix() && cursor.key() == expected->first && cursor.value() == expected->second);
                        ++expected;
                        continue;
                    }
                    const std::size_t got = cursor.next_batch(batch, &bytes, &ends, &nodes);
                    if (got == 0) break;
                    REQUIRE(got <= batch && ends.size() == got && nodes.size() == got);
                    for (std::size_t i = 0; i < got; ++i) {
                        const std::size_t from = i == 0 ? 0 : ends[i - 1];
                        REQUIRE(in_prefix() && bytes.compare(from, ends[i] - from, expected->first) == 0);
                        REQUIRE(trie.value_of(nodes[i]) == expected->second);
                        ++expected;
                    }
                    REQUIRE(cursor.node() == nodes[got - 1]);
                    REQUIRE(cursor.key() == bytes.substr(got == 1 ? 0 : ends[got - 2]));
                }
                REQUIRE(!in_prefix());
                REQUIRE(cursor.next_batch(batch, &bytes, &ends, &nodes) == 0 && !cursor.next());
            }
        }
        auto stale = trie.enumerate();
        std::string bytes;
        std::vector<std::size_t> ends;
        std::vector<vak::da_trie::NodeId> nodes;
        REQUIRE(stale.next_batch(5, &bytes, &ends, &nodes) == 5);
        trie.erase(model.begin()->first);
        bool refused = false;
        try { stale.next_batch(5, &bytes, &ends, &nodes); } catch (const vak::da_trie::TrieChangedError&) { refused = true; }
        REQUIRE(refused);
    }
    std::printf("ok\n");
    return 0;
}
