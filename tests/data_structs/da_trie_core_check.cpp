// Random operations on the double-array trie core against std::map, over
// byte strings no text key can give (bytes 0x80-0xFF alone, 0xFF included).
// Built and run by test_da_trie_core.py; prints "ok" or the first failure.
#include <cstdio>
#include <map>
#include <random>
#include <string>

#include "vak/data_structs/da_trie/double_array_trie.h"

using vak::da_trie::DoubleArrayTrie;

#define REQUIRE(condition)                                                                  \
    do {                                                                                    \
        if (!(condition)) {                                                                 \
            std::printf("failed: %s (line %d, seed %d, step %d)\n", #condition, __LINE__, seed, step); \
            return 1;                                                                       \
        }                                                                                   \
    } while (0)

int main() {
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
    std::printf("ok\n");
    return 0;
}
