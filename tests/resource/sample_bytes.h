// Sample inputs for the coder tests: text-like bytes drawn from a small
// vocabulary (the first `vocabulary` words of the list, common words more
// often), and random bytes; the same seed gives the same bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace sample {

using Bytes = std::vector<std::uint8_t>;

inline Bytes text_like(std::size_t n, unsigned seed, unsigned vocabulary = 16)
{
    static const char *words[] = { "the", "of", "resource", "and", "container", "slot", "map", "to", "a", "block", "is", "in",
        "compression", "dictionary", "string", "code" };
    vocabulary = std::clamp(vocabulary, 1U, static_cast<unsigned>(std::size(words)));
    std::mt19937 random(seed);
    std::string s;
    while (s.size() < n) {
        s += words[std::min(random() % vocabulary, random() % vocabulary)];
        s += random() % 9 == 0 ? "\n" : " ";
    }
    s.resize(n);
    return { s.begin(), s.end() };
}

inline Bytes random_bytes(std::size_t n, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes b(n);
    for (auto &x : b)
        x = static_cast<std::uint8_t>(random());
    return b;
}

} // namespace sample
